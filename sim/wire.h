#pragma once
// The stereo's wire protocol, as the simulated stereo speaks it.
//
// Frames, PC to stereo (serial byte stream or one USB write each):
//   [N][0x00][0x60][unit address][opcode][parameters...]
//   N counts the bytes after it (so a frame is N + 1 bytes); a request
//   carries at most 61 parameters.
// Frames, stereo to PC:
//   [N][0x00][0x60][reply address][opcode][parameters...]
//   The reply address is the unit address with bit 0x08 set (0xB0 -> 0xB8).
//   N is 1..64, so a frame carries at most 60 parameters. Replies and
//   unsolicited reports look the same; the PC tells them apart by the
//   opcode it waits for.
// Units and their addresses:
//   0xC0 main unit, 0xC1 tuner, 0xC2 timer/clock, 0x90 CD changer (also
//   answering at 0x91 and 0x92, and ejecting at 0x93-0x95), 0x40 DVD
//   changer, 0xB0 MD deck A, 0xB1 MD deck B, 0x60 hard-disk unit, 0xA4 tape
//   unit, 0x50 and 0xC3 (units that only answer the attention frames and
//   tell their firmware version).
// The PC function: the stereo's remote control asks the PC from address
//   0x02 (frames [N][00][60][02][opcode][parameters], no reply bit); the
//   PC answers to address 0x0A ([N][00][60][0A][opcode][parameters]).
// Attention exchange (serial): after opening the port the PC writes
//   [04 00 60 0A F0] and [04 00 60 CF F0]; every unit that is present
//   answers each with [04 00 60 <reply address> F0]. Over USB no attention
//   frames are written; the units announce themselves the same way when
//   the adapter is reset.
// "Cannot execute": a unit answers a request it cannot carry out with
//   opcode 0x0E or 0x0F and one parameter, the opcode of the request.
//   Here 0x0E means "not possible now" and 0x0F "no such function".
// USB adapter control frames (no length byte, always start 0x00 0x60):
//   00 60 00        PC: reset the link
//   00 60 02        PC: close (written once at disconnect)
//   00 60 12        PC: ask for the adapter's 16-bit value
//   00 60 13 hi lo  adapter: the answer to 00 60 12
//   00 60 17 f      PC: PC audio is playing (f = 1) or stopped (f = 0)
//   00 60 11 hi lo  adapter: from now on pause hi*256+lo+10 ms before
//                   every write
// Multi-byte numbers travel high byte first unless a request says
// otherwise.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

using Bytes = std::vector<uint8_t>;

inline constexpr uint8_t kReplyBit = 0x08;
inline constexpr uint8_t kAttention = 0xF0;
inline constexpr uint8_t kNotNow = 0x0E;     // cannot execute now
inline constexpr uint8_t kNoFunction = 0x0F; // no such function
inline constexpr size_t kMaxReplyParams = 60;

inline constexpr uint8_t kAddrMain = 0xC0;
inline constexpr uint8_t kAddrTuner = 0xC1;
inline constexpr uint8_t kAddrTimer = 0xC2;
inline constexpr uint8_t kAddrCd = 0x90;
inline constexpr uint8_t kAddrDvd = 0x40;
inline constexpr uint8_t kAddrMdA = 0xB0;
inline constexpr uint8_t kAddrMdB = 0xB1;
inline constexpr uint8_t kAddrHd = 0x60;
inline constexpr uint8_t kAddrTape = 0xA4;
inline constexpr uint8_t kAddrUnit50 = 0x50;
inline constexpr uint8_t kAddrUnitC3 = 0xC3;
inline constexpr uint8_t kAddrRemote = 0x02;   // the PC function's requests come from here
inline constexpr uint8_t kAddrPcSide = 0x0A;   // first attention target; the PC function's answers
inline constexpr uint8_t kAddrAttention2 = 0xCF;

// One request as the simulator received it.
struct Request {
  uint8_t address = 0;
  uint8_t opcode = 0;
  Bytes params;
  // Parameter i, or 0 when the request is shorter.
  uint8_t p(size_t i) const { return i < params.size() ? params[i] : 0; }
  uint16_t p16(size_t i) const { return uint16_t(p(i) << 8 | p(i + 1)); }
};

// A frame going to the PC: [N][00][60][address][opcode][params].
Bytes EncodeFrame(uint8_t address, uint8_t opcode, const Bytes& params);

// Upper-case hexadecimal without separators ("0400600AF0").
std::string Hex(const uint8_t* data, size_t size);
inline std::string Hex(const Bytes& b) { return Hex(b.data(), b.size()); }

// Collects PC-to-stereo frames from a byte stream that may split, join or
// garble them. A length byte outside 4..0x41 or a second byte other than
// 0x00 costs one byte of resynchronisation.
class FrameParser {
 public:
  // Appends bytes; whole frames are returned in arrival order, each with
  // its length byte.
  std::vector<Bytes> Feed(const uint8_t* data, size_t size);
  std::vector<Bytes> Feed(const Bytes& b) { return Feed(b.data(), b.size()); }
  // Bytes dropped while looking for a frame start.
  size_t dropped() const { return dropped_; }
  size_t pending() const { return buf_.size(); }

 private:
  Bytes buf_;
  size_t dropped_ = 0;
};

// Turns one whole PC-to-stereo frame into a request; false when the frame
// is too short or malformed.
bool DecodeRequest(const Bytes& frame, Request& out);

}  // namespace sim
