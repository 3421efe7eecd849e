#pragma once
// CSplashWnd: the picture shown over the desktop while the program starts,
// with the version text and a small animation. One at a time.
//
// User-interface thread only.
#include <memory>

#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "skin/anime_bitmap.h"

class CAppHost;

class CSplashWnd : public plat::Window {
 public:
  static constexpr int kBitmap = 400;
  static constexpr int kAnimation = 1024;

  static void EnableSplash(bool enable);
  // The splash shows the host's version text (none without a host).
  static void ShowSplash(CAppHost* host, plat::Window* parent);
  // Also repaints the host's main window, which the splash covered.
  static void HideSplash(CAppHost* host);
  // The splash window while it is shown.
  static CSplashWnd* Current();

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  explicit CSplashWnd(CAppHost* host);
  ~CSplashWnd() override;
  bool Create(plat::Window* parent);
  void PostNcDestroy() override;
  void OnPaint();

  CAppHost* m_pHost;
  plat::Bitmap m_bitmap;
};
