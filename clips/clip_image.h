#pragma once
// The clip side's picture handler: which files are pictures (BMP or JPEG,
// by their extension), bringing them into the clip folder (a BMP copied, a
// JPEG converted), the small sample pictures ("SAM_" + name) of the mark
// strip, drawing pictures fitted into a box, and saving an area of a
// drawing surface as a BMP file.
//
// Pictures are drawn into the layer's off-screen images; a sample is cut
// from the image it was just drawn into. Surfaces are 32-bit, so a saved
// area is a 32-bit BMP without colour table (there is no palette display to
// take a palette from).
//
// User-interface thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/gdi.h"

enum class ClipPictureType { kNone, kBmp, kJpeg };

// The part of a path after its last '/'; the whole path when it holds none.
std::string ClipBaseName(const std::string& path);

// From the extension: .bmp, .jpg or .jpeg in any case.
ClipPictureType ClipPictureTypeOf(const std::string& path);

// The rectangle a W x H picture takes when fitted into the box: scaled to
// the box height, then narrowed to the box width, centred.
plat::RECT FitIntoBox(int width, int height, const plat::RECT& box);

class CClipImage {
 public:
  // The frame of the samples and of DrawInFrame; clipFolder ends in '/'.
  CClipImage(int left, int top, int right, int bottom, std::string clipFolder);
  virtual ~CClipImage();

  const std::string& ClipFolder() const { return m_folder; }

  // The clip-folder path of the BMP that stands for the picture (a JPEG is
  // converted on every call), empty when the file is no picture, its
  // conversion failed or its name cannot be placed in the clip folder.
  std::string ResolvePicturePath(const std::string& path);
  // 1 converted (bmpPath set), 0 not decodable, -1 not readable, -2 the BMP
  // not creatable; failures are shown in the error box.
  int ConvertJpeg(const std::string& jpegPath, std::string* bmpPath);
  // 1 when the picture has its BMP in the clip folder (copied, never over
  // an existing file; its path in *destination when given), else 0.
  int ImportPicture(const std::string& path, std::string* destination = nullptr);
  // Clip folder + "SAM_" + name; empty for a name that would leave it.
  std::string GetSamplePath(const std::string& name) const;
  // A file of the clip folder by name: as stored, else the one whose name
  // differs only in case; empty for a name that would leave the folder.
  std::string FindInClipFolder(const std::string& name) const;

  // 2 when the sample exists already (nothing drawn), 1 made, 0 failed.
  int MakeSample(const std::string& name, plat::Dc& dc, int x, int y);
  int DrawPicture(plat::Dc& dc, const std::string& bmpPath, int x, int y);
  bool DrawInFrame(plat::Dc& dc, const plat::RECT& src, const plat::Dc& srcDc, int dx, int dy);
  bool DrawFit320x240(plat::Dc& dc, const std::string& bmpPath, int dx, int dy);
  bool DrawFitHalfScreen(plat::Dc& dc, const std::string& bmpPath, int dx, int dy);
  // Draws the picture into the frame at (x, y) and saves that area as the
  // sample file; whether it was written.
  bool RenderSample(plat::Dc& dc, const std::string& bmpPath, int x, int y, const std::string& samplePath);

  // An area of the surface as a BMP file; 1 when written.
  static int CaptureToBmpFile(const std::string& path, const plat::Dc& dc, int x, int y, int width, int height);
  // A BMP file around a packed DIB (info header, colour table, bits); 0
  // when there is none or the file could not be written whole (then no
  // file is left).
  static int WriteDibFile(const std::string& path, const std::vector<std::uint8_t>& dib);

 private:
  plat::Bitmap LoadPicture(const std::string& path) const;
  bool DrawFitted(plat::Dc& dc, const std::string& bmpPath, const plat::RECT& box, int dx, int dy);

  plat::RECT m_frame;
  std::string m_folder;
};

// A packed DIB of the bitmap (info header, colour table, bottom-up rows);
// empty for compression 3 (bit fields) or a null bitmap.
std::vector<std::uint8_t> CreateDibFromBitmap(const plat::Bitmap& bitmap, std::uint32_t compression);
