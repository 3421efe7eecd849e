#pragma once
// The windowed twin of the list scroll bar: a child window of its own
// (window text "ScrollBarEx", control id 1000) that draws the same arrows,
// track and thumb, handles its own mouse, wheel, timer and cursor messages
// and reports every step through the virtual Step, which a derived bar
// replaces to scroll its content to GetPos. Its pages move 10 rows, and its
// thumb keeps the length it computes.
//
// While the owner sets the busy flag the bar ignores the mouse and the
// wheel and shows the wait cursor.
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "skin/scroll_bar_parts.h"

class CScrollBarEx : public plat::Window, public CScrollBarState {
 public:
  static constexpr plat::UINT kControlId = 1000;
  static constexpr plat::UINT_PTR kRepeatTimer = 1;
  static constexpr int kPageRows = 10;

  CScrollBarEx();
  ~CScrollBarEx() override;

  // rect in the parent's client coordinates; with flags bit 0 returns
  // false without creating the window.
  bool Create(plat::RECT rect, plat::Window* parent, plat::COLORREF base, int flags);
  int SetPos(int position, bool redraw);
  void SetRange(int minimum, int rangeEnd, bool redraw);
  void SetPage(int page);
  void SetBarRect(plat::RECT rect, bool redraw);
  // 1 up arrow, 2 down arrow, 3 track and thumb, 4 all.
  void Redraw(int part);

  virtual void OnMouseWheel(plat::UINT flags, int delta, int x, int y);
  // One step; a derived bar calls it, then scrolls its content to GetPos.
  virtual bool Step(int kind);

  void SetBusy(bool on) { m_bBusy = on; }
  bool IsBusy() const { return m_bBusy; }

 protected:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  void ComputeGeometry(int width, int height);
  void DrawPart(plat::Dc& dc, int part);
  plat::RECT ClientRect() const;
  void SetArrowState(bool up, int state);
  void OnButtonDown(plat::POINT p);
  void OnButtonUp(plat::POINT p);
  void OnMove(plat::POINT p);
  void OnRepeat(plat::UINT_PTR id);

  bool m_bBusy = false;
  bool m_bSecond = false;
  plat::HWND m_hPrevFocus = nullptr;
};
