/*
 * Passes the web radio deck's requests on to the application: its document, main window, sound
 * setting and message pump. The pointers are borrowed and must outlive the host; where one is
 * null, its requests give null or false or do nothing. The PC function and the popup are looked up
 * anew at each call.
 */
#include "radio/web_radio_host.h"

#include <cstdlib>
#include <string_view>

#include "app/api/app_host.h"
#include "app/api/frames.h"
#include "app/api/pc_sources.h"
#include "app/error_message.h"
#include "app/quenday_doc.h"
#include "platform/core/codepage.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "platform/ui/sound.h"
#include "platform/ui/window.h"
#include "units/unit_component.h"

namespace {

class CAppWebRadioHost : public CWebRadioHost {
 public:
  CAppWebRadioHost(CAppObjects* objects, CAppSounds* sounds, CAppWaiting* waiting, CUnitDocument* document,
                   plat::HWND mainWindow)
      : m_pObjects(objects), m_pSounds(sounds), m_pWaiting(waiting), m_pDocument(document), m_hMain(mainWindow) {}

  CPcFunctionApi* PcFunction() override {
    // A dynamic_cast of a null pointer gives null, so a missing document needs no test of its own.
    auto* doc = dynamic_cast<CQuendayDoc*>(m_pDocument);
    return doc != nullptr ? dynamic_cast<CPcFunctionApi*>(doc->GetPcFunction()) : nullptr;
  }
  CStatusPopupApi* StatusPopup() override {
    CAppObjects* app = m_pObjects;
    return app != nullptr ? dynamic_cast<CStatusPopupApi*>(app->GetMainWnd()) : nullptr;
  }
  void ShowMessage(int stringId) override { CStackMarker().ShowErrorMessage(stringId, plat::MB_OK); }
  void ShowFailure(int stringId, const std::string& reason) override {
    std::string text = stringId != 0 ? plat::ToUtf8(plat::LoadString(stringId)) : std::string();
    // The line break goes in only when there is a text above it; with id 0 the reason stands
    // alone.
    if (!reason.empty()) text += (text.empty() ? "" : "\n") + reason;
    CStackMarker().ShowErrorMessage(plat::Utf8{text}, plat::MB_OK);
  }
  bool EffectSoundOn() override {
    CAppSounds* app = m_pSounds;
    return app != nullptr && app->IsLibraryEffectSoundOn() != 0;
  }
  bool FrenchLanguage() override {
    // The first variable that is set and not empty decides, even against French: LC_ALL=en_US with
    // LANG=fr_FR gives false.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* value = std::getenv(name);
      if (value != nullptr && *value != '\0') return std::string_view(value).starts_with("fr");
    }
    return false;
  }
  void PlayCue(int resource, bool loop) override {
    // Played asynchronously, so that a looping cue can sound while the deck goes on connecting.
    plat::PlaySound(resource, plat::SND_RESOURCE | plat::SND_ASYNC | plat::SND_NODEFAULT | (loop ? plat::SND_LOOP : 0));
  }
  void StopCue() override { plat::PlaySound(0, plat::SND_PURGE); }
  void SetTimer(unsigned id, unsigned ms) override {
    if (m_hMain != nullptr) plat::SetTimer(m_hMain, id, ms);
  }
  void KillTimer(unsigned id) override {
    if (m_hMain != nullptr) plat::KillTimer(m_hMain, id);
  }
  void PumpOneMessage() override {
    if (CAppWaiting* app = m_pWaiting) app->PumpOneMessage();
  }
  bool ExitRequested() override { return m_pWaiting != nullptr && m_pWaiting->IsExitRequested(); }

 private:
  CAppObjects* m_pObjects;
  CAppSounds* m_pSounds;
  CAppWaiting* m_pWaiting;
  CUnitDocument* m_pDocument;
  plat::HWND m_hMain;
};

}  // namespace

std::unique_ptr<CWebRadioHost> MakeAppWebRadioHost(CAppObjects* objects, CAppSounds* sounds, CAppWaiting* waiting,
                                                   CUnitDocument* document, plat::HWND mainWindow) {
  return std::make_unique<CAppWebRadioHost>(objects, sounds, waiting, document, mainWindow);
}
