#pragma once
// CSkinnedDialog: the base of the program's small skinned dialogs. It holds
// the three handlers they all share:
// - erase background: the dialog's own PaintBackground (by default the
//   host's skin frame over the client area; a plain face without a host),
//   reported as erased;
// - activation: the dialog's focus navigator is told whether the dialog is
//   active (it redraws its indicator), then the default handling runs;
// - parent notification: a left press on a child control moves the focus
//   frame to the item under the press; other notices are ignored.
// A dialog names its navigator with SetFocusNavigator; without one the last
// two handlers only do the default. Owner-drawn push buttons (BS_OWNERDRAW)
// are drawn from the up and down pictures ButtonPictures names for them.
//
// User-interface thread only.
#include "platform/ui/dialog.h"

class CAppFrames;
class CFocusNavigator;

class CSkinnedDialog : public plat::Dialog {
 public:
  // The frames paint the skin frame (null: the plain face).
  explicit CSkinnedDialog(CAppFrames* frames, plat::DialogTemplate t = {}, plat::HWND parent = nullptr);
  ~CSkinnedDialog() override;

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 protected:
  // Paints the background under the controls (also called for painting by
  // dialogs that draw everything there).
  virtual void PaintBackground(plat::Dc& dc);
  // The dialog's title picture at its place in the top left corner.
  static void DrawTitlePicture(plat::Dc& dc, int bitmapId);
  void SetFocusNavigator(CFocusNavigator* navigator) { m_pFocusNav = navigator; }
  // The bitmaps of an owner-drawn button (up, pressed); false: not ours.
  virtual bool ButtonPictures(plat::UINT id, int* up, int* down) const {
    (void)id, (void)up, (void)down;
    return false;
  }
  CFocusNavigator* FocusNavigator() const { return m_pFocusNav; }

 private:
  CAppFrames* m_pFrameHost;
  CFocusNavigator* m_pFocusNav = nullptr;
};
