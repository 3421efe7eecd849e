#pragma once
// CMessagePopupDlg: the small modeless notice with a 61 x 61 busy animation
// that the program shows while something takes time (connecting, restarting
// from the tray, the main frame's timed status popup, erasing tracks in the
// easy recording mode, connecting to a web radio station). Skinned (the
// host's dialog frame as background), dragged by its body, and
// optionally with a Stop button that stops the web radio. It never closes
// itself: its creator moves, sizes, shows, updates and destroys it.
#include <memory>
#include <string>

#include "app/skinned_dialog.h"
#include "app/small_dialog.h"
#include "skin/focus_navigator.h"
#include "skin/skin_button.h"

class CAnimeBitmap;
class CAppObjects;

class CMessagePopupDlg : public CSkinnedDialog {
 public:
  static constexpr int kDialogId = 2299;
  static constexpr int kAnimationBitmap = 2309;
  static constexpr int kIconId = 425;
  static constexpr int kFrameSize = 61;
  static constexpr plat::UINT kFrameIntervalMs = 120;
  static constexpr plat::POINT kDefaultAnimationOffset{40, 31};
  static constexpr plat::POINT kDefaultTextOffset{10, 14};
  static constexpr plat::COLORREF kTextColor = plat::ColorRef(0x954332);
  static constexpr plat::COLORREF kTextBackground = plat::ColorRef(0xC9C9C9);
  static constexpr plat::RECT kButtonRect{44, 104, 94, 130};
  static constexpr plat::RECT kButtonSource{2397, 65, 2447, 91};  // the Stop face of the glyph atlas
  static constexpr int kButtonAnimationY = 38;

  // The Stop button stops the web radio of the program's document; the
  // frames paint the dialog frame.
  CMessagePopupDlg(CAppObjects* objects, CAppFrames* frames, plat::Window* parent, std::string text, int withButton);
  ~CMessagePopupDlg() override;

  // Takes effect at the window's next size change (or when it is created).
  void SetAnimationOffset(int x, int y);
  // Takes effect at the next paint.
  void SetTextOffset(int x, int y);
  // Replaces the text and repaints without erasing.
  void SetText(const std::string& text);

  const std::string& GetText() const { return m_strText; }
  plat::RECT GetAnimationRect() const { return m_rcAnimation; }
  plat::POINT GetAnimationOffset() const { return m_ptAnimation; }
  plat::POINT GetTextOffset() const { return m_ptText; }
  bool HasButton() const { return m_nWithButton == 1; }
  const CSkinButton& GetButton() const { return m_button; }
  CAnimeBitmap* GetAnimator() const { return m_animation.Animator(); }
  plat::UINT_PTR GetAnimatorTimerId() const { return m_animation.TimerId(); }

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;

 private:
  void Paint();
  void OnSize();
  void StopWebRadio();
  void Teardown();

  CAppObjects* m_pObjects;
  CFocusNavigator m_navigator;
  CPopupAnimation m_animation;
  plat::RECT m_rcAnimation;
  plat::Font m_font;
  plat::Icon m_icon;
  std::string m_strText;
  plat::POINT m_ptAnimation = kDefaultAnimationOffset;
  plat::POINT m_ptText = kDefaultTextOffset;
  int m_nWithButton = 0;
  CSkinButton m_button;
};

