#pragma once
// CSplashWnd: the picture shown over the desktop while the program starts,
// with the version text and a small animation. One at a time.
//
// User-interface thread only.
#include <memory>

#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "skin/anime_bitmap.h"

class CSplashWnd : public plat::Window {
 public:
  static constexpr int kBitmap = 400;
  static constexpr int kAnimation = 1024;

  static void EnableSplash(bool enable);
  static void ShowSplash(plat::Window* parent);
  static void HideSplash();
  // The splash window while it is shown.
  static CSplashWnd* Current();

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  CSplashWnd();
  ~CSplashWnd() override;
  bool Create(plat::Window* parent);
  void PostNcDestroy() override;
  void OnPaint();

  plat::Bitmap m_bitmap;
};
