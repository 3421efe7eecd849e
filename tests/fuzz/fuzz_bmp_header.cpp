// The BMP info header over any bytes: read, written again and read back to
// the same fields (the header size is always written as 40).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "clips/bmp_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  clips::BmpInfo info;
  if (!clips::ParseBmpInfoHeader(data, size, &info)) {
    if (size >= clips::kBmpInfoHeaderSize) std::abort();
    return 0;
  }
  clips::BmpRowBytes(info.width, info.bitsPerPixel);
  const auto again = clips::MakeBmpInfoHeader(info);
  clips::BmpInfo back;
  if (!clips::ParseBmpInfoHeader(again.data(), again.size(), &back)) std::abort();
  back.headerSize = info.headerSize;
  if (back.width != info.width || back.height != info.height || back.planes != info.planes ||
      back.bitsPerPixel != info.bitsPerPixel || back.compression != info.compression ||
      back.imageSize != info.imageSize || back.coloursUsed != info.coloursUsed)
    std::abort();
  clips::MakeBmpFileHeader(static_cast<std::uint32_t>(size), info.headerSize);
  return 0;
}
