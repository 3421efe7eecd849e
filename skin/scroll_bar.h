#pragma once
// The window-less vertical scroll bar of the lists: an up arrow, a track
// with a thumb and a down arrow, drawn in one base colour and three shades
// of it into the list's back buffer. It keeps a position (the first visible
// row) between a minimum and a maximum, moves by lines, two rows and pages,
// and answers the owner's mouse, wheel and timer messages.
//
// The owner window hosts the bar's timers and passes every timer message
// on: 5000 (arrow and track repeat), 5001 / 5002 (page repeat up / down),
// 4096 / 8192 (scrolling up / down while something is dragged past the
// list's top or bottom; started by derived lists at 500 ms). When such a
// drag scroll reaches the end the bar posts the command 40 to the owner.
//
// CListScrollBar is the bar of a CScrollList: after every step it redraws
// the list's rows, copies the list area to the window (around an open edit
// box) and tells every view that the list scrolled (hint 20 / 154).
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "skin/draw_element.h"
#include "skin/scroll_bar_parts.h"
#include "units/update_hint.h"

class CScrollList;

// Timers of the owner window that the bar uses.
constexpr plat::UINT_PTR kTimerBarRepeat = 5000;
constexpr plat::UINT_PTR kTimerPageRepeatUp = 5001;
constexpr plat::UINT_PTR kTimerPageRepeatDown = 5002;
constexpr plat::UINT_PTR kTimerDragScrollUp = 4096;
constexpr plat::UINT_PTR kTimerDragScrollDown = 8192;
constexpr plat::UINT kBarRepeatMs = 100;
// Posted to the owner (WM_COMMAND, wParam 40) when a drag scroll reached
// the first or the last position.
constexpr plat::UINT kCmdDragScrollEnd = 40;
// The hint code of a list scroll (category 20): value 1 the change of the
// first visible row, value 2 the list's scroll tag.
constexpr HintCode kHintListScrolled = HintCode::kListScrolled;

class CScrollBarBase : public CDrawElement, public CScrollBarState {
 public:
  CScrollBarBase(plat::Window* owner, plat::Dc* backBuffer);
  ~CScrollBarBase() override;

  void Draw(plat::Dc& dc) override;
  // Nothing: the bar draws through Redraw.
  void Paint(plat::Dc& dc) override;
  // Copies the bar rectangle.
  void BlitAll() override;
  // One step (kinds in scroll_bar_parts.h); false when nothing can scroll
  // or the position is already at that end.
  virtual bool Step(int kind);
  // Tells whoever follows the bar that the thumb moved the position; the
  // plain bar tells nobody.
  virtual void NotifyScroll(int change);

  // Resets the state, computes the shades and loads the arrow icons; with
  // flags bit 0 stops there and returns false, otherwise lays the bar out,
  // draws it and returns true.
  bool Init(plat::RECT bar, plat::Window* owner, plat::COLORREF base, int flags);
  // Refused (0, nothing changes) outside minimum to maximum; otherwise the
  // old position.
  int SetPos(int position, bool redraw);
  void SetRange(int minimum, int rangeEnd, bool redraw);
  void SetPage(int page);
  void SetBarRect(plat::RECT bar, bool redraw);
  plat::RECT GetRect() const { return m_rcBar; }
  // 1 up arrow, 2 down arrow, 3 track and thumb, 4 all of them.
  void Redraw(int part);

  void OnLButtonDown(plat::UINT flags, int x, int y);
  void OnLButtonUp(plat::UINT flags, int x, int y);
  void OnMouseMove(plat::UINT flags, int x, int y);
  void OnMouseWheel(plat::UINT flags, int delta, int x, int y);
  void OnTimer(plat::UINT_PTR id);

  void StartPageRepeatUp();
  void StopPageRepeatUp();
  void StartPageRepeatDown();
  void StopPageRepeatDown();

  // The suppress flag: set while the list draws its rows.
  void SetSuppress(bool on) { m_bSuppress = on; }
  bool IsSuppressed() const { return m_bSuppress; }
  void SetDisabled(bool on) { m_bDisabled = on; }
  // Ends a press in progress as a release would (its repeat stopped, the
  // capture given back, the arrows flat): a bar marked busy while held
  // ignores the release that would end it.
  void EndPress();
  bool IsDisabled() const { return m_bDisabled; }

  // State for the owners and the tests (the rest in CScrollBarState).
  int GetMinimum() const { return m_nMin; }
  int GetRangeEnd() const { return m_nRangeEnd; }
  int GetPage() const { return m_nPage; }
  bool IsRepeating() const { return m_nRepeat != 0; }
  plat::RECT GetDragZone() const { return m_geo.dragZone; }
  const scrollbar::Shades& GetShades() const { return m_shades; }
  bool HasThumb() const { return !plat::IsRectEmpty(m_geo.thumb); }

 protected:
  void ComputeThumb(plat::RECT bar);
  void DrawPart(plat::Dc& dc, int part);
  plat::HWND OwnerWindow() const { return m_pOwnerWnd ? m_pOwnerWnd->GetSafeHwnd() : nullptr; }
  // The cursor in the owner's client coordinates.
  plat::POINT CursorInOwner() const;
  void StartRepeat(plat::UINT_PTR id);
  void StopRepeat(plat::UINT_PTR id);
  void SetArrowState(bool up, int state);

  bool m_bDisabled = false;
  bool m_bSuppress = false;
  plat::Window* m_pOwnerWnd = nullptr;
  plat::RECT m_rcBar;
  int m_nRepeat = 0;
};

class CListScrollBar : public CScrollBarBase {
 public:
  CListScrollBar(CScrollList* list, plat::Window* owner, plat::Dc* backBuffer);

  // The base step, then (unless suppressed) the list's rows redrawn, the
  // list area copied to the window and the scroll hint sent.
  bool Step(int kind) override;
  // Copies the list area (around the spared rectangle) to the window.
  virtual void BlitList();
  // Hint (20, 154, change, scroll tag) to every view.
  void NotifyScroll(int change) override;

  void SetListRect(plat::RECT rc) { m_rcList = rc; }
  // All zero spares nothing.
  void SetEditRect(plat::RECT rc) { m_rcSpared = rc; }
  void SetTag(int tag) { m_nTag = tag; }
  int GetTag() const { return m_nTag; }
  plat::RECT GetListRect() const { return m_rcList; }
  plat::RECT GetEditRect() const { return m_rcSpared; }

 private:
  int m_nTag = 0;
  CScrollList* m_pList;
  plat::RECT m_rcList;
  plat::RECT m_rcSpared;
};
