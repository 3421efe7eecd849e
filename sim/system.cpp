/*
 * Takes the PC's bytes apart into requests, hands them to the simulated units and queues what they
 * send until the caller collects it. Serial and USB input meet in ReceiveFrame, and HandleRequest
 * captures a unit's replies so that faults can change, hold or lose them before Send fills
 * outbox_. The clock now_ moves only in Advance, which releases held frames, fires timed faults
 * and ticks the units. Settle runs after requests and ticks to let the units report what changed.
 * Nothing here locks, so calls from several threads must be serialised by the caller.
 */
#include "sim/system.h"

#include <algorithm>
#include <cstdio>

#include "sim/changer.h"
#include "sim/hd_unit.h"
#include "sim/main_unit.h"
#include "sim/md_deck.h"
#include "sim/minor_units.h"
#include "sim/timer_unit.h"
#include "sim/tuner.h"

namespace sim {
namespace {
// Ticks fall on multiples of this in simulated time, however the caller divides its calls to
// Advance.
constexpr int kTickMs = 100;
// Later than any due time. As the end of a drop or delay it means that the fault lasts until it is
// cleared.
constexpr int64_t kNever = INT64_MAX;
}  // namespace

// units_ owns the units. The typed pointers only borrow from it and stay null for a unit that the
// profile lacks. The order of creation is also the order in which units answer the attention
// frame, tick and report.
System::System(const Profile& p) : profile_(p) {
  if (p.has_main) {
    auto u = std::make_unique<MainUnit>(*this, p);
    main_ = u.get();
    units_.push_back(std::move(u));
  }
  if (p.has_cd) {
    auto u = std::make_unique<Changer>(*this, p, false);
    cd_ = u.get();
    units_.push_back(std::move(u));
  }
  if (p.has_dvd) {
    auto u = std::make_unique<Changer>(*this, p, true);
    dvd_ = u.get();
    units_.push_back(std::move(u));
  }
  for (int d = 0; d < 2; ++d) {
    if (!p.has_md[size_t(d)]) continue;
    auto u = std::make_unique<MdDeck>(*this, p, d);
    md_[d] = u.get();
    units_.push_back(std::move(u));
  }
  if (p.has_tuner) {
    auto u = std::make_unique<Tuner>(*this, p);
    tuner_ = u.get();
    units_.push_back(std::move(u));
  }
  if (p.has_timer) {
    auto u = std::make_unique<TimerUnit>(*this, p);
    timer_ = u.get();
    units_.push_back(std::move(u));
  }
  if (p.has_hd) {
    auto u = std::make_unique<HdUnit>(*this, p);
    hd_ = u.get();
    units_.push_back(std::move(u));
  }
  // These last units have no typed pointer and are reached through units_ alone.
  if (p.has_tape) units_.push_back(std::make_unique<TapeUnit>(*this, p));
  if (p.has_unit50) units_.push_back(std::make_unique<QuietUnit>(*this, kAddrUnit50, p.unit50_version));
  if (p.has_unitc3) units_.push_back(std::make_unique<QuietUnit>(*this, kAddrUnitC3, p.unitc3_version));
}

// Defined here because the header only declares Unit, and unique_ptr needs the complete type to
// delete it.
System::~System() = default;

Unit* System::unit(uint8_t address) const {
  for (const auto& u : units_)
    if (u->address() == address) return u.get();
  return nullptr;
}

// Own addresses are tried first, so an alias of one unit cannot hide another unit that really has
// that address.
Unit* System::UnitAt(uint8_t address) const {
  if (Unit* u = unit(address)) return u;
  for (const auto& u : units_)
    if (u->Answers(address)) return u.get();
  return nullptr;
}

// The stamp is simulated time in milliseconds, and the "--" sets notes apart from the frame lines
// that Trace writes.
void System::Note(const std::string& text) {
  if (!trace_) return;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%9lld] -- ", static_cast<long long>(now_));
  trace_(stamp + text);
}

void System::Trace(const std::string& dir, const Bytes& bytes) {
  if (!trace_) return;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%9lld] ", static_cast<long long>(now_));
  trace_(stamp + dir + " " + Hex(bytes));
}

// ---------------------------------------------------------------- input

void System::ReceiveStream(const uint8_t* data, size_t size) {
  // dropped() is a running total, so the difference is what this call skipped. The note comes
  // before the frames of the same call, even if the skipped bytes came after them.
  size_t dropped = parser_.dropped();
  std::vector<Bytes> frames = parser_.Feed(data, size);
  if (parser_.dropped() != dropped)
    Note("skipped " + std::to_string(parser_.dropped() - dropped) + " byte(s) outside a frame");
  for (const Bytes& f : frames) ReceiveFrame(f);
}

void System::ReceiveUsb(const uint8_t* data, size_t size) {
  if (size == 0) return;
  // A first byte other than 0 is the length of a wire frame; 0 marks a control frame for the
  // adapter.
  if (data[0] != 0) {
    if (size == 3 && data[1] == 0xD8) {
      Trace("rx", Bytes(data, data + size));
      Note("switch-off report handed back by the PC");
      return;
    }
    // The length byte does not count itself: 05 means a frame of 6 bytes. Bytes beyond that are
    // ignored, and a shorter write is dropped because nothing is kept from one USB write to the
    // next.
    size_t n = size_t(data[0]) + 1;
    if (n > size) {
      Trace("rx", Bytes(data, data + size));
      Note("USB write shorter than its length byte: dropped");
      return;
    }
    ReceiveFrame(Bytes(data, data + n));
    return;
  }
  Bytes ctl(data, data + size);
  Trace("rx", ctl);
  if (size < 3 || data[1] != 0x60) {
    Note("unknown control frame");
    return;
  }
  switch (data[2]) {
    case 0x00:
      Note("adapter reset");
      AnswerAttention();
      break;
    case 0x02: Note("adapter closed"); break;
    case 0x12: OutputControl({0x00, 0x60, 0x13, uint8_t(profile_.usb_value >> 8), uint8_t(profile_.usb_value)}); break;
    case 0x17:
      pc_audio_ = size > 3 && data[3] != 0;
      Note(pc_audio_ ? "PC audio playing" : "PC audio stopped");
      break;
    default: Note("unknown control frame"); break;
  }
}

void System::ReceiveFrame(const Bytes& frame) {
  Trace("rx", frame);
  Request req;
  if (!DecodeRequest(frame, req)) {
    Note("malformed frame");
    return;
  }
  // Counts every frame that decodes, also one that is then left unanswered.
  ++frames_handled_;
  HandleRequest(req);
}

void System::FrontPanel(const Request& req) {
  Unit* u = unit(req.address);
  if (!u || !powered_) return;
  // Replies land in this vector and are thrown away. Reports do not pass through capture_, so they
  // still reach the PC. Request faults are not consulted on this path.
  std::vector<Bytes> discarded;
  capture_ = &discarded;
  front_panel_ = true;
  uint8_t reply_from = reply_from_;
  reply_from_ = 0;
  u->Handle(req);
  reply_from_ = reply_from;
  front_panel_ = false;
  capture_ = nullptr;
  Settle();
}

// ---------------------------------------------------------------- the remote

bool System::RemoteRequest(uint8_t opcode, const Bytes& params) {
  if (profile_.silent || !main_ || !powered_) return false;
  Output(EncodeFrame(kAddrRemote, opcode, params));
  return true;
}

bool System::RemoteTextRequest(uint8_t kind, uint16_t album, uint16_t track, uint16_t value, uint16_t piece) {
  // The piece ends up in parameters 11 and 12, the same place where TakePcAnswer looks for it in
  // the PC's 0xE8 frame.
  return RemoteRequest(0xE8, {kind, 0, 0, uint8_t(album >> 8), uint8_t(album), uint8_t(track >> 8),
                              uint8_t(track), 0, uint8_t(value >> 8), uint8_t(value), 0, uint8_t(piece >> 8),
                              uint8_t(piece)});
}

std::vector<Request> System::TakePcAnswers() {
  std::vector<Request> out;
  out.swap(pc_answers_);
  return out;
}

// A frame the PC sent as the PC function (to 0x0A): kept, and what it
// shows on the display remembered.
void System::TakePcAnswer(const Request& req) {
  pc_answers_.push_back(req);
  PcDisplay& d = pc_display_;
  // Stops at a zero byte, after n characters or at the end of the parameters, so a short frame
  // gives a shorter text and no read past its end.
  auto text = [&](size_t from, size_t n) {
    std::string t;
    for (size_t i = from; i < from + n && i < req.params.size() && req.params[i]; ++i) t.push_back(char(req.params[i]));
    return t;
  };
  switch (req.opcode) {
    case 0x70: d.status = req.params; break;
    case 0xE0: d.block = req.params; break;
    case 0xC1:
      d.message_code = req.p16(0);
      d.message_seconds = req.p(3);
      d.message = text(4, 14);
      break;
    case 0xE8:
      d.text_piece = req.p16(11);
      d.text = text(13, 16);
      break;
    case 0xE4: ++d.e4; break;
    default: Note("PC function: unknown frame"); break;
  }
}

// Does not look at powered_, so the units answer the attention frame even while the system is off.
void System::AnswerAttention() {
  if (profile_.silent) return;
  for (const auto& u : units_) Output(EncodeFrame(u->reply_address(), kAttention, {}));
}

// Returns the first match in the order the faults were added, without counting it; the caller does
// that with Use. A fault with count 0 is spent but stays in the list. The pointer goes into
// faults_ and is valid only until that vector changes.
Fault* System::MatchRequestFault(const Request& req) {
  for (Fault& f : faults_) {
    if (f.count == 0) continue;
    if ((f.kind == Fault::Kind::NoAnswer || f.kind == Fault::Kind::Late || f.kind == Fault::Kind::Error ||
         f.kind == Fault::Kind::Lost || f.kind == Fault::Kind::Hollow) &&
        f.Matches(req.address, req.opcode))
      return &f;
  }
  return nullptr;
}

// A count of 2 serves two times and then rests at 0. A negative count is never lowered, so such a
// fault lasts until ClearFaults.
void System::Use(Fault& f) {
  if (f.count > 0) --f.count;
}

void System::HandleRequest(const Request& req) {
  if (profile_.silent) return;
  Fault* fault = MatchRequestFault(req);
  // Tested before the attention frame, so this is the one request fault that can silence it.
  if (fault && fault->kind == Fault::Kind::NoAnswer) {
    Use(*fault);
    Note("fault: no answer");
    return;
  }
  if (req.opcode == kAttention && (req.address == kAddrPcSide || req.address == kAddrAttention2)) {
    if (fault) {
      Use(*fault);
      Note("fault ignored for the attention frame");
    }
    AnswerAttention();
    return;
  }
  // The attention frame can use this address too, so it must have been dealt with above.
  if (req.address == kAddrPcSide) {
    TakePcAnswer(req);
    return;
  }
  Unit* u = UnitAt(req.address);
  if (!u) {
    Note("no unit at this address");
    return;
  }
  // While off, the only unit request let through is opcode 0x2E to the main unit.
  if (!powered_ && !(u == main_ && req.opcode == 0x2E)) {
    Note("system is off");
    return;
  }
  // Built from the address that was asked, not the unit's own, so a request to an alias is
  // answered from that alias.
  uint8_t from = uint8_t(req.address | kReplyBit);
  // This fault and the hollow one return before the unit sees the request, so its state stays as
  // it was.
  if (fault && fault->kind == Fault::Kind::Error) {
    Use(*fault);
    Note("fault: cannot execute");
    Output(EncodeFrame(from, fault->code, {req.opcode}));
    return;
  }
  if (fault && fault->kind == Fault::Kind::Hollow) {
    Use(*fault);
    Note("fault: answered without acting");
    Output(EncodeFrame(from, req.opcode, {0}));
    return;
  }
  // Replies are held here until the unit is done, because a fault may still delay or lose them.
  // Reports the unit makes meanwhile go out at once, ahead of the reply.
  std::vector<Bytes> replies;
  capture_ = &replies;
  reply_from_ = from;
  bool known = u->Takes(req.address, req.opcode) && u->Handle(req);
  reply_from_ = 0;
  capture_ = nullptr;
  if (!known) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%s: no such function %02X", u->name().c_str(), req.opcode);
    Note(buf);
    // Added to the captured replies, so the late and lost faults apply to this refusal too.
    replies.push_back(EncodeFrame(from, kNoFunction, {req.opcode}));
  }
  if (fault && fault->kind == Fault::Kind::Late) {
    Use(*fault);
    Note("fault: late answer in " + std::to_string(fault->delay_ms) + " ms");
    // With now_ at 1000 and a delay of 300 all replies are due at 1300, and the rising seq_ keeps
    // their order. They are not marked as delayed, so a line delay can still hold them once more.
    for (Bytes& r : replies) pending_.push_back({now_ + fault->delay_ms, seq_++, std::move(r)});
  } else if (fault && fault->kind == Fault::Kind::Lost) {
    Use(*fault);
    Note("fault: the reply is lost");
  } else {
    for (const Bytes& r : replies) Output(r);
  }
  // Comes after the replies, so the PC normally sees the answer before the reports of the change.
  // With a late fault the reports overtake it.
  Settle();
}

void System::Settle() {
  if (!powered_) return;
  for (const auto& u : units_) u->ReportChanges();
}

// ---------------------------------------------------------------- output

void System::EmitReply(Unit& unit, uint8_t opcode, const Bytes& params) {
  // A unit asked at one of its aliases answers from that alias.
  uint8_t from = reply_from_ && unit.Answers(uint8_t(reply_from_ & ~kReplyBit)) ? reply_from_ : unit.reply_address();
  Bytes f = EncodeFrame(from, opcode, params);
  // Outside a request there is no capture, and the reply goes straight to the line.
  if (capture_) capture_->push_back(std::move(f));
  else Output(f);
}

void System::EmitReport(Unit& unit, uint8_t opcode, const Bytes& params) {
  if (!powered_) return;
  Output(EncodeFrame(unit.report_address(), opcode, params));
}

void System::Send(const Bytes& frame, bool delayed) {
  // Checked again when a held frame is released, so a frame can be delayed first and then lost.
  if (now_ < drop_until_) {
    Trace("tx", frame);
    Note("fault: the frame is dropped on the line");
    return;
  }
  // Without the delayed flag a released frame would be held again for as long as the fault lasts.
  // With a delay of 200, a frame sent at 1000 leaves at 1200.
  if (!delayed && now_ < delay_until_) {
    pending_.push_back({now_ + line_delay_ms_, seq_++, frame, true});
    return;
  }
  Trace("tx", frame);
  // At most one garble fault is spent per frame. The frame itself follows undamaged, and may still
  // be split below.
  for (Fault& f : faults_) {
    if (f.count == 0 || f.kind != Fault::Kind::Garble) continue;
    Use(f);
    Note("fault: garbled bytes before the next frame");
    if (usb_) {
      outbox_.push_back({{0x41, 0x00, 0x60}, false});
      outbox_.push_back({{0x05, 0x55, 0x01, 0x02, 0x03, 0x04}, false});
    } else {
      outbox_.push_back({{0x00, 0x41, 0x04, 0x55}, false});
    }
    break;
  }
  for (Fault& f : faults_) {
    if (f.count == 0 || f.kind != Fault::Kind::Split || usb_) continue;
    Use(f);
    Note("fault: frame split in three writes");
    // The limits keep short frames in range: 6 bytes are cut into 2, 2 and 2, while 3 bytes give
    // 2, 1 and an empty chunk.
    size_t a = std::min<size_t>(2, frame.size()), b = std::min<size_t>(4, frame.size());
    outbox_.push_back({Bytes(frame.begin(), frame.begin() + long(a)), true});
    outbox_.push_back({Bytes(frame.begin() + long(a), frame.begin() + long(b)), true});
    outbox_.push_back({Bytes(frame.begin() + long(b), frame.end()), true});
    return;
  }
  outbox_.push_back({frame, false});
}

// Goes round Send, so drop, delay, garble and split do not touch the adapter's control frames.
void System::OutputControl(const Bytes& frame) {
  Trace("tx", frame);
  outbox_.push_back({frame, false});
}

std::vector<System::Chunk> System::TakeOutput() {
  std::vector<Chunk> out;
  out.swap(outbox_);
  return out;
}

// Empties outbox_ as TakeOutput does, so a second call returns only what was sent in between.
Bytes System::TakeBytes() {
  Bytes out;
  for (const Chunk& c : TakeOutput()) out.insert(out.end(), c.bytes.begin(), c.bytes.end());
  return out;
}

// ---------------------------------------------------------------- time

void System::Advance(int64_t ms) {
  // A negative step counts as 0. The loop goes from event to event, so each happens at its own
  // time: from 250, a step of 200 ticks at 300 and 400 and ends at 450.
  int64_t target = now_ + std::max<int64_t>(0, ms);
  while (true) {
    // Strictly later than now_, so a tick that has just run at 300 is not repeated; the next is
    // 400.
    int64_t next_tick = (now_ / kTickMs + 1) * kTickMs;
    int64_t next_pending = kNever;
    for (const Pending& p : pending_) next_pending = std::min(next_pending, p.due);
    int64_t next_event = kNever;
    for (const TimedFault& t : timed_) next_event = std::min(next_event, t.due);
    int64_t t = std::min({next_tick, next_pending, next_event});
    if (t > target) break;
    // Something already overdue runs now, without turning the clock back.
    now_ = std::max(now_, t);
    // Late replies, oldest first.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    while (!pending_.empty() && pending_.front().due <= now_) {
      // Moved out and erased first, because Send may add to pending_ and would invalidate a
      // reference into it.
      Pending p = std::move(pending_.front());
      pending_.erase(pending_.begin());
      Send(p.frame, p.delayed);
    }
    for (size_t i = 0; i < timed_.size();) {
      if (timed_[i].due <= now_) {
        // Copied and erased before it runs. The index stays put because the next entry has moved
        // into this place.
        Fault f = timed_[i].fault;
        timed_.erase(timed_.begin() + long(i));
        RunEvent(f);
      } else {
        ++i;
      }
    }
    if (now_ == next_tick && powered_) {
      for (const auto& u : units_) u->Tick(kTickMs);
      Settle();
    } else if (now_ == next_tick && timer_) {
      timer_->Tick(kTickMs);  // the clock runs on while the system is off
      // Does nothing unless the timer's tick has just switched the system on.
      Settle();
    }
  }
  now_ = target;
}

// ---------------------------------------------------------------- faults

void System::AddFault(const Fault& f) {
  // Faults of the line or the whole system happen at a moment: at once, or at now_ plus after_ms.
  // The others wait in faults_ for a matching request or outgoing frame.
  switch (f.kind) {
    case Fault::Kind::UnitOff:
    case Fault::Kind::Burst:
    case Fault::Kind::UsbPause:
    case Fault::Kind::Drop:
    case Fault::Kind::Delay:
    case Fault::Kind::HangUp:
      if (f.after_ms <= 0) RunEvent(f);
      else timed_.push_back({now_ + f.after_ms, f});
      break;
    default: faults_.push_back(f); break;
  }
}

// Frames already held in pending_ are kept and still go out when due. The value -1 lies before any
// time of the clock, which starts at 0.
void System::ClearFaults() {
  faults_.clear();
  timed_.clear();
  drop_until_ = delay_until_ = -1;
}

bool System::TakeHangUp(int64_t* for_ms) {
  if (!hangup_) return false;
  hangup_ = false;
  if (for_ms != nullptr) *for_ms = hangup_for_ms_;
  return true;
}

void System::RunEvent(const Fault& f) {
  switch (f.kind) {
    case Fault::Kind::UnitOff:
      Note("fault: the main unit leaves PC control and switches off");
      PowerOff();
      break;
    case Fault::Kind::Burst: {
      Note("fault: burst of " + std::to_string(f.burst) + " reports");
      std::vector<Unit*> from;
      for (const auto& u : units_)
        if (f.unit < 0 || f.unit == u->address()) from.push_back(u.get());
      // The units take turns: 5 reports from 3 units come from 0, 1, 2, 0, 1. The test for an
      // empty list also keeps the remainder from dividing by zero.
      for (int i = 0; !from.empty() && i < f.burst; ++i) from[size_t(i) % from.size()]->ReportStatus();
      break;
    }
    case Fault::Kind::UsbPause:
      if (!usb_) {
        Note("fault: write-pause notice needs the USB adapter; ignored");
        break;
      }
      OutputControl({0x00, 0x60, 0x11, uint8_t(f.pause_ms >> 8), uint8_t(f.pause_ms)});
      break;
    case Fault::Kind::Drop:
      Note(f.for_ms < 0 ? std::string("fault: the line drops every byte from now on")
                        : "fault: the line drops every byte for " + std::to_string(f.for_ms) + " ms");
      // The end is not included: 500 ms from 1000 loses frames up to 1499, and one sent at 1500
      // passes.
      drop_until_ = f.for_ms < 0 ? kNever : now_ + f.for_ms;
      break;
    case Fault::Kind::Delay:
      Note("fault: every frame goes out " + std::to_string(f.delay_ms) + " ms late");
      delay_until_ = f.for_ms < 0 ? kNever : now_ + f.for_ms;
      line_delay_ms_ = f.delay_ms;
      break;
    case Fault::Kind::HangUp:
      Note("fault: the line hangs up");
      hangup_ = true;
      hangup_for_ms_ = f.for_ms;
      break;
    default: break;
  }
}

// ---------------------------------------------------------------- power, function

void System::PowerOff() {
  if (!powered_) return;
  // The off reports must come before powered_ is cleared, since EmitReport drops everything
  // afterwards. The stops come after it, so they cause no reports. A reply to the request that
  // switched the system off still goes out, as EmitReply does not check powered_.
  if (main_) main_->ReportOff();
  for (MdDeck* d : md_)
    if (d) d->ReportOff();
  if (hd_) hd_->ReportOff();
  powered_ = false;  // nothing more goes out
  for (MdDeck* d : md_)
    if (d) d->Stop();
  if (cd_) cd_->Stop();
  if (dvd_) dvd_->Stop();
  for (const auto& u : units_) u->OnPower(false);
}

void System::PowerOn() {
  if (powered_) return;
  // Set before the units are told, so that reports they make in OnPower are not dropped.
  powered_ = true;
  for (const auto& u : units_) u->OnPower(true);
  Settle();
}

void System::SourceStarted(uint8_t address) {
  if (!main_) return;
  uint8_t wire = main_->FunctionOf(address);
  // 0xFF means that the address belongs to no function; the main unit then keeps its present one.
  if (wire != 0xFF) main_->SelectFunction(wire);
}

void System::SourceLeft(uint8_t address) {
  if (address == kAddrTuner && tuner_) tuner_->FunctionLeft();
  if (address == kAddrCd && cd_) cd_->Stop();
  if (address == kAddrDvd && dvd_) dvd_->Stop();
  // Unlike the changers, the hard-disk unit and the MD deck are stopped only in play or pause; any
  // other state goes on when the function changes.
  if (address == kAddrHd && hd_) {
    uint8_t s = hd_->state().play_state;
    if (s == HdUnit::kPlay || s == HdUnit::kPause) hd_->Stop();
  }
  if (address == kAddrMdA && md_[0]) {
    uint8_t s = md_[0]->state().play_state;
    if (s == MdDeck::kPlay || s == MdDeck::kPause) md_[0]->Stop();
  }
}

void System::SourceEntered(uint8_t address) {
  if (address == kAddrTuner && tuner_) tuner_->FunctionEntered();
}

}  // namespace sim

namespace sim {

// ---------------------------------------------------------------- synchro recording

// The changer that plays for a synchro recording: the one of the main
// unit's function when it can, else any that can.
Changer* System::SynchroSource() const {
  Changer* first = cd_, *second = dvd_;
  // The CD changer has first choice unless the main unit's function is the DVD changer. The other
  // one is still tried when the first is not ready.
  if (main_ && dvd_ && main_->state().function == main_->FunctionOf(kAddrDvd)) std::swap(first, second);
  if (first && first->SynchroReady()) return first;
  if (second && second->SynchroReady()) return second;
  return nullptr;
}

bool System::SynchroReady() const { return !sync_md_ && SynchroSource(); }

bool System::StartSynchro(SynchroRecorder& recorder, const std::string& name) {
  Changer* c = sync_md_ ? nullptr : SynchroSource();
  if (!c) return false;
  // Both ends are recorded before the changer starts, so progress it reports from within
  // StartSynchro already finds its recorder.
  sync_md_ = &recorder;
  sync_source_ = c;
  Note("synchro recording: " + name + " records from the " + c->name());
  c->StartSynchro();
  return true;
}

void System::SynchroRecorded(int ms) {
  if (sync_md_) sync_md_->SynchroRecorded(ms);
}

void System::SynchroNextTrack() {
  if (sync_md_) sync_md_->SynchroNextTrack();
}

void System::SynchroEnded(bool finished) {
  // The link is cleared before the recorder is told. If it calls SynchroCancelled in return, no
  // changer is left to stop, and a recording it starts from there is not wiped out.
  SynchroRecorder* md = sync_md_;
  sync_md_ = nullptr;
  sync_source_ = nullptr;
  if (md) md->SynchroEnded(finished);
}

void System::SynchroError(uint8_t code) {
  // Both pointers stay set, so the recording goes on and the recorder can call
  // SynchroRestartTrack.
  if (sync_md_) sync_md_->SynchroRetry(code);
}

void System::SynchroRestartTrack() {
  if (sync_source_) sync_source_->RestartSynchroTrack();
}

void System::SynchroCancelled() {
  // The mirror of SynchroEnded: with the link already cleared, a SynchroEnded that comes back from
  // the changer reaches no recorder.
  Changer* c = sync_source_;
  sync_md_ = nullptr;
  sync_source_ = nullptr;
  if (c) c->EndSynchro();
}

}  // namespace sim
