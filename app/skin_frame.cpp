// The skinned dialog frame: a light grey face with a bevelled frame tiled
// from eight small bitmaps, painted as the background of most dialogs.
#include "app/quenday_app.h"
#include "platform/ui/resources.h"

void CQuendayApp::LoadSkinBitmaps() {
  for (size_t i = 0; i < kFrameBitmaps.size(); ++i) m_bmSkinFrame[i] = plat::LoadBitmap(kFrameBitmaps[i]);
}

void CQuendayApp::FreeSkinBitmaps() {
  for (plat::Bitmap& b : m_bmSkinFrame) b = plat::Bitmap();
}

void CQuendayApp::PaintSkinFrame(plat::Dc& dc, const plat::RECT& rc) const {
  dc.FillSolidRect(rc, kFrameFace);
  plat::Dc mem = plat::Dc::CreateCompatible(&dc);
  // Selects a piece; false when it is not loaded (nothing of it is drawn).
  auto select = [&](FramePiece p, int* w, int* h) {
    const plat::Bitmap& b = m_bmSkinFrame[p];
    if (b.IsNull() || b.Width() <= 0 || b.Height() <= 0) return false;
    mem.SelectBitmap(b);
    *w = b.Width();
    *h = b.Height();
    return true;
  };
  int w = 0, h = 0;
  // Edges: one whole tile after the other; the last may reach past the side.
  if (select(kTop, &w, &h))
    for (int x = rc.left; x < rc.right; x += w) dc.BitBlt(x, rc.top, w, h, &mem, 0, 0, plat::SRCCOPY);
  if (select(kRight, &w, &h))
    for (int y = rc.top; y < rc.bottom; y += h) dc.BitBlt(rc.right - w, y, w, h, &mem, 0, 0, plat::SRCCOPY);
  if (select(kBottom, &w, &h))
    for (int x = rc.left; x < rc.right; x += w) dc.BitBlt(x, rc.bottom - h, w, h, &mem, 0, 0, plat::SRCCOPY);
  if (select(kLeft, &w, &h))
    for (int y = rc.top; y < rc.bottom; y += h) dc.BitBlt(rc.left, y, w, h, &mem, 0, 0, plat::SRCCOPY);
  // Corners over the ends of the edges.
  if (select(kTopRight, &w, &h)) dc.BitBlt(rc.right - w, rc.top, w, h, &mem, 0, 0, plat::SRCCOPY);
  if (select(kBottomRight, &w, &h)) dc.BitBlt(rc.right - w, rc.bottom - h, w, h, &mem, 0, 0, plat::SRCCOPY);
  if (select(kBottomLeft, &w, &h)) dc.BitBlt(rc.left, rc.bottom - h, w, h, &mem, 0, 0, plat::SRCCOPY);
  if (select(kTopLeft, &w, &h)) dc.BitBlt(rc.left, rc.top, w, h, &mem, 0, 0, plat::SRCCOPY);
}
