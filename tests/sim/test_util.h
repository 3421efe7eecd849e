#pragma once
// Helpers of the simulator's tests: a system from a profile's text, frames
// as the PC builds them, and the stereo's output cut back into frames.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "sim/system.h"
#include "sim/wire.h"

namespace simtest {

using sim::Bytes;

// A PC-to-stereo frame: [N][00][60][address][opcode][parameters].
inline Bytes Req(uint8_t address, uint8_t opcode, const Bytes& params = {}) {
  Bytes f = {uint8_t(params.size() + 4), 0x00, 0x60, address, opcode};
  f.reserve(f.size() + params.size());
  for (uint8_t b : params) f.push_back(b);
  return f;
}

// A stereo-to-PC frame as it must look on the wire.
inline Bytes Frame(uint8_t address, uint8_t opcode, const Bytes& params = {}) {
  return sim::EncodeFrame(address, opcode, params);
}

// Cuts a byte stream from the stereo into frames the way the PC's serial
// reader does: a length byte of 0 or above 0x40 costs one byte, a second
// byte other than 0x00/0x60 costs two.
inline std::vector<Bytes> Cut(const Bytes& b, size_t* rest = nullptr) {
  std::vector<Bytes> out;
  size_t i = 0;
  while (i < b.size()) {
    uint8_t n = b[i];
    if (n == 0 || n > 0x40) { ++i; continue; }
    if (i + 1 >= b.size()) break;
    if (b[i + 1] != 0x00 && b[i + 1] != 0x60) { i += 2; continue; }
    if (b.size() - i < size_t(n) + 1) break;
    out.emplace_back(b.begin() + long(i), b.begin() + long(i + n + 1));
    i += n + 1;
  }
  if (rest) *rest = b.size() - i;
  return out;
}

// What the system has sent since the last look, cut into frames.
inline std::vector<Bytes> Out(sim::System& s) { return Cut(s.TakeBytes()); }

// A system built from a profile's text (a fault if it does not parse).
inline std::unique_ptr<sim::System> MakeText(const std::string& text) {
  std::string error;
  auto p = sim::Profile::Parse(text, &error);
  EXPECT_TRUE(p) << error;
  return std::make_unique<sim::System>(p.value_or(sim::Profile{}));
}

// Parameters of a frame (from byte 5).
inline Bytes Params(const Bytes& frame) { return Bytes(frame.begin() + 5, frame.end()); }

// Sends one request to a System and returns the frames it answered.
inline std::vector<Bytes> Send(sim::System& s, const Bytes& frame) {
  s.ReceiveStream(frame.data(), frame.size());
  return Cut(s.TakeBytes());
}
inline std::vector<Bytes> Send(sim::System& s, uint8_t a, uint8_t op, const Bytes& p = {}) {
  return Send(s, Req(a, op, p));
}

// The frames of `frames` from address `a` with opcode `op`.
inline std::vector<Bytes> Only(const std::vector<Bytes>& frames, uint8_t a, uint8_t op) {
  std::vector<Bytes> out;
  for (const Bytes& f : frames)
    if (f.size() >= 5 && f[3] == a && f[4] == op) out.push_back(f);
  return out;
}

// Writes all of b to fd (a fault if it does not take it at once).
inline void Write(int fd, const Bytes& b) { ASSERT_EQ(write(fd, b.data(), b.size()), ssize_t(b.size())); }

// Reads from fd until `want` bytes arrived or timeout_ms passed (a guard
// against a broken simulator, never reached when things work).
inline Bytes ReadBytes(int fd, size_t want, int timeout_ms = 5000) {
  Bytes out;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (out.size() < want) {
    int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, left) <= 0) break;
    uint8_t buf[512];
    size_t room = want - out.size() < sizeof buf ? want - out.size() : sizeof buf;
    ssize_t n = read(fd, buf, room);
    if (n <= 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  return out;
}

// Everything readable from fd right now.
inline Bytes Drain(int fd) {
  Bytes out;
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
    uint8_t buf[512];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  return out;
}

// Whether fd has anything to read right now.
inline bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

}  // namespace simtest
