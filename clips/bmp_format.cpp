/*
 * Turns the two BMP headers into byte arrays and reads an info header back. Fields move one byte
 * at a time at fixed offsets, so neither the host's byte order nor struct padding matters. The
 * info header's writer and reader must keep the same offsets, or a round trip mixes up fields.
 */
#include "clips/bmp_format.h"

namespace clips {
namespace {

void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t Get32(const std::uint8_t* p) {
  // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would run
  // into the sign bit.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

std::array<std::uint8_t, kBmpFileHeaderSize> MakeBmpFileHeader(std::uint32_t fileSize,
                                                               std::uint32_t pixelOffset) {
  // The zero fill supplies the reserved bytes 6 to 9, which no Put call touches.
  std::array<std::uint8_t, kBmpFileHeaderSize> h{};
  h[0] = 'B';
  h[1] = 'M';
  Put32(&h[2], fileSize);
  Put32(&h[10], pixelOffset);
  return h;
}

std::array<std::uint8_t, kBmpInfoHeaderSize> MakeBmpInfoHeader(const BmpInfo& info) {
  std::array<std::uint8_t, kBmpInfoHeaderSize> h{};
  // Writes the constant, not info.headerSize: a parsed header may have named a larger size, but
  // only 40 bytes are made here.
  Put32(&h[0], kBmpInfoHeaderSize);
  Put32(&h[4], static_cast<std::uint32_t>(info.width));
  // The cast keeps the bit pattern, so a height of -2 is stored as FE FF FF FF and parses back as
  // -2.
  Put32(&h[8], static_cast<std::uint32_t>(info.height));
  Put16(&h[12], info.planes);
  Put16(&h[14], info.bitsPerPixel);
  Put32(&h[16], info.compression);
  Put32(&h[20], info.imageSize);
  Put32(&h[24], static_cast<std::uint32_t>(info.xPixelsPerMetre));
  Put32(&h[28], static_cast<std::uint32_t>(info.yPixelsPerMetre));
  Put32(&h[32], info.coloursUsed);
  Put32(&h[36], info.importantColours);
  return h;
}

bool ParseBmpInfoHeader(const std::uint8_t* data, std::size_t size, BmpInfo* info) {
  // On failure info is left untouched. On success the fields are copied as found, headerSize
  // included, with no check of their values; info itself must not be null.
  if (data == nullptr || size < kBmpInfoHeaderSize) return false;
  info->headerSize = Get32(data);
  info->width = static_cast<std::int32_t>(Get32(data + 4));
  info->height = static_cast<std::int32_t>(Get32(data + 8));
  info->planes = Get16(data + 12);
  info->bitsPerPixel = Get16(data + 14);
  info->compression = Get32(data + 16);
  info->imageSize = Get32(data + 20);
  info->xPixelsPerMetre = static_cast<std::int32_t>(Get32(data + 24));
  info->yPixelsPerMetre = static_cast<std::int32_t>(Get32(data + 28));
  info->coloursUsed = Get32(data + 32);
  info->importantColours = Get32(data + 36);
  return true;
}

}  // namespace clips
