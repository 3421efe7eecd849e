/*
 * Builds frames for the PC and takes the PC's own frames apart. Raw bytes enter Feed, which
 * returns whole frames that DecodeRequest can split into address, opcode and parameters. An
 * unfinished tail stays in buf_ between calls, so each byte stream needs its own parser.
 */
#include "sim/wire.h"

namespace sim {

Bytes EncodeFrame(uint8_t address, uint8_t opcode, const Bytes& params) {
  size_t n = params.size() < kMaxReplyParams ? params.size() : kMaxReplyParams;
  Bytes f;
  f.reserve(n + 5);
  // N covers 00, 60, address and opcode plus the parameters: three parameters give N = 7.
  // Parameters past the sixtieth are cut off silently.
  f.push_back(uint8_t(n + 4));
  f.push_back(0x00);
  f.push_back(0x60);
  f.push_back(address);
  f.push_back(opcode);
  f.insert(f.end(), params.begin(), params.begin() + long(n));
  return f;
}

std::string Hex(const uint8_t* data, size_t size) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  s.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    s.push_back(kDigits[data[i] >> 4]);
    s.push_back(kDigits[data[i] & 15]);
  }
  return s;
}

std::vector<Bytes> FrameParser::Feed(const uint8_t* data, size_t size) {
  buf_.insert(buf_.end(), data, data + size);
  std::vector<Bytes> out;
  size_t pos = 0;
  while (pos < buf_.size()) {
    uint8_t n = buf_[pos];
    if (n < 4 || n > 0x41) {
      ++pos;
      ++dropped_;
      continue;
    }
    if (pos + 1 >= buf_.size()) break;
    if (buf_[pos + 1] != 0x00) {
      ++pos;
      ++dropped_;
      continue;
    }
    // With n = 4 a frame needs 5 bytes; until they are there, pos stays on the length byte.
    if (buf_.size() - pos < size_t(n) + 1) break;
    out.emplace_back(buf_.begin() + long(pos), buf_.begin() + long(pos + n + 1));
    pos += n + 1;
  }
  buf_.erase(buf_.begin(), buf_.begin() + long(pos));
  return out;
}

bool DecodeRequest(const Bytes& frame, Request& out) {
  if (frame.size() < 5 || frame[0] + 1u != frame.size() || frame[1] != 0x00) return false;
  out.address = frame[3];
  out.opcode = frame[4];
  out.params.assign(frame.begin() + 5, frame.end());
  return true;
}

}  // namespace sim
