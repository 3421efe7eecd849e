#pragma once
// Turns a JPEG picture into a Windows BMP file (24 bits for colour
// pictures, 8 bits with a grey table for greyscale ones), the only picture
// format the clip side shows.
//
// User-interface thread only: one conversion at a time.
#include <string>

#include "platform/ui/picture_limits.h"

// A picture above the limits of platform/ui/picture_limits.h is refused
// from its header, before anything is decoded; so is a file stored in
// several scans (progressive) whose whole-picture copy, which the decoder
// keeps at full size, would take more than kMaxJpegWholePictureBytes.
using plat::kMaxPictureSide;
using plat::kMaxPicturePixels;

// A picture with a side above kMaxStoredSide is decoded at a half, a quarter
// or at most an eighth of its size, the first that brings its sides to
// kMaxStoredSide or below: it is only ever shown in a box or on the screen,
// and a small file that declares a huge picture costs little time.
inline constexpr unsigned kMaxStoredSide = 2048;
inline constexpr unsigned kMaxDownscale = 8;

// 1 when the BMP was written; a file whose data ends before its picture
// does is taken with what it holds, and the library's warning is shown with
// ShowJpegError. 0 after a decoding error, already shown with ShowJpegError
// (the library's message; the program's words for a picture above the
// limits); no BMP file is left behind; the callers add their own message.
// -1 when the JPEG cannot be opened for reading; -2 when the BMP cannot be
// created. An existing BMP of that name is replaced.
int ConvertJpegToBmp(const std::string& jpegPath, const std::string& bmpPath);

// The error box of the picture conversions: the text, the caption
// "JPEG Library Error" and the error icon, over the active window. Returns
// the box's answer.
int ShowJpegError(const std::string& text);
