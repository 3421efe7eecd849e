#pragma once
// The kit of the program's small skinned dialogs: a 9-point Arial popup
// with owner-drawn OK and Cancel buttons, a focus frame that Tab and
// Shift+Tab move between items, a label font, and painting through
// PaintBackground. The CD-information options and the hard-disk unit's
// questions are built on it. The popups and notices share the template of
// a popup in 9-point Arial and the animation they play.
//
// User-interface thread only.
#include <memory>
#include <vector>

#include "app/skinned_dialog.h"
#include "platform/ui/gdi.h"
#include "skin/focus_navigator.h"

// The colours of a small dialog: the focus frame, and the labels' text on
// their plates.
namespace smalldlg {
constexpr plat::COLORREF kFrame = plat::RGB(204, 204, 204);
constexpr plat::COLORREF kLabelText = plat::RGB(217, 217, 217);
constexpr plat::COLORREF kLabelFace = plat::RGB(50, 67, 149);
}  // namespace smalldlg

class CAnimeBitmap;

// A dialog of cx x cy dialog units in 9-point Arial, of the given styles
// (no controls).
plat::DialogTemplate ArialTemplate(int cx, int cy, plat::DWORD style);
// A popup dialog in 9-point Arial with owner-drawn OK and Cancel buttons.
plat::DialogTemplate OkCancelTemplate(int cx, int cy, int okX, int cancelX, int buttonY);
// The pictures of those buttons (up, pressed); false for other ids.
bool OkCancelPictures(plat::UINT id, int* up, int* down);
// Tab and Shift+Tab move the frame (clicking a box it lands on); Enter and
// Space on the OK or Cancel item run it; Enter elsewhere and Space on
// quietItem are swallowed. True when the key was taken.
bool FrameKey(plat::Dialog& dialog, CFocusNavigator& navigator, int vk, int okItem, int cancelItem, int quietItem);
// OK and Cancel side by side at the bottom right of the client area.
void PlaceOkCancel(plat::Dialog& dialog);
// Sizes the dialog so that its client area is width x height pixels.
void FitClientArea(plat::Dialog& dialog, int width, int height);
// A control's rectangle in its dialog's client area, grown by 2 pixels: the
// place of its focus frame.
plat::RECT FocusRectOf(plat::Dialog& dialog, plat::UINT id);

// The animation a popup plays in one rectangle of its window: a strip of
// frames, stepped by a timer of that window.
class CPopupAnimation {
 public:
  CPopupAnimation();
  ~CPopupAnimation();
  // Loads the strip (frames of `frame`'s size) and starts it in `place`;
  // a strip that does not load plays nothing.
  void Start(int bitmapId, plat::RECT frame, plat::Window* owner, plat::UINT intervalMs, plat::RECT place);
  // Moves a playing animation.
  void Move(plat::RECT place);
  // The window's timer message: steps the animation when the timer is its.
  void OnTimer(plat::WPARAM timerId);
  void Stop();
  // Null before Start and after Stop.
  CAnimeBitmap* Animator() const { return m_pAnimator.get(); }
  plat::UINT_PTR TimerId() const { return m_nTimer; }
  // -1 while nothing plays.
  int Slot() const { return m_nSlot; }

 private:
  std::unique_ptr<CAnimeBitmap> m_pAnimator;
  plat::UINT_PTR m_nTimer = 0;
  int m_nSlot = -1;
};

// The focus frame of a small dialog: items by rectangle, Tab order.
class CSmallDialogFocus {
 public:
  void Set(plat::Window* owner, std::vector<plat::RECT> items, int current);
  int Current() const { return m_navigator.GetCurrent(); }
  void Move(bool backwards);
  CFocusNavigator& Navigator() { return m_navigator; }

 private:
  CFocusNavigator m_navigator;
  int m_nCount = 0;
};

// A small dialog: the font, the focus frame, painting through
// PaintBackground, closed with its object.
class CSmallDialog : public CSkinnedDialog {
 public:
  ~CSmallDialog() override;
  int GetFocusIndex() const { return m_focus.Current(); }

 protected:
  bool ButtonPictures(plat::UINT id, int* up, int* down) const override;
  CSmallDialog(CAppFrames* frames, plat::DialogTemplate t, plat::Window* parent);
  // The first steps of opening: the font, the client size, OK and Cancel.
  void OpenWith(int fontHeight, int width, int height);
  // The texts' colours and font; returns the font it replaced.
  plat::Font SelectLabelFont(plat::Dc& dc);
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

  plat::Font m_font;
  CSmallDialogFocus m_focus;
};
