// The PC CD source's part: the document's PC CD model, its timers on the
// main window, its reports posted to the main window and its messages
// through the program's message boxes.
#include "app/api/cddb.h"
#include "app/error_message.h"
#include "app/part_registry.h"
#include "app/quenday_doc.h"
#include "pcaudio/pccd_deck.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/pcm_output.h"
#include "platform/ui/window.h"

namespace {

class CMainWindowHost : public CPccdHost {
 public:
  explicit CMainWindowHost(plat::HWND mainWindow) : m_hWnd(mainWindow) {}
  void StartTimer(unsigned id, unsigned ms) override {
    if (m_hWnd != nullptr) plat::SetTimer(m_hWnd, id, ms);
  }
  void StopTimer(unsigned id) override {
    if (m_hWnd != nullptr) plat::KillTimer(m_hWnd, id);
  }
  void PostReport(std::uint32_t code, std::uint32_t argument) override {
    plat::PostToWindow(m_hWnd, plat::WM_APP, code, static_cast<plat::LPARAM>(argument));
  }
  void ShowMessage(int stringId) override { CStackMarker().ShowErrorMessage(stringId, plat::MB_OK); }

 private:
  plat::HWND m_hWnd;
};

}  // namespace

void RegisterPcaudioParts(CPartRegistry& registry) {
  registry.RegisterModel(SourceId::kPcCd, [](const PartContext& c) -> std::unique_ptr<CUnitComponent> {
    auto deck = std::make_unique<CPccdDeck>(c.link, c.document, c.mainUnit, c.database,
                                            std::make_unique<CMainWindowHost>(c.mainWindow), plat::SoundCardSinks());
    if (auto* doc = dynamic_cast<CQuendayDoc*>(c.document)) deck->SetCddbService(doc->GetCddbManager());
    return deck;
  });
}
