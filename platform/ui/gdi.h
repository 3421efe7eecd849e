#pragma once
// Drawing: bitmaps, fonts, pens, brushes, regions, icons, cursors and the
// device context that paints them. Every surface is a 32-bit picture;
// raster operations work on its colour bits exactly.
//
// Texts handed to the drawing calls are bytes in the program's code page.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/winmsg.h"

namespace plat {

namespace detail {
struct BitmapData;
struct FontData;
struct RegionData;
struct IconData;
struct DcState;
struct WindowState;
}  // namespace detail

// ---------------------------------------------------------------- bitmaps
// A handle to a picture; copies share the pixels (a bitmap selected into a
// device context is drawn into in place). Clone() makes an own copy.
class Bitmap {
 public:
  Bitmap();
  // A new picture of w x h pixels, all black.
  static Bitmap Create(int w, int h);
  // From 0x00RRGGBB words, row by row.
  static Bitmap FromPixels(int w, int h, const std::uint32_t* xrgb);
  // Reads a PNG, BMP or JPEG file; a null bitmap when that fails.
  static Bitmap FromFile(const std::string& path);

  bool IsNull() const;
  int Width() const;
  int Height() const;
  SIZE GetSize() const { return SIZE{Width(), Height()}; }
  COLORREF GetPixel(int x, int y) const;  // CLR_INVALID outside
  void SetPixel(int x, int y, COLORREF c);
  Bitmap Clone() const;
  bool SavePng(const std::string& path) const;
  void DeleteObject();  // drops this handle's reference

  std::shared_ptr<detail::BitmapData> data() const { return d_; }
  explicit Bitmap(std::shared_ptr<detail::BitmapData> d);

 private:
  std::shared_ptr<detail::BitmapData> d_;
};

// ------------------------------------------------------------------ fonts
constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_LIGHT = 300;
constexpr int FW_NORMAL = 400;
constexpr int FW_MEDIUM = 500;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr int FW_HEAVY = 900;
constexpr int ANSI_CHARSET = 0;
constexpr int DEFAULT_CHARSET = 1;
constexpr int SHIFTJIS_CHARSET = 128;

// The font description. Height as the program gives it: negative = the
// character height in pixels, positive = the cell height (ascent plus
// descent), 0 = a default size.
struct LogFont {
  int lfHeight = 0;
  int lfWidth = 0;
  int lfEscapement = 0;
  int lfWeight = FW_NORMAL;
  bool lfItalic = false;
  bool lfUnderline = false;
  bool lfStrikeOut = false;
  int lfCharSet = DEFAULT_CHARSET;
  std::string lfFaceName;  // code-page bytes, e.g. "Arial"
};

struct TextMetric {
  int tmHeight = 0;
  int tmAscent = 0;
  int tmDescent = 0;
  int tmInternalLeading = 0;
  int tmExternalLeading = 0;
  int tmAveCharWidth = 0;
  int tmMaxCharWidth = 0;
  int tmWeight = 0;
};

class Font {
 public:
  Font();
  static Font Create(const LogFont& lf);
  static Font Create(int height, int weight, const std::string& face, bool italic = false,
                     bool underline = false, int charset = DEFAULT_CHARSET);
  // The desktop's default user-interface font.
  static Font Default();
  bool IsNull() const;
  LogFont GetLogFont() const;
  // The installed family that draws this face ("Arial" -> "Liberation Sans").
  std::string ResolvedFamily() const;
  void DeleteObject();

  std::shared_ptr<detail::FontData> data() const { return d_; }

 private:
  std::shared_ptr<detail::FontData> d_;
};

// ------------------------------------------------------------ pens/brushes
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;

struct Pen {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = RGB(0, 0, 0);
  static Pen Solid(int width, COLORREF c) { return Pen{PS_SOLID, width, c}; }
  static Pen Create(int style, int width, COLORREF c) { return Pen{style, width, c}; }
  static Pen Null() { return Pen{PS_NULL, 0, 0}; }
  friend bool operator==(const Pen&, const Pen&) = default;
};

constexpr int BS_SOLID = 0;
constexpr int BS_NULL = 1;
constexpr int BS_HATCHED = 2;
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

struct Brush {
  int style = BS_SOLID;
  COLORREF color = RGB(255, 255, 255);
  int hatch = 0;
  static Brush Solid(COLORREF c) { return Brush{BS_SOLID, c, 0}; }
  static Brush Hatch(int hatchStyle, COLORREF c) { return Brush{BS_HATCHED, c, hatchStyle}; }
  static Brush Null() { return Brush{BS_NULL, 0, 0}; }
  friend bool operator==(const Brush&, const Brush&) = default;
};

// ---------------------------------------------------------------- regions
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// A set of pixels. Copies are independent values.
class Region {
 public:
  Region();
  Region(const Region&);
  Region& operator=(const Region&);
  Region(Region&&) noexcept;
  Region& operator=(Region&&) noexcept;
  ~Region();

  static Region Rect(int l, int t, int r, int b);
  static Region Rect(const RECT& rc) { return Rect(rc.left, rc.top, rc.right, rc.bottom); }
  // Corners are quarter ellipses of w x h.
  static Region RoundRect(int l, int t, int r, int b, int w, int h);
  static Region Ellipse(int l, int t, int r, int b);
  static Region Polygon(const POINT* pts, int n);

  // this = a (mode) b; returns the region type.
  int Combine(const Region& a, const Region& b, int mode);
  int Offset(int dx, int dy);
  bool Contains(int x, int y) const;
  bool Contains(POINT p) const { return Contains(p.x, p.y); }
  bool RectInRegion(const RECT& r) const;
  int GetBox(RECT* box) const;
  bool IsEmpty() const;
  int Type() const;
  std::vector<RECT> Rects() const;
  bool operator==(const Region& o) const;

  detail::RegionData* data() const { return d_.get(); }

 private:
  std::unique_ptr<detail::RegionData> d_;
};

// ------------------------------------------------------------ icons, cursors
// A picture with its own transparency (icons, cursors, tray images).
class Icon {
 public:
  Icon();
  // From a face and a mask (black where the face shows) of the same size.
  static Icon FromBitmap(const Bitmap& face, const Bitmap& mask);
  // From 0xAARRGGBB words, row by row.
  static Icon FromArgb(int w, int h, const std::uint32_t* argb, POINT hotSpot = {});
  bool IsNull() const;
  int Width() const;
  int Height() const;
  POINT HotSpot() const;
  std::shared_ptr<detail::IconData> data() const { return d_; }

 private:
  std::shared_ptr<detail::IconData> d_;
};

// A mouse pointer shape: one of the standard ids (IDC_*) or a picture.
class Cursor {
 public:
  Cursor() = default;
  static Cursor Standard(int idc);
  static Cursor FromIcon(const Icon& icon);
  bool IsNull() const { return id_ == 0 && image_.IsNull(); }
  int StandardId() const { return id_; }
  const Icon& Image() const { return image_; }
  bool operator==(const Cursor& o) const { return id_ == o.id_ && image_.data() == o.image_.data(); }

 private:
  int id_ = 0;
  Icon image_;
};

// ------------------------------------------------------------ device context
// Raster operations (the values the program passes).
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

// DrawText flags.
constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_TABSTOP = 0x00000080;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_EDITCONTROL = 0x00002000;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_MODIFYSTRING = 0x00010000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;

// Tab length (in average character widths) and margins of DrawTextEx.
struct DrawTextParams {
  int iTabLength = 8;
  int iLeftMargin = 0;
  int iRightMargin = 0;
};

constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;
struct BlendFunction {
  BYTE BlendOp = AC_SRC_OVER;
  BYTE BlendFlags = 0;
  BYTE SourceConstantAlpha = 255;
  BYTE AlphaFormat = 0;  // 0: constant alpha only
};

class Dc {
 public:
  // A memory device context with no picture selected yet.
  static Dc CreateCompatible(const Dc* reference = nullptr);
  Dc();
  Dc(Dc&&) noexcept;
  Dc& operator=(Dc&&) noexcept;
  Dc(const Dc&) = delete;
  Dc& operator=(const Dc&) = delete;
  virtual ~Dc();

  bool IsNull() const;
  // The window this context paints (null for memory contexts).
  HWND Window() const;

  // Selection; each returns what was selected before.
  Bitmap SelectBitmap(const Bitmap& b);
  Font SelectFont(const Font& f);
  Pen SelectPen(const Pen& p);
  Brush SelectBrush(const Brush& b);
  Bitmap GetCurrentBitmap() const;
  Font GetCurrentFont() const;
  Pen GetCurrentPen() const;
  Brush GetCurrentBrush() const;
  SIZE GetSurfaceSize() const;

  COLORREF SetTextColor(COLORREF c);
  COLORREF GetTextColor() const;
  COLORREF SetBkColor(COLORREF c);
  COLORREF GetBkColor() const;
  int SetBkMode(int mode);
  int GetBkMode() const;
  int SetStretchBltMode(int mode);
  int GetStretchBltMode() const;
  POINT SetBrushOrg(int x, int y);

  int SaveDC();
  bool RestoreDC(int saved);  // -1 restores the last save

  // Clipping (device coordinates).
  int IntersectClipRect(int l, int t, int r, int b);
  int IntersectClipRect(const RECT& r) { return IntersectClipRect(r.left, r.top, r.right, r.bottom); }
  int ExcludeClipRect(int l, int t, int r, int b);
  // Null resets to the whole surface.
  int SelectClipRgn(const Region* rgn);
  // The bounding box of what can be drawn; NULLREGION when nothing can.
  int GetClipBox(RECT* box) const;
  bool PtVisible(int x, int y) const;

  // Pixels and fills.
  COLORREF GetPixel(int x, int y) const;
  COLORREF SetPixel(int x, int y, COLORREF c);
  void FillSolidRect(const RECT& r, COLORREF c);
  void FillSolidRect(int x, int y, int w, int h, COLORREF c);
  bool FillRect(const RECT& r, const Brush& b);
  bool FrameRect(const RECT& r, const Brush& b);
  bool InvertRect(const RECT& r);
  bool FillRgn(const Region& rgn, const Brush& b);
  bool FrameRgn(const Region& rgn, const Brush& b, int w, int h);
  bool PaintRgn(const Region& rgn);

  // Shapes with the selected pen (outline) and brush (inside).
  bool Rectangle(int l, int t, int r, int b);
  bool Rectangle(const RECT& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
  bool RoundRect(int l, int t, int r, int b, int w, int h);
  bool Ellipse(int l, int t, int r, int b);
  bool Polygon(const POINT* pts, int n);
  bool Polyline(const POINT* pts, int n);
  POINT MoveTo(int x, int y);
  bool LineTo(int x, int y);  // the end point is not drawn
  POINT GetCurrentPosition() const;

  // Copies. src may be null for the operations that need no source.
  bool BitBlt(int x, int y, int w, int h, const Dc* src, int sx, int sy, DWORD rop);
  bool PatBlt(int x, int y, int w, int h, DWORD rop);
  // Covers the target with copies of the source's sw x sh rectangle, the
  // first at the target's top-left corner; the copies at the right and
  // bottom are cut there. One call, as many copies as fit.
  bool TileBlt(int x, int y, int w, int h, const Dc* src, int sx, int sy, int sw, int sh);
  bool StretchBlt(int x, int y, int w, int h, const Dc* src, int sx, int sy, int sw, int sh,
                  DWORD rop);
  // Copies every pixel that is not the transparent colour.
  bool TransparentBlt(int x, int y, int w, int h, const Dc* src, int sx, int sy, int sw, int sh,
                      COLORREF transparent);
  bool AlphaBlend(int x, int y, int w, int h, const Dc* src, int sx, int sy, int sw, int sh,
                  BlendFunction bf);
  // The face where the mask is black, the picture below where it is white
  // (the result of xor, and with the inverted mask, xor).
  bool MaskedBlt(int x, int y, int w, int h, const Dc* face, int fx, int fy, const Dc* mask,
                 int mx, int my);

  bool DrawIcon(int x, int y, const Icon& icon);
  bool DrawIconEx(int x, int y, const Icon& icon, int w, int h);

  // Text (code-page bytes).
  bool TextOut(int x, int y, const std::string& text);
  // Returns the height of the text; with DT_CALCRECT only measures and
  // sets rect's right and bottom.
  int DrawText(const std::string& text, RECT* rect, UINT flags);
  int DrawTextEx(const std::string& text, RECT* rect, UINT flags, const DrawTextParams* params);
  SIZE GetTextExtent(const std::string& text) const;
  bool GetTextMetrics(TextMetric* tm) const;

  detail::DcState* state() const { return s_.get(); }

 protected:
  explicit Dc(std::unique_ptr<detail::DcState> s);
  std::unique_ptr<detail::DcState> s_;
};

// The device context of a window's client area: draws into the window's
// picture and shows the drawn part without waiting for a paint message.
class ClientDc : public Dc {
 public:
  explicit ClientDc(HWND hwnd);
  ~ClientDc() override;
};

// A window's client context, or a 1 x 1 scratch context while the window
// does not exist (what is drawn then goes nowhere). For state changes that
// redraw at once when there is something to draw on.
class WindowOrScratchDc {
 public:
  explicit WindowOrScratchDc(HWND hwnd);
  Dc& dc() { return m_client ? static_cast<Dc&>(*m_client) : m_scratch; }

 private:
  std::unique_ptr<ClientDc> m_client;
  Dc m_scratch;
};

struct PaintStruct {
  RECT rcPaint;
  bool fErase = false;
};

// The context of a WM_PAINT handler: clipped to the invalid region, which
// it validates; shows what was painted when it ends.
class PaintDc : public Dc {
 public:
  explicit PaintDc(HWND hwnd);
  ~PaintDc() override;
  const RECT& PaintRect() const { return ps_.rcPaint; }
  const PaintStruct& Ps() const { return ps_; }

 private:
  HWND hwnd_;
  PaintStruct ps_;
};

// Pointer style for code that keeps a device context between calls:
// GetDC returns a new window context, ReleaseDC shows and frees it.
Dc* GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, Dc* dc);
Dc* BeginPaint(HWND hwnd, PaintStruct* ps);
bool EndPaint(HWND hwnd, const PaintStruct* ps);

}  // namespace plat
