/*
 * Fills a list from a borrowed match source, lets the user pick a row, and keeps the outcome for
 * reading after the dialog ends. OnInitDialog builds the list, the button layout and m_focusIds,
 * which runs parallel to the rectangles given to m_focus, so one index finds both. Keys pass from
 * PreTranslateMessage to MoveFocus or ActOnFocus, and Choose or OnCancel stores the result before
 * EndDialog. The source is read again at each painting, so it must outlive the window.
 */
#include "cdinfo/cddb_select_dlg.h"

#include <algorithm>
#include <memory>

#include "app/small_dialog.h"
#include "app/power_off_dlg.h"
#include "app/api/app_host.h"
#include "cdinfo/cddb_messages.h"
#include "cdinfo/cddb_protocol.h"
#include "platform/ui/resources.h"

namespace {

constexpr plat::COLORREF kChoiceListFace = plat::RGB(102, 110, 176);
constexpr plat::COLORREF kChoiceListText = plat::RGB(254, 254, 254);
constexpr plat::COLORREF kMessageText = plat::RGB(201, 201, 201);
constexpr plat::COLORREF kMessageFace = plat::RGB(50, 67, 149);
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 27;

// The places given here do not last: OnInitDialog sizes the client area and moves the three
// buttons.
plat::DialogTemplate SelectTemplate() {
  plat::DialogTemplate t = ArialTemplate(219, 130, plat::WS_POPUP | plat::DS_CENTER | plat::DS_MODALFRAME);
  t.caption = "CDDB";
  const plat::DWORD push = plat::BS_OWNERDRAW | plat::WS_TABSTOP;
  t.controls = {
      {plat::ControlKind::Button, CCddbSelectDlg::kRegisterId, "Register", 7, 105, 50, 18, push},
      {plat::ControlKind::Button, plat::IDOK, "OK", 84, 105, 50, 18, push},
      {plat::ControlKind::Button, plat::IDCANCEL, "Cancel", 162, 105, 50, 18, push},
  };
  return t;
}

}  // namespace

CCddbSelectDlg::CCddbSelectDlg(CAppModal* modal, CAppFrames* frames, const CCddbMatchSource* source, int lookupMode)
    : CSkinnedDialog(frames, SelectTemplate(), nullptr), m_pModal(modal), m_pSource(source), m_nLookupMode(lookupMode) {
  SetFocusNavigator(&m_focus.Navigator());
  SetDragByBody(true);
}

CCddbSelectDlg::~CCddbSelectDlg() {
  // The window has to go while this object is still a CCddbSelectDlg: in the base destructor
  // WM_DESTROY would no longer reach the WindowProc below, which frees the fonts and the modal
  // slot.
  if (GetSafeHwnd()) DestroyWindow();
}

std::string CCddbSelectDlg::StateMessage(int matchState) {
  switch (matchState) {
    case cddbproto::kStateNone: return plat::LoadString(63395);
    case cddbproto::kStateNear: return plat::LoadString(63428);
    case cddbproto::kStateExact: return plat::LoadString(63391);
    default: return {};
  }
}

bool CCddbSelectDlg::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  FitClientArea(*this, kClientWidth, kClientHeight);
  plat::RECT client;
  if (m_pModal != nullptr) m_pModal->SetModalDialog(this);

  auto list = std::make_unique<plat::ListView>();
  list->Create(plat::WS_VISIBLE | plat::WS_TABSTOP, plat::RECT{18, 68, 18 + 302, 68 + 135}, GetSafeHwnd(), kListId);
  list->SetFont(GetFont(), false);
  list->SetColors(kChoiceListFace, kChoiceListFace, kChoiceListText);
  list->InsertColumn(0, "Album", 100);
  list->InsertColumn(1, "Artist", 98);
  list->InsertColumn(2, "Language", 98);
  const int count = m_pSource != nullptr ? m_pSource->GetMatchCount() : 0;
  // Matches count from 1 and rows from 0. Choose turns a row back into a match by adding 1, so the
  // rows must keep the source's order.
  for (int n = 1; n <= count; ++n) {
    const int row = list->InsertItem(m_pSource->GetMatchTitle(n));
    list->SetItemText(row, 1, m_pSource->GetMatchArtist(n));
    list->SetItemText(row, 2, m_pSource->GetMatchLanguage(n));
  }
  m_pList = list.get();
  Adopt(std::move(list));

  plat::GetClientRect(GetSafeHwnd(), &client);
  // In a client area of 338 by 259 the buttons stand at y = 217, below the list's end at 203, with
  // left edges at 25, 116 and 252.
  const int y = client.bottom - 42;
  auto place = [&](plat::UINT id, int x, bool shown) {
    plat::HWND h = GetDlgItem(id);
    plat::MoveWindow(h, x, y, kButtonWidth, kButtonHeight);
    plat::ShowWindow(h, shown ? plat::SW_SHOW : plat::SW_HIDE);
    plat::EnableWindow(h, shown);
  };
  const bool matches = count > 0;
  place(kRegisterId, client.right - 313, m_nLookupMode != 1);
  place(plat::IDOK, client.right - 222, matches);
  place(plat::IDCANCEL, client.right - 86, true);

  m_font = plat::Font::Create(16, plat::FW_NORMAL, "Arial");
  m_smallFont = plat::Font::Create(12, plat::FW_NORMAL, "Arial");
  if (count > 0) m_pList->SelectItem(0);

  m_focusIds.clear();
  // This is the Tab order, and its conditions must be those of the place calls above, or the frame
  // would stop on a hidden button.
  m_focusIds.push_back(kListId);
  if (m_nLookupMode != 1) m_focusIds.push_back(kRegisterId);
  if (matches) m_focusIds.push_back(plat::IDOK);
  m_focusIds.push_back(plat::IDCANCEL);
  std::vector<plat::RECT> items;
  for (plat::UINT id : m_focusIds) {
    plat::RECT rc = FocusRectOf(*this, id);
    if (id == kListId) rc = plat::RECT{rc.left - 1, rc.top - 1, rc.right - 1, rc.bottom - 1};
    items.push_back(rc);
  }
  // The last item is Cancel whatever was left out: index 3 with all four items, index 1 with just
  // the list and Cancel.
  m_focus.Set(this, items, static_cast<int>(items.size()) - 1);
  FocusChanged();
  return false;
}

// Register has a second pair of pictures for a disc without matches. Another id returns false and
// leaves *up and *down untouched.
bool CCddbSelectDlg::ButtonPictures(plat::UINT id, int* up, int* down) const {
  const bool matches = m_pSource != nullptr && m_pSource->GetMatchCount() > 0;
  switch (id) {
    case kRegisterId:
      *up = matches ? 2322 : 2326;
      *down = matches ? 2327 : 2328;
      return true;
    case plat::IDOK:
      *up = 2295;
      *down = 2296;
      return true;
    case plat::IDCANCEL:
      *up = 435;
      *down = 436;
      return true;
    default:
      return false;
  }
}

void CCddbSelectDlg::PaintBackground(plat::Dc& dc) {
  CSkinnedDialog::PaintBackground(dc);
  DrawTitlePicture(dc, kTitleBitmap);
  const std::string text = StateMessage(m_pSource != nullptr ? m_pSource->GetMatchState() : 0);
  if (!text.empty()) {
    // One line stands at (18, 48); a longer message keeps its last line
    // there and, when a line is wider than the list, takes a smaller font.
    plat::Font old = dc.SelectFont(m_font);
    std::vector<std::string> lines;
    for (size_t from = 0;;) {
      const size_t nl = text.find('\n', from);
      lines.push_back(text.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
      if (nl == std::string::npos) break;
      from = nl + 1;
    }
    int widest = 0;
    for (const std::string& line : lines) widest = std::max<int>(widest, dc.GetTextExtent(line).cx);
    // The widths were measured in m_font; beyond 338 - 36 = 302 pixels the whole message changes
    // font. The line height is taken after that, since it must fit the font in use.
    if (widest > kClientWidth - 2 * 18) dc.SelectFont(m_smallFont);
    dc.SetTextColor(kMessageText);
    dc.SetBkColor(kMessageFace);
    dc.SetBkMode(plat::OPAQUE);
    const int lineHeight = dc.GetTextExtent("Ag").cy;
    int y = 48 - lineHeight * (static_cast<int>(lines.size()) - 1);
    for (const std::string& line : lines) {
      dc.TextOut(18, y, line);
      y += lineHeight;
    }
    dc.SelectFont(old);
  }
  m_focus.Navigator().DrawFocus(dc);
}

// OK and Register both end with IDOK, and the register flag tells them apart. Row 0 gives entry 1;
// no selected row gives 0, also when registering. The results are set before EndDialog so that
// they are there once the dialog has ended.
void CCddbSelectDlg::Choose(bool registering) {
  const int row = m_pList != nullptr ? m_pList->GetSelectedItem() : -1;
  m_nChosen = row >= 0 ? row + 1 : 0;
  m_nRegister = registering ? 1 : 0;
  EndDialog(plat::IDOK);
}

void CCddbSelectDlg::OnOK() {
  if (!plat::IsWindowVisible(GetDlgItem(plat::IDOK))) return;  // no matches: nothing to take
  Choose(false);
}

void CCddbSelectDlg::OnCancel() {
  // Clears both, so a row still selected in the list is not taken for a choice.
  m_nChosen = 0;
  m_nRegister = 0;
  EndDialog(plat::IDCANCEL);
}

bool CCddbSelectDlg::OnCommand(plat::WPARAM wParam, plat::LPARAM /*lParam*/) {
  if (plat::LOWORD(wParam) == kRegisterId && plat::HIWORD(wParam) == plat::BN_CLICKED) {
    Choose(true);
    return true;
  }
  return false;
}

void CCddbSelectDlg::ActOnFocus() {
  const int i = m_focus.Current();
  if (i < 0 || i >= static_cast<int>(m_focusIds.size())) return;
  switch (m_focusIds[static_cast<size_t>(i)]) {
    case plat::IDCANCEL: OnCancel(); break;
    // OK is in m_focusIds only with matches, so the visibility test of OnOK is not needed here.
    case plat::IDOK: Choose(false); break;
    case kRegisterId: Choose(true); break;
    default: break;  // the list: nothing
  }
}

void CCddbSelectDlg::MoveFocus(bool backwards) {
  m_focus.Move(backwards);
  FocusChanged();
}

// Brings the keyboard focus in line with the frame: to the list when that is framed, otherwise to
// the dialog window. The list is sent WM_KILLFOCUS directly, so it gets one even at the start,
// when it has not held the focus. The repaint is needed because PaintBackground draws the frame.
void CCddbSelectDlg::FocusChanged() {
  const int i = m_focus.Current();
  const bool onList = i >= 0 && i < static_cast<int>(m_focusIds.size()) && m_focusIds[static_cast<size_t>(i)] == kListId;
  if (m_pList != nullptr) {
    if (onList) plat::SetFocus(m_pList->GetSafeHwnd());
    else plat::SendMessage(m_pList->GetSafeHwnd(), plat::WM_KILLFOCUS, 0, 0);
  }
  if (!onList) plat::SetFocus(GetSafeHwnd());
  plat::InvalidateRect(GetSafeHwnd(), nullptr, true);
}

// Takes its keys before the base class sees them. Enter and Space are used up even on the list,
// where they do nothing, and so are Up and Down while another item is framed.
bool CCddbSelectDlg::PreTranslateMessage(plat::MSG* msg) {
  if (msg->message == plat::WM_KEYDOWN) {
    const int vk = static_cast<int>(msg->wParam);
    const int i = m_focus.Current();
    const bool onList = i >= 0 && i < static_cast<int>(m_focusIds.size()) && m_focusIds[static_cast<size_t>(i)] == kListId;
    switch (vk) {
      case plat::VK_TAB:
        MoveFocus(plat::IsKeyDown(plat::VK_SHIFT));
        return true;
      case plat::VK_RETURN:
      case plat::VK_SPACE:
        ActOnFocus();
        return true;
      case plat::VK_UP:
      case plat::VK_DOWN:
        if (onList && m_pList != nullptr) plat::SendMessage(m_pList->GetSafeHwnd(), plat::WM_KEYDOWN, msg->wParam, 0);
        return true;
      default:
        break;
    }
  }
  return CSkinnedDialog::PreTranslateMessage(msg);
}

plat::LRESULT CCddbSelectDlg::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (msg) {
    case cddbmsg::kCancel:
      OnCancel();
      return 0;
    case plat::WM_PAINT: {
      plat::PaintDc dc(this);
      PaintBackground(dc);
      return 0;
    }
    case plat::WM_DESTROY: {
      m_font.DeleteObject();
      m_smallFont.DeleteObject();
      // Another dialog may hold the slot by now, so it is cleared only if it still names this one.
      if (m_pModal != nullptr && m_pModal->ModalDialog() == this) ClearModalDialogOnDestroy(m_pModal);
      break;
    }
    default:
      break;
  }
  return CSkinnedDialog::WindowProc(msg, wParam, lParam);
}
