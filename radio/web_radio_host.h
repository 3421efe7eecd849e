#pragma once
// What the web radio source asks of the program around it: the PC
// function, the main frame's status popup and message boxes, cue sounds,
// the main window's timers and one turn of the message pump. The program's
// host reaches them through the application; tests record them.
#include <memory>
#include <string>

#include "platform/ui/message.h"

class CAppObjects;
class CAppSounds;
class CAppWaiting;
class CPcFunctionApi;
class CStatusPopupApi;
class CUnitDocument;

class CWebRadioHost {
 public:
  virtual ~CWebRadioHost() = default;
  // The PC function of the document; null when there is none.
  virtual CPcFunctionApi* PcFunction() = 0;
  // The main frame's status popup; null when there is none.
  virtual CStatusPopupApi* StatusPopup() = 0;
  // A box with OK for a text of the string table.
  virtual void ShowMessage(int stringId) = 0;
  // The same with the reason below the text (the program's own words);
  // with string id 0 the reason alone.
  virtual void ShowFailure(int stringId, const std::string& reason) {
    if (stringId != 0) ShowMessage(stringId);
    (void)reason;
  }
  // The library effect sound setting.
  virtual bool EffectSoundOn() = 0;
  // Whether the desktop's language is French (the cue sounds' variants).
  virtual bool FrenchLanguage() = 0;
  // Plays a WAVE resource (stopping what plays); loop repeats it.
  virtual void PlayCue(int resource, bool loop) = 0;
  virtual void StopCue() = 0;
  virtual void SetTimer(unsigned id, unsigned ms) = 0;
  virtual void KillTimer(unsigned id) = 0;
  // Dispatches one pending window message, if any.
  virtual void PumpOneMessage() = 0;
  // The user asked the program to end.
  virtual bool ExitRequested() { return false; }
};

// The program's host: the document's PC function, the application's main
// frame (objects), effect sound setting (sounds) and message pump (waiting),
// none where a role is null; timers on `mainWindow`.
std::unique_ptr<CWebRadioHost> MakeAppWebRadioHost(CAppObjects* objects, CAppSounds* sounds, CAppWaiting* waiting,
                                                   CUnitDocument* document, plat::HWND mainWindow);
