#include "mdedit/mdedit_parts.h"

#include <memory>
#include <vector>

#include "app/part_registry.h"
#include "app/api/app_host.h"
#include "app/api/frames.h"
#include "app/api/md_edit.h"
#include "mdedit/ab_erase_dlg.h"
#include "mdedit/choice_dlg.h"
#include "mdedit/combine_dlg.h"
#include "mdedit/divide_dlg.h"
#include "mdedit/edit_progress_dlg.h"
#include "mdedit/erase_dlg.h"
#include "mdedit/fade_dlg.h"
#include "mdedit/level_adjust_dlg.h"
#include "mdedit/level_shift_dlg.h"
#include "mdedit/move_track_dlg.h"
#include "mdedit/undo_dlg.h"
#include "panes/list_services.h"
#include "platform/ui/window.h"
#include "units/md_deck.h"

int CMdEditHost::RunChoiceDlg(int flags) {
  CAppObjects* app = m_pObjects;
  // The edit dialog that asks holds the mouse while its edit runs: the
  // question gets it for its answer.
  plat::HWND held = plat::GetCapture();
  if (held != nullptr) plat::ReleaseCapture();
  CChoiceDlg dlg(app, m_pFrames, app != nullptr ? app->GetMainWnd() : nullptr, flags);
  const int answer = dlg.DoModal();
  if (held != nullptr && plat::IsWindow(held)) plat::SetCapture(held);
  return answer;
}

namespace {

// A notice outlives any group edit's wait: should its end never be told,
// the popup still goes after this time.
constexpr unsigned kNoticeMostMs = 180000;
constexpr int kPopupStyleSmall = 0;

CStatusPopupApi* StatusPopup(CAppObjects* app) {
  return app != nullptr ? dynamic_cast<CStatusPopupApi*>(app->GetMainWnd()) : nullptr;
}

}  // namespace

void CMdEditHost::ShowNotice(const std::string& text) {
  if (CStatusPopupApi* popup = StatusPopup(m_pObjects))
    popup->ShowStatusPopupText(CStatusPopupApi::kShow, text, kNoticeMostMs, kPopupStyleSmall);
}

void CMdEditHost::HideNotice() {
  if (CStatusPopupApi* popup = StatusPopup(m_pObjects)) popup->ShowStatusPopupText(CStatusPopupApi::kHide, {}, 0, 0);
}

void CMdEditHost::PrepareClipStore() {
  CAppFrames* app = m_pFrames;
  if (app == nullptr) return;
  if (app->GetClipWindow() == nullptr) app->OpenClipWindow(slot::kMd, -1, 0, 0, 0);
  if (CClipWinApi* clip = app->GetClipWindow()) clip->SaveClipDatabases();
}

void CMdEditHost::DeleteTrackClip(FunctionSlot sourceType, int discRecord, int track) {
  CAppFrames* app = m_pFrames;
  if (CClipWinApi* clip = app != nullptr ? app->GetClipWindow() : nullptr) clip->DeleteTrackClip(sourceType, discRecord, track);
}

namespace {

// The edit dialogs as the function-button panels open them: modal, no
// parent, deleted when they close.
class CMdEditDialogs : public CMdEditDialogsApi {
 public:
  explicit CMdEditDialogs(CAppHost* host) : m_pHost(host) {}
  int RunEdit(int dialog, int code, int disc, int track) override {
    switch (dialog) {
      case kDivide: return CDivideDlg(m_pHost, code, nullptr).DoModal();
      case kCombine: return CCombineDlg(m_pHost, code, nullptr).DoModal();
      case kAbErase: return CABEraseDlg(m_pHost, code, nullptr).DoModal();
      case kFadeIn: return CFadeInDlg(m_pHost, code, nullptr).DoModal();
      case kFadeOut: return CFadeOutDlg(m_pHost, code, nullptr).DoModal();
      case kLevelShift: return CLevelShiftDlg(m_pHost, code, nullptr).DoModal();
      case kUndo: return CEditFuncDlg(m_pHost, code, nullptr).DoModal();
      case kMove: return CMoveTrackDlg(m_pHost, code, nullptr, disc, track).DoModal();
      default: return 0;
    }
  }
  int RunEditProgress(int) override { return CEditProgressDlg(m_pHost, m_pHost, m_pHost, nullptr).DoModal(); }
  int RunChoice(int flags) override { return CMdEditHost(m_pHost, m_pHost).RunChoiceDlg(flags); }
  int RunErase(int code, bool editMode, int number, bool eraseAll, const std::vector<int>* tracks) override {
    CEraseDlg dlg(m_pHost, code, nullptr, nullptr, editMode, number);
    dlg.SetEraseAll(eraseAll);
    if (tracks != nullptr) dlg.SetTrackList(*tracks);
    return dlg.DoModal();
  }

 private:
  CAppHost* m_pHost;
};

// The erase dialog as the source lists open it: over their selected albums
// or folders (ended by 0; none for the confirmation only), with the edit
// mode and the disc, folder or album number.
class CListEraseDialog : public CEraseDialogApi {
 public:
  explicit CListEraseDialog(CAppHost* host) : m_pHost(host) {}
  int Run(int code, const std::vector<int>& items, int editMode, int number) override {
    std::vector<int> list = items;
    if (!list.empty() && list.back() > 0) list.push_back(0);
    return CEraseDlg(m_pHost, code, nullptr, list.empty() ? nullptr : list.data(), editMode != 0, number).DoModal();
  }

 private:
  CAppHost* m_pHost;
};

}  // namespace

void RegisterMdEditParts(CPartRegistry& registry) {
  registry.RegisterDialog(DialogKind::kRecordingLevel, [&registry](int functionCode, plat::Window* parent) {
    if (functionCode == editcode::kHdUnit) return CRecLevelAdjustDlg(registry.Host(), parent).DoModal();
    return CLevelAdjustDlg(registry.Host(), parent).DoModal();
  });
  registry.Provide<CMdEditDialogsApi>(
      [&registry](const PartContext&) { return std::make_unique<CMdEditDialogs>(registry.Host()); });
  registry.Provide<CEraseDialogApi>(
      [&registry](const PartContext&) { return std::make_unique<CListEraseDialog>(registry.Host()); });
  // The MD decks as the core makes them, with the host set: one host of the
  // registry's application, which lives as long as the factories.
  auto deckHost = std::make_shared<CMdEditHost>(registry.Host(), registry.Host());
  for (SourceId id : {SourceId::kMdA, SourceId::kMdB}) {
    const CPartRegistry::ModelFactory* core = registry.FindModelFactory(id);
    if (core == nullptr) continue;
    registry.RegisterModel(id, [make = *core, deckHost](const PartContext& c) {
      std::unique_ptr<CUnitComponent> model = make(c);
      if (auto* md = dynamic_cast<CMdDeck*>(model.get())) md->SetHost(deckHost.get());
      return model;
    });
  }
}
