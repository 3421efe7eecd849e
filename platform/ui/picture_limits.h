#pragma once
// The largest picture the program takes from a file: no side above
// kMaxPictureSide pixels and no more than kMaxPicturePixels in all (as a
// 24-bit picture some 120 MB). Readers check a file's header against them
// before decoding anything, so a small file that claims a huge picture
// costs neither time nor memory.
#include <cstdint>
#include <string>

namespace plat {

inline constexpr unsigned kMaxPictureSide = 10000;
inline constexpr unsigned long kMaxPicturePixels = 40000000;

constexpr bool PictureWithinLimits(unsigned long width, unsigned long height) {
  return width <= kMaxPictureSide && height <= kMaxPictureSide && width * height <= kMaxPicturePixels;
}

// A JPEG file stored in more than one scan (a progressive file, or one whose
// first scan does not carry every component) is decoded from a copy of the
// whole picture's coefficients: 128 bytes for every 8 x 8 block of every
// component, whatever size the picture is then drawn at. A picture whose
// copy would take more than kMaxJpegWholePictureBytes is refused like one
// above the limits (a progressive photo of 20 million pixels in the common
// colour layout takes some 60 MB).
inline constexpr std::uint64_t kMaxJpegWholePictureBytes = std::uint64_t{64} << 20;

// A component's sampling factors (1 to 4 each) in a JPEG frame header.
struct JpegSampling {
  unsigned h = 1;
  unsigned v = 1;
};

// The bytes of that copy for a picture of width x height pixels whose
// components are sampled as given (as the decoder lays the blocks out).
std::uint64_t JpegWholePictureBytes(unsigned width, unsigned height, const JpegSampling* components, int count);

// The same, read from the headers of the JPEG file at `path`, up to its
// first scan; 0 for a file decoded a strip at a time, and for one that is
// no JPEG or whose headers end early (the decoder refuses those itself).
std::uint64_t JpegWholePictureBytesOfFile(const std::string& path);

}  // namespace plat
