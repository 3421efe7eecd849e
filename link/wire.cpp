#include "link/wire.h"

#include <cstring>

namespace presence {
UnitPresence BitOfReplyAddress(std::uint8_t replyAddress) {
  switch (replyAddress) {
    case 0x98: return kCdChanger;
    case 0xB8: return kMdA;
    case 0xB9: return kMdB;
    case 0xAC: return kUnitA4;
    case 0xC8: return kMainUnit;
    case 0xCB: return kUnitC3;
    case 0xC9: return kTuner;
    case 0xCA: return kTimer;
    case 0x48: return kDvdChanger;
    case 0x58: return kUnit50;
    case 0x68: return kHdUnit;
    default: return 0;
  }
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
