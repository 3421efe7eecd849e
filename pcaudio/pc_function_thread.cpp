/*
 * Holds the display requests by number and sends their frames from one thread, the highest pending
 * number first. Setters store the content under m_lock and then call SetRequest(), which
 * interrupts the request being served if the new number is equal or higher. Run() picks a number
 * and Serve() copies its content, sends it and waits; a request cut short stays pending and is
 * served again later. m_lock guards requests and contents, while m_sendLock keeps frames apart
 * when other threads send directly. Start() has to come first, as it supplies the command object
 * that frames go through.
 */
#include "pcaudio/pc_function_thread.h"

#include <algorithm>
#include <cstring>

#include "link/device_command.h"
#include "platform/core/clock.h"
#include "units/disc_deck.h"

using namespace pcdisplay;

namespace {
constexpr std::uint32_t kQuickPassMs = 50;
// After this many passes in a row of at most kQuickPassMs, each further pass begins with a 10 ms
// sleep, until a longer one resets the count. This keeps a time-critical thread from taking the
// processor for itself.
constexpr int kQuickPassesBeforeRest = 2000;
}  // namespace

CPcFunctionThread::CPcFunctionThread() = default;

CPcFunctionThread::~CPcFunctionThread() { Stop(); }

bool CPcFunctionThread::Start(CDeviceCommand* command) {
  if (m_thread.Joinable()) return false;
  // Everything the thread reads is set before it starts; a leftover stop event would end its waits
  // at once.
  m_pCommand = command;
  m_bStop = false;
  m_stop.Reset();
  // The display's timing depends on the worker being served at once.
  return m_thread.Start([this](plat::Thread&) { Run(); }, plat::ThreadPriority::TimeCritical);
}

void CPcFunctionThread::Stop() {
  if (!m_thread.Joinable()) return;
  // The flag ends the loop in Run() and the event ends a wait in progress; an idle worker would
  // not see the flag alone.
  m_bStop = true;
  m_stop.Set();
  m_thread.Join();
}

// ---------------------------------------------------------------------------
// Requests

void CPcFunctionThread::SetRequest(int n, bool signal) {
  if (n < 0 || n > 10) return;
  std::lock_guard<std::mutex> g(m_lock);
  m_pending[static_cast<std::size_t>(n)] = true;
  if (signal) {
    // An equal number interrupts too, so new content for the request on display appears at once. A
    // lower one waits: request 4 set while 9 is served only stays pending.
    if (n >= m_nRunning) m_preempt.Set();
    m_wake.Set();
  }
}

void CPcFunctionThread::ClearRequest(int n, bool signal) {
  if (n < 0 || n > 10) return;
  std::lock_guard<std::mutex> g(m_lock);
  const bool wasPending = m_pending[static_cast<std::size_t>(n)];
  m_pending[static_cast<std::size_t>(n)] = false;
  if (signal) {
    // Only the request being served has a wait to break off; any other is simply no longer found
    // by the next scan.
    if (n == m_nRunning) m_cancel.Set();
    // Withdrawing what was not asked changes nothing: an idle worker woken
    // for it would only send the default block again.
    if (wasPending) m_wake.Set();
  }
}

bool CPcFunctionThread::IsPending(int n) {
  std::lock_guard<std::mutex> g(m_lock);
  return n >= 0 && n <= 10 && m_pending[static_cast<std::size_t>(n)];
}

void CPcFunctionThread::StoreBlock(int n, const DisplayBlock& b) {
  {
    // The block scope frees m_lock before SetRequest() takes it again; std::mutex must not be
    // locked twice by one thread. The other setters do the same.
    std::lock_guard<std::mutex> g(m_lock);
    (n == 1 ? m_block1 : n == 2 ? m_block2 : m_block4) = b;
  }
  SetRequest(n, true);
}

void CPcFunctionThread::SetText(const TextRecord& record, const std::string& text) {
  {
    std::lock_guard<std::mutex> g(m_lock);
    // The same title reported again is not sent again.
    if (record.SameTitle(m_textRecord) && text == m_text) return;
    m_textRecord = record;
    m_text = text;
  }
  SetRequest(5, true);
}

void CPcFunctionThread::ClearText() {
  {
    std::lock_guard<std::mutex> g(m_lock);
    // The record goes as well as the text, so AnswerTextRequest() no longer answers for the old
    // title.
    m_textRecord = TextRecord{};
    m_text.clear();
  }
  ClearRequest(5, true);
}

void CPcFunctionThread::SetMessage6(const MessageRecord& m) {
  {
    std::lock_guard<std::mutex> g(m_lock);
    m_message6 = m;
  }
  SetRequest(6, true);
}

void CPcFunctionThread::SetMessage9(const MessageRecord& m) {
  {
    std::lock_guard<std::mutex> g(m_lock);
    m_message9 = m;
  }
  // Request 9 is entered before 6 is withdrawn, so a worker leaving message 6 finds 9 pending and
  // shows nothing in between.
  SetRequest(9, true);
  ClearRequest(6, true);
}

void CPcFunctionThread::ReleaseMessage6(bool force) {
  bool release;
  {
    std::lock_guard<std::mutex> g(m_lock);
    // Without force only a message of duration 255 is withdrawn, as it would never end by itself.
    release = force || m_message6.duration == 255;
  }
  if (release) ClearRequest(6, true);
}

void CPcFunctionThread::ReleaseMessage9(bool force) {
  bool release;
  {
    std::lock_guard<std::mutex> g(m_lock);
    release = force || m_message9.duration == 255;
  }
  if (release) ClearRequest(9, true);
}

void CPcFunctionThread::SetTitle(const DisplayBlock& block, int msBefore, const TextRecord& record,
                                 const std::string& text, int msAfter) {
  {
    std::lock_guard<std::mutex> g(m_lock);
    if (record == m_titleRecord && text == m_titleText && block == m_titleBlock) return;
    m_titleBlock = block;
    m_nBefore = msBefore;
    m_titleRecord = record;
    m_titleText = text;
    m_nAfter = msAfter;
    // The title becomes the text the unit's requests are answered from.
    m_textRecord = record;
    m_text = text;
  }
  SetRequest(7, true);
  // Serving request 7 sends the text itself, so a separate request 5 is not needed.
  ClearRequest(5, true);
}

void CPcFunctionThread::ClearTitle() {
  {
    std::lock_guard<std::mutex> g(m_lock);
    m_titleBlock = DisplayBlock{};
    m_nBefore = m_nAfter = 0;
    // SetTitle() compares with this record; emptying it lets the same title be shown again later.
    m_titleRecord = TextRecord{};
    m_titleText.clear();
  }
  ClearRequest(7, true);
}

void CPcFunctionThread::SetFunctionMessage(const MessageRecord& m) {
  {
    std::lock_guard<std::mutex> g(m_lock);
    m_message8 = m;
  }
  SetRequest(8, true);
  ClearRequest(6, true);
}

void CPcFunctionThread::SetBlocks10(const DisplayBlock* blocks, int count, int ms, bool once) {
  if (count > 2 || count < 1) return;
  {
    std::lock_guard<std::mutex> g(m_lock);
    for (int i = 0; i < count; ++i) m_blocks10[static_cast<std::size_t>(i)] = blocks[i];
    m_nBlocks10 = count;
    m_nBlockMs = ms;
    m_bOnce = once;
  }
  SetRequest(10, true);
}

bool CPcFunctionThread::AnswerTextRequest(const TextRecord& request) {
  TextRecord record;
  std::string text;
  {
    std::lock_guard<std::mutex> g(m_lock);
    // Kind 0 asks for whatever text is current and gets its first piece. Otherwise the title must
    // match and the requested piece is sent; false leaves the lookup to the caller.
    if (request.kind == 0) {
      record = m_textRecord;
      record.piece = 1;
    } else if (request.SameTitle(m_textRecord)) {
      record = request;
    } else {
      return false;
    }
    text = m_text;
  }
  SendText(record, text);
  return true;
}

void CPcFunctionThread::ClearAll() {
  for (int n = 0; n <= 10; ++n) ClearRequest(n, true);
}

// ---------------------------------------------------------------------------
// Frames

int CPcFunctionThread::SendBlock(const DisplayBlock& b) {
  if (m_pCommand == nullptr) return lres::kCancelled;  // no link
  PcRecordE0 r{};
  // Packs two characters with the first in the low byte, whatever the machine's byte order.
  auto two = [](const char* p) { return static_cast<std::uint16_t>(static_cast<std::uint8_t>(p[0]) | static_cast<std::uint8_t>(p[1]) << 8); };
  r.v1 = two(b.first.data());
  r.b1 = static_cast<std::uint8_t>(b.first[2]);
  r.v2 = two(b.second.data());
  r.b2 = static_cast<std::uint8_t>(b.second[2]);
  r.v3 = two(b.third.data());
  r.b3 = static_cast<std::uint8_t>(b.third[2]);
  std::memcpy(&r.v4, b.minutes.data(), 4);
  r.e1 = static_cast<std::uint8_t>(b.seconds[0]);
  r.e2 = static_cast<std::uint8_t>(b.seconds[1]);
  r.e3 = b.value;
  // Bit i becomes flags[i]: 0x28 sets flags[3] and flags[5].
  for (int i = 0; i < 7; ++i) r.flags[i] = (b.flags >> i) & 1;
  r.last = b.kind;
  std::lock_guard<std::mutex> g(m_sendLock);
  return m_pCommand->PcReplyE0(r);
}

int CPcFunctionThread::SendMessage(const MessageRecord& m) {
  if (m_pCommand == nullptr) return lres::kCancelled;  // no link
  PcRecordC1 r{};
  r.bytes[0] = static_cast<std::uint8_t>(m.code >> 8);
  r.bytes[1] = static_cast<std::uint8_t>(m.code);
  r.bytes[2] = 0;
  r.bytes[3] = m.duration;
  // The text is split over two fields, 12 bytes and then 2.
  std::memcpy(r.values, m.text.data(), 12);
  std::memcpy(&r.last, m.text.data() + 12, 2);
  int rc;
  {
    std::lock_guard<std::mutex> g(m_sendLock);
    rc = m_pCommand->PcReplyC1(r);
  }
  // Noted only when the send succeeded, so that after a failed clearing ClearLine() tries again.
  if (rc == 0) m_bEmptySent = m.Empty();
  return rc;
}

int CPcFunctionThread::SendText(const TextRecord& record, const std::string& text) {
  if (m_pCommand == nullptr) return lres::kCancelled;  // no link
  std::string shown;
  CDiscDeck::FoldLatin1(text, &shown);
  const int piece = std::max<int>(record.piece, 1);
  std::array<std::uint8_t, 30> q{};
  q[0] = record.kind;
  auto put16 = [&](std::size_t at, std::uint16_t v) {
    q[at] = static_cast<std::uint8_t>(v);
    q[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  put16(2, record.album);
  put16(4, record.track);
  q[6] = record.b6;
  put16(8, record.value);
  q[10] = record.b10;
  put16(12, static_cast<std::uint16_t>(piece));
  // Pieces count from 1 and hold 16 characters. For a title of 20, piece 2 starts at 16 and
  // carries 4 characters with zeros behind; a piece past the end is all zeros.
  const std::size_t from = static_cast<std::size_t>(piece - 1) * 16;
  for (std::size_t i = 0; i < 16 && from + i < shown.size(); ++i) q[14 + i] = static_cast<std::uint8_t>(shown[from + i]);
  std::lock_guard<std::mutex> g(m_sendLock);
  return m_pCommand->PcReplyText(q);
}

void CPcFunctionThread::ClearLine() {
  if (!m_bEmptySent) SendMessage(MessageRecord{});
}

// ---------------------------------------------------------------------------
// The worker

bool CPcFunctionThread::Wait(std::uint32_t ms) {
  // True means the time ran out, false that stop, a new request or a withdrawal came first. A zero
  // time counts as run out without looking at the events.
  if (ms == 0) return true;
  return plat::WaitForAny({&m_stop, &m_preempt, &m_cancel}, ms) < 0;
}

void CPcFunctionThread::Run() {
  int quickPasses = 0;
  while (!m_bStop) {
    const std::uint64_t start = plat::CurrentClock().NowMs();
    if (quickPasses >= kQuickPassesBeforeRest) plat::Sleep(10);
    int n = 0;
    {
      std::lock_guard<std::mutex> g(m_lock);
      // Number 0 is not searched for; it is what remains when nothing is pending.
      for (int i = 10; i >= 1; --i)
        if (m_pending[static_cast<std::size_t>(i)]) {
          n = i;
          break;
        }
      // Set under the same lock as the scan, so SetRequest() and ClearRequest() compare with the
      // number really being served.
      m_nRunning = n;
    }
    Serve(n);
    {
      std::lock_guard<std::mutex> g(m_lock);
      // No request is lost here: whoever set an event had already changed m_pending under this
      // lock, and the next scan reads it.
      m_wake.Reset();
      m_preempt.Reset();
      m_cancel.Reset();
    }
    const std::uint64_t took = plat::CurrentClock().NowMs() - start;
    quickPasses = took > kQuickPassMs ? 0 : quickPasses + 1;
  }
  std::lock_guard<std::mutex> g(m_lock);
  m_nRunning = 0;
}

void CPcFunctionThread::ServeMessage(int n, const MessageRecord& m) {
  if (!m.Empty() || !m_bEmptySent) SendMessage(m);
  if (m.duration == 255) {
    Wait(plat::kInfinite);
    return;
  }
  // Withdrawn only after its full time. A message cut short by a higher request is sent again
  // afterwards and its time starts anew.
  if (Wait(static_cast<std::uint32_t>(m.duration) * 1000)) ClearRequest(n, true);
}

void CPcFunctionThread::Serve(int n) {
  // The lock is held just to copy the content. Sending and waiting go on without it, so setters on
  // other threads are not held up.
  std::unique_lock<std::mutex> g(m_lock);
  switch (n) {
    case 10: {
      const auto blocks = m_blocks10;
      const int count = m_nBlocks10;
      const auto ms = static_cast<std::uint32_t>(m_nBlockMs);
      const bool once = m_bOnce;
      g.unlock();
      for (;;) {
        for (int i = 0; i < count; ++i) {
          SendBlock(blocks[static_cast<std::size_t>(i)]);
          ClearLine();
          // An interruption leaves request 10 pending, so replaced blocks start over at the first;
          // a withdrawn request is already gone.
          if (!Wait(ms)) return;
        }
        if (once || count == 0) {
          ClearRequest(10, true);
          return;
        }
      }
    }
    case 9:
    case 6: {
      const MessageRecord m = n == 9 ? m_message9 : m_message6;
      g.unlock();
      ServeMessage(n, m);
      return;
    }
    case 8: {
      MessageRecord m = m_message8;
      g.unlock();
      const std::uint8_t duration = m.duration;
      // The frame goes out without a time limit and the worker keeps the time itself, sending an
      // empty message when it is over.
      m.duration = 255;
      SendMessage(m);
      if (Wait(static_cast<std::uint32_t>(duration) * 1000)) {
        SendMessage(MessageRecord{});
        ClearRequest(8, true);
      }
      return;
    }
    case 7: {
      const DisplayBlock block = m_titleBlock;
      const TextRecord record = m_titleRecord;
      const std::string text = m_titleText;
      const auto before = static_cast<std::uint32_t>(m_nBefore), after = static_cast<std::uint32_t>(m_nAfter);
      g.unlock();
      SendBlock(block);
      ClearLine();
      SendText(TextRecord::Empty(), std::string());
      if (!Wait(before)) {
        // If the title was withdrawn before its text went out, request 5 sends the current text
        // instead. No signal is needed, as this thread scans again next. A title still pending
        // starts over from its block.
        if (!IsPending(7)) SetRequest(5, false);
        return;
      }
      TextRecord first = record;
      first.piece = 1;
      SendText(first, text);
      ClearLine();
      if (Wait(after)) ClearRequest(7, true);
      return;
    }
    case 5: {
      TextRecord record = m_textRecord;
      const std::string text = m_text;
      g.unlock();
      record.piece = 1;
      SendText(record, text);
      ClearLine();
      // A text needs no time on display, so the request is done once sent.
      ClearRequest(5, true);
      return;
    }
    case 4:
    case 3:
    case 2:
    case 1: {
      // Requests 3 and 4 share one block.
      const DisplayBlock block = n == 1 ? m_block1 : n == 2 ? m_block2 : m_block4;
      g.unlock();
      SendBlock(block);
      ClearLine();
      // The request stays pending, so the block is sent again after a higher request has had its
      // turn.
      Wait(plat::kInfinite);
      return;
    }
    default: {
      g.unlock();
      SendBlock(DisplayBlock::Default());
      ClearLine();
      // When idle, m_wake is enough: it is set for each signalled new request, and for a
      // withdrawal only if that request was pending.
      plat::WaitForAny({&m_stop, &m_wake}, plat::kInfinite);
      return;
    }
  }
}
