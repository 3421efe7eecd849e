#pragma once
// CPcRemoteDlg: the modeless notice that stands in the middle of the
// screen while the stereo's remote control drives the PC player. A
// round-cornered 300 x 190 window with the skin's frame, an animation of
// the stereo talking to the PC and one Cancel button that asks the PC
// function to end. It never closes itself: the view that opened it
// destroys it when the PC function's end arrives.
//
// User-interface thread only.
#include <memory>

#include "app/small_dialog.h"
#include "platform/ui/dialog.h"
#include "skin/focus_navigator.h"
#include "skin/skin_button.h"
#include "skin/skin_part_painter.h"

class CAnimeBitmap;
class CAppObjects;
class CAppWaiting;

class CPcRemoteDlg : public plat::Dialog {
 public:
  static constexpr int kDialogId = 2430;
  static constexpr int kAnimationBitmap = 2433;
  static constexpr int kIconId = 425;
  static constexpr int kWidth = 300;
  static constexpr int kHeight = 190;
  static constexpr int kCornerEllipse = 15;
  static constexpr plat::COLORREF kFace = plat::ColorRef(0xCCCCCC);
  static constexpr plat::RECT kButtonRect{120, 150, 185, 175};
  static constexpr plat::RECT kButtonSource{2192, 0, 2257, 25};  // the Cancel face of the glyph atlas
  static constexpr plat::RECT kAnimationRect{17, 33, 279, 133};
  static constexpr plat::UINT kFrameIntervalMs = 1000;
  static constexpr const char* kTitle = "PcRemote Dialog";

  // Cancel ends the PC function of the program's document; a held press on
  // it runs the program's message pump (the plain pump without one).
  CPcRemoteDlg(CAppObjects* objects, CAppWaiting* waiting, plat::Window* view);
  ~CPcRemoteDlg() override;

  // Creates the notice modeless for the view (shown at once); null when its
  // window could not be made.
  static std::unique_ptr<CPcRemoteDlg> Open(CAppObjects* objects, CAppWaiting* waiting, plat::Window* view);

  const CSkinButton& GetButton() const { return m_button; }
  const CFocusNavigator& GetNavigator() const { return m_navigator; }
  const CSkinPartPainter& GetFramePainter() const { return m_framePainter; }
  CAnimeBitmap* GetAnimator() const { return m_animation.Animator(); }
  plat::UINT_PTR GetAnimatorTimerId() const { return m_animation.TimerId(); }
  int GetAnimatorSlot() const { return m_animation.Slot(); }
  const plat::Icon& GetIcon() const { return m_icon; }

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  bool PreTranslateMessage(plat::MSG* msg) override;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;

 private:
  // One focus item: the button.
  class Navigator : public CFocusNavigator {
   public:
    void RegisterItems() override;
  };

  void CancelAction();
  void Paint();
  void OnSize(int width, int height);
  void Teardown();

  CAppObjects* m_pObjects;
  CAppWaiting* m_pWaiting;
  Navigator m_navigator;
  CSkinPartPainter m_framePainter;
  CSkinButton m_button;
  CPopupAnimation m_animation;
  plat::Icon m_icon;
  int m_nSwallowChar = 0;
};
