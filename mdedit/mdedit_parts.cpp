#include "mdedit/mdedit_parts.h"

#include "app/part_registry.h"
#include "app/api/frames.h"
#include "app/quenday_app.h"
#include "mdedit/choice_dlg.h"
#include "mdedit/level_adjust_dlg.h"
#include "platform/ui/window.h"
#include "units/md_deck.h"

int CMdEditHost::RunChoiceDlg(int flags) {
  CQuendayApp* app = CQuendayApp::Get();
  // The edit dialog that asks holds the mouse while its edit runs: the
  // question gets it for its answer.
  plat::HWND held = plat::GetCapture();
  if (held != nullptr) plat::ReleaseCapture();
  CChoiceDlg dlg(app != nullptr ? app->GetMainWnd() : nullptr, flags);
  const int answer = dlg.DoModal();
  if (held != nullptr && plat::IsWindow(held)) plat::SetCapture(held);
  return answer;
}

CMdEditHost& MdEditHost() {
  static CMdEditHost host;
  return host;
}

void CMdEditHost::PrepareClipStore() {
  CQuendayApp* app = CQuendayApp::Get();
  if (app == nullptr) return;
  if (app->GetClipWindow() == nullptr) app->OpenClipWindow(1, -1, 0, 0, 0);
  if (CClipWinApi* clip = app->GetClipWindow()) clip->SaveClipDatabases();
}

void CMdEditHost::DeleteTrackClip(int sourceType, int discRecord, int track) {
  CQuendayApp* app = CQuendayApp::Get();
  if (CClipWinApi* clip = app != nullptr ? app->GetClipWindow() : nullptr) clip->DeleteTrackClip(sourceType, discRecord, track);
}

void RegisterMdEditParts(CPartRegistry& registry) {
  registry.RegisterDialog(DialogKind::kRecordingLevel, [](int functionCode, plat::Window* parent) {
    if (functionCode == editcode::kHdUnit) return CRecLevelAdjustDlg(parent).DoModal();
    return CLevelAdjustDlg(parent).DoModal();
  });
  // The MD decks as the core makes them, with the host set.
  for (SourceId id : {SourceId::kMdA, SourceId::kMdB}) {
    const CPartRegistry::ModelFactory* core = registry.FindModelFactory(id);
    if (core == nullptr) continue;
    registry.RegisterModel(id, [make = *core](const PartContext& c) {
      std::unique_ptr<CUnitComponent> model = make(c);
      if (auto* md = dynamic_cast<CMdDeck*>(model.get())) md->SetHost(&MdEditHost());
      return model;
    });
  }
}
