#include "sim/system.h"

#include <algorithm>
#include <cstdio>

#include "sim/changer.h"
#include "sim/main_unit.h"
#include "sim/md_deck.h"
#include "sim/timer_unit.h"
#include "sim/tuner.h"

namespace sim {
namespace {
constexpr int kTickMs = 100;
constexpr int64_t kNever = INT64_MAX;
}  // namespace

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
}

System::~System() = default;

Unit* System::unit(uint8_t address) const {
  for (const auto& u : units_)
    if (u->address() == address) return u.get();
  return nullptr;
}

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
  size_t dropped = parser_.dropped();
  std::vector<Bytes> frames = parser_.Feed(data, size);
  if (parser_.dropped() != dropped)
    Note("skipped " + std::to_string(parser_.dropped() - dropped) + " byte(s) outside a frame");
  for (const Bytes& f : frames) ReceiveFrame(f);
}

void System::ReceiveUsb(const uint8_t* data, size_t size) {
  if (size == 0) return;
  if (data[0] != 0) {
    if (size == 3 && data[1] == 0xD8) {
      Trace("rx", Bytes(data, data + size));
      Note("switch-off report handed back by the PC");
      return;
    }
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
  ++frames_handled_;
  HandleRequest(req);
}

void System::FrontPanel(const Request& req) {
  Unit* u = unit(req.address);
  if (!u || !powered_) return;
  std::vector<Bytes> discarded;
  capture_ = &discarded;
  front_panel_ = true;
  u->Handle(req);
  front_panel_ = false;
  capture_ = nullptr;
  Settle();
}

void System::AnswerAttention() {
  if (profile_.silent) return;
  for (const auto& u : units_) Output(EncodeFrame(u->reply_address(), kAttention, {}));
}

Fault* System::MatchRequestFault(const Request& req) {
  for (Fault& f : faults_) {
    if (f.count == 0) continue;
    if ((f.kind == Fault::Kind::NoAnswer || f.kind == Fault::Kind::Late || f.kind == Fault::Kind::Error) &&
        f.Matches(req.address, req.opcode))
      return &f;
  }
  return nullptr;
}

void System::Use(Fault& f) {
  if (f.count > 0) --f.count;
}

void System::HandleRequest(const Request& req) {
  if (profile_.silent) return;
  Fault* fault = MatchRequestFault(req);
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
  Unit* u = unit(req.address);
  if (!u) {
    Note("no unit at this address");
    return;
  }
  if (!powered_ && !(u == main_ && req.opcode == 0x2E)) {
    Note("system is off");
    return;
  }
  if (fault && fault->kind == Fault::Kind::Error) {
    Use(*fault);
    Note("fault: cannot execute");
    Output(EncodeFrame(u->reply_address(), fault->code, {req.opcode}));
    return;
  }
  std::vector<Bytes> replies;
  capture_ = &replies;
  bool known = u->Handle(req);
  capture_ = nullptr;
  if (!known) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%s: no such function %02X", u->name().c_str(), req.opcode);
    Note(buf);
    replies.push_back(EncodeFrame(u->reply_address(), kNoFunction, {req.opcode}));
  }
  if (fault && fault->kind == Fault::Kind::Late) {
    Use(*fault);
    Note("fault: late answer in " + std::to_string(fault->delay_ms) + " ms");
    for (Bytes& r : replies) pending_.push_back({now_ + fault->delay_ms, seq_++, std::move(r)});
  } else {
    for (const Bytes& r : replies) Output(r);
  }
  Settle();
}

void System::Settle() {
  if (!powered_) return;
  for (const auto& u : units_) u->ReportChanges();
}

// ---------------------------------------------------------------- output

void System::EmitReply(Unit& unit, uint8_t opcode, const Bytes& params) {
  Bytes f = EncodeFrame(unit.reply_address(), opcode, params);
  if (capture_) capture_->push_back(std::move(f));
  else Output(f);
}

void System::EmitReport(Unit& unit, uint8_t opcode, const Bytes& params) {
  if (!powered_) return;
  Output(EncodeFrame(unit.reply_address(), opcode, params));
}

void System::Output(const Bytes& frame) {
  Trace("tx", frame);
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
    size_t a = std::min<size_t>(2, frame.size()), b = std::min<size_t>(4, frame.size());
    outbox_.push_back({Bytes(frame.begin(), frame.begin() + long(a)), true});
    outbox_.push_back({Bytes(frame.begin() + long(a), frame.begin() + long(b)), true});
    outbox_.push_back({Bytes(frame.begin() + long(b), frame.end()), true});
    return;
  }
  outbox_.push_back({frame, false});
}

void System::OutputControl(const Bytes& frame) {
  Trace("tx", frame);
  outbox_.push_back({frame, false});
}

std::vector<System::Chunk> System::TakeOutput() {
  std::vector<Chunk> out;
  out.swap(outbox_);
  return out;
}

Bytes System::TakeBytes() {
  Bytes out;
  for (const Chunk& c : TakeOutput()) out.insert(out.end(), c.bytes.begin(), c.bytes.end());
  return out;
}

// ---------------------------------------------------------------- time

void System::Advance(int64_t ms) {
  int64_t target = now_ + std::max<int64_t>(0, ms);
  while (true) {
    int64_t next_tick = (now_ / kTickMs + 1) * kTickMs;
    int64_t next_pending = kNever;
    for (const Pending& p : pending_) next_pending = std::min(next_pending, p.due);
    int64_t next_event = kNever;
    for (const TimedFault& t : timed_) next_event = std::min(next_event, t.due);
    int64_t t = std::min({next_tick, next_pending, next_event});
    if (t > target) break;
    now_ = std::max(now_, t);
    // Late replies, oldest first.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    while (!pending_.empty() && pending_.front().due <= now_) {
      Bytes f = std::move(pending_.front().frame);
      pending_.erase(pending_.begin());
      Output(f);
    }
    for (size_t i = 0; i < timed_.size();) {
      if (timed_[i].due <= now_) {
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
    }
  }
  now_ = target;
}

// ---------------------------------------------------------------- faults

void System::AddFault(const Fault& f) {
  switch (f.kind) {
    case Fault::Kind::UnitOff:
    case Fault::Kind::Burst:
    case Fault::Kind::UsbPause:
      if (f.after_ms <= 0) RunEvent(f);
      else timed_.push_back({now_ + f.after_ms, f});
      break;
    default: faults_.push_back(f); break;
  }
}

void System::ClearFaults() {
  faults_.clear();
  timed_.clear();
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
    default: break;
  }
}

// ---------------------------------------------------------------- power, function

void System::PowerOff() {
  if (!powered_) return;
  if (main_) main_->ReportOff();
  for (MdDeck* d : md_)
    if (d) d->ReportOff();
  powered_ = false;  // nothing more goes out
  for (MdDeck* d : md_)
    if (d) d->Stop();
  if (cd_) cd_->Stop();
  if (dvd_) dvd_->Stop();
  for (const auto& u : units_) u->OnPower(false);
}

void System::PowerOn() {
  if (powered_) return;
  powered_ = true;
  for (const auto& u : units_) u->OnPower(true);
  Settle();
}

void System::SourceStarted(uint8_t address) {
  if (!main_) return;
  uint8_t wire = main_->FunctionOf(address);
  if (wire != 0xFF) main_->SelectFunction(wire);
}

void System::SourceLeft(uint8_t address) {
  if (address == kAddrCd && cd_) cd_->Stop();
  if (address == kAddrDvd && dvd_) dvd_->Stop();
  if (address == kAddrMdA && md_[0]) {
    uint8_t s = md_[0]->state().play_state;
    if (s == MdDeck::kPlay || s == MdDeck::kPause) md_[0]->Stop();
  }
}

}  // namespace sim
