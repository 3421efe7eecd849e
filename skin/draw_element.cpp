/*
 * Paints an element and brings the result to the owner's window. With a back buffer, Paint draws
 * into it and a Blit method copies an area to the same coordinates; without one, Paint draws
 * straight into a window context. Each context from GetDrawDC has to be ended once, since EndDraw
 * and EndDrawRect do the copy or the release.
 */
#include "skin/draw_element.h"

using namespace plat;

CDrawElement::CDrawElement(Window* owner, Dc* backBuffer) : m_pOwner(owner), m_pBackDC(backBuffer) {}

CDrawElement::~CDrawElement() = default;

HWND CDrawElement::OwnerHwnd() const { return m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr; }

void CDrawElement::Draw(Dc& dc) {
  Paint(m_pBackDC ? *m_pBackDC : dc);
  if (m_pBackDC) BlitClip(dc);
}

void CDrawElement::Paint(Dc&) {}

void CDrawElement::BlitRect(RECT rc) {
  HWND hwnd = OwnerHwnd();
  if (!hwnd || !m_pBackDC) return;
  Dc* wdc = GetDC(hwnd);
  if (!wdc) return;
  wdc->BitBlt(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, m_pBackDC, rc.left, rc.top,
              SRCCOPY);
  ReleaseDC(hwnd, wdc);
}

void CDrawElement::BlitAll() {
  HWND hwnd = OwnerHwnd();
  if (!hwnd || !m_pBackDC) return;
  RECT client;
  GetClientRect(hwnd, &client);
  Dc* wdc = GetDC(hwnd);
  if (!wdc) return;
  wdc->BitBlt(client.left, client.top, client.Width(), client.Height(), m_pBackDC, client.left,
              client.top, SRCCOPY);
  ReleaseDC(hwnd, wdc);
}

void CDrawElement::BlitClip(Dc&) {
  HWND hwnd = OwnerHwnd();
  if (!hwnd || !m_pBackDC) return;
  Dc* wdc = GetDC(hwnd);
  if (!wdc) return;
  RECT box;
  int type = wdc->GetClipBox(&box);
  // A window with no visible part gives NULLREGION, and then there is nothing to copy.
  if (type != RGN_ERROR && type != NULLREGION && !IsRectEmpty(box))
    wdc->BitBlt(box.left, box.top, box.Width(), box.Height(), m_pBackDC, box.left, box.top, SRCCOPY);
  ReleaseDC(hwnd, wdc);
}

Dc* CDrawElement::GetDrawDC() {
  if (m_pBackDC) return m_pBackDC;
  return GetDC(OwnerHwnd());
}

void CDrawElement::EndDraw(Dc* dc) {
  // The back buffer did not come from GetDC, so it is copied but must not be released.
  if (m_pBackDC) {
    BlitAll();
    return;
  }
  if (dc) ReleaseDC(OwnerHwnd(), dc);
}

void CDrawElement::EndDrawRect(Dc* dc, RECT rc) {
  if (m_pBackDC) {
    BlitRect(rc);
    return;
  }
  if (dc) ReleaseDC(OwnerHwnd(), dc);
}

void CDrawElement::Redraw() {
  if (!OwnerHwnd()) return;
  Dc* dc = GetDrawDC();
  if (!dc) return;
  Paint(*dc);
  EndDraw(dc);
}

void CDrawElement::BlitFrame(RECT outer, RECT inner) {
  // Top and bottom bands take the full width and the side bands only the inner height, so no pixel
  // is copied twice. Outer 0,0,100,50 with inner 10,10,90,40 gives side bands of 10 x 30.
  CDrawElement::BlitRect(RECT{outer.left, outer.top, outer.right, inner.top});
  CDrawElement::BlitRect(RECT{outer.left, inner.top, inner.left, inner.bottom});
  CDrawElement::BlitRect(RECT{inner.right, inner.top, outer.right, inner.bottom});
  CDrawElement::BlitRect(RECT{outer.left, inner.bottom, outer.right, outer.bottom});
}
