#pragma once
// CAboutDlg: the About dialog (dialog 100). It shows bitmap 2356 with the
// version text; opened with Ctrl held (bitmap 553) or with Ctrl and Shift
// held (bitmap 2459) it also runs the tile effect over that picture, one
// wipe every 2000 ms. A left click closes it.
#include <memory>

#include "app/tile_effect.h"
#include "platform/ui/dialog.h"

class CAppSettings;

class CAboutDlg : public plat::Dialog {
 public:
  static constexpr int kDialogId = 100;
  static constexpr int kBackgroundBitmap = 2356;
  static constexpr int kTilesCtrlShift = 2459;
  static constexpr int kTilesCtrl = 553;
  static constexpr plat::UINT_PTR kTimerId = 100;
  static constexpr plat::UINT kIntervalMs = 2000;
  static constexpr plat::RECT kTileRect{312, 42, 392, 82};
  static constexpr plat::POINT kVersionAt{20, 160};
  static constexpr plat::COLORREF kVersionColor = plat::ColorRef(0xA7A7A7);

  // The version text is the settings' (none without them).
  explicit CAboutDlg(CAppSettings* settings, plat::Window* parent = nullptr);
  ~CAboutDlg() override;

  CTileEffect* GetTileEffect() const { return m_pEffect.get(); }
  const plat::Bitmap& GetBackground() const { return m_bmBack; }

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 protected:
  bool OnInitDialog() override;

 private:
  void Paint();
  void StopAnimation();

  CAppSettings* m_pSettings;
  plat::Bitmap m_bmBack;
  plat::Bitmap m_bmTiles;
  std::unique_ptr<CTileEffect> m_pEffect;
};
