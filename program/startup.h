#pragma once
// The program's application object: start-up, yielding the stereo to
// another device program and taking it back, the idle-time exit and the
// end of the program. The core of the application (settings, connection,
// sounds) is CQuendayApp; this adds the steps that need the main frame.
//
// User-interface thread only.
#include <memory>

#include "app/quenday_app.h"

class CMainFrame;
class CAppWatcher;

class CQuendayMain : public CQuendayApp {
 public:
  CQuendayMain();
  ~CQuendayMain() override;

  // The start-up sequence: 1 the program runs, 0 it must end at once
  // (ExitInstance then runs).
  int InitInstance();
  // The end of the program; returns the exit code.
  int ExitInstance();
  // Idle time of the main loop: closes the main window once an exit was
  // requested. Returns whether it wants to be called again.
  bool OnIdle(long count);

  // Gives the stereo up: reason 1 the MD deck's PC-connection mode, 0
  // another device program was started.
  void YieldDevice(int reason);
  // Takes the stereo back from the tray: 1 the program runs again.
  int Restart();

  bool IsTrayIconInPlace() const override;
  CMainFrame* GetFrame() const { return m_pFrame; }
  // The main window is being destroyed: the frame deletes itself.
  void OnFrameDestroyed();
  CAppWatcher* GetWatcher() const override { return m_pWatcher.get(); }
  int SubWindowToReopen() const override;

 protected:
  // The main bar's sheets and fonts, ready before the bar is built.
  void PrepareDuringPause() override;

 private:
  // The main unit goes back to its tuner where connecting moved it off it
  // to read the units; false when no main unit answers (the user is told).
  bool ReturnToTuner();
  // Connects to the stereo and reads the USB adapter's value; a link on
  // which no unit answered is dropped (the program goes on without
  // equipment). The connection's failure, else 0.
  int TakeStereo();
  // Every unit's reports from now on, and the names of the inputs.
  void ArmReports();
  // The link hands the units' reports on as they come (event mode).
  void StartEventMode();
  void ReadInputAssignments();

  CMainFrame* m_pFrame = nullptr;  // owns itself once its window exists
  std::unique_ptr<CQuendayDoc> m_pDocument;
  std::unique_ptr<CAppWatcher> m_pWatcher;
};
