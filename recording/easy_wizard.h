#pragma once
// CEasyWizard: the easy bar's step-by-step recording. It decides the steps
// from the connected system (easy_steps.h), shows one modeless step panel
// at a time, starts the recording through the recording job and keeps two
// input locks while the units change state: the view's timer 11 (the job
// starting or settling) and timer 12 (a pause the units ask for). While a
// lock or a busy flag holds, MayAct is false and the panels ignore the user.
//
// The view is the easy view's window: the wizard posts it WM_COMMAND 134
// (its own controls inactive) and 135 (active again) and 126 (a recording
// ended), sets timers 11 and 12 on it, and gets its hints through OnUpdate.
//
// User-interface thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/window.h"
#include "recording/easy_steps.h"
#include "units/source_type.h"

class CAppHost;
class CAppObjects;
class CAppSettings;
class CDiscDeck;
class CEasyStepPanel;
class CMdDeck;
class CQuendayDoc;
class CRecJob;
class CSystemUnit;
class CTuner;
class CUpdateHint;

class CEasyWizard {
 public:
  // Commands posted to the view.
  static constexpr plat::UINT kCmdRecordingEnded = 126;
  static constexpr plat::UINT kCmdBlockView = 134;
  static constexpr plat::UINT kCmdUnblockView = 135;
  // The view's timers that hold the input locks.
  static constexpr plat::UINT_PTR kTimerTimeout = 11;
  static constexpr plat::UINT_PTR kTimerPause = 12;
  static constexpr plat::UINT kStartLockMs = 50000;
  static constexpr plat::UINT kSettleLockMs = 30000;
  // Moves given to Go.
  static constexpr int kNext = 0;
  static constexpr int kBack = 1;
  static constexpr int kCancel = 2;
  static constexpr int kRecord = 3;
  static constexpr int kStop = 4;

  // host: the application (null: no document, no units).
  CEasyWizard(plat::Window* view, CAppHost* host);
  virtual ~CEasyWizard();
  CEasyWizard(const CEasyWizard&) = delete;
  CEasyWizard& operator=(const CEasyWizard&) = delete;

  void BuildSteps();
  void Start();
  void Go(int code);
  // A hint of the document, passed on by the view.
  void OnUpdate(const CUpdateHint& hint);

  bool MayAct() const { return m_bTimeoutDone && m_bPauseDone && !m_bUnitBusy && !m_bDeviceBusy; }
  void SetTimeoutDone(bool done) { m_bTimeoutDone = done; }
  void SetPauseDone(bool done) { m_bPauseDone = done; }

  void GetSource(FunctionSlot* type, int* disc, int* preset) const;
  void GetDestination(FunctionSlot* type, int* disc) const;
  void SetSource(FunctionSlot type) { m_nSourceType = type; }
  FunctionSlot GetSourceType() const { return m_nSourceType; }
  void ReadSourceDisc();
  void ReadDestDisc();
  void ReadPreset();
  void AbortTuner();
  void StartTuner();
  void ActivatePanel();
  void BlockView() const { Post(kCmdBlockView); }
  void UnblockView() const { Post(kCmdUnblockView); }
  void RedrawDiscPanel();

  // What the view and the tests see.
  const std::vector<int>& MainSteps() const { return m_main; }
  const std::vector<int>& TunerSteps() const { return m_tuner; }
  const std::vector<int>& StepsInUse() const { return m_nSourceType == slot::kTuner ? m_tuner : m_main; }
  int CurrentStep() const;
  int GetIndex() const { return m_nIndex; }
  CEasyStepPanel* GetPanel() const { return m_pPanel.get(); }
  // Destroys the current step's panel (the wizard stays until deleted).
  void ClosePanel() { DropPanel(); }
  FunctionSlot GetDestType() const { return m_nDestType; }
  bool IsStarted() const { return m_bStarted; }
  bool IsAborted() const { return m_bAborted; }
  plat::Window* GetView() const { return m_pView; }
  CAppHost* Host() const { return m_pHost; }

  // The units the steps work on, of the host's document (null when the
  // system has none, or without a host).
  static CQuendayDoc* Doc(CAppObjects* host);
  static CSystemUnit* MainUnit(CAppObjects* host);
  static CMdDeck* MdDeck(CAppObjects* host);
  static CTuner* Tuner(CAppObjects* host);
  static CRecJob* Job(CAppObjects* host);
  static FunctionSlot CurrentFunction(const CAppSettings* settings);
  // The tuner's band list (at most three; empty without a tuner).
  struct Band {
    int code = 0;
    std::string name;
  };
  static std::vector<Band> TunerBands(CAppObjects* host);
  static void SelectFunction(CAppObjects* host, FunctionSlot slot);

 private:
  void ShowStep();
  void Abort();
  void DropPanel();
  void StartDiscRecording();
  void StartTunerRecording();
  void StartPreparedRecording();
  void Post(plat::UINT command) const;
  void PostCursor() const;
  void SetViewTimer(plat::UINT_PTR id, plat::UINT ms) const;
  void KillViewTimer(plat::UINT_PTR id) const;
  // The deck's error by the shared rules (app/deck_error.h): none beside the
  // lost link's box.
  void ShowDeckError(CDiscDeck* deck, int code) const;
  std::unique_ptr<CEasyStepPanel> MakePanel(int code);

  std::vector<int> m_main;
  std::vector<int> m_tuner;
  std::unique_ptr<CEasyStepPanel> m_pPanel;
  int m_nIndex = 0;
  int m_nLastMove = -1;
  plat::Window* m_pView = nullptr;
  CAppHost* m_pHost = nullptr;
  bool m_bTimeoutDone = true;
  bool m_bPauseDone = true;
  bool m_bAborted = false;
  bool m_bStarted = false;
  bool m_bUnitBusy = false;
  bool m_bDeviceBusy = false;
  FunctionSlot m_nSourceType = slot::kCd;
  FunctionSlot m_nDestType = slot::kMd;
  int m_nSourceDisc = 1;
  int m_nDestDisc = 1;
  int m_nPreset = -1;
};
