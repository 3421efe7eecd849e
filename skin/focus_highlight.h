#pragma once
// The keyboard focus of the skinned windows: a translucent frame two pixels
// wide laid over whatever lies under it, white on dark skins (style 1) and
// grey on light ones (style 2; any style other than 0 and 1 draws grey,
// style 0 draws nothing).
#include "platform/ui/gdi.h"
#include "platform/ui/message.h"

// Draws the frame inside the rectangle now, clipped to dc's clip box.
void DrawAlphaFrame(plat::Dc& dc, int left, int top, int right, int bottom, int style);
// now: DrawAlphaFrame. Otherwise invalidates (with erasing) the 2-pixel ring
// inside the rectangle in the window, so that its next paint removes the
// frame. normalColour is not used here (it serves the pen frames).
void DrawFocusFrame(plat::Dc& dc, plat::HWND window, int left, int top, int right, int bottom,
                    bool now, plat::COLORREF normalColour, int style);

// The one focus highlight of the main windows: the parts set it on the
// element that has the keyboard focus; each view draws it last in its paint
// handler; moving it repaints the old and the new ring.
class CFocusHighlight {
 public:
  CFocusHighlight();

  // Stores style, rectangle and item id; draws nothing.
  void Set(int style, int left, int top, int right, int bottom, int id);
  // From a view's paint handler (force false): draws the frame when the
  // paint was asked for by Repaint, otherwise asks for the repaint first.
  void Draw(plat::Dc& dc, plat::HWND view, bool force);
  // Invalidates the old frame's ring and the new frame with a 2-pixel margin.
  void Repaint(plat::HWND view);
  // Before the paint of a view that ends with Draw: the repaint that Draw
  // would ask for is asked now, so that this paint repaints the ring and
  // Draw lays the frame over it, instead of a second paint doing so.
  void JoinPaint(plat::HWND view) {
    if (!m_bDirect) Repaint(view);
  }
  // Removes the frame: the next paint draws none.
  void Clear(plat::HWND view);
  int GetId() const { return m_nId; }
  int GetStyle() const { return m_nStyle; }
  plat::RECT GetRect() const { return m_rcCurrent; }
  plat::RECT GetDrawnRect() const { return m_rcDrawn; }
  bool IsDirectDraw() const { return m_bDirect; }

 private:
  plat::RECT m_rcCurrent;
  plat::RECT m_rcDrawn;
  int m_nStyle = 0;
  int m_nId = 0;
  bool m_bDirect = true;
};
