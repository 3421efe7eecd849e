#pragma once
// The timer unit's records as the PC keeps them: the programs, the clock,
// the three state bytes and the unit's own description, with their wire
// forms. Plain data and pure functions; no window, no link.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

struct TimerProgramRecord;
struct ClockRecord;

namespace timer {

// Program numbers: 1-3 timer play, 4-8 timer record.
inline constexpr int kPlaySlots = 3;
inline constexpr int kRecordSlots = 5;
inline constexpr int kFirstRecordProgram = 4;
inline constexpr int kLastProgram = 8;

// Source codes (field 8 of a program) that the texts treat apart.
inline constexpr int kSourceTuner = 0;
inline constexpr int kSourceCd = 2;
inline constexpr int kSourceMd = 4;
inline constexpr int kSourceTapeB = 5;
inline constexpr int kSourceDvd = 25;
// Record decks (field 10).
inline constexpr int kDeckMd = 4;
inline constexpr int kDeckTape = 5;

}  // namespace timer

// One program as the PC sends it (0xD4): twelve values, the low byte of each
// on the wire.
struct CTimerProgram {
  std::array<int, 12> v{};
};

// The PC's copy of one program as the unit reports it.
struct StoredTimerProgram {
  int number = 0;
  int repeat = 0;  // 0 once, 1 daily, 2 weekly
  int startWeekday = 0;
  int startHour = 0;
  int startMinute = 0;
  int endWeekday = 0;
  int endHour = 0;
  int endMinute = 0;
  int sourceWord = 0;  // source code << 8 | source detail
  std::uint8_t sourceDetail = 0;
  int recordWord = 0;  // record deck << 8 | disc and mode
  std::uint8_t recordDiscMode = 0;
  // Filled only by the reply to a program request; kept as read.
  int word12 = 0;
  std::uint8_t param14 = 0;
  int word15 = 0;
  int word17 = 0;
  std::uint8_t param19 = 0;
  int word20 = 0;
  std::uint8_t param22 = 0;

  int SourceCode() const { return sourceWord / 256; }
  int RecordDeck() const { return recordWord / 256; }

  // The first twelve fields from the twelve parameters of a 0xD3 report;
  // the fields behind them stay as they were.
  void TakeReport(std::span<const std::uint8_t, 12> p);
  // Every field from the reply to a program request.
  static StoredTimerProgram FromReply(const TimerProgramRecord& r);
  friend bool operator==(const StoredTimerProgram&, const StoredTimerProgram&) = default;
};

// The clock as the PC holds it.
struct CClockSetting {
  static constexpr std::uint8_t kDateClock = 0x01;     // the unit's clock has a date
  static constexpr std::uint8_t kWeekdayClock = 0x02;  // ... a weekday
  static constexpr std::uint8_t kModeMask = 0x3C;      // bits 2-5: the time display mode
  static constexpr int kModeShift = 2;
  static constexpr std::uint8_t kClockSet = 0x40;
  static constexpr std::uint8_t kNoWeekday = 255;

  std::uint8_t flags = 0;
  int year = 0;
  std::uint8_t month = 0;
  std::uint8_t day = 0;
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  std::uint8_t spare = 0;
  std::uint8_t weekday = 0;

  int DisplayMode() const { return (flags & kModeMask) >> kModeShift; }
  void SetDisplayMode(int mode) {
    flags = static_cast<std::uint8_t>((flags & ~kModeMask) | ((mode << kModeShift) & kModeMask));
  }
  bool IsSet() const { return (flags & kClockSet) != 0; }

  // Takes the nine bytes of a 0x63 reply or report (clock-set bit, year
  // high, year low, month, day, hour, minute, spare, weekday). True when a
  // shown field changed (the spare byte alone is not shown).
  bool TakeClockBytes(std::span<const std::uint8_t, 9> p);
  // Takes a 0xD0 report (clock-set bit, year high, year low, month, day);
  // the hour, minute, spare byte and weekday keep their values. True when a
  // shown field changed.
  bool TakeDateBytes(std::span<const std::uint8_t, 5> p);
  // The eight parameters of a 0x63 request.
  std::array<std::uint8_t, 8> SetRequestBytes() const;
  friend bool operator==(const CClockSetting&, const CClockSetting&) = default;
};

// The three state bytes the unit reports (0xD2).
struct TimerState {
  std::uint8_t onBits = 0;
  std::uint8_t storedBits = 0;
  std::uint8_t running = 0;

  static bool Has(std::uint8_t bits, int program) {
    return program >= 1 && program <= timer::kLastProgram && (bits & (1u << (program - 1))) != 0;
  }
  bool IsOn(int program) const { return Has(onBits, program); }
  bool IsStored(int program) const { return Has(storedBits, program); }
  // The on bits with one program's bit toggled; nullopt when the program
  // holds no setting (only a stored program can be switched).
  std::optional<std::uint8_t> ToggledOnBits(int program) const;
  friend bool operator==(const TimerState&, const TimerState&) = default;
};

// A byte with its bit order reversed (bit 7 of the result is bit 0).
std::uint8_t ReverseBits(std::uint8_t b);

// The unit's answer to 0x22 as kept: the clock kinds and the program counts.
struct TimerUnitInfo {
  // Bits 0-1 the date and weekday clock bits, 2-6 and 7-11 the low five
  // bits of info bytes 1 and 3.
  std::uint32_t word = 0;
  std::uint8_t playCount = 0;
  std::uint8_t recordCount = 0;

  static TimerUnitInfo FromBytes(std::span<const std::uint8_t, 6> b);
  std::uint8_t ClockKindBits() const { return static_cast<std::uint8_t>(word & 0x03); }
};

// The first five bytes of the main unit's capability block, as the unit
// numbers its bits.
struct SourceCapabilities {
  std::array<std::uint8_t, 5> bytes{};
  bool Has(int byte, int bit) const { return (bytes[static_cast<std::size_t>(byte)] >> bit & 1) != 0; }
  bool HasSecondMdDeck() const { return Has(1, 5); }
};

namespace timer {

// The source detail of the n-th preset (from 1) of the dialogs' one
// sequence of presets, given the tuner's FM, AM, LW and SW preset counts;
// `previous` when the sequence has no band for it.
int PresetDetailFromOrdinal(int n, int fm, int am, int lw, int sw, int previous);

// The preferred rectangle of the timer window: the stored profile text
// "left, top, right, bottom" checked against the default text and the
// program counts (height 141 + 20 x (p + r)) and the screen.
struct WindowRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};
inline constexpr char kDefaultRectText[] = "100, 100, 663, 356";
int RequiredHeight(int playCount, int recordCount);
WindowRect ChooseWindowRect(const char* stored, int playCount, int recordCount, int screenWidth,
                            int screenHeight);

}  // namespace timer
