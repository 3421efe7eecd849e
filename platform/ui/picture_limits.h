#pragma once
// The largest picture the program takes from a file: no side above
// kMaxPictureSide pixels and no more than kMaxPicturePixels in all (as a
// 24-bit picture some 120 MB). Readers check a file's header against them
// before decoding anything, so a small file that claims a huge picture
// costs neither time nor memory.
namespace plat {

inline constexpr unsigned kMaxPictureSide = 10000;
inline constexpr unsigned long kMaxPicturePixels = 40000000;

constexpr bool PictureWithinLimits(unsigned long width, unsigned long height) {
  return width <= kMaxPictureSide && height <= kMaxPictureSide && width * height <= kMaxPicturePixels;
}

}  // namespace plat
