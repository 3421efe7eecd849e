/*
 * Turns picture files into BMPs of one clip folder and draws them, at their own size or scaled
 * into a box, onto surfaces given by the caller. ResolvePicturePath picks the type of a path and
 * converts a JPEG; ImportPicture then copies a BMP that is not there yet. MakeSample finds a
 * picture by name, draws it with RenderSample and has the drawn area read back and written as a
 * file. The folder and the sample frame set in the constructor are the state these steps share.
 */
#include "clips/clip_image.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "clips/bmp_format.h"
#include "clips/jpeg_to_bmp.h"
#include "platform/core/paths.h"
#include "platform/core/whole_file.h"
#include "platform/ui/resources.h"
#include "platform/ui/window.h"

namespace {

// "Could not open the file."
constexpr int kStringCouldNotOpen = 63167;
// "Decoding of compressed file failed. ..."
constexpr int kStringDecodingFailed = 63168;

bool EndsWithNoCase(const std::string& s, const std::string& suffix) {
  // The length test comes first: for a name shorter than the suffix the pointer below would start
  // before the string.
  return s.size() >= suffix.size() &&
         ::strcasecmp(s.c_str() + s.size() - suffix.size(), suffix.c_str()) == 0;
}

}  // namespace

std::string ClipBaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The type comes from the end of the file's own name, in any case: a
// ".bmp" inside a folder's name or in the middle of a name makes no picture
// of a file of another kind. The name keeps its case, since names that
// differ only in case are two files here (LoadPicture finds a stored name
// whose case differs from the file's).
ClipPictureType ClipPictureTypeOf(const std::string& path) {
  const std::string name = ClipBaseName(path);
  if (EndsWithNoCase(name, ".bmp")) return ClipPictureType::kBmp;
  if (EndsWithNoCase(name, ".jpg") || EndsWithNoCase(name, ".jpeg")) return ClipPictureType::kJpeg;
  return ClipPictureType::kNone;
}

// Width and height must be above zero, as the height is a divisor; DrawInFrame and DrawFitted test
// this before they call. For 1280 x 480 in a 320 x 240 box the factor is 0.5, which gives 640 x
// 240; that is too wide, so the height is halved as well to 120, and the picture lies at 0, 60,
// 320, 180.
plat::RECT FitIntoBox(int width, int height, const plat::RECT& box) {
  const int bw = box.right - box.left;
  const int bh = box.bottom - box.top;
  const double w = width;
  const double h = height;
  // Both arms come to bh / h, the scale that makes the picture as high as the box, for shrinking
  // and for enlarging.
  const double factor = h > bh ? 1 - (h - bh) / h : (bh - h) / h + 1;
  int fw = static_cast<int>(factor * w);
  int fh = bh;
  if (fw > bw) {
    fh = static_cast<int>((1 - static_cast<double>(fw - bw) / fw) * bh);
    fw = bw;
  }
  const int left = box.left + (bw - fw) / 2;
  const int top = box.top + (bh - fh) / 2;
  return plat::RECT{left, top, left + fw, top + fh};
}

CClipImage::CClipImage(int left, int top, int right, int bottom, std::string clipFolder)
    : m_frame{left, top, right, bottom}, m_folder(std::move(clipFolder)) {}

CClipImage::~CClipImage() = default;

int CClipImage::ConvertJpeg(const std::string& jpegPath, std::string* bmpPath) {
  // The old extension stays in the name, so a.jpg becomes a.jpg.bmp and does not meet a picture
  // that is called a.bmp.
  const std::string target = m_folder + ClipBaseName(jpegPath) + ".bmp";
  const int result = ConvertJpegToBmp(jpegPath, target);
  // After the converter's box with the library's message, the program's own.
  if (result < 0) ShowJpegError(plat::LoadString(kStringCouldNotOpen));
  if (result == 0) ShowJpegError(plat::LoadString(kStringDecodingFailed));
  if (result == 1) *bmpPath = target;
  return result;
}

std::string CClipImage::ResolvePicturePath(const std::string& path) {
  const std::string name = ClipBaseName(path);
  // Tested before the type, so that no conversion starts for a name that cannot be placed in the
  // folder. The path's own folders are dropped, so two pictures of the same name share one place.
  if (name.empty() || !plat::JoinInside(m_folder, name)) return {};
  switch (ClipPictureTypeOf(path)) {
    case ClipPictureType::kBmp:
      return m_folder + name;
    case ClipPictureType::kJpeg: {
      std::string bmp;
      return ConvertJpeg(path, &bmp) == 1 ? bmp : std::string();
    }
    case ClipPictureType::kNone:
      break;
  }
  return {};
}

int CClipImage::ImportPicture(const std::string& path, std::string* taken) {
  const std::string destination = ResolvePicturePath(path);
  if (destination.empty()) return 0;
  if (taken != nullptr) *taken = destination;
  std::error_code ec;
  // A JPEG has just been converted to this very place and normally ends here; the copy is meant
  // for a BMP. A BMP of the same name that is already there stands for the new one without a look
  // at its contents.
  if (std::filesystem::exists(destination, ec)) return 1;
  // Copied whole, so a picture found here is never one cut short.
  return plat::CopyWholeFile(path, destination) ? 1 : 0;
}

std::string CClipImage::GetSamplePath(const std::string& name) const {
  if (name.find('/') != std::string::npos) return {};
  return plat::JoinInside(m_folder, "SAM_" + name).value_or(std::string());
}

// An answer that is not empty does not prove that the file exists: with no match the joined path
// comes back, and the caller has to test it or let the load fail. If several names match apart
// from case, the folder's listing order decides.
std::string CClipImage::FindInClipFolder(const std::string& name) const {
  const auto joined = plat::JoinInside(m_folder, name);
  if (!joined || name.find('/') != std::string::npos) return {};
  std::error_code ec;
  if (std::filesystem::exists(*joined, ec)) return *joined;
  for (const auto& entry : std::filesystem::directory_iterator(m_folder, ec)) {
    const std::string found = entry.path().filename().string();
    if (::strcasecmp(found.c_str(), name.c_str()) == 0) return m_folder + found;
  }
  return *joined;
}

plat::Bitmap CClipImage::LoadPicture(const std::string& path) const {
  plat::Bitmap bitmap = plat::Bitmap::FromFile(path);
  if (!bitmap.IsNull()) return bitmap;
  // A stored name whose case differs from the file's on disk.
  if (path.size() > m_folder.size() && path.compare(0, m_folder.size(), m_folder) == 0) {
    const std::string found = FindInClipFolder(path.substr(m_folder.size()));
    if (!found.empty() && found != path) return plat::Bitmap::FromFile(found);
  }
  return bitmap;
}

int CClipImage::MakeSample(const std::string& name, plat::Dc& dc, int x, int y) {
  const std::string sample = GetSamplePath(name);
  const std::string picture = FindInClipFolder(name);
  if (sample.empty() || picture.empty()) return 0;
  // Searched without regard to case, so a sample stored as sam_a.bmp counts for a.bmp too. The
  // path may name no file, hence the exists test below.
  const std::string existing = FindInClipFolder("SAM_" + name);
  std::error_code ec;
  if (!existing.empty() && std::filesystem::exists(existing, ec)) return 2;
  return RenderSample(dc, picture, x, y, sample) ? 1 : 0;
}

// The picture keeps its own size, with its top left corner at x, y. An empty path or a picture
// that does not load draws nothing and still gives 1.
int CClipImage::DrawPicture(plat::Dc& dc, const std::string& bmpPath, int x, int y) {
  if (bmpPath.empty()) return 1;
  const plat::Bitmap bitmap = LoadPicture(bmpPath);
  if (bitmap.IsNull()) return 1;
  plat::Dc src = plat::Dc::CreateCompatible(&dc);
  src.SelectBitmap(bitmap);
  dc.BitBlt(x, y, bitmap.Width(), bitmap.Height(), &src, 0, 0, plat::SRCCOPY);
  return 1;
}

bool CClipImage::DrawInFrame(plat::Dc& dc, const plat::RECT& src, const plat::Dc& srcDc, int dx, int dy) {
  const int w = src.right - src.left;
  const int h = src.bottom - src.top;
  if (w <= 0 || h <= 0) return false;
  plat::RECT r = FitIntoBox(w, h, m_frame);
  // Halftone mode averages the source pixels, which keeps a shrunk picture readable; the mode is
  // not set back afterwards.
  dc.SetStretchBltMode(plat::HALFTONE);
  const bool ok = dc.StretchBlt(r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, &srcDc,
                                src.left, src.top, w, h, plat::SRCCOPY);
  dc.SetBrushOrg(0, 0);
  return ok;
}

bool CClipImage::DrawFitted(plat::Dc& dc, const std::string& bmpPath, const plat::RECT& box, int dx, int dy) {
  const plat::Bitmap bitmap = LoadPicture(bmpPath);
  if (bitmap.IsNull() || bitmap.Width() <= 0 || bitmap.Height() <= 0) return false;
  plat::Dc src = plat::Dc::CreateCompatible(&dc);
  src.SelectBitmap(bitmap);
  const plat::RECT r = FitIntoBox(bitmap.Width(), bitmap.Height(), box);
  dc.SetStretchBltMode(plat::HALFTONE);
  const bool ok = dc.StretchBlt(r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, &src, 0, 0,
                                bitmap.Width(), bitmap.Height(), plat::SRCCOPY);
  dc.SetBrushOrg(0, 0);
  return ok;
}

bool CClipImage::DrawFit320x240(plat::Dc& dc, const std::string& bmpPath, int dx, int dy) {
  return DrawFitted(dc, bmpPath, plat::RECT{0, 0, 320, 240}, dx, dy);
}

bool CClipImage::DrawFitHalfScreen(plat::Dc& dc, const std::string& bmpPath, int dx, int dy) {
  const plat::SIZE screen = plat::GetScreenSize();
  return DrawFitted(dc, bmpPath, plat::RECT{0, 0, screen.cx / 2, screen.cy / 2}, dx, dy);
}

bool CClipImage::RenderSample(plat::Dc& dc, const std::string& bmpPath, int x, int y,
                              const std::string& samplePath) {
  if (bmpPath.empty() || samplePath.empty()) return false;
  const plat::Bitmap bitmap = LoadPicture(bmpPath);
  if (bitmap.IsNull()) return false;
  plat::Dc src = plat::Dc::CreateCompatible(&dc);
  src.SelectBitmap(bitmap);
  // The picture must be drawn before the capture, because the file is cut from dc and not from the
  // bitmap. A sample therefore has the frame's size, with the surface's background beside a
  // narrower picture.
  if (!DrawInFrame(dc, plat::RECT{0, 0, bitmap.Width(), bitmap.Height()}, src, x, y)) return false;
  // The sample is the frame's area as just drawn, cut at the frame's own
  // place: two rows higher it would take the strip's background above the
  // picture and lose the picture's last two rows.
  return CaptureToBmpFile(samplePath, dc, x + m_frame.left, y + m_frame.top, m_frame.right - m_frame.left,
                          m_frame.bottom - m_frame.top) == 1;
}

std::vector<std::uint8_t> CreateDibFromBitmap(const plat::Bitmap& bitmap, std::uint32_t compression) {
  if (compression == 3 || bitmap.IsNull()) return {};
  clips::BmpInfo info;
  info.width = bitmap.Width();
  info.height = bitmap.Height();
  info.bitsPerPixel = 32;
  info.compression = compression;
  const std::uint32_t row = clips::BmpRowBytes(info.width, 32);
  info.imageSize = row * static_cast<std::uint32_t>(info.height);
  const auto header = clips::MakeBmpInfoHeader(info);
  std::vector<std::uint8_t> dib(header.begin(), header.end());
  dib.reserve(dib.size() + info.imageSize);
  // BMP rows run from the bottom up when the height is positive, and each pixel is stored as blue,
  // green, red and a spare byte.
  for (int y = info.height - 1; y >= 0; --y) {
    for (int x = 0; x < info.width; ++x) {
      const plat::COLORREF c = bitmap.GetPixel(x, y);
      dib.push_back(static_cast<std::uint8_t>(plat::GetBValue(c)));
      dib.push_back(static_cast<std::uint8_t>(plat::GetGValue(c)));
      dib.push_back(static_cast<std::uint8_t>(plat::GetRValue(c)));
      dib.push_back(0);
    }
  }
  return dib;
}

int CClipImage::CaptureToBmpFile(const std::string& path, const plat::Dc& dc, int x, int y, int width,
                                 int height) {
  if (width <= 0 || height <= 0) return 0;
  plat::Dc mem = plat::Dc::CreateCompatible(&dc);
  const plat::Bitmap area = plat::Bitmap::Create(width, height);
  mem.SelectBitmap(area);
  mem.BitBlt(0, 0, width, height, &dc, x, y, plat::SRCCOPY);
  return WriteDibFile(path, CreateDibFromBitmap(area, 0));
}

int CClipImage::WriteDibFile(const std::string& path, const std::vector<std::uint8_t>& dib) {
  clips::BmpInfo info;
  if (!clips::ParseBmpInfoHeader(dib.data(), dib.size(), &info)) return 0;
  // Depths up to 8 bits carry a table of four bytes per colour, 256 * 4 = 1024 bytes at 8 bits,
  // which moves the start of the pixels back by as much. The 32-bit DIBs made above have none, so
  // their pixels follow the two headers.
  const std::uint32_t colours = info.bitsPerPixel <= 8 ? (1u << info.bitsPerPixel) : 0;
  const auto fileHeader = clips::MakeBmpFileHeader(clips::kBmpFileHeaderSize + static_cast<std::uint32_t>(dib.size()),
                                                   clips::kBmpFileHeaderSize + info.headerSize + 4 * colours);
  std::string file(fileHeader.begin(), fileHeader.end());
  file.append(dib.begin(), dib.end());
  return plat::SaveWholeFile(path, file) ? 1 : 0;
}
