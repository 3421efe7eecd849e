#pragma once
// One application object for the skin tests, the resources and the shared
// skin bitmaps, and small helpers.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/gdi.h"
#include "platform/ui/testing.h"
#include "platform/ui/window.h"

namespace skintest {

// A memory device context over a new bitmap of w x h filled with c.
struct Canvas {
  plat::Bitmap bmp;
  plat::Dc dc;
  Canvas(int w, int h, plat::COLORREF c = plat::RGB(0, 0, 0));
  plat::COLORREF At(int x, int y) const { return bmp.GetPixel(x, y); }
};

// A borderless window that records its messages; paint and other messages
// go to an optional hook first.
class TestWindow : public plat::Window {
 public:
  struct Rec {
    plat::UINT msg;
    plat::WPARAM wp;
    plat::LPARAM lp;
  };
  std::vector<Rec> log;
  std::function<void(plat::Dc& dc)> paint;  // called with the paint context
  std::function<bool(plat::UINT, plat::WPARAM, plat::LPARAM, plat::LRESULT*)> hook;

  // A visible popup (or a hidden one) at (x, y) of w x h, background bk.
  bool Open(int x, int y, int w, int h, bool visible = true,
            plat::COLORREF bk = plat::RGB(0x10, 0x10, 0x10));
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override;
  int Count(plat::UINT msg) const;
  const Rec* Last(plat::UINT msg) const;
  // The pixel of the window's picture (no paint handled first).
  plat::COLORREF At(int x, int y);
};

// The pixel of a shared bitmap.
plat::COLORREF AtlasAt(int x, int y);
plat::COLORREF SheetAt(int id, int x, int y);

// Handles what is queued, and what that queues in turn (a few rounds).
void Drain();

// Handles what is queued and the pending paints of the window and its
// children (a skinned control shows its arrows with its first paint).
void Settle(plat::HWND hwnd);

std::string OutPath(const std::string& name);

// A ground no skin part has, for seeing which pixels a drawing covered.
inline constexpr plat::COLORREF kMarker = plat::RGB(250, 0, 250);
// The dark body the gallery pictures and the focus frames are drawn on.
inline constexpr plat::COLORREF kBody = plat::RGB(0x2A, 0x2D, 0x32);

// Copies a part of a bitmap to (x, y) at a whole-number scale.
void PutScaled(plat::Dc& dc, const plat::Bitmap& src, plat::RECT part, int x, int y, int scale);

}  // namespace skintest
