#pragma once
// The two small dialogs of the preset synchronisation.
//
// CFreqMismatchDlg asks about one preset whose frequency differs between
// the PC and the tuner: "All PC data" (answer 0), "Yes" (1), "No" (2), "All
// main unit data" (3); closed without a button the answer is -1.
//
// CPresetProgressDlg is the modeless progress window of the tuner's preset
// writes (the upload, the synchronisation and the area call): a text and a
// progress bar, the bar at 0 with a step of 1 when it opens.
//
// User-interface thread only.
#include <memory>
#include <string>

#include "platform/ui/dialog.h"
#include "platform/ui/progress_bar.h"
#include "units/preset_progress.h"

class CFreqMismatchDlg : public plat::Dialog {
 public:
  static constexpr int kDialogId = 101;
  static constexpr plat::UINT kAllPcId = 1;
  static constexpr plat::UINT kYesId = 1001;
  static constexpr plat::UINT kNoId = 1002;
  static constexpr plat::UINT kAllUnitId = 1003;
  static constexpr plat::UINT kMessageId = 1004;

  explicit CFreqMismatchDlg(plat::HWND parent = nullptr);

  std::string m_strMessage;
  int m_nAnswer = -1;

 protected:
  bool OnInitDialog() override;
  // "All PC data" is the default button (IDOK).
  void OnOK() override;
  bool OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;
};

class CPresetProgressDlg : public plat::Dialog {
 public:
  explicit CPresetProgressDlg(plat::HWND parent = nullptr);
  ~CPresetProgressDlg() override;

  // Creates the modeless window.
  bool Create(plat::HWND parent = nullptr);
  void SetRange(int low, int high);
  void StepIt();
  void SetText(const std::string& text);
  plat::ProgressBar* Bar() const { return m_pBar; }

 protected:
  bool OnInitDialog() override;

 private:
  plat::ProgressBar* m_pBar = nullptr;
};

// The progress display the tuner model and the synchronisation drive,
// shown as the progress window.
class CPresetProgressWindow : public CPresetProgress {
 public:
  void Begin(const std::string& text, int low, int high) override;
  void SetText(const std::string& text) override;
  void StepIt() override;
  void End() override;
  CPresetProgressDlg* Dialog() const { return m_dlg.get(); }

 private:
  std::unique_ptr<CPresetProgressDlg> m_dlg;
};
