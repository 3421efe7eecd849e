#pragma once
// The two notices of the connection that end or hold start-up.
//
// CAppBusyDlg (dialog 121, no caption): "Tavrel cannot start up while S.F
// Edit is active" with the button "Quitting" (IDOK); whatever closes it
// ends start-up.
//
// CRecordingBusyDlg (dialog 119, "Recording in progress"): "When the program
// starts, recording stops. \nContinue recording?" with "Continue recording"
// (IDOK) and "Start program" (IDCANCEL). The hard-disk unit asks the same
// question for its own recording.
#include "platform/ui/dialog.h"

class CAppBusyDlg : public plat::Dialog {
 public:
  static constexpr int kDialogId = 121;
  static constexpr const char* kText = "Tavrel cannot start up while S.F Edit is active";
  static constexpr const char* kButton = "Quitting";
  explicit CAppBusyDlg(plat::Window* parent = nullptr);
};

class CRecordingBusyDlg : public plat::Dialog {
 public:
  static constexpr int kDialogId = 119;
  static constexpr const char* kCaption = "Recording in progress";
  static constexpr const char* kText = "When the program starts, recording stops. \nContinue recording?";
  static constexpr const char* kContinue = "Continue recording";
  static constexpr const char* kStart = "Start program";
  explicit CRecordingBusyDlg(plat::Window* parent = nullptr);
};
