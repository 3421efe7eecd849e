// CDeviceCommand: the requests of the timer and clock (0xC2) and of the
// tuner (0xC1), and the answers of the PC function (sent to 0x0A).
#include <cstring>

#include "link/device_command.h"
#include "link/device_command_detail.h"

using namespace cmdimpl;

// ===========================================================================
// Timer and clock

int CDeviceCommand::GetTimerInfo(std::uint8_t out[2]) {
  // Cleared before the request and overwritten only when rc is 0, so a failure leaves two zero
  // bytes instead of old data.
  std::memset(out, 0, 2);
  std::uint8_t reply[kPacketBytes];
  const int rc = AskReq(*this, Req::GetTimerInfo, {}, reply);
  if (rc == 0) std::memcpy(out, Params(reply), 2);
  return rc;
}

// Sends the same request as GetTimerInfo but keeps p0 to p5 of the reply. The array bound in the
// parameter is not enforced by the language, so the caller must really provide six bytes.
int CDeviceCommand::GetTimerUnitInfo(std::uint8_t out[6]) {
  std::memset(out, 0, 6);
  std::uint8_t reply[kPacketBytes];
  const int rc = AskReq(*this, Req::GetTimerInfo, {}, reply);
  if (rc == 0) std::memcpy(out, Params(reply), 6);
  return rc;
}

int CDeviceCommand::SetTimerProgram(std::span<const int, 12> v) {
  // The position in this list is the argument number that the items of the row refer to;
  // reordering it changes which value lands in which packet byte.
  return SendReq(*this, Req::SetTimerProgram, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]});
}

int CDeviceCommand::GetTimerProgram(TimerProgramRecord* record) {
  // The record is both input and output: v[0] has to be read before the clear. After a failure the
  // record stays cleared, so the requested number is gone from it as well.
  const int number = record->v[0];
  *record = {};
  std::uint8_t reply[kPacketBytes];
  const int rc = AskReq(*this, Req::GetTimerProgram, {number}, reply);
  if (rc != 0) return rc;
  const ReplyView p{reply};
  for (int i = 0; i < 8; ++i) record->v[i] = p[i];
  // Be16 takes the high byte first and spans two parameters, so p9, p11 are stored twice: with p8
  // = 0x01 and p9 = 0x2C, w8 becomes 0x012C and v9 becomes 0x2C.
  record->w8 = p.Be16(8);
  record->v9 = p[9];
  record->w10 = p.Be16(10);
  record->v11 = p[11];
  record->w12 = p.Be16(12);
  record->v14 = p[14];
  record->w15 = p.Be16(15);
  record->w17 = p.Be16(17);
  record->v19 = p[19];
  record->w20 = p.Be16(20);
  record->v22 = p[22];
  return rc;
}

int CDeviceCommand::GetD2(std::uint8_t out[4]) {
  std::memset(out, 0, 4);
  std::uint8_t reply[kPacketBytes];
  const int rc = AskReq(*this, Req::GetD2, {}, reply);
  if (rc == 0) std::memcpy(out, Params(reply), 4);
  return rc;
}

int CDeviceCommand::SendD5(int value) { return SendReq(*this, Req::SendD5, {value}); }

int CDeviceCommand::Get23(int* out) {
  // The byte stays as it was when the request fails.
  std::uint8_t reply[kPacketBytes];
  const int rc = AskReq(*this, Req::Get23, {}, reply);
  if (rc == 0) *out = ReplyView{reply}[0];
  return rc;
}

int CDeviceCommand::GetClock(ClockRecord* out) {
  // Only bit 0 of p0 is kept. The year spans p1 and p2, high byte first (0x07, 0xE8 gives 2024),
  // which is why the next field starts at p3.
  return AskInto(*this, Req::GetClock, {}, out, [&](const ReplyView& p) {
    *out = {static_cast<std::uint8_t>(p[0] & 1), p.Be16(1), p[3], p[4], p[5], p[6], p[7], p[8]};
  });
}

// Sends seven values; the bit that GetClock takes from p0 is not among them.
int CDeviceCommand::SetClock(const ClockRecord& s) {
  return SendReq(*this, Req::SetClock, {s.year, s.month, s.day, s.hour, s.minute, s.p7, s.p8});
}

// ===========================================================================
// Tuner

int CDeviceCommand::StepNext(int type) {
  // The type numbers must keep the same meaning as in StepPrev, which sends the opposite request
  // for each.
  switch (type) {
    case 0: return SendReq(*this, Req::TuneStepUp, {});
    case 1: return SendReq(*this, Req::FastTuneUp, {});
    case 2: return SendReq(*this, Req::NextPreset, {});
    default: return lres::kCannotExecute;  // nothing is sent
  }
}

int CDeviceCommand::StepPrev(int type) {
  switch (type) {
    case 0: return SendReq(*this, Req::TuneStepDown, {});
    case 1: return SendReq(*this, Req::FastTuneDown, {});
    case 2: return SendReq(*this, Req::PrevPreset, {});
    default: return lres::kCannotExecute;
  }
}

int CDeviceCommand::Send0C() { return SendReq(*this, Req::Send0C, {}); }
int CDeviceCommand::SelectBand(int band) { return SendReq(*this, Req::SelectBand, {band}); }
int CDeviceCommand::Send0F() { return SendReq(*this, Req::Send0F, {}); }
// Any nonzero value selects stereo, so 2 acts like 1.
int CDeviceCommand::Send0A(int stereo) { return SendReq(*this, stereo != 0 ? Req::FmStereo : Req::FmMono, {}); }

int CDeviceCommand::GetTunerStatus(TunerStation* out) {
  return AskInto(*this, Req::GetTunerStatus, {}, out, [&](const ReplyView& p) {
    *out = {p[0], p[1], p[2], p.Be16(3), p[5]};
  });
}

int CDeviceCommand::GetTunerInfo(TunerInfo* out) {
  return AskInto(*this, Req::GetTunerInfo, {}, out, [&](const ReplyView& p) {
    for (int i = 0; i < 6; ++i) out->presetCounts[i] = p[i];
    out->p6 = p[6];
  });
}

int CDeviceCommand::ReadPreset(TunerStation* record) {
  // Band and preset are saved first because the clear below wipes them; on failure the caller gets
  // the record back without them.
  const int band = record->band;
  const int preset = record->preset;
  *record = {};
  std::uint8_t reply[kPacketBytes];
  const int rc = AskReq(*this, Req::ReadPreset, {band, preset}, reply);
  if (rc != 0) return rc;
  const ReplyView p{reply};
  *record = {p[0], p[1], p[2], p.Be16(3), 0};
  return rc;
}

int CDeviceCommand::WritePreset(int a, int value) { return SendReq(*this, Req::WritePreset, {a, value}); }

int CDeviceCommand::SelectPreset(int band, int preset) {
  return SendReq(*this, Req::SelectPreset, {band, preset});
}

int CDeviceCommand::MemorizePreset(const TunerStation& record) {
  // Only band and preset of the record are passed on. The null buffer means no reply data comes
  // back, just the result code.
  return AskReq(*this, Req::MemorizePreset, {record.band, record.preset}, nullptr);
}

int CDeviceCommand::GetDD(int* out) {
  return AskInto(*this, Req::GetDD, {}, out, [&](const ReplyView& p) { *out = p[0]; });
}

int CDeviceCommand::SendBandKey(int value) { return SendReq(*this, Req::SendBandKey, {value}); }

// ===========================================================================
// Answers of the PC function

int CDeviceCommand::PcReplyStatus(std::span<const std::uint8_t, 14> bytes) {
  // Arg keeps a pointer to the bytes and does not copy them, so they must stay valid until the
  // packet is built.
  return SendReq(*this, Req::PcReplyStatus, {Arg(bytes.data(), bytes.size())});
}

int CDeviceCommand::PcReplyText(std::span<const std::uint8_t, 30> record) {
  return SendReq(*this, Req::PcReplyText, {Arg(record.data(), record.size())});
}

int CDeviceCommand::PcReplyC1(const PcRecordC1& r) {
  return SendReq(*this, Req::PcReplyC1,
                 {r.bytes[0], r.bytes[1], r.bytes[2], r.bytes[3], r.values[0], r.values[1], r.values[2], r.last});
}

int CDeviceCommand::PcReplyE0(const PcRecordE0& r) {
  // Five flags are packed into bits 0, 1, 2, 5 and 6; the other bits stay 0. With flags[0] and
  // flags[3] set, flags1 is 0x21.
  const int flags1 = (r.flags[0] ? 0x01 : 0) | (r.flags[1] ? 0x02 : 0) | (r.flags[2] ? 0x04 : 0) |
                     (r.flags[3] ? 0x20 : 0) | (r.flags[4] ? 0x40 : 0);
  // Uses bits 3 and 4 only: both flags set give 0x18.
  const int flags2 = (r.flags[5] ? 0x08 : 0) | (r.flags[6] ? 0x10 : 0);
  return SendReq(*this, Req::PcReplyE0,
                 {r.v1, r.b1, r.v2, r.b2, r.v3, r.b3, r.v4, r.e1, r.e2, r.e3, flags1, flags2, r.last});
}

int CDeviceCommand::PcReplyE4() { return SendReq(*this, Req::PcReplyE4, {}); }
