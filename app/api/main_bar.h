#pragma once
// The main bar as the other windows see it: the keys and sounds they hand
// on to it. The main bar (mainbar/) is the application's main view
// (CQuendayApp::m_pMainView); a window finds it with MainBarOf.
//
// User-interface thread only.
#include "platform/ui/window.h"

class CMainBarApi {
 public:
  virtual ~CMainBarApi() = default;
  // The Exit command: the program ends (after its questions).
  virtual void OnExit() = 0;
  // The help key (F1) of any of the program's windows.
  virtual void OnHelpKey() = 0;
  // The next pattern of the effect sounds.
  virtual void CycleEffectSoundPattern() = 0;
  // The looped key sound follows the source's state.
  virtual void UpdateLoopSound() = 0;
  // A looped key sound was started for the source's search or pause: from
  // now on UpdateLoopSound ends it once the source leaves that state.
  virtual void StartLoopMode() = 0;
};

// The main bar behind a window, or null when it is not one.
inline CMainBarApi* MainBarOf(plat::Window* window) { return dynamic_cast<CMainBarApi*>(window); }
