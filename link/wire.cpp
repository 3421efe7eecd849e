#include "link/wire.h"

#include <cstring>

namespace presence {
namespace {
// Each unit that answers the attention frames, by its presence bit.
constexpr struct {
  UnitPresence bit;
  UnitAddress address;
} kUnits[] = {
    {kCdChanger, unit::kCdChanger}, {kMdA, unit::kMdA},       {kMdB, unit::kMdB},
    {kUnitA4, unit::kUnitA4},       {kMainUnit, unit::kMainUnit}, {kUnitC3, unit::kUnitC3},
    {kTuner, unit::kTuner},         {kTimer, unit::kTimer},   {kDvdChanger, unit::kDvdChanger},
    {kUnit50, unit::kUnit50},       {kHdUnit, unit::kHdUnit},
};
}  // namespace

UnitPresence BitOfReplyAddress(std::uint8_t replyAddress) {
  for (const auto& u : kUnits)
    if (unit::ReplyAddress(u.address) == replyAddress) return u.bit;
  return 0;
}

UnitAddress AddressOf(UnitPresence bit) {
  for (const auto& u : kUnits)
    if (u.bit == bit) return u.address;
  return 0;
}
}  // namespace presence

namespace wire {

int BuildFrame(const std::uint8_t* packet, int size, std::uint8_t* out, int outCap) {
  // N counts the bytes after it: 00 60, then the packet without its length.
  const int frameLength = size + 2;
  if (packet == nullptr || out == nullptr || size < 3 || frameLength > outCap || size + 1 > 0xFF) return 0;
  out[0] = static_cast<std::uint8_t>(size + 1);
  out[1] = kFrameTag0;
  out[2] = kFrameTag60;
  std::memcpy(out + 3, packet + 1, static_cast<std::size_t>(size - 1));
  return frameLength;
}

int StripFrame(const std::uint8_t* frame, int length, std::uint8_t* out) {
  if (frame == nullptr || length < 1) return 0;
  const int n = frame[0];
  // N = 3 would be an address without an opcode: no report, and no byte
  // from beyond the frame is taken for its opcode.
  if (n <= 3 || n > kMaxFrameLength || length < n + 1) return 0;
  const int r = n - 1;
  out[0] = static_cast<std::uint8_t>(r);
  // Address, opcode and parameters: the N - 2 bytes after the frame's 00 60.
  std::memcpy(out + 1, frame + 3, static_cast<std::size_t>(n - 2));
  out[r] = 0;  // the spare byte after the parameters holds nothing of the frame
  return r;
}

std::uint32_t PackParams(const std::uint8_t* params, int count) {
  std::uint32_t v = 0;
  for (int i = 0; i < count && i < kMaxEventParamsInLParam; ++i) v |= static_cast<std::uint32_t>(params[i]) << (8 * i);
  return v;
}

}  // namespace wire
