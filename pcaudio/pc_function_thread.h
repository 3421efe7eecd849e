#pragma once
// CPcFunctionThread: the worker that writes the stereo's display while the
// PC plays under the remote's control. The PC function deposits what should
// show as one of ten numbered requests; the worker always serves the
// highest-numbered pending one, sends its frames as the PC's unit (0xE0
// display block, 0xC1 message line, 0xE8 title piece), times how long each
// stays, and is interrupted at once by a request of the same or a higher
// number. Its waits run on the process clock (tests use a fake one).
//
// The depositing operations run on the user-interface thread; every one
// takes the worker's lock only to store data and flags.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/sync.h"
#include "platform/core/thread.h"

class CDeviceCommand;

namespace pcdisplay {

// The unit's display fields (frame 0xE0).
struct DisplayBlock {
  std::array<char, 3> first{}, second{}, third{};
  std::array<char, 4> minutes{};
  std::array<char, 2> seconds{};
  std::uint8_t value = 0;  // 50 in the default block
  std::uint32_t flags = 0;
  std::uint8_t kind = 1;   // 2 for web radio
  bool operator==(const DisplayBlock&) const = default;
  static DisplayBlock Default() {
    DisplayBlock b;
    b.value = 50;
    return b;
  }
};
// Field flags.
inline constexpr std::uint32_t kSeconds = 0x01, kMinutes = 0x02, kThird = 0x04, kSecond = 0x08, kWebSecond = 0x40,
                               kFirst = 0x20;

// The unit's message line (frame 0xC1); all zero clears it.
struct MessageRecord {
  std::uint16_t code = 0;
  std::uint8_t duration = 0;  // seconds, 255 until replaced
  std::array<char, 14> text{};
  bool operator==(const MessageRecord&) const = default;
  bool Empty() const { return *this == MessageRecord{}; }
};

// A piece of a title (frame 0xE8).
struct TextRecord {
  std::uint8_t kind = 0;  // 1 disc, 2 disc and album, 3 disc, album and track
  std::uint16_t album = 0, track = 0;
  std::uint8_t b6 = 0;
  std::uint16_t value = 0;  // 9 when the PC makes the record
  std::uint8_t b10 = 0;
  std::uint16_t piece = 0;  // from 1
  bool operator==(const TextRecord&) const = default;
  bool SameTitle(const TextRecord& o) const {
    return (kind & 0x0F) == (o.kind & 0x0F) && album == o.album && track == o.track && b6 == o.b6 &&
           value == o.value && b10 == o.b10;
  }
  static TextRecord Empty() { return TextRecord{2, 1, 0, 0, 9, 0, 1}; }
};

}  // namespace pcdisplay

class CPcFunctionThread {
 public:
  CPcFunctionThread();
  ~CPcFunctionThread();
  CPcFunctionThread(const CPcFunctionThread&) = delete;
  CPcFunctionThread& operator=(const CPcFunctionThread&) = delete;

  // Starts the worker sending through `command`; false when it runs already
  // or cannot start.
  bool Start(CDeviceCommand* command);
  void Stop();
  bool IsRunning() const { return m_thread.Joinable(); }

  void SetBlock1(const pcdisplay::DisplayBlock& b) { StoreBlock(1, b); }
  void SetBlock2(const pcdisplay::DisplayBlock& b) { StoreBlock(2, b); }
  void SetBlock4(const pcdisplay::DisplayBlock& b) { StoreBlock(4, b); }
  void Release2() { ClearRequest(2, true); }
  void Release3() { ClearRequest(3, true); }
  void Release4() { ClearRequest(4, true); }
  void SetText(const pcdisplay::TextRecord& record, const std::string& text);
  void ClearText();
  void SetMessage6(const pcdisplay::MessageRecord& m);
  void SetMessage9(const pcdisplay::MessageRecord& m);
  void ReleaseMessage6(bool force);
  void ReleaseMessage9(bool force);
  void SetTitle(const pcdisplay::DisplayBlock& block, int msBefore, const pcdisplay::TextRecord& record,
                const std::string& text, int msAfter);
  void ClearTitle();
  void SetFunctionMessage(const pcdisplay::MessageRecord& m);
  void SetBlocks10(const pcdisplay::DisplayBlock* blocks, int count, int ms, bool once);
  void Release10() { ClearRequest(10, true); }
  // Answers a text request of the unit from the stored title; false when
  // it is not the stored one (the caller answers).
  bool AnswerTextRequest(const pcdisplay::TextRecord& request);
  void ClearAll();
  void SetRequest(int n, bool signal);
  void ClearRequest(int n, bool signal);
  bool IsPending(int n);

  // Frames, also for the caller's own use.
  int SendBlock(const pcdisplay::DisplayBlock& b);
  int SendMessage(const pcdisplay::MessageRecord& m);
  int SendText(const pcdisplay::TextRecord& record, const std::string& text);

 private:
  void StoreBlock(int n, const pcdisplay::DisplayBlock& b);
  void Run();
  void Serve(int n);
  // Waits ms (kInfinite: until interrupted); true when the time ran out.
  bool Wait(std::uint32_t ms);
  void ClearLine();
  // A message request (6 or 9): sent, its duration waited.
  void ServeMessage(int n, const pcdisplay::MessageRecord& m);

  std::mutex m_lock;
  std::array<bool, 11> m_pending{};
  int m_nRunning = 0;
  pcdisplay::DisplayBlock m_block1, m_block2, m_block4;
  pcdisplay::TextRecord m_textRecord;
  std::string m_text;
  pcdisplay::MessageRecord m_message6, m_message9, m_message8;
  pcdisplay::DisplayBlock m_titleBlock;
  pcdisplay::TextRecord m_titleRecord;
  std::string m_titleText;
  int m_nBefore = 0, m_nAfter = 0;
  std::array<pcdisplay::DisplayBlock, 2> m_blocks10;
  int m_nBlocks10 = 0, m_nBlockMs = 0;
  bool m_bOnce = false;
  std::atomic<bool> m_bEmptySent{false};

  CDeviceCommand* m_pCommand = nullptr;
  std::mutex m_sendLock;
  plat::Event m_wake{true, false}, m_preempt{true, false}, m_cancel{true, false}, m_stop{true, false};
  std::atomic<bool> m_bStop{false};
  plat::Thread m_thread;  // time-critical where the system allows it
};
