// The hard-disk unit's parts: its model (presence bit 0x400, made last),
// the recording job of a stereo without the MD-A deck, and the recording
// panel's set-up dialogs (source type 1: the MD deck's fader, 13: the
// unit's recording options).
#include <filesystem>
#include <system_error>

#include "app/part_registry.h"
#include "discdb/file_io.h"
#include "hdunit/hd_deck.h"
#include "hdunit/hd_dialogs.h"
#include "hdunit/hd_rec_job.h"
#include "platform/core/paths.h"

namespace {
constexpr int kRecSetupMd = 1;
constexpr int kRecSetupHd = 13;
}  // namespace

void RegisterHdUnitParts(CPartRegistry& registry) {
  registry.RegisterModel(SourceId::kHdUnit, [](const PartContext& c) -> std::unique_ptr<CUnitComponent> {
    const std::string folder = plat::AppPath() + "HDDB";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return std::make_unique<CHdDeck>(hddeck::kAddress, c.link, c.document, c.mainWindow, c.mainUnit, c.recJob,
                                     CFileSystem::Native(), folder, c.host);
  });
  registry.ProvideKind<CAppRecJob>(CAppRecJob::kKindHd, [](const PartContext& c) -> std::unique_ptr<CAppRecJob> {
    return std::make_unique<CHdRecJob>(c.mainUnit);
  });
  registry.RegisterDialog(DialogKind::kRecSetup, [&registry](int sourceType, plat::Window* parent) {
    if (sourceType == kRecSetupMd) return CRecFaderDlg(registry.Host(), registry.Host(), parent).DoModal();
    if (sourceType == kRecSetupHd) return CRecOptionDlg(registry.Host(), registry.Host(), parent).DoModal();
    return -1;
  });
}
