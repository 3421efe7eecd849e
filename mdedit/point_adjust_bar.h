#pragma once
// The point adjust bars: a skinned child window that shows one edit point
// of an MD track as a time figure (minutes, seconds and 1/86-second frames)
// and moves it by single steps with two arrow buttons (repeating every
// 800 ms while held) or by dragging a knob. It never talks to the deck: it
// tells its owner dialog each step and each knob drop (editmsg::kPointStep)
// and shows the point the owner passes back.
//
// CAPointDisplay and CBPointDisplay are the A and B points of the A-B Erase
// dialog, CDividePointWnd the divide point.
//
// User-interface thread only.
#include <memory>
#include <string>

#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "skin/skin_button.h"

class CAppFrames;
class CAppWaiting;


// Shows a part at once, so that it takes presses before its first paint.
void ShowSkinPart(CSkinButton& part);

// A child window of an edit dialog laid out in the dialog's client pixels
// from the rectangle it is created at: it paints whole in those coordinates
// over the dialog's face and shows only what lies below its top `skip`
// pixels (the dialog's title shows there). The frames paint its dialog's
// face (null: none; the face is then painted plain).
class CEditChildWnd : public plat::Window {
 public:
  explicit CEditChildWnd(CAppFrames* frames) : m_pFrames(frames) {}
  ~CEditChildWnd() override;
  int GetSkip() const { return m_nSkip; }
  // The window's client point in the child's own coordinates.
  plat::POINT ToBar(plat::POINT client) const { return plat::POINT{client.x, client.y + m_nSkip}; }

 protected:
  bool CreateChild(plat::Window* owner, const plat::RECT& rc, int skip);
  virtual void PaintChild(plat::Dc& dc) = 0;
  // WM_ERASEBKGND (nothing) and WM_PAINT; true when handled.
  bool HandlePaint(plat::UINT msg);
  void PostToOwner(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);

  CAppFrames* m_pFrames;

 private:
  int m_nSkip = 0;
};

// A slider over the whole track: a knob dragged along `range` pixels. While
// dragging it tells the owner the knob's place (editmsg::kDragMoving), on
// release once more (editmsg::kDragReleased), both with the range.
class CEditSlider : public CEditChildWnd {
 public:
  static constexpr int kKnobWidth = 14;

  CEditSlider(CAppFrames* frames, int totalSeconds, int range)
      : CEditChildWnd(frames), m_nTotal(totalSeconds), m_nRange(range) {}
  bool IsDragging() const { return m_bDragging; }
  // The knob in the slider's coordinates.
  plat::RECT KnobRect() const { return m_knob.GetRect(); }

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 protected:
  // The background bitmap, the knob's first place, the font; then the window.
  bool CreateSlider(plat::Window* owner, const plat::RECT& rc, int skip, int background, plat::POINT knob);
  // The knob position the owner is told; moves the knob.
  virtual int DragPosition() const = 0;
  virtual void MoveKnobBy(int delta) = 0;
  virtual bool CanDrag() const { return true; }
  // The background at `at`, "0:00" and the track time in their boxes.
  void DrawFace(plat::Dc& dc, plat::POINT at, plat::RECT zero, plat::RECT total);

  int m_nTotal;
  int m_nRange;
  CSkinButton m_knob;
  plat::Font m_font;

 private:
  plat::Bitmap m_bmBackground;
  bool m_bDragging = false;
  plat::POINT m_ptLast{};
};

class CPointAdjustBar : public CEditChildWnd {
 public:
  static constexpr unsigned kRepeatMs = 800;
  static constexpr plat::UINT kFocusCommand = 140;

  struct Config {
    int background, leftArrow, rightArrow;
    plat::POINT backgroundAt;
    plat::POINT knobBase;
    int knobMin, knobCentre, knobMax;
    plat::RECT timeRect;
  };

  // waiting: the message pump that runs while an arrow is held (null: the
  // hold ends at once).
  CPointAdjustBar(CAppFrames* frames, CAppWaiting* waiting, const Config& config);

  // Creates the parts and the window, child of the owner at rc (skip as
  // CEditChildWnd), and shows it.
  bool Create(plat::Window* owner, const plat::RECT& rc, int skip = 0);

  virtual void SetTime(int seconds, int frames);
  // mode 0: a new point (knob at the count, at most the centre); 1: a step
  // from the last new point; other modes change nothing.
  virtual void SetKnob(int count, int mode);
  void MoveKnob(int delta);
  void SetMode(int ownerState);
  void SetBarFocusFrame(bool show, const plat::RECT& rc);
  // The display focus frame of the A and B points, drawn while the owner's
  // state is the display's own.
  void SetFocusFrame(bool show, const plat::RECT& rc);

  int GetKnob() const { return m_nKnob; }
  int GetKnobOffset() const { return m_nKnobOffset; }
  int GetSeconds() const { return m_nSeconds; }
  int GetFrames() const { return m_nFrames; }
  bool IsDragging() const { return m_bDragging; }
  int GetMode() const { return m_nMode; }
  // "%d'%02d.%02df"
  std::string TimeText() const;
  // Where the parts lie, in the bar's client area.
  plat::RECT KnobRect() const { return m_knob.GetRect(); }
  plat::RECT LeftArrowRect() const { return m_left.GetRect(); }
  plat::RECT RightArrowRect() const { return m_right.GetRect(); }
  const Config& GetConfig() const { return m_config; }

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 protected:
  virtual void PaintBar(plat::Dc& dc) = 0;
  void PaintChild(plat::Dc& dc) override;
  void DrawDisplayFocus(plat::Dc& dc, int ownState);
  void DrawBackground(plat::Dc& dc);
  void DrawParts(plat::Dc& dc, bool show);
  void DrawTime(plat::Dc& dc, plat::COLORREF text, plat::COLORREF back);
  void DrawFocusFrameNow(plat::Dc& dc, const plat::RECT& rc);
  void SetBackgroundBitmap(int id);

  CAppWaiting* m_pWaiting;
  Config m_config;
  plat::Font m_font;
  bool m_bBarFocus = false;
  plat::RECT m_rcBarFocus{};

 private:
  void OnLButtonDown(plat::POINT pt, plat::WPARAM wParam, plat::LPARAM lParam);
  void OnLButtonUp(plat::WPARAM wParam, plat::LPARAM lParam);
  void HoldArrow(CSkinButton& arrow, plat::LPARAM step);

  plat::Bitmap m_bmBackground;
  bool m_bDisplayFocus = false;
  plat::RECT m_rcDisplayFocus{};
  CSkinButton m_left, m_right, m_knob;
  int m_nSeconds = 0;
  int m_nFrames = 0;
  int m_nKnob = 0;
  int m_nKnobOffset = 0;
  bool m_bDragging = false;
  plat::POINT m_ptLast{};
  int m_nDragStart = 0;
  int m_nMode = 0;
  bool m_bTimeChanged = false;
  bool m_bKnobMoved = false;
};

// The A point of the A-B Erase dialog (owner state 0 is its own).
class CAPointDisplay : public CPointAdjustBar {
 public:
  CAPointDisplay(CAppFrames* frames, CAppWaiting* waiting);

 protected:
  void PaintBar(plat::Dc& dc) override;
};

// The B point (owner state 2 is its own; drawn only then).
class CBPointDisplay : public CPointAdjustBar {
 public:
  CBPointDisplay(CAppFrames* frames, CAppWaiting* waiting);

 protected:
  void PaintBar(plat::Dc& dc) override;
};

// The divide point of the Divide dialog.
class CDividePointWnd : public CPointAdjustBar {
 public:
  CDividePointWnd(CAppFrames* frames, CAppWaiting* waiting);

 protected:
  void PaintBar(plat::Dc& dc) override;
};
