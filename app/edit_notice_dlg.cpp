/*
 * Asks before disc names are edited and remembers whether to ask again. The check box is filled
 * from the MD-A deck's flag when the dialog opens and written back by both buttons, so cancelling
 * keeps the choice too. The deck is looked up anew each time; without one the box starts unchecked
 * and nothing is stored.
 */
#include "app/edit_notice_dlg.h"

#include <algorithm>

#include "app/small_dialog.h"
#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "units/md_deck.h"

using namespace plat;

namespace {

DialogTemplate EditNoticeTemplate() {
  DialogTemplate t = ArialTemplate(270, 67, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
  t.caption = "Notes when editing disc names";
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
    : Dialog(EditNoticeTemplate(), parent), m_pObjects(objects), m_pParent(parent) {}

void CEditNoticeDlg::PlaceOverOwner() {
  // The window whose title is edited (the top-level window of the parent).
  HWND owner = m_pParent != nullptr ? GetTopLevel(m_pParent) : nullptr;
  RECT area = GetWorkArea();
  // The work area stands in when the owner is missing, hidden or minimized, which centres the
  // dialog on the screen.
  RECT over = area;
  if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &over);
  RECT mine;
  GetWindowRect(this, &mine);
  const int w = mine.Width(), h = mine.Height();
  int x = over.left + (over.Width() - w) / 2;
  int y = over.top + (over.Height() - h) / 2;
  // Whole on the screen, also for a window near an edge.
  if (!IsRectEmpty(area)) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. In an area from 0 to 1024, a width of 400 limits x to 0 to 624; a width of 1100
    // would give -76, so x becomes 0 and the left edge stays visible.
    x = std::clamp(x, area.left, std::max(area.left, area.right - w));
    y = std::clamp(y, area.top, std::max(area.top, area.bottom - h));
  }
  SetWindowPos(this, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CMdDeck* CEditNoticeDlg::NoticeDeck() const {
  CQuendayDoc* doc = DocumentOf(m_pObjects);
  return doc != nullptr ? doc->GetMdA() : nullptr;
}

bool CEditNoticeDlg::OnInitDialog() {
  const bool focusFirst = Dialog::OnInitDialog();
  PlaceOverOwner();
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
