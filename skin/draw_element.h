#pragma once
// The root of the window-less drawn elements. An element belongs to an
// owner window, draws into the owner's client area and is driven by the
// owner, which forwards paint, mouse, key and timer messages to it.
//
// The owner may give its elements a back buffer: a memory device context
// that covers the owner's client area one to one. Then every drawing goes
// into the back buffer first and is copied to the window, so the window
// never shows a half-drawn state. The element never creates, resizes or
// deletes the back buffer and never destroys the owner window.
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"

class CDrawElement {
 public:
  // backBuffer may be null: the element then draws straight into a device
  // context of the window.
  CDrawElement(plat::Window* owner, plat::Dc* backBuffer);
  virtual ~CDrawElement();
  CDrawElement(const CDrawElement&) = delete;
  CDrawElement& operator=(const CDrawElement&) = delete;

  // Called by the owner's paint handler with the paint device context:
  // paints into the back buffer (or into dc when there is none) and copies
  // the visible part to the window.
  virtual void Draw(plat::Dc& dc);
  // Draws the element; the root draws nothing.
  virtual void Paint(plat::Dc& dc);
  // Copies one rectangle of the back buffer to the same place of the window.
  virtual void BlitRect(plat::RECT rc);
  // Copies the whole client area from the back buffer to the window.
  virtual void BlitAll();
  // Copies the visible part of the client area; dc is the context that
  // Draw received (the copy goes through a window context of its own).
  virtual void BlitClip(plat::Dc& dc);

  // The back buffer when there is one, otherwise a new device context of
  // the owner's client area. End with EndDraw or EndDrawRect on it.
  plat::Dc* GetDrawDC();
  // With a back buffer: BlitAll. Without: releases the window context.
  void EndDraw(plat::Dc* dc);
  // With a back buffer: BlitRect(rc). Without: releases the window context.
  void EndDrawRect(plat::Dc* dc, plat::RECT rc);
  // Paints the element now and shows it; nothing while the owner has no
  // window yet.
  void Redraw();
  // Copies the ring between the two rectangles (four bands), always with
  // the root's BlitRect.
  void BlitFrame(plat::RECT outer, plat::RECT inner);

  plat::Window* GetOwner() const { return m_pOwner; }
  plat::Dc* GetBackBuffer() const { return m_pBackDC; }

 protected:
  plat::HWND OwnerHwnd() const;

  plat::Window* const m_pOwner;
  plat::Dc* const m_pBackDC;
};
