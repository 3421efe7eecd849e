/*
 * Computes the memory a JPEG's whole-picture coefficient copy takes, from header values alone. The
 * file reader walks the marker segments, keeps the size and sampling of the latest frame header
 * and stops at the first scan header. There it either hands them to the block arithmetic or
 * answers 0. No picture data is decoded.
 */
#include "platform/ui/picture_limits.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace plat {

namespace {

constexpr unsigned kBlockSide = 8;
constexpr std::uint64_t kBlockBytes = 64 * sizeof(short);  // one block of coefficients

constexpr std::uint64_t DivideUp(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

// Markers of the headers (ISO/IEC 10918-1, table B.1).
constexpr int kStartOfImage = 0xD8;
constexpr int kStartOfScan = 0xDA;
constexpr int kTem = 0x01;
// The three codes left out lie in the same range but do not start a frame.
bool IsFrameHeader(int m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }
bool IsProgressiveFrame(int m) { return m == 0xC2 || m == 0xC6 || m == 0xCA || m == 0xCE; }
bool StandsAlone(int m) { return m == kTem || (m >= 0xD0 && m <= 0xD7); }  // no length follows

}  // namespace

std::uint64_t JpegWholePictureBytes(unsigned width, unsigned height, const JpegSampling* components, int count) {
  // Starting at 1 keeps the divisors below from being zero.
  unsigned maxH = 1, maxV = 1;
  for (int i = 0; i < count; ++i) {
    maxH = std::max(maxH, components[i].h);
    maxV = std::max(maxV, components[i].v);
  }
  // For 100 x 50 pixels, a 2 x 2 component takes 14 x 8 blocks and two 1 x 1 components 7 x 4
  // each: 168 blocks, 21504 bytes.
  std::uint64_t bytes = 0;
  for (int i = 0; i < count; ++i) {
    const JpegSampling& c = components[i];
    // A zero factor would be a divisor in the rounding, so the component adds nothing.
    if (c.h == 0 || c.v == 0) continue;
    // Each component's blocks, rounded up to whole groups of its sampling.
    const std::uint64_t across = DivideUp(DivideUp(std::uint64_t{width} * c.h, maxH * kBlockSide), c.h) * c.h;
    const std::uint64_t down = DivideUp(DivideUp(std::uint64_t{height} * c.v, maxV * kBlockSide), c.v) * c.v;
    bytes += across * down * kBlockBytes;
  }
  return bytes;
}

std::uint64_t JpegWholePictureBytesOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  auto byte = [&]() -> int {
    const int b = in.get();
    return in ? b : -1;
  };
  if (byte() != 0xFF || byte() != kStartOfImage) return 0;
  unsigned width = 0, height = 0;
  bool progressive = false;
  std::vector<JpegSampling> components;
  for (;;) {
    int b = byte();
    if (b != 0xFF) return 0;
    int marker;
    // Fill bytes of 0xFF may precede the code; the end of the file gives -1 and also ends the
    // loop.
    do marker = byte();
    while (marker == 0xFF);
    if (marker < 0) return 0;
    if (StandsAlone(marker)) continue;
    const int hi = byte(), lo = byte();
    if (hi < 0 || lo < 0) return 0;
    const int length = hi << 8 | lo;
    // The length counts its own two bytes; a smaller one would make the seeks go backwards.
    if (length < 2) return 0;
    if (IsFrameHeader(marker)) {
      const int precision = byte();
      const int h1 = byte(), h2 = byte(), w1 = byte(), w2 = byte(), count = byte();
      // A failed stream stays failed, so testing the last byte read covers those before it.
      if (precision < 0 || count < 0 || length < 8 + 3 * count) return 0;
      height = static_cast<unsigned>(h1 << 8 | h2);
      width = static_cast<unsigned>(w1 << 8 | w2);
      progressive = IsProgressiveFrame(marker);
      components.clear();
      for (int i = 0; i < count; ++i) {
        byte();  // component id
        const int sampling = byte();
        byte();  // quantisation table
        if (sampling < 0) return 0;
        components.push_back({static_cast<unsigned>(sampling >> 4), static_cast<unsigned>(sampling & 0x0F)});
      }
      in.seekg(length - 2 - 6 - 3 * count, std::ios::cur);
      continue;
    }
    if (marker == kStartOfScan) {
      const int inScan = byte();
      if (inScan < 0 || components.empty()) return 0;
      const bool manyScans = progressive || inScan < static_cast<int>(components.size());
      return manyScans ? JpegWholePictureBytes(width, height, components.data(), static_cast<int>(components.size()))
                       : 0;
    }
    // After a skip beyond the end, the next read gives -1 and the walk returns 0.
    in.seekg(length - 2, std::ios::cur);
  }
}

}  // namespace plat
