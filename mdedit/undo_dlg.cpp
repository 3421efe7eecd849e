/*
 * Fixes the kind of the last edit at construction, builds the question from it for the paint code,
 * and on OK sends the undo to the target. The MD deck is asked first and the hard-disk unit only
 * when there is no deck, both when reading the kind and when undoing.
 */
#include "mdedit/undo_dlg.h"

#include "app/api/hd_unit.h"
#include "platform/ui/resources.h"
#include "units/md_deck.h"

using namespace plat;

namespace {

constexpr int kUndoTitle = 963;
constexpr int kUndoText = 63172;  // "Undo "
constexpr int kUndoW = 270, kUndoH = 141;

struct KindRow {
  int kind;
  const char* text;
};
constexpr KindRow kKinds[] = {
    {mdedit::kErase, "Erase  "},
    {mdedit::kMove, "Move  "},
    {mdedit::kDivide, "Divide  "},
    {mdedit::kCombine, "Combine  "},
    {mdedit::kTitle, "Name Edit "},
    {mdedit::kEraseAll, "ALL Erase  "},
    {mdedit::kPointErase, "A-B Erase  "},
    {mdedit::kGroupEdit, "Edit  "},
    {mdedit::kGroupRelease, "Group Release  "},
    {mdedit::kGroupReleaseAll, "Group ALL Release  "},
    {mdedit::kGroupCreate, "Group Create  "},
};

}  // namespace

const char* CEditFuncDlg::KindText(int kind) {
  for (const KindRow& r : kKinds)
    if (r.kind == kind) return r.text;
  // An unknown kind gives an empty string, not null, so GetQuestion can append the result
  // unchecked.
  return "";
}

CEditFuncDlg::CEditFuncDlg(CAppHost* host, int functionCode, Window* parent)
    : CMdEditDlg(host, Frame{kDialogId, kUndoW, kUndoH, kUndoTitle, CloseOnFunction::kNever, false}, functionCode,
                 parent) {
  if (CMdDeck* md = GetMdTarget()) m_nKind = md->Edits().GetLastEdit();
  else if (CHdUnitApi* hd = GetHdTarget()) m_nKind = hd->GetLastEdit();
}

CEditFuncDlg::~CEditFuncDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

std::string CEditFuncDlg::GetQuestion() const { return LoadString(kUndoText) + KindText(m_nKind) + "?"; }

void CEditFuncDlg::RegisterItems() {
  AddButtonItem(0, IDOK, 2);
  AddButtonItem(1, IDCANCEL, 2);
  SetCount(2);
  SetCurrent(0);
}

void CEditFuncDlg::OnOK() {
  // When the busy state cannot be entered, nothing is undone and the dialog stays open.
  if (!BeginBusy()) return;
  if (CMdDeck* md = GetMdTarget()) md->Edits().Undo();
  else if (CHdUnitApi* hd = GetHdTarget()) hd->UndoLastEdit();
  EndWaitAndCapture();
  EndBusy();
  EndDialog(IDOK);
}

void CEditFuncDlg::PaintFace(Dc& dc) {
  // A band 20 pixels high around the middle: 141 / 2 is 70, so it runs from 60 to 80.
  RECT rc{0, kUndoH / 2 - 10, kUndoW, kUndoH / 2 + 10};
  dc.SetBkMode(TRANSPARENT);
  dc.DrawText(GetQuestion(), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
