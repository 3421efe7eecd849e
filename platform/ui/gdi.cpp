/*
 * Implements GDI-style drawing in software on 32-bit QImages. A Dc draws either into a window's
 * surface or into the bitmap selected into it: a drawing call fetches that target, cuts its area
 * to the clip, writes the pixels directly or through QPainter, and passes the bounds to Touch. For
 * a window these bounds gather until Flush, when the Dc is destroyed or assigned over, asks the
 * widget to repaint them. Code that changes the clip must call ClipChanging first, because the
 * bounds are cut to the clip they were drawn under. While texts are recorded, fills, shapes and
 * copies are also noted.
 */
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <optional>

#include "platform/core/trace.h"
#include "platform/ui/picture_limits.h"
#include "platform/ui/ui_private.h"

namespace {

// One row of 32-bit pixels set to `px`. wchar_t is 32 bits wide here, so
// the C library's vectorised wmemset fills it (a plain loop is not
// vectorised at this optimisation level, and solid fills are most of a
// window's repaint).
static_assert(sizeof(wchar_t) == sizeof(std::uint32_t));
// The test on n matters because a negative count converted to size_t would become an enormous
// fill.
void FillRow(std::uint32_t* d, int n, std::uint32_t px) {
  if (n > 0) std::wmemset(reinterpret_cast<wchar_t*>(d), static_cast<wchar_t>(px), static_cast<std::size_t>(n));
}

}  // namespace

namespace plat {
namespace detail {

// Makes a window's surface on first use, but not for a hidden window outside a paint: its surface
// stays null and the caller gets nullptr. A hidden window that already has a surface still returns
// it, so drawing code also relies on Area, Drawable or PointDrawable, which are empty or false
// when hidden.
QImage* DcState::Target() {
  QImage* img = nullptr;
  if (window) {
    if (!window->alive) return nullptr;
    img = window->surface.isNull() && !Hidden() ? MakeSurface(*window) : &window->surface;
  } else if (auto d = bitmap.data()) {
    img = &d->img;
  }
  return (img && !img->isNull()) ? img : nullptr;
}

// Shares the lookup above, so even this const call can create the window's surface.
const QImage* DcState::Target() const { return const_cast<DcState*>(this)->Target(); }

// For reading: unlike Target, it makes the surface of a hidden window too, so that pixels can be
// fetched or copied from it.
const QImage* DcState::Pixels() {
  if (window && window->alive && window->surface.isNull()) MakeSurface(*window);
  return Target();
}

// A window answers from its client rectangle, so no surface has to exist. Destroyed windows and
// contexts without a picture give an empty rectangle.
QRect DcState::Bounds() const {
  if (window) return window->alive ? window->ClientRect() : QRect();
  const QImage* t = Target();
  return t ? t->rect() : QRect();
}

// Paint contexts are exempt, so a window can be painted before it counts as visible.
bool DcState::Hidden() const {
  return window && !isPaint && (!IsWindowVisible(window->self) || window->minimized);
}

QRegion DcState::Drawable() const {
  const QImage* t = Target();
  return t ? Area(t->rect()).region() : QRegion();
}

// Cuts the wanted rectangle to the picture and the clip. With no clip, or a clip of one rectangle,
// the result is a plain rectangle; a QRegion is built only when a complex clip's bounds meet the
// request. For a clip of columns 0-9 and 20-29, a request for columns 40-45 ends at the bounds
// test, while one for 12-15 needs the region to come out empty.
DrawArea DcState::Area(const QRect& want) const {
  const QImage* t = Target();
  if (!t || want.isEmpty() || Hidden()) return DrawArea(QRect());
  const QRect r = want & t->rect();
  if (!hasClip) return DrawArea(r);
  // Outside the clip's bounds (most drawing of a partial repaint) nothing
  // is drawn, and no region is built to find it out.
  const QRect bounds = clip.boundingRect();
  if (clip.rectCount() <= 1 || !bounds.intersects(r)) return DrawArea(r & bounds);
  return DrawArea(clip & r);
}

// The same rules as Area for a single pixel, without building an area.
bool DcState::PointDrawable(int x, int y) const {
  const QImage* t = Target();
  if (!t || !t->rect().contains(x, y) || Hidden()) return false;
  return !hasClip || clip.contains(QPoint(x, y));
}

// Keeps one bounding rectangle, which is cheap per call but may span pixels that were not drawn.
// Bitmap contexts skip it because they have no widget to update.
void DcState::Touch(const QRect& r) {
  if (window) dirty |= r;
}

// Moves the bounds gathered so far into the totals that Flush uses and starts afresh. It must run
// while hasClip and clip still hold their old values: cut to the new clip, the bounds could lose
// pixels already drawn and these would not reach the screen. A complex clip is kept as a region,
// so the gaps between its parts are not repainted.
void DcState::ClipChanging() {
  if (!window || dirty.isEmpty()) return;
  // Every pixel drawn lies in the clip and in the bounds of what was drawn.
  if (!hasClip) dirtyBeforeBounds |= dirty;
  else if (clip.rectCount() <= 1) dirtyBeforeBounds |= clip.boundingRect() & dirty;
  else dirtyBefore += clip & dirty;
  dirty = QRect();
}

// Folds in the bounds drawn under the current clip, then asks for one update covering everything.
// The plain rectangle overload is used when no region was gathered. The totals are cleared even if
// the window has died, so a second call does nothing.
void DcState::Flush() {
  ClipChanging();
  if (!window || (dirtyBefore.isEmpty() && dirtyBeforeBounds.isEmpty())) return;
  if (window->alive && window->widget) {
    if (dirtyBefore.isEmpty()) window->widget->update(dirtyBeforeBounds);
    else window->widget->update(dirtyBefore + dirtyBeforeBounds);
  }
  dirtyBefore = QRegion();
  dirtyBeforeBounds = QRect();
}

}  // namespace detail

using namespace detail;

namespace {

// COLORREF keeps red in the low byte, while a picture's pixel has it above green and blue:
// RGB(255, 0, 0) is 0x0000FF and becomes 0xFFFF0000. The top byte is kept at 0xFF, as Format_RGB32
// expects.
std::uint32_t Px(COLORREF c) {
  return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
         (static_cast<std::uint32_t>(GetGValue(c)) << 8) | static_cast<std::uint32_t>(GetBValue(c));
}

COLORREF FromPx(std::uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

// An operation not listed counts as needing a source, in step with ApplyRop, whose default copies
// the source. PatBlt refuses such operations.
bool NeedsSource(DWORD rop) {
  switch (rop) {
    case BLACKNESS:
    case WHITENESS:
    case DSTINVERT:
    case PATCOPY:
    case PATINVERT:
      return false;
    default:
      return true;
  }
}

// dst pixel op (src, dst, pattern), colour bits only.
inline std::uint32_t ApplyRop(DWORD rop, std::uint32_t s, std::uint32_t d, std::uint32_t p) {
  std::uint32_t r;
  switch (rop) {
    case SRCCOPY: r = s; break;
    case SRCPAINT: r = s | d; break;
    case SRCAND: r = s & d; break;
    case SRCINVERT: r = s ^ d; break;
    case SRCERASE: r = s & ~d; break;
    case NOTSRCCOPY: r = ~s; break;
    case NOTSRCERASE: r = ~(s | d); break;
    case MERGEPAINT: r = ~s | d; break;
    case DSTINVERT: r = ~d; break;
    case PATCOPY: r = p; break;
    case PATINVERT: r = p ^ d; break;
    case BLACKNESS: r = 0; break;
    case WHITENESS: r = 0xFFFFFF; break;
    default: r = s; break;
  }
  // The operations with ~ flip the top byte as well, so it is dropped and set to 0xFF again.
  return 0xFF000000u | (r & 0xFFFFFF);
}

// A picture's rows addressed directly: QImage::scanLine checks on every
// call whether the picture is shared; this detaches once.
struct PixelRows {
  // The addresses hold only while the picture keeps this buffer, and neither row nor column is
  // checked: callers pass areas already cut to the picture.
  explicit PixelRows(QImage& img) : bits(img.bits()), stride(img.bytesPerLine()) {}
  std::uint32_t* operator[](int y) const { return reinterpret_cast<std::uint32_t*>(bits + y * stride); }
  uchar* bits;
  qsizetype stride;
};
struct ConstPixelRows {
  explicit ConstPixelRows(const QImage& img) : bits(img.constBits()), stride(img.bytesPerLine()) {}
  const std::uint32_t* operator[](int y) const { return reinterpret_cast<const std::uint32_t*>(bits + y * stride); }
  const uchar* bits;
  qsizetype stride;
};

// The raster operation `op` (a constant for the operations the program uses,
// so the choice is made once, not per pixel) over `area`.
template <typename Op>
void RopRects(QImage& dst, const DrawArea& area, const QImage* simg, int dx, int dy, std::uint32_t pattern, Op op) {
  const PixelRows rows(dst);
  const std::optional<ConstPixelRows> from = simg ? std::optional<ConstPixelRows>(*simg) : std::nullopt;
  for (const QRect& r : area) {
    const int n = r.width();
    for (int y = r.top(); y <= r.bottom(); ++y) {
      std::uint32_t* d = rows[y] + r.left();
      if (from) {
        // The pointer is shifted once per row so that s[i] lines up with d[i]: with dx = 5,
        // destination column 10 reads source column 15. The area must already be cut to the
        // source, as nothing here checks it.
        const std::uint32_t* s = (*from)[y + dy] + r.left() + dx;
        for (int i = 0; i < n; ++i) d[i] = op(s[i], d[i], pattern);
      } else {
        for (int i = 0; i < n; ++i) d[i] = op(0, d[i], pattern);
      }
    }
  }
}

template <DWORD kRop>
void RopRects(QImage& dst, const DrawArea& area, const QImage* simg, int dx, int dy, std::uint32_t pattern) {
  RopRects(dst, area, simg, dx, dy, pattern,
           [](std::uint32_t s, std::uint32_t d, std::uint32_t p) { return ApplyRop(kRop, s, d, p); });
}

// The raster operation over `area` (destination coordinates); source pixel
// of (px, py) is at (px + dx, py + dy) of simg.
void RopArea(QImage& dst, const DrawArea& area, const QImage* simg, int dx, int dy, DWORD rop,
             std::uint32_t pattern) {
  switch (rop) {
    case SRCCOPY:
      // A plain copy moves whole rows. memcpy does not allow overlapping memory, so a caller
      // copying within one picture has to pass a separate copy of the source, as BitBlt does.
      if (simg) {
        const PixelRows rows(dst);
        const ConstPixelRows from(*simg);
        for (const QRect& r : area)
          for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(rows[y] + r.left(), from[y + dy] + r.left() + dx, static_cast<size_t>(r.width()) * 4);
        return;
      }
      return RopRects<SRCCOPY>(dst, area, simg, dx, dy, pattern);
    case SRCPAINT: return RopRects<SRCPAINT>(dst, area, simg, dx, dy, pattern);
    case SRCAND: return RopRects<SRCAND>(dst, area, simg, dx, dy, pattern);
    case SRCINVERT: return RopRects<SRCINVERT>(dst, area, simg, dx, dy, pattern);
    case PATCOPY: return RopRects<PATCOPY>(dst, area, simg, dx, dy, pattern);
    case DSTINVERT: return RopRects<DSTINVERT>(dst, area, simg, dx, dy, pattern);
    default:
      // The remaining operations choose inside the pixel loop, which is slower but needs no
      // instantiation for each.
      return RopRects(dst, area, simg, dx, dy, pattern,
                      [rop](std::uint32_t s, std::uint32_t d, std::uint32_t p) { return ApplyRop(rop, s, d, p); });
  }
}

// Goes through Pixels, so a hidden window can serve as a source. Callers take nullptr as having
// nothing to copy from.
const QImage* SourceImage(const Dc* src) {
  if (!src || !src->state()) return nullptr;
  const QImage* img = src->state()->Pixels();
  return (img && !img->isNull()) ? img : nullptr;
}

// Source rectangle as an image of its own, scaled to w x h.
QImage ScaledSource(const QImage& simg, int sx, int sy, int sw, int sh, int w, int h, bool smooth) {
  // The picture is mirrored on an axis only when the two signs differ; two negative sizes cancel
  // out. A negative size reaches back from its start: sx = 30 with sw = -10 reads columns 20 to
  // 29.
  bool mirrorX = (sw < 0) != (w < 0);
  bool mirrorY = (sh < 0) != (h < 0);
  if (sw < 0) { sx += sw; sw = -sw; }
  if (sh < 0) { sy += sh; sh = -sh; }
  // Where the rectangle passes the picture's edge, Qt fills the copy with zero pixels, so the part
  // still has the full size sw x sh and the scale stays right.
  QImage part = simg.copy(sx, sy, sw, sh).convertToFormat(QImage::Format_RGB32);
  if (mirrorX || mirrorY) part = part.mirrored(mirrorX, mirrorY);
  int aw = std::abs(w), ah = std::abs(h);
  if (part.width() == aw && part.height() == ah) return part;
  return part.scaled(aw, ah, Qt::IgnoreAspectRatio,
                     smooth ? Qt::SmoothTransformation : Qt::FastTransformation)
      .convertToFormat(QImage::Format_RGB32);
}

// The region already combines the picture's bounds, the selected clip and the hidden state, so the
// painter needs no other limit.
void SetupPainter(QPainter& p, const DcState& s) {
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setClipRegion(s.Drawable());
}

// Widths of 0 and 1 both give a one-pixel cosmetic pen. A style other than null, dash or dot is
// drawn solid.
QPen ToQPen(const Pen& pen) {
  if (pen.style == PS_NULL) return QPen(Qt::NoPen);
  QPen q(QColor(ToQRgb(pen.color)));
  q.setWidth(std::max(pen.width, 1));
  q.setCosmetic(pen.width <= 1);
  q.setStyle(pen.style == PS_DASH ? Qt::DashLine : pen.style == PS_DOT ? Qt::DotLine : Qt::SolidLine);
  q.setJoinStyle(Qt::MiterJoin);
  q.setCapStyle(Qt::SquareCap);
  return q;
}

// A hatch value not listed falls back to horizontal lines, and any style besides null and hatched
// becomes a solid fill.
QBrush ToQBrush(const Brush& b) {
  if (b.style == BS_NULL) return QBrush(Qt::NoBrush);
  if (b.style == BS_HATCHED) {
    Qt::BrushStyle st = Qt::HorPattern;
    switch (b.hatch) {
      case HS_VERTICAL: st = Qt::VerPattern; break;
      case HS_FDIAGONAL: st = Qt::FDiagPattern; break;
      case HS_BDIAGONAL: st = Qt::BDiagPattern; break;
      case HS_CROSS: st = Qt::CrossPattern; break;
      case HS_DIAGCROSS: st = Qt::DiagCrossPattern; break;
      default: break;
    }
    return QBrush(QColor(ToQRgb(b.color)), st);
  }
  return QBrush(QColor(ToQRgb(b.color)));
}

}  // namespace

// ------------------------------------------------------------------ Bitmap
Bitmap::Bitmap() = default;
Bitmap::Bitmap(std::shared_ptr<BitmapData> d) : d_(std::move(d)) {}

// Returns a null Bitmap for a size that is not positive or when QImage could not get its memory. A
// new bitmap starts opaque black.
Bitmap Bitmap::Create(int w, int h) {
  if (w <= 0 || h <= 0) return Bitmap();
  auto d = std::make_shared<BitmapData>();
  d->img = QImage(w, h, QImage::Format_RGB32);
  if (d->img.isNull()) return Bitmap();
  d->img.fill(0xFF000000u);
  return Bitmap(d);
}

// Expects w * h pixels, rows from the top with no padding between them. Their top byte is ignored
// and replaced by 0xFF.
Bitmap Bitmap::FromPixels(int w, int h, const std::uint32_t* xrgb) {
  Bitmap b = Create(w, h);
  if (b.IsNull()) return b;
  for (int y = 0; y < h; ++y) {
    auto* d = reinterpret_cast<std::uint32_t*>(b.d_->img.scanLine(y));
    for (int x = 0; x < w; ++x) d[x] = 0xFF000000u | (xrgb[y * w + x] & 0xFFFFFF);
  }
  return b;
}

// The path is read as UTF-8. A refused, missing or undecodable picture gives a null Bitmap, and a
// decoded one is converted to the 32-bit format that the direct pixel access in this code assumes.
Bitmap Bitmap::FromFile(const std::string& path) {
  QImageReader reader(QString::fromStdString(path));
  const QSize size = reader.size();
  // A picture above the limits is refused before it is decoded, and so is
  // a JPEG stored in several scans whose whole-picture copy would be too
  // large for the decoder.
  if (size.isValid() && !PictureWithinLimits(static_cast<unsigned long>(size.width()),
                                             static_cast<unsigned long>(size.height())))
    return Bitmap();
  if (reader.format() == "jpeg" && JpegWholePictureBytesOfFile(path) > kMaxJpegWholePictureBytes) return Bitmap();
  const QImage img = reader.read();
  if (img.isNull()) return Bitmap();
  auto d = std::make_shared<BitmapData>();
  d->img = img.convertToFormat(QImage::Format_RGB32);
  return Bitmap(d);
}

bool Bitmap::IsNull() const { return !d_ || d_->img.isNull(); }
int Bitmap::Width() const { return d_ ? d_->img.width() : 0; }
int Bitmap::Height() const { return d_ ? d_->img.height() : 0; }

// Points outside the picture give CLR_INVALID, which Icon::FromBitmap relies on when a mask is
// smaller than its face.
COLORREF Bitmap::GetPixel(int x, int y) const {
  if (IsNull() || !d_->img.rect().contains(x, y)) return CLR_INVALID;
  return FromPx(reinterpret_cast<const std::uint32_t*>(d_->img.constScanLine(y))[x]);
}

void Bitmap::SetPixel(int x, int y, COLORREF c) {
  if (IsNull() || !d_->img.rect().contains(x, y)) return;
  reinterpret_cast<std::uint32_t*>(d_->img.scanLine(y))[x] = Px(c);
}

// Gives the new Bitmap a BitmapData and pixels of its own, so drawing on one does not show in the
// other.
Bitmap Bitmap::Clone() const {
  if (IsNull()) return Bitmap();
  auto d = std::make_shared<BitmapData>();
  d->img = d_->img.copy();
  return Bitmap(d);
}

bool Bitmap::SavePng(const std::string& path) const {
  return !IsNull() && d_->img.save(QString::fromStdString(path), "PNG");
}

// Drops this object's share only; the pixels live on while something else, such as a Dc with the
// bitmap selected, still holds them.
void Bitmap::DeleteObject() { d_.reset(); }

// ------------------------------------------------------------------ Region
Region::Region() : d_(std::make_unique<RegionData>()) {}
Region::Region(const Region& o) : d_(std::make_unique<RegionData>(*o.d_)) {}
Region& Region::operator=(const Region& o) {
  if (this != &o) *d_ = *o.d_;
  return *this;
}
// The moved-from region receives the fresh, empty data by the swap. The other methods dereference
// d_ without a test, so it must not be left null.
Region::Region(Region&& o) noexcept : d_(std::make_unique<RegionData>()) { std::swap(d_, o.d_); }
// The source ends up with this region's former contents rather than an empty region.
Region& Region::operator=(Region&& o) noexcept {
  std::swap(d_, o.d_);
  return *this;
}
Region::~Region() = default;

// The right and bottom edges are exclusive, and an empty or inverted rectangle gives the empty
// region.
Region Region::Rect(int l, int t, int r, int b) {
  Region g;
  if (r > l && b > t) g.d_->rgn = QRegion(l, t, r - l, b - t);
  return g;
}

namespace {
// Rows of a rectangle with quarter-ellipse corners of radii rx, ry.
QRegion RoundedRows(int l, int t, int r, int b, double rx, double ry) {
  // Samples each row at its centre, y + 0.5, and works out how far the corner curve pushes it in
  // from both sides. For an ellipse in a 10 x 10 box, row 0 has dy = 4.5, f = 0.19 and dx = 2.18,
  // so the inset is 3 and columns 3 to 6 are filled.
  QRegion out;
  if (r <= l || b <= t) return out;
  // Radii are capped at half the size, so that opposite corners meet instead of overlapping.
  rx = std::min(rx, (r - l) / 2.0);
  ry = std::min(ry, (b - t) / 2.0);
  if (rx <= 0 || ry <= 0) return QRegion(l, t, r - l, b - t);
  // Neighbouring rows with the same inset are joined into one rectangle, which keeps the region
  // small. The inset -1 means that no run is open yet, so the first row starts one without adding
  // anything.
  int runStart = t, runInset = -1;
  auto flush = [&](int yEnd) {
    // A run whose insets use up the whole width adds nothing.
    if (runInset >= 0 && yEnd > runStart && r - l - 2 * runInset > 0)
      out += QRegion(l + runInset, runStart, r - l - 2 * runInset, yEnd - runStart);
  };
  for (int y = t; y < b; ++y) {
    double cy = y + 0.5, dy = 0;
    if (cy < t + ry) dy = (t + ry) - cy;
    else if (cy > b - ry) dy = cy - (b - ry);
    int inset = 0;
    if (dy > 0) {
      double f = 1.0 - (dy / ry) * (dy / ry);
      double dx = f > 0 ? rx * std::sqrt(f) : 0;
      inset = static_cast<int>(std::lround(rx - dx));
    }
    if (inset != runInset) {
      flush(y);
      runStart = y;
      runInset = inset;
    }
  }
  // The last run has no following change of inset to close it.
  flush(b);
  return out;
}
}  // namespace

// w and h are the full width and height of the corner ellipse, hence the halving into radii.
Region Region::RoundRect(int l, int t, int r, int b, int w, int h) {
  Region g;
  g.d_->rgn = RoundedRows(l, t, r, b, w / 2.0, h / 2.0);
  return g;
}

Region Region::Ellipse(int l, int t, int r, int b) {
  Region g;
  g.d_->rgn = RoundedRows(l, t, r, b, (r - l) / 2.0, (b - t) / 2.0);
  return g;
}

// Odd-even filling leaves holes where an outline overlaps itself an even number of times.
Region Region::Polygon(const POINT* pts, int n) {
  Region g;
  QPolygon poly;
  for (int i = 0; i < n; ++i) poly << QPoint(pts[i].x, pts[i].y);
  g.d_->rgn = QRegion(poly, Qt::OddEvenFill);
  return g;
}

// The result is built in a local region first, so a or b may be this region itself. An unknown
// mode returns RGN_ERROR and leaves the region as it was.
int Region::Combine(const Region& a, const Region& b, int mode) {
  QRegion r;
  switch (mode) {
    case RGN_AND: r = a.d_->rgn & b.d_->rgn; break;
    case RGN_OR: r = a.d_->rgn | b.d_->rgn; break;
    case RGN_XOR: r = a.d_->rgn ^ b.d_->rgn; break;
    case RGN_DIFF: r = a.d_->rgn - b.d_->rgn; break;
    case RGN_COPY: r = a.d_->rgn; break;
    default: return RGN_ERROR;
  }
  d_->rgn = r;
  return Type();
}

int Region::Offset(int dx, int dy) {
  d_->rgn.translate(dx, dy);
  return Type();
}

bool Region::Contains(int x, int y) const { return d_->rgn.contains(QPoint(x, y)); }
bool Region::RectInRegion(const RECT& r) const { return d_->rgn.intersects(ToQRect(r)); }

// An empty region gives an all-zero box together with NULLREGION.
int Region::GetBox(RECT* box) const {
  *box = d_->rgn.isEmpty() ? RECT{} : FromQRect(d_->rgn.boundingRect());
  return Type();
}

bool Region::IsEmpty() const { return d_->rgn.isEmpty(); }

int Region::Type() const {
  if (d_->rgn.isEmpty()) return NULLREGION;
  return d_->rgn.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

std::vector<RECT> Region::Rects() const {
  std::vector<RECT> v;
  for (const QRect& r : d_->rgn) v.push_back(FromQRect(r));
  return v;
}

bool Region::operator==(const Region& o) const { return d_->rgn == o.d_->rgn; }

// -------------------------------------------------------------------- Icon
Icon::Icon() = default;

// A black mask pixel shows the face and any other colour makes it transparent; without a mask the
// whole face shows. Outside a smaller mask GetPixel returns CLR_INVALID, which is not black, so
// the face is transparent there. MaskedBlt treats that case the other way round.
Icon Icon::FromBitmap(const Bitmap& face, const Bitmap& mask) {
  Icon i;
  if (face.IsNull()) return i;
  i.d_ = std::make_shared<IconData>();
  const QImage& f = face.data()->img;
  QImage img(f.size(), QImage::Format_ARGB32);
  for (int y = 0; y < f.height(); ++y) {
    auto* o = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
    auto* s = reinterpret_cast<const std::uint32_t*>(f.constScanLine(y));
    for (int x = 0; x < f.width(); ++x) {
      bool show = mask.IsNull() || (mask.GetPixel(x, y) & 0xFFFFFF) == 0;
      o[x] = show ? (0xFF000000u | (s[x] & 0xFFFFFF)) : 0u;
    }
  }
  i.d_->img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return i;
}

// Takes w * h pixels with straight alpha, rows packed from the top. They are converted to
// premultiplied alpha, the form QPainter composes fastest.
Icon Icon::FromArgb(int w, int h, const std::uint32_t* argb, POINT hotSpot) {
  Icon i;
  if (w <= 0 || h <= 0) return i;
  i.d_ = std::make_shared<IconData>();
  QImage img(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    std::memcpy(img.scanLine(y), argb + static_cast<size_t>(y) * w, static_cast<size_t>(w) * 4);
  i.d_->img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  i.d_->hot = hotSpot;
  return i;
}

bool Icon::IsNull() const { return !d_ || d_->img.isNull(); }
int Icon::Width() const { return d_ ? d_->img.width() : 0; }
int Icon::Height() const { return d_ ? d_->img.height() : 0; }
POINT Icon::HotSpot() const { return d_ ? d_->hot : POINT{}; }

Cursor Cursor::Standard(int idc) {
  Cursor c;
  c.id_ = idc;
  return c;
}

Cursor Cursor::FromIcon(const Icon& icon) {
  Cursor c;
  c.image_ = icon;
  return c;
}

// ---------------------------------------------------------------------- Dc
Dc::Dc() : s_(std::make_unique<DcState>()) { s_->font = DefaultFont(); }
Dc::Dc(std::unique_ptr<DcState> s) : s_(std::move(s)) {
  if (s_->font.IsNull()) s_->font = DefaultFont();
}
// The moved-from Dc gets a new state because its methods use s_ without testing it.
Dc::Dc(Dc&& o) noexcept : s_(std::move(o.s_)) { o.s_ = std::make_unique<DcState>(); }
// Closes the old context as the destructor does before taking the new state; without the Flush,
// what was drawn through it would not be passed to the widget.
Dc& Dc::operator=(Dc&& o) noexcept {
  if (this != &o) {
    if (s_) {
      EndWindowContext(*s_);
      s_->Flush();
    }
    s_ = std::move(o.s_);
    o.s_ = std::make_unique<DcState>();
  }
  return *this;
}
// This is where drawing on a window reaches the widget: the gathered bounds are flushed when the
// context goes.
Dc::~Dc() {
  if (!s_) return;
  EndWindowContext(*s_);
  s_->Flush();
}

// The argument is not needed, as bitmaps all share one 32-bit format. The new context has no
// picture, so drawing calls do nothing until a bitmap is selected.
Dc Dc::CreateCompatible(const Dc*) { return Dc(); }

bool Dc::IsNull() const { return s_->Bounds().isEmpty(); }
HWND Dc::Window() const { return s_->window ? s_->window->hwnd() : nullptr; }

Bitmap Dc::SelectBitmap(const Bitmap& b) {
  Bitmap old = s_->bitmap;
  if (s_->window) return Bitmap();  // a window context draws into its window
  s_->bitmap = b;
  return old;
}
// A null font selects the default one instead, so text code does not meet an empty font here.
Font Dc::SelectFont(const Font& f) {
  Font old = s_->font;
  s_->font = f.IsNull() ? DefaultFont() : f;
  return old;
}
Pen Dc::SelectPen(const Pen& p) { return std::exchange(s_->pen, p); }
Brush Dc::SelectBrush(const Brush& b) { return std::exchange(s_->brush, b); }
Bitmap Dc::GetCurrentBitmap() const { return s_->bitmap; }
Font Dc::GetCurrentFont() const { return s_->font; }
Pen Dc::GetCurrentPen() const { return s_->pen; }
Brush Dc::GetCurrentBrush() const { return s_->brush; }
SIZE Dc::GetSurfaceSize() const {
  const QRect r = s_->Bounds();
  return r.isEmpty() ? SIZE{} : SIZE{r.width(), r.height()};
}

COLORREF Dc::SetTextColor(COLORREF c) { return std::exchange(s_->text, c & 0xFFFFFF); }
COLORREF Dc::GetTextColor() const { return s_->text; }
COLORREF Dc::SetBkColor(COLORREF c) { return std::exchange(s_->bk, c & 0xFFFFFF); }
COLORREF Dc::GetBkColor() const { return s_->bk; }
int Dc::SetBkMode(int mode) { return std::exchange(s_->bkMode, mode); }
int Dc::GetBkMode() const { return s_->bkMode; }
int Dc::SetStretchBltMode(int mode) { return std::exchange(s_->stretchMode, mode); }
int Dc::GetStretchBltMode() const { return s_->stretchMode; }
POINT Dc::SetBrushOrg(int x, int y) { return std::exchange(s_->brushOrg, POINT{x, y}); }

// Returns the new depth of the stack, counted from 1, which is the number RestoreDC accepts.
int Dc::SaveDC() {
  s_->saved.push_back(DcSaved{s_->bitmap, s_->font, s_->pen, s_->brush, s_->text, s_->bk,
                              s_->bkMode, s_->stretchMode, s_->hasClip, s_->clip, s_->pos});
  return static_cast<int>(s_->saved.size());
}

// A positive number names a saved level and a negative one counts back from the newest: with three
// saved, -1 means level 3 and -3 means level 1. Restoring a level also discards those above it, so
// going back to level 2 leaves one saved. Zero or a level that does not exist returns false and
// changes nothing.
bool Dc::RestoreDC(int saved) {
  int n = static_cast<int>(s_->saved.size());
  if (saved < 0) saved = n + 1 + saved;
  if (saved < 1 || saved > n) return false;
  DcSaved v = s_->saved[saved - 1];
  s_->saved.resize(saved - 1);
  if (!s_->window) s_->bitmap = v.bitmap;
  s_->font = v.font;
  s_->pen = v.pen;
  s_->brush = v.brush;
  s_->text = v.text;
  s_->bk = v.bk;
  s_->bkMode = v.bkMode;
  s_->stretchMode = v.stretchMode;
  // The old clip is still in place here; the bounds drawn under it have to be settled before it is
  // replaced.
  s_->ClipChanging();
  s_->hasClip = v.hasClip;
  s_->clip = v.clip;
  s_->pos = v.pos;
  return true;
}

namespace {
int RegionType(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
}  // namespace

// Without a clip, the context's whole bounds are the starting point. An inverted rectangle is
// turned into an empty one, which leaves an empty clip and so stops all drawing.
int Dc::IntersectClipRect(int l, int t, int r, int b) {
  s_->ClipChanging();
  QRegion base = s_->hasClip ? s_->clip : QRegion(s_->Bounds());
  s_->clip = base & QRegion(QRect(l, t, std::max(r - l, 0), std::max(b - t, 0)));
  s_->hasClip = true;
  return RegionType(s_->clip);
}

// Subtracts the rectangle instead; here an inverted one removes nothing, but a clip equal to the
// bounds is still set.
int Dc::ExcludeClipRect(int l, int t, int r, int b) {
  s_->ClipChanging();
  QRegion base = s_->hasClip ? s_->clip : QRegion(s_->Bounds());
  s_->clip = base - QRegion(QRect(l, t, std::max(r - l, 0), std::max(b - t, 0)));
  s_->hasClip = true;
  return RegionType(s_->clip);
}

// A null region removes the clip, while an empty region leaves nothing drawable. The region is
// copied, so later changes to rgn have no effect on the context.
int Dc::SelectClipRgn(const Region* rgn) {
  s_->ClipChanging();
  if (!rgn) {
    s_->hasClip = false;
    s_->clip = QRegion();
    return RegionType(s_->Drawable());
  }
  s_->hasClip = true;
  s_->clip = rgn->data()->rgn;
  return RegionType(s_->Drawable());
}

int Dc::GetClipBox(RECT* box) const {
  QRegion d = s_->Drawable();
  *box = d.isEmpty() ? RECT{} : FromQRect(d.boundingRect());
  return RegionType(d);
}

bool Dc::PtVisible(int x, int y) const { return s_->PointDrawable(x, y); }

bool Dc::RectVisible(const RECT& r) const { return !s_->Area(ToQRect(r)).isEmpty(); }

// Reads the picture whatever the clip, and through Pixels also that of a hidden window.
COLORREF Dc::GetPixel(int x, int y) const {
  const QImage* t = s_->Pixels();
  if (!t || !t->rect().contains(x, y)) return CLR_INVALID;
  return FromPx(reinterpret_cast<const std::uint32_t*>(t->constScanLine(y))[x]);
}

// Returns CLR_INVALID when the pixel was clipped away or lies outside, otherwise the colour
// without its top byte.
COLORREF Dc::SetPixel(int x, int y, COLORREF c) {
  QImage* t = s_->Target();
  if (!t || !s_->PointDrawable(x, y)) return CLR_INVALID;
  reinterpret_cast<std::uint32_t*>(t->scanLine(y))[x] = Px(c);
  s_->Touch(QRect(x, y, 1, 1));
  return c & 0xFFFFFF;
}

// Writes rows directly instead of going through a painter. Nothing is touched or noted when the
// clip leaves no area.
void Dc::FillSolidRect(const RECT& r, COLORREF c) {
  QImage* t = s_->Target();
  if (!t || IsRectEmpty(r)) return;
  const DrawArea area = s_->Area(ToQRect(r));
  if (area.isEmpty()) return;
  const std::uint32_t px = Px(c);
  const PixelRows rows(*t);
  for (const QRect& q : area)
    for (int y = q.top(); y <= q.bottom(); ++y) FillRow(rows[y] + q.left(), q.width(), px);
  s_->Touch(area.boundingRect());
  if (RecordingTexts()) {
    // A fill hides the texts beneath it, so it is noted as a cover together with its opaque
    // colour.
    NoteDrawn(*s_, area.region(), Drawn::kCover, ToQRgb(c) | 0xFF000000u);
    for (const QRect& q : area) NoteLine(*s_, q);
  }
}

void Dc::FillSolidRect(int x, int y, int w, int h, COLORREF c) {
  FillSolidRect(RECT{x, y, x + w, y + h}, c);
}

// The common base of FillRect, FrameRect, FrameRgn and PaintRgn. A null brush counts as success
// without drawing; false means that there is no picture to draw on.
bool Dc::FillRgn(const Region& rgn, const Brush& b) {
  QImage* t = s_->Target();
  if (!t) return false;
  if (b.style == BS_NULL) return true;
  QRegion area = s_->Drawable() & rgn.data()->rgn;
  if (b.style == BS_SOLID) {
    const std::uint32_t px = Px(b.color);
    const PixelRows rows(*t);
    for (const QRect& q : area)
      for (int y = q.top(); y <= q.bottom(); ++y) FillRow(rows[y] + q.left(), q.width(), px);
  } else {
    QPainter p(t);
    p.setClipRegion(area);
    // In OPAQUE mode the gaps between the hatch lines take the background colour, painted first so
    // that the lines lie on top. In the other mode the gaps keep what was there.
    if (s_->bkMode == OPAQUE) p.fillRect(area.boundingRect(), QColor(ToQRgb(s_->bk)));
    p.setBrushOrigin(s_->brushOrg.x, s_->brushOrg.y);
    p.fillRect(area.boundingRect(), ToQBrush(b));
  }
  s_->Touch(area.boundingRect());
  if (RecordingTexts()) {
    std::optional<QRgb> colour;
    // A hatched fill has no single colour, so none is passed.
    if (b.style == BS_SOLID) colour = ToQRgb(b.color) | 0xFF000000u;
    NoteDrawn(*s_, area, Drawn::kCover, colour);
    for (const QRect& q : area) NoteLine(*s_, q);
  }
  return true;
}

bool Dc::FillRect(const RECT& r, const Brush& b) {
  if (IsRectEmpty(r)) return true;
  return FillRgn(Region::Rect(r), b);
}

// The frame is one pixel wide and lies inside the rectangle. When a side is 2 pixels or less the
// inner region is empty, so the whole rectangle is filled.
bool Dc::FrameRect(const RECT& r, const Brush& b) {
  if (IsRectEmpty(r)) return true;
  Region outer = Region::Rect(r);
  Region inner = Region::Rect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
  Region ring;
  ring.Combine(outer, inner, RGN_DIFF);
  return FillRgn(ring, b);
}

// DSTINVERT flips every colour bit, so a second call on the same rectangle restores it.
bool Dc::InvertRect(const RECT& r) { return PatBlt(r.left, r.top, r.Width(), r.Height(), DSTINVERT); }

// A pixel is inner when the region also holds the pixels w to its left and right and h above and
// below. For columns 0 to 9 and w = 2, the shifted copies cover 2 to 11 and -2 to 7; they share 2
// to 7 with the original, so the frame is columns 0, 1, 8 and 9.
bool Dc::FrameRgn(const Region& rgn, const Brush& b, int w, int h) {
  const QRegion& g = rgn.data()->rgn;
  QRegion inner = g & g.translated(w, 0) & g.translated(-w, 0) & g.translated(0, h) & g.translated(0, -h);
  Region ring;
  ring.data()->rgn = g - inner;
  return FillRgn(ring, b);
}

bool Dc::PaintRgn(const Region& rgn) { return FillRgn(rgn, s_->brush); }

namespace {
// Draws with a painter; `touched` bounds what it may draw. While texts are
// recorded, the drawing is checked against the texts it meets, and a
// straight line (`line`) is kept for the check against the controls.
template <typename F>
bool WithPainter(DcState* s, const QRect& touched, F&& f, bool line = false) {
  // `touched` has to enclose everything f draws: only this area is passed on for the widget's
  // update, and pixels outside it could stay stale on the screen.
  QImage* t = s->Target();
  if (!t) return false;
  QPainter p(t);
  SetupPainter(p, *s);
  f(p);
  // The painter is finished before the picture is used again, as Qt may hold back work until end.
  p.end();
  const QRect drawn = touched.intersected(t->rect());
  s->Touch(drawn);
  if (RecordingTexts() && !s->Hidden()) {
    NoteDrawn(*s, s->Area(drawn).region(), Drawn::kShape);
    if (line) NoteLine(*s, drawn);
  }
  return true;
}
}  // namespace

bool Dc::Rectangle(int l, int t, int r, int b) {
  if (r <= l || b <= t) return true;
  const bool done = WithPainter(s_.get(), QRect(l, t, r - l, b - t), [&](QPainter& p) {
    p.setPen(ToQPen(s_->pen));
    p.setBrush(ToQBrush(s_->brush));
    p.setBrushOrigin(s_->brushOrg.x, s_->brushOrg.y);
    // A one-pixel pen adds a column and a row to the size given to drawRect. Taking 1 off keeps
    // the right and bottom edges exclusive: Rectangle(0, 0, 10, 10) covers columns 0 to 9.
    p.drawRect(QRect(l, t, r - l - 1, b - t - 1));
  });
  // Its sides, for the check of the texts and controls they meet.
  if (done && RecordingTexts() && s_->pen.style != PS_NULL) {
    const int w = std::max(s_->pen.width, 1);
    for (const QRect& side : {QRect(l, t, r - l, w), QRect(l, b - w, r - l, w), QRect(l, t, w, b - t), QRect(r - w, t, w, b - t)})
      NoteLine(*s_, side);
  }
  return done;
}

bool Dc::RoundRect(int l, int t, int r, int b, int w, int h) {
  if (r <= l || b <= t) return true;
  return WithPainter(s_.get(), QRect(l, t, r - l, b - t), [&](QPainter& p) {
    p.setPen(ToQPen(s_->pen));
    p.setBrush(ToQBrush(s_->brush));
    // w and h are the corner ellipse's full size, while Qt wants radii.
    p.drawRoundedRect(QRectF(l, t, r - l - 1, b - t - 1), w / 2.0, h / 2.0);
  });
}

bool Dc::Ellipse(int l, int t, int r, int b) {
  if (r <= l || b <= t) return true;
  return WithPainter(s_.get(), QRect(l, t, r - l, b - t), [&](QPainter& p) {
    p.setPen(ToQPen(s_->pen));
    p.setBrush(ToQBrush(s_->brush));
    p.drawEllipse(QRectF(l, t, r - l - 1, b - t - 1));
  });
}

bool Dc::Polygon(const POINT* pts, int n) {
  if (n < 2) return false;
  QPolygon poly;
  for (int i = 0; i < n; ++i) poly << QPoint(pts[i].x, pts[i].y);
  return WithPainter(s_.get(), poly.boundingRect().adjusted(-1, -1, 1, 1), [&](QPainter& p) {
    p.setPen(ToQPen(s_->pen));
    p.setBrush(ToQBrush(s_->brush));
    p.drawPolygon(poly, Qt::OddEvenFill);
  });
}

POINT Dc::MoveTo(int x, int y) { return std::exchange(s_->pos, POINT{x, y}); }
POINT Dc::GetCurrentPosition() const { return s_->pos; }

// The current position moves to the end point even when the pen is null or there is no picture, so
// a chain of calls stays in step.
bool Dc::LineTo(int x, int y) {
  POINT from = s_->pos;
  s_->pos = POINT{x, y};
  const Pen& pen = s_->pen;
  if (pen.style == PS_NULL) return true;
  QImage* t = s_->Target();
  if (!t) return false;
  if (pen.width <= 1) {
    // One pixel wide: Bresenham, the end point left out.
    QRegion area = s_->Drawable();
    std::uint32_t px = Px(pen.color);
    int dx = std::abs(x - from.x), sx = from.x < x ? 1 : -1;
    int dy = -std::abs(y - from.y), sy = from.y < y ? 1 : -1;
    // dy is held as a negative number, so err balances the two axes in integers. From (0, 0) to
    // (4, 2), dx = 4, dy = -2 and err starts at 2; the pixels drawn are (0, 0), (1, 1), (2, 1) and
    // (3, 2).
    int err = dx + dy, cx = from.x, cy = from.y, step = 0;
    QRect touched;
    while (!(cx == x && cy == y)) {
      // Dots light every second pixel; any other style that is not solid gives dashes of 6 pixels
      // with gaps of 3. The step also counts clipped pixels, so a partial repaint continues the
      // same pattern.
      bool on = pen.style == PS_SOLID || (pen.style == PS_DOT ? (step % 2 == 0) : (step % 9 < 6));
      if (on && area.contains(QPoint(cx, cy))) {
        reinterpret_cast<std::uint32_t*>(t->scanLine(cy))[cx] = px;
        touched |= QRect(cx, cy, 1, 1);
      }
      ++step;
      int e2 = 2 * err;
      if (e2 >= dy) { err += dy; cx += sx; }
      if (e2 <= dx) { err += dx; cy += sy; }
    }
    s_->Touch(touched);
    if (RecordingTexts() && !touched.isEmpty()) {
      NoteDrawn(*s_, QRegion(touched), Drawn::kShape);
      NoteLine(*s_, touched);
    }
    return true;
  }
  // Wider lines go through QPainter. Their bounds are grown by the full pen width on each side,
  // which leaves room for the square caps.
  return WithPainter(
      s_.get(),
      QRect(QPoint(from.x, from.y), QPoint(x, y)).normalized().adjusted(-pen.width, -pen.width, pen.width, pen.width),
      [&](QPainter& p) {
        p.setPen(ToQPen(pen));
        p.drawLine(from.x, from.y, x, y);
      },
      true);
}

// Draws through LineTo and then puts the current position back. With a thin pen each segment omits
// its end point, which the next one draws as its start, so the last point of the line stays out.
bool Dc::Polyline(const POINT* pts, int n) {
  if (n < 2) return false;
  POINT saved = s_->pos;
  s_->pos = pts[0];
  for (int i = 1; i < n; ++i) LineTo(pts[i].x, pts[i].y);
  s_->pos = saved;
  return true;
}

bool Dc::BitBlt(int x, int y, int w, int h, const Dc* src, int sx, int sy, DWORD rop) {
  QImage* dst = s_->Target();
  if (!dst) return false;
  if (w <= 0 || h <= 0) return true;
  DrawArea area = s_->Area(QRect(x, y, w, h));
  const QImage* simg = nullptr;
  QImage copy;
  // Offsets from destination to source: with x = 10 and sx = 3, dx is -7 and destination column 12
  // reads source column 5.
  int dx = sx - x, dy = sy - y;
  if (NeedsSource(rop)) {
    simg = SourceImage(src);
    if (!simg) return false;
    // Destination pixels that have no source pixel are left as they are.
    area &= simg->rect().translated(-dx, -dy);
    if (simg == dst) {  // overlapping copy within one picture
      // Writing could overwrite source pixels not yet read, so the needed part is copied first.
      // The offsets then count from the copy's corner: scrolling left by 5 from column 5 gives dx
      // = 5 and need.left() = 5, so dx becomes 0.
      QRect need = area.boundingRect().translated(dx, dy);
      copy = simg->copy(need);
      simg = &copy;
      dx -= need.left();
      dy -= need.top();
    }
  }
  if (area.isEmpty()) return true;
  // The pattern operand is the selected brush's colour, used by PATCOPY and PATINVERT.
  RopArea(*dst, area, simg, dx, dy, rop, Px(s_->brush.color));
  s_->Touch(area.boundingRect());
  if (RecordingTexts()) {
    const QRect to = area.boundingRect();
    // Copies and plain paints replace what was there; the other operations
    // (inverting a selection, masks) leave its texts readable.
    const bool replaces = rop == SRCCOPY || rop == NOTSRCCOPY || rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS;
    const QRegion painted = area.region();
    NoteCopy(*s_, src && NeedsSource(rop) ? src->s_->Texts() : nullptr, to.translated(sx - x, sy - y), to, replaces,
             area.isRect() ? nullptr : &painted);
  }
  return true;
}

bool Dc::TileBlt(int x, int y, int w, int h, const Dc* src, int sx, int sy, int sw, int sh) {
  QImage* dst = s_->Target();
  const QImage* simg = SourceImage(src);
  if (!dst || !simg) return false;
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return true;
  // A tile that is not wholly in its picture, or in the picture drawn on,
  // is copied piece by piece, each copy cut as a copy is; so are the tiles
  // while the screen's texts are recorded, each copy noted as it is drawn.
  const QRect tile(sx, sy, sw, sh);
  if (!simg->rect().contains(tile) || simg == dst || RecordingTexts()) {
    for (int ty = y; ty < y + h; ty += sh)
      for (int tx = x; tx < x + w; tx += sw)
        BitBlt(tx, ty, std::min(sw, x + w - tx), std::min(sh, y + h - ty), src, sx, sy, SRCCOPY);
    return true;
  }
  // From here on the tile lies wholly within its picture and the target is another picture, so
  // rows can be read without bounds checks and writing cannot alter the tile.
  const DrawArea area = s_->Area(QRect(x, y, w, h));
  if (area.isEmpty()) return true;
  const PixelRows rows(*dst);
  const ConstPixelRows from(*simg);
  for (const QRect& r : area) {
    const std::size_t width = static_cast<std::size_t>(r.width());
    for (int py = r.top(); py <= r.bottom(); ++py) {
      std::uint32_t* out = rows[py] + r.left();
      // A row a tile's height below one already covered repeats it.
      if (py - sh >= r.top()) {
        // The row above must lie in the same rectangle of the area, since only there have the same
        // columns been filled already.
        std::memcpy(out, rows[py - sh] + r.left(), width * 4);
        continue;
      }
      // The first tile's width pixel by pixel, then copies of what is
      // covered, each a whole number of tiles long.
      const std::uint32_t* line = from[sy + (py - y) % sh] + sx;
      const std::size_t first = std::min<std::size_t>(width, static_cast<std::size_t>(sw));
      // A clipped rectangle may begin inside a tile: with x = 0, sw = 8 and r.left() = 19, the
      // first pixel is column 3 of the tile.
      int phase = (r.left() - x) % sw;
      for (std::size_t i = 0; i < first; ++i) {
        out[i] = line[phase];
        if (++phase == sw) phase = 0;
      }
      for (std::size_t done = first; done < width;) {
        // The covered part doubles each time: a width of 30 with 8-pixel tiles goes from 8 to 16
        // and then to 30. A copy is never longer than what is covered, so source and target do not
        // overlap.
        const std::size_t copy = std::min(done, width - done);
        std::memcpy(out + done, out, copy * 4);
        done += copy;
      }
    }
  }
  s_->Touch(area.boundingRect());
  return true;
}

// There is no source here, so an operation that needs one is refused before BitBlt is called.
bool Dc::PatBlt(int x, int y, int w, int h, DWORD rop) {
  if (NeedsSource(rop)) return false;
  return BitBlt(x, y, w, h, nullptr, 0, 0, rop);
}

bool Dc::StretchBlt(int x, int y, int w, int h, const Dc* src, int sx, int sy, int sw, int sh,
                    DWORD rop) {
  // Equal positive sizes need no scaling, and BitBlt also cuts the area to the source.
  if (w == sw && h == sh && w > 0 && h > 0) return BitBlt(x, y, w, h, src, sx, sy, rop);
  QImage* dst = s_->Target();
  const QImage* simg = SourceImage(src);
  if (!dst || !simg) return false;
  if (w == 0 || h == 0 || sw == 0 || sh == 0) return true;
  // The scaled part is a picture of its own, so source and destination may be the same context.
  QImage scaled = ScaledSource(*simg, sx, sy, sw, sh, w, h, s_->stretchMode == HALFTONE);
  // A negative size extends left or up from the given point: x = 50 with w = -20 covers columns 30
  // to 49. The mirroring has already been done in ScaledSource.
  int ox = w < 0 ? x + w : x, oy = h < 0 ? y + h : y;
  const DrawArea area = s_->Area(QRect(ox, oy, scaled.width(), scaled.height()));
  RopArea(*dst, area, &scaled, -ox, -oy, rop, Px(s_->brush.color));
  s_->Touch(area.boundingRect());
  // Mirrored copies are not noted, since their texts would not be readable where they land.
  if (RecordingTexts() && w > 0 && h > 0 && sw > 0 && sh > 0)
    NoteCopy(*s_, src->s_->Texts(), QRect(sx, sy, sw, sh), QRect(x, y, w, h), true);
  return true;
}

bool Dc::TransparentBlt(int x, int y, int w, int h, const Dc* src, int sx, int sy, int sw, int sh,
                        COLORREF transparent) {
  QImage* dst = s_->Target();
  const QImage* simg = SourceImage(src);
  if (!dst || !simg || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return false;
  // Scaling without smoothing keeps the source's exact colours; blended edge pixels would no
  // longer equal the transparent colour and would be drawn as a fringe.
  QImage part = ScaledSource(*simg, sx, sy, sw, sh, w, h, false);
  QRegion area = s_->Drawable() & QRegion(x, y, w, h);
  // An unscaled copy is cut to the source picture, so the zero pixels that fill a part beyond its
  // edge are not drawn as black.
  if (w == sw && h == sh) area &= QRegion(simg->rect().translated(x - sx, y - sy));
  const std::uint32_t key = Px(transparent) & 0xFFFFFF;
  for (const QRect& r : area) {
    for (int yy = r.top(); yy <= r.bottom(); ++yy) {
      auto* d = reinterpret_cast<std::uint32_t*>(dst->scanLine(yy));
      auto* s = reinterpret_cast<const std::uint32_t*>(part.constScanLine(yy - y));
      for (int xx = r.left(); xx <= r.right(); ++xx) {
        std::uint32_t p = s[xx - x];
        if ((p & 0xFFFFFF) != key) d[xx] = p | 0xFF000000u;
      }
    }
  }
  s_->Touch(area.boundingRect());
  if (RecordingTexts()) NoteCopy(*s_, src->s_->Texts(), QRect(sx, sy, sw, sh), QRect(x, y, w, h), false);
  return true;
}

bool Dc::AlphaBlend(int x, int y, int w, int h, const Dc* src, int sx, int sy, int sw, int sh,
                    BlendFunction bf) {
  QImage* dst = s_->Target();
  const QImage* simg = SourceImage(src);
  if (!dst || !simg || w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || bf.BlendOp != AC_SRC_OVER)
    return false;
  // Unlike the other copies, a source rectangle that is not wholly inside its picture fails
  // instead of being cut.
  if (sx < 0 || sy < 0 || sx + sw > simg->width() || sy + sh > simg->height()) return false;
  QImage part = ScaledSource(*simg, sx, sy, sw, sh, w, h, false);
  QRegion area = s_->Drawable() & QRegion(x, y, w, h);
  const std::uint32_t a = bf.SourceConstantAlpha;
  for (const QRect& r : area) {
    for (int yy = r.top(); yy <= r.bottom(); ++yy) {
      auto* d = reinterpret_cast<std::uint32_t*>(dst->scanLine(yy));
      auto* s = reinterpret_cast<const std::uint32_t*>(part.constScanLine(yy - y));
      for (int xx = r.left(); xx <= r.right(); ++xx) {
        std::uint32_t sp = s[xx - x], dp = d[xx], out = 0xFF000000u;
        for (int sh8 = 0; sh8 <= 16; sh8 += 8) {
          std::uint32_t sc = (sp >> sh8) & 0xFF, dc = (dp >> sh8) & 0xFF;
          // Mixes one channel, with 127 added so that the division rounds to the nearest value.
          // For source 200, target 100 and alpha 128: 25600 + 12700 + 127 = 38427, and 38427 / 255
          // gives 150. Alpha 255 yields the source exactly and alpha 0 the target.
          std::uint32_t v = (sc * a + dc * (255 - a) + 127) / 255;
          out |= v << sh8;
        }
        d[xx] = out;
      }
    }
  }
  s_->Touch(area.boundingRect());
  if (RecordingTexts()) NoteDrawn(*s_, area, Drawn::kRaster);
  return true;
}

bool Dc::MaskedBlt(int x, int y, int w, int h, const Dc* face, int fx, int fy, const Dc* mask,
                   int mx, int my) {
  QImage* dst = s_->Target();
  const QImage* fimg = SourceImage(face);
  const QImage* mimg = SourceImage(mask);
  if (!dst || !fimg || !mimg) return false;
  if (w <= 0 || h <= 0) return true;
  // Cutting to the face picture here is what lets the loop index the face's rows and columns
  // unchecked; the mask has its own tests.
  QRegion area = s_->Drawable() & QRegion(x, y, w, h) &
                 QRegion(fimg->rect().translated(x - fx, y - fy));
  // Mask pixels outside the mask picture count as black (the face shows).
  for (const QRect& r : area) {
    for (int yy = r.top(); yy <= r.bottom(); ++yy) {
      auto* d = reinterpret_cast<std::uint32_t*>(dst->scanLine(yy));
      auto* f = reinterpret_cast<const std::uint32_t*>(fimg->constScanLine(yy - y + fy));
      const int my2 = yy - y + my;
      const std::uint32_t* m = (my2 >= 0 && my2 < mimg->height())
                                   ? reinterpret_cast<const std::uint32_t*>(mimg->constScanLine(my2))
                                   : nullptr;
      for (int xx = r.left(); xx <= r.right(); ++xx) {
        const int mx2 = xx - x + mx;
        std::uint32_t mp = (m && mx2 >= 0 && mx2 < mimg->width()) ? m[mx2] : 0;
        std::uint32_t dp = d[xx], fp = f[xx - x + fx];
        // Chooses bit by bit without a branch: where the mask bit is 0, dp ^ fp ^ dp leaves the
        // face, and where it is 1 the target bit stays. A black mask pixel therefore shows the
        // face and a white one keeps the target.
        d[xx] = 0xFF000000u | ((((dp ^ fp) & ~mp) ^ dp) & 0xFFFFFF);
      }
    }
  }
  s_->Touch(area.boundingRect());
  if (RecordingTexts()) NoteCopy(*s_, face->s_->Texts(), QRect(fx, fy, w, h), QRect(x, y, w, h), false);
  return true;
}

bool Dc::DrawIcon(int x, int y, const Icon& icon) {
  if (icon.IsNull()) return false;
  return DrawIconEx(x, y, icon, icon.Width(), icon.Height());
}

// A width or height of zero or less stands for the icon's own. Transparent parts leave the target
// visible, as the picture carries alpha.
bool Dc::DrawIconEx(int x, int y, const Icon& icon, int w, int h) {
  if (icon.IsNull()) return false;
  if (w <= 0) w = icon.Width();
  if (h <= 0) h = icon.Height();
  return WithPainter(s_.get(), QRect(x, y, w, h), [&](QPainter& p) {
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRect(x, y, w, h), icon.data()->img);
  });
}

// ---------------------------------------------------- window device contexts
namespace {
// Every window context starts here, pairing BeginWindowContext with the EndWindowContext run when
// the Dc is destroyed or assigned over.
std::unique_ptr<DcState> WindowState_(HWND hwnd, bool paint) {
  auto s = std::make_unique<DcState>();
  s->window = StateOf(hwnd);
  s->isPaint = paint;
  BeginWindowContext(*s);
  return s;
}
}  // namespace

ClientDc::ClientDc(HWND hwnd) : Dc(WindowState_(hwnd, false)) {}
ClientDc::~ClientDc() = default;

// Without a valid window the context draws into a one-pixel bitmap, so callers have a usable Dc in
// either case.
WindowOrScratchDc::WindowOrScratchDc(HWND hwnd) {
  if (hwnd != nullptr && IsWindow(hwnd)) {
    m_client = std::make_unique<ClientDc>(hwnd);
  } else {
    m_scratch = Dc::CreateCompatible();
    m_scratch.SelectBitmap(Bitmap::Create(1, 1));
  }
}

PaintDc::PaintDc(HWND hwnd) : Dc(WindowState_(hwnd, true)), hwnd_(hwnd) {
  auto& w = s_->window;
  if (!w) return;
  // Takes over the window's invalid region and clears it before anything is drawn. An invalidation
  // made during the painting is thus kept for the next paint instead of being wiped at the end.
  QRegion rgn = w->invalid & QRegion(w->ClientRect());
  ps_.rcPaint = rgn.isEmpty() ? RECT{} : FromQRect(rgn.boundingRect());
  bool erase = w->eraseBg;
  w->invalid = QRegion();
  w->eraseBg = false;
  ++w->paintsBegun;
  s_->ClipChanging();
  // The clip is set even when the region is empty, and then nothing can be drawn.
  s_->hasClip = true;
  s_->clip = rgn;
  s_->hasRepaint = true;
  s_->repaint = rgn;
  // Sent last, when the clip is in place, so the erase is confined to the invalid region too. The
  // handler receives this context in wParam; a return of 0 means that it did not erase, and fErase
  // tells the painter so.
  if (erase) ps_.fErase = Dispatch(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(this), 0) == 0;
}

PaintDc::~PaintDc() = default;

// The caller owns the context and gives it back through ReleaseDC, whose delete flushes the
// drawing to the widget.
Dc* GetDC(HWND hwnd) {
  if (!StateOf(hwnd)) return nullptr;
  return new ClientDc(hwnd);
}

int ReleaseDC(HWND, Dc* dc) {
  if (!dc) return 0;
  delete dc;
  return 1;
}

// The PaintDc constructor has already validated the window and sent the erase message by the time
// ps is filled. ps may be null.
Dc* BeginPaint(HWND hwnd, PaintStruct* ps) {
  if (!StateOf(hwnd)) return nullptr;
  auto* dc = new PaintDc(hwnd);
  if (ps) *ps = dc->Ps();
  return dc;
}

bool EndPaint(HWND, const PaintStruct*) { return true; }

// -------------------------------------------------------------- rectangles
bool IntersectRect(RECT* out, const RECT& a, const RECT& b) {
  // Computed in a local, so out may point at a or b. Rectangles that only touch along an edge give
  // an empty result, and out is then zeroed.
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (IsRectEmpty(r)) {
    *out = RECT{};
    return false;
  }
  *out = r;
  return true;
}

bool UnionRect(RECT* out, const RECT& a, const RECT& b) {
  // An empty rectangle must not take part in the minimum and maximum: joining {0, 0, 0, 0} with
  // {50, 50, 60, 60} would otherwise stretch the result to the origin.
  if (IsRectEmpty(a)) { *out = IsRectEmpty(b) ? RECT{} : b; return !IsRectEmpty(b); }
  if (IsRectEmpty(b)) { *out = a; return true; }
  *out = RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
  return true;
}

}  // namespace plat
