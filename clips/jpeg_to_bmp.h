#pragma once
// Turns a JPEG picture into a Windows BMP file (24 bits for colour
// pictures, 8 bits with a grey table for greyscale ones), the only picture
// format the clip side shows.
//
// User-interface thread only: one conversion at a time.
#include <string>

#include "platform/ui/picture_limits.h"

// A picture above the limits of platform/ui/picture_limits.h is refused
// from its header, before anything is decoded.
using plat::kMaxPictureSide;
using plat::kMaxPicturePixels;

// 1 when the BMP was written; 0 after a decoding error, already shown with
// ShowJpegError in the one box the file gets (no BMP file is left behind):
// the program's words for a picture above the limits and for a file that is
// no JPEG at all, else that the decoding failed, with the library's
// message; -1 when the JPEG cannot be opened for reading; -2 when the BMP
// cannot be created. An existing BMP of that name is replaced.
int ConvertJpegToBmp(const std::string& jpegPath, const std::string& bmpPath);

// The error box of the picture conversions: the text, the caption
// "JPEG Library Error" and the error icon, over the active window. Returns
// the box's answer.
int ShowJpegError(const std::string& text);
