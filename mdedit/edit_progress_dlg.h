#pragma once
// CEditProgressDlg: shows the progress of the S.F Edit (fade in, fade out,
// level shift) that the MD-A deck runs by itself once an edit dialog sent
// its closing packet. It follows the deck's progress reports (0xB891, the
// percentage in byte 2: 0..100, 0xFF done, 0xFE an error) and guards the
// edit with a watchdog, timer 15 on the main bar view (which hands it to
// the modal dialog): 10 s for the first new percentage, 20 s after each
// one. A silent deck gets its edit cancelled. Enter, Escape and the
// system's close do not end it.
//
// User-interface thread only.
#include <cstdint>
#include <string>

#include "app/skinned_dialog.h"
#include "platform/ui/gdi.h"
#include "skin/focus_navigator.h"

class CAppFrames;
class CAppModal;
class CAppObjects;

namespace plat {
class ProgressBar;
}

class CEditProgressDlg : public CSkinnedDialog, public CFocusNavigator {
 public:
  static constexpr int kDialogId = 117;
  static constexpr plat::UINT kProgressId = 1071;
  static constexpr plat::UINT_PTR kWatchTimer = 15;
  static constexpr unsigned kFirstWaitMs = 10000;
  static constexpr unsigned kNextWaitMs = 20000;
  static constexpr int kReportProgress = 0xB891;
  static constexpr int kDone = 0xFF, kFailed = 0xFE;

  // objects: the edited deck's program; modal: where the dialog announces
  // itself; frames: the skinned frame's painter (null: none).
  CEditProgressDlg(CAppObjects* objects, CAppModal* modal, CAppFrames* frames, plat::Window* parent);
  ~CEditProgressDlg() override;

  int GetPercent() const { return m_nPercent; }
  std::string GetLowerText() const;
  const plat::ProgressBar* GetBar() const { return m_pBar; }
  // The window the watchdog runs on: the main bar view, else the dialog.
  plat::Window* WatchWindow();

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  bool PreTranslateMessage(plat::MSG* msg) override;

 protected:
  bool OnInitDialog() override;

 private:
  void OnProgress(int value);
  void OnWatchdog();
  void StartWatch(unsigned ms);
  void StopWatch();
  void Paint();

  CAppObjects* m_pObjects;
  CAppModal* m_pModal;
  int m_nPercent = 0;
  plat::RECT m_upper{}, m_lower{};
  plat::Font m_font;
  plat::ProgressBar* m_pBar = nullptr;
  bool m_bEnding = false;
};
