/*
 * Converts the timer unit's byte reports into the records the PC keeps and back, and works out a
 * few values from them. Words arrive high byte first. The clock's Take methods compare the record
 * before and after, so that a caller can tell whether a shown field changed. The rest are pure
 * calculations: the toggled on bits, preset details and the window rectangle.
 */
#include "timer/timer_records.h"

#include <cstdio>

#include "link/device_command_records.h"

void StoredTimerProgram::TakeReport(std::span<const std::uint8_t, 12> p) {
  StoredTimerProgram& s = *this;
  s.number = p[0];
  s.repeat = p[1];
  s.startWeekday = p[2];
  s.startHour = p[3];
  s.startMinute = p[4];
  s.endWeekday = p[5];
  s.endHour = p[6];
  s.endMinute = p[7];
  // The detail byte is kept twice, as the low half of the word and by itself, so the two must be
  // set together.
  s.sourceWord = p[8] << 8 | p[9];
  s.sourceDetail = p[9];
  s.recordWord = p[10] << 8 | p[11];
  s.recordDiscMode = p[11];
}

StoredTimerProgram StoredTimerProgram::FromReply(const TimerProgramRecord& r) {
  StoredTimerProgram s;
  s.number = r.v[0];
  s.repeat = r.v[1];
  s.startWeekday = r.v[2];
  s.startHour = r.v[3];
  s.startMinute = r.v[4];
  s.endWeekday = r.v[5];
  s.endHour = r.v[6];
  s.endMinute = r.v[7];
  s.sourceWord = r.w8;
  s.sourceDetail = r.v9;
  s.recordWord = r.w10;
  s.recordDiscMode = r.v11;
  s.word12 = r.w12;
  s.param14 = r.v14;
  s.word15 = r.w15;
  s.word17 = r.w17;
  s.param19 = r.v19;
  s.word20 = r.w20;
  s.param22 = r.v22;
  return s;
}

namespace {

bool ShownFieldsDiffer(const CClockSetting& a, const CClockSetting& b) {
  return a.IsSet() != b.IsSet() || a.year != b.year || a.month != b.month || a.day != b.day || a.hour != b.hour ||
         a.minute != b.minute || a.weekday != b.weekday;
}

void TakeSetFlag(CClockSetting& c, std::uint8_t byte0) {
  c.flags = static_cast<std::uint8_t>((c.flags & ~CClockSetting::kClockSet) |
                                      ((byte0 & 0x01) != 0 ? CClockSetting::kClockSet : 0));
}

}  // namespace

bool CClockSetting::TakeClockBytes(std::span<const std::uint8_t, 9> p) {
  const CClockSetting before = *this;
  TakeSetFlag(*this, p[0]);
  // High byte first: 0x07 and 0xD0 give 2000.
  year = p[1] << 8 | p[2];
  month = p[3];
  day = p[4];
  hour = p[5];
  minute = p[6];
  spare = p[7];
  weekday = p[8];
  return ShownFieldsDiffer(before, *this);
}

bool CClockSetting::TakeDateBytes(std::span<const std::uint8_t, 5> p) {
  const CClockSetting before = *this;
  TakeSetFlag(*this, p[0]);
  year = p[1] << 8 | p[2];
  month = p[3];
  day = p[4];
  return ShownFieldsDiffer(before, *this);
}

// The order matches TakeClockBytes without its leading flag byte.
std::array<std::uint8_t, 8> CClockSetting::SetRequestBytes() const {
  return {static_cast<std::uint8_t>(year >> 8), static_cast<std::uint8_t>(year), month, day, hour, minute, spare,
          weekday};
}

std::optional<std::uint8_t> TimerState::ToggledOnBits(int program) const {
  if (!IsStored(program)) return std::nullopt;
  // Program n owns bit n - 1, so program 4 toggles 0x08.
  return static_cast<std::uint8_t>(onBits ^ (1u << (program - 1)));
}

std::uint8_t ReverseBits(std::uint8_t b) {
  std::uint8_t r = 0;
  for (int i = 0; i < 8; ++i)
    if ((b >> i & 1) != 0) r = static_cast<std::uint8_t>(r | (0x80 >> i));
  return r;
}

TimerUnitInfo TimerUnitInfo::FromBytes(std::span<const std::uint8_t, 6> b) {
  TimerUnitInfo info;
  // With b[0] = 1, b[1] = 3 and b[3] = 2 the word is 1 + 12 + 256 = 269.
  info.word = (b[0] & 0x03u) | (b[1] & 0x1Fu) << 2 | (b[3] & 0x1Fu) << 7;
  info.playCount = b[2];
  info.recordCount = b[4];
  return info;
}

namespace timer {

int PresetDetailFromOrdinal(int n, int fm, int am, int lw, int sw, int previous) {
  if (n <= fm) return n;
  // The ordinal restarts within each band. With 10 FM and 5 AM presets, n = 12 is the second AM
  // preset and gives 0x22.
  if (n <= fm + am) return (n - fm) | 0x20;
  int detail = previous;
  if (lw > 0) detail = (n - fm - am) | 0x40;
  if (sw > 0) detail = (n - fm - am) | 0x80;
  return detail;
}

int RequiredHeight(int playCount, int recordCount) { return 141 + 20 * (playCount + recordCount); }

namespace {

bool Parse(const char* text, WindowRect* out) {
  return text != nullptr && std::sscanf(text, "%d,%d,%d,%d", &out->left, &out->top, &out->right, &out->bottom) == 4;
}

}  // namespace

WindowRect ChooseWindowRect(const char* stored, int playCount, int recordCount, int screenWidth, int screenHeight) {
  WindowRect def;
  Parse(kDefaultRectText, &def);
  const int height = RequiredHeight(playCount, recordCount);
  const int width = def.right - def.left;
  // The default text supplies the position and the width; its bottom is replaced. For 3 + 5
  // programs the height is 301, so the bottom is 401.
  def.bottom = def.top + height;
  WindowRect rc;
  if (!Parse(stored, &rc)) return def;
  // A rectangle stored under other program counts has the wrong height and is dropped whole,
  // position included.
  if (rc.bottom - rc.top != height || rc.right - rc.left != width || rc.top > rc.bottom || rc.left > rc.right ||
      rc.left <= 0 || rc.top <= 0 || rc.right <= 0 || rc.bottom <= 0)
    return def;
  if (rc.top >= screenHeight || rc.bottom >= screenHeight || rc.left >= screenWidth || rc.right >= screenWidth)
    return def;
  return rc;
}

}  // namespace timer
