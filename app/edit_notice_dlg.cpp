#include "app/edit_notice_dlg.h"

#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "units/md_deck.h"

using namespace plat;

namespace {

DialogTemplate EditNoticeTemplate() {
  DialogTemplate t;
  t.cx = 270;
  t.cy = 67;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  t.caption = "Notes when editing disc names";
  t.fontFace = "Arial";
  t.fontPoints = 9;
  t.controls = {
      {ControlKind::Button, IDOK, "OK", 7, 46, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {ControlKind::Button, IDCANCEL, "Cancel", 213, 46, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
      {ControlKind::Button, CEditNoticeDlg::kIdDontShow,
       "Do not show this dialog box again until the next startup. ", 7, 33, 256, 10,
       BS_AUTOCHECKBOX | WS_TABSTOP},
      {ControlKind::Static, 0xFFFF,
       "If you make a mistake while editing disc names, it may not be possible to use the Group "
       "function. Start editing?",
       13, 7, 240, 21, SS_LEFT},
  };
  return t;
}

}  // namespace

CEditNoticeDlg::CEditNoticeDlg(CAppObjects* objects, Window* parent)
    : Dialog(EditNoticeTemplate(), parent), m_pObjects(objects) {}

CMdDeck* CEditNoticeDlg::NoticeDeck() const {
  CQuendayDoc* doc = DocumentOf(m_pObjects);
  return doc != nullptr ? doc->GetMdA() : nullptr;
}

bool CEditNoticeDlg::OnInitDialog() {
  const bool focusFirst = Dialog::OnInitDialog();
  CMdDeck* deck = NoticeDeck();
  CheckDlgButton(kIdDontShow, deck != nullptr && deck->IsEditNoticeOff() == 1 ? BST_CHECKED : BST_UNCHECKED);
  return focusFirst;
}

void CEditNoticeDlg::StoreChoice() {
  if (CMdDeck* deck = NoticeDeck()) deck->SetEditNoticeOff(IsDlgButtonChecked(kIdDontShow) == BST_CHECKED ? 1 : 0);
}

void CEditNoticeDlg::OnOK() {
  StoreChoice();
  EndDialog(IDOK);
}

void CEditNoticeDlg::OnCancel() {
  StoreChoice();
  EndDialog(IDCANCEL);
}
