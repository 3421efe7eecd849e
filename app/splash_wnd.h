#pragma once
// CSplashWnd: the picture shown over the desktop while the program starts,
// with the version text and a small animation. One at a time.
//
// User-interface thread only.
#include <memory>

#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "skin/anime_bitmap.h"

class CAppObjects;
class CAppSettings;

class CSplashWnd : public plat::Window {
 public:
  static constexpr int kBitmap = 400;
  static constexpr int kAnimation = 1024;

  static void EnableSplash(bool enable);
  // The splash shows the settings' version text (none without them).
  static void ShowSplash(CAppSettings* settings, plat::Window* parent);
  // Also repaints the program's main window, which the splash covered.
  static void HideSplash(CAppObjects* objects);
  // The splash window while it is shown.
  static CSplashWnd* Current();

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  explicit CSplashWnd(CAppSettings* settings);
  ~CSplashWnd() override;
  bool Create(plat::Window* parent);
  void PostNcDestroy() override;
  void OnPaint();

  CAppSettings* m_pSettings;
  plat::Bitmap m_bitmap;
};
