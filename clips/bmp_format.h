#pragma once
// The two headers of a Windows BMP file (little-endian): the 14-byte file
// header and the 40-byte info header. Every BMP file the clip side writes
// (decoded JPEG pictures, saved screen areas) starts with them.
#include <array>
#include <cstdint>
#include <vector>

namespace clips {

constexpr std::uint32_t kBmpFileHeaderSize = 14;
constexpr std::uint32_t kBmpInfoHeaderSize = 40;

struct BmpInfo {
  std::uint32_t headerSize = kBmpInfoHeaderSize;  // as read; written as 40
  std::int32_t width = 0;
  std::int32_t height = 0;  // positive: rows stored bottom-up
  std::uint16_t planes = 1;
  std::uint16_t bitsPerPixel = 24;
  std::uint32_t compression = 0;
  std::uint32_t imageSize = 0;
  std::int32_t xPixelsPerMetre = 0;
  std::int32_t yPixelsPerMetre = 0;
  std::uint32_t coloursUsed = 0;
  std::uint32_t importantColours = 0;
};

// Bytes of a row of `width` pixels of `bits` each, padded to 4 bytes.
constexpr std::uint32_t BmpRowBytes(std::int32_t width, int bits) {
  return ((static_cast<std::uint32_t>(width) * bits + 31) / 32) * 4;
}

// "BM", the file size, two reserved zeros and the offset of the pixels.
std::array<std::uint8_t, kBmpFileHeaderSize> MakeBmpFileHeader(std::uint32_t fileSize,
                                                               std::uint32_t pixelOffset);
std::array<std::uint8_t, kBmpInfoHeaderSize> MakeBmpInfoHeader(const BmpInfo& info);
// Reads an info header back (from a packed DIB); false when fewer than 40
// bytes are there.
bool ParseBmpInfoHeader(const std::uint8_t* data, std::size_t size, BmpInfo* info);

}  // namespace clips
