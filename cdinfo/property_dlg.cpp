/*
 * Lets the user edit a record's artist, URL and genre and the six user genre names. OnInitDialog
 * fills the boxes from the record and the genre table; SwitchTab then keeps the tab strip, the
 * visible boxes and the focus items in step. The record is changed only by OnOK, whereas user
 * genre names reach the table as soon as their tab is left. OK and Cancel both end in Finish,
 * which frees the genre table, so a null m_pGenres marks a finished dialog. Recent genres are
 * saved later, in WM_DESTROY, whichever button was used.
 */
#include "cdinfo/property_dlg.h"

#include <cstring>

#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "cdinfo/cddb_small_dlgs.h"
#include "platform/core/codepage.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/ui/resources.h"

using namespace plat;

namespace {

// These limit what the boxes accept while typing; the room in the record's fields is enforced
// separately by CopyField.
constexpr int kArtistLimit = 100;
constexpr int kUrlLimit = 200;
// Top-left corners in the order of the user genre numbers: left to right, then down. The boxes are
// 125 wide, so the left column ends at 175, 10 pixels before the right one.
const std::array<POINT, CGenreTable::kUserGenres> kUserBoxAt = {
    POINT{50, 100}, POINT{185, 100}, POINT{50, 140}, POINT{185, 140}, POINT{50, 180}, POINT{185, 180}};


// The order of preference is the given folder, the host's program folder, then the platform's own
// AppPath(), so it also works without a host.
std::string FolderOrAppPath(const CAppHost* app, const std::string& folder) {
  if (!folder.empty()) return folder;
  return app != nullptr && !app->AppPath().empty() ? app->AppPath() : AppPath();
}

void NotifyMd(CAppHost* app, int open) {
  if (app != nullptr && app->Document() != nullptr) app->Document()->NotifyMdDialog(open);
}

// Copies a text into a fixed field, cut whole at a character boundary so
// that the terminator fits.
template <size_t N>
void CopyField(char (&field)[N], const std::string& text) {
  // Cutting to N - 1 bytes leaves at least one zero at the end, and the memset removes the rest of
  // a longer old text. In a 4-byte field "ABCDE" becomes "ABC" and a zero.
  const std::string cut = TruncateBytes(text, N - 1);
  std::memset(field, 0, N);
  std::memcpy(field, cut.data(), cut.size());
}

// A field filled to its last byte has no terminator; strnlen then stops at n instead of reading
// on.
std::string FieldText(const char* field, size_t n) { return std::string(field, strnlen(field, n)); }

}  // namespace

// The record is kept by pointer and written on OK, so it must outlive the dialog. It may be null:
// the boxes then start without its texts and OK stores only the user genres and the tab.
CPropertyDlg::CPropertyDlg(CAppHost* host, DiscRecord* record, Window* parent, int kind, const std::string& folder)
    : CSkinnedDialog(host, OkCancelTemplate(211, 159, 123, 155, 138), parent != nullptr ? parent->GetSafeHwnd() : nullptr),
      m_pHost(host),
      m_pRecord(record),
      m_nKind(kind),
      m_pGenres(std::make_unique<CGenreTable>(FolderOrAppPath(host, folder))) {
  SetFocusNavigator(&m_nav);
  SetDragByBody(true);  // a press on the body moves the dialog
}

// The window must go while this class's members still exist, because its WM_DESTROY handling reads
// the recent genres, the picker and the host.
CPropertyDlg::~CPropertyDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

bool CPropertyDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  NotifyMd(m_pHost, 1);
  m_font = Font::Create(12, FW_NORMAL, "Arial");
  FitClientArea(*this, kClientWidth, kClientHeight);
  PlaceOkCancel(*this);

  const RECT sizes[2] = {RECT{0, 0, 68, 18}, RECT{0, 0, 97, 18}};
  m_pTabs = std::make_unique<CTabStrip>(27, 63, sizes, 0, 0, 309, 177, 2);
  m_pTabs->SetTab(kTabSetting, 14, 3, "Setting");
  m_pTabs->SetTab(kTabOriginalGenre, 10, 3, "Original Genre");
  // Any stored value but 1 opens the Setting tab, so a stray profile entry cannot select a tab
  // that does not exist.
  const int stored = GetProfileInt(kSection, kTabValue, 0);
  m_nTab = stored == kTabOriginalGenre ? kTabOriginalGenre : kTabSetting;
  m_pTabs->SetCurrentTab(m_nTab);

  m_artist.CreateWithMode(RECT{78, 87, 318, 112}, GetSafeHwnd(), cdinfobox::kText, cdinfobox::kFace, 0, 1);
  m_artist.LimitText(kArtistLimit);
  m_url.CreateWithMode(RECT{78, 121, 318, 146}, GetSafeHwnd(), cdinfobox::kText, cdinfobox::kFace, 0, 1);
  m_url.LimitText(kUrlLimit);
  if (m_pRecord != nullptr) {
    m_artist.SetText(FieldText(m_pRecord->artist, sizeof m_pRecord->artist));
    m_url.SetText(FieldText(m_pRecord->url, sizeof m_pRecord->url));
  }
  m_picker.Create(RECT{45, 190, 318, 215}, GetSafeHwnd(), cdinfobox::kText, cdinfobox::kFace, 1);
  std::string name;
  if (m_pRecord != nullptr && m_pGenres->GetGenreName(m_pRecord->genre, name) == 0) m_picker.SetText(name);

  // Must run before FillGenreLists, which passes the recent genres on to the picker's menu.
  for (int i = 0; i < genre::kRecentSlots; ++i)
    m_recent[static_cast<size_t>(i)] = GetProfileString(kSection, "RECENT" + std::to_string(i), "");
  FillGenreLists();

  for (int i = 0; i < CGenreTable::kUserGenres; ++i) {
    CSkinComboBox& box = m_user[static_cast<size_t>(i)];
    const POINT at = kUserBoxAt[static_cast<size_t>(i)];
    box.CreateWithMode(RECT{at.x, at.y, at.x + 125, at.y + 25}, GetSafeHwnd(), cdinfobox::kText, cdinfobox::kFace, 0, 1);
    std::string user;
    if (m_pGenres->GetUserGenre(i, user) != -1) box.SetText(user);
  }

  // The dialog registered before is remembered so that WM_DESTROY can put it back; this lets modal
  // dialogs nest.
  if (CAppHost* app = m_pHost) {
    m_pPrevModal = app->ModalDialog();
    app->SetModalDialog(this);
  }
  m_nav.SetOwner(this);
  m_nav.Init(20);
  ShowPage();
  RegisterItems();
  return true;
}

bool CPropertyDlg::ButtonPictures(UINT id, int* up, int* down) const { return OkCancelPictures(id, up, down); }

// Sorts the table's names into the menu groups. Unnamed entries and names that GroupOf puts in no
// group (a negative result) do not appear in the groups. It runs once, at opening; later changes
// need only RebuildGenreMenu.
void CPropertyDlg::FillGenreLists() {
  for (auto& group : m_groups) group.clear();
  m_userList.clear();
  m_picker.Reset();
  const int n = m_pGenres->GetMaxId();
  for (int i = 0; i < n; ++i) {
    std::string name;
    m_pGenres->GetGenreNameByIndex(i, name);
    if (name.empty()) continue;
    const int g = genre::GroupOf(name);
    if (g >= 0) genre::InsertSorted(m_groups[static_cast<size_t>(g)], name);
  }
  RebuildGenreMenu();
}

// Collects only the user names anew and reuses m_groups as filled at opening, so it is enough
// after a change to the user names or the recent list.
void CPropertyDlg::RebuildGenreMenu() {
  m_userList.clear();
  for (int i = 0; i < CGenreTable::kUserGenres; ++i) {
    std::string name;
    m_pGenres->GetUserGenre(i, name);
    if (!name.empty()) genre::InsertSorted(m_userList, name);
  }
  m_picker.Reset();
  m_picker.BuildMenu(m_groups, m_userList, m_recent);
}

// Changes the list in memory and the menu only; the profile entries are written when the window is
// destroyed.
void CPropertyDlg::AddRecentGenre(const std::string& text) {
  genre::AddRecent(m_recent, text);
  RebuildGenreMenu();
}

// Hands over all six boxes, empty ones included. It needs m_pGenres, so it has to run before
// Finish.
void CPropertyDlg::WriteUserGenres() {
  for (int i = 0; i < CGenreTable::kUserGenres; ++i)
    m_pGenres->SetUserGenreName(i, m_user[static_cast<size_t>(i)].GetText());
}

RECT CPropertyDlg::TabRect(int tab) const {
  RECT rc{-1, -1, -1, -1};
  if (m_pTabs) m_pTabs->GetTabRect(tab, &rc);
  return rc;
}

void CPropertyDlg::SwitchTab(int tab) {
  if (!m_pTabs || tab < 0 || tab > kTabOriginalGenre) return;
  m_pTabs->SetCurrentTab(tab);
  // m_nTab must still hold the old tab here, which is why it is assigned only afterwards; ShowPage
  // and RegisterItems then read the new value.
  if (m_nTab == kTabOriginalGenre && tab == kTabSetting) {
    WriteUserGenres();
    RebuildGenreMenu();
  }
  m_nTab = tab;
  ShowPage();
  RegisterItems();
  m_nav.SetCurrent(0);
  InvalidateRect(GetSafeHwnd(), nullptr, true);
}

void CPropertyDlg::ShowPage() {
  const int setting = m_nTab == kTabSetting ? SW_SHOW : SW_HIDE;
  const int user = m_nTab == kTabSetting ? SW_HIDE : SW_SHOW;
  ShowWindow(m_artist.GetSafeHwnd(), setting);
  ShowWindow(m_url.GetSafeHwnd(), setting);
  ShowWindow(m_picker.GetSafeHwnd(), setting);
  for (auto& box : m_user) ShowWindow(box.GetSafeHwnd(), user);
}

// The item order is a contract: the tab is item 0, then come the page's boxes, then OK and Cancel
// last. OkItem and CancelItem count back from the end: Setting has 1 + 3 + 2 = 6 items, so OK is 4
// and Cancel 5; Original Genre has 9, giving 7 and 8.
void CPropertyDlg::RegisterItems() {
  int n = 0;
  const auto add = [&](const RECT& rc, int kind, Window* control) {
    m_nav.SetItem(n, n, rc.left, rc.top, rc.right, rc.bottom, 0, smalldlg::kFrame, kind, control);
    ++n;
  };
  RECT tab = TabRect(m_nTab);
  // Stands in while the strip gives no rectangle. It repeats the strip's left edge 27, its top 63
  // less the tab height 18, and the tab widths from OnInitDialog, so those numbers must change
  // together.
  if (tab.left < 0) tab = RECT{27, 45, 27 + (m_nTab == 0 ? 68 : 97), 63};
  add(tab, FocusItem::kArea, nullptr);
  if (m_nTab == kTabSetting) {
    add(m_nav.GetChildRect(m_artist.GetSafeHwnd()), FocusItem::kComboBox, &m_artist);
    add(m_nav.GetChildRect(m_url.GetSafeHwnd()), FocusItem::kComboBox, &m_url);
    add(m_nav.GetChildRect(m_picker.GetSafeHwnd()), FocusItem::kComboBox, &m_picker);
  } else {
    for (auto& box : m_user) add(m_nav.GetChildRect(box.GetSafeHwnd()), FocusItem::kComboBox, &box);
  }
  add(m_nav.GetChildRect(GetDlgItem(IDOK)), FocusItem::kArea, nullptr);
  add(m_nav.GetChildRect(GetDlgItem(IDCANCEL)), FocusItem::kArea, nullptr);
  m_nav.SetCount(n);
  m_nav.SetCurrent(0);
}

void CPropertyDlg::DrawSettingTab(Dc& dc) {
  const Font old = dc.SelectFont(m_font);
  dc.SetTextColor(smalldlg::kLabelText);
  dc.SetBkColor(smalldlg::kLabelFace);
  dc.SetBkMode(OPAQUE);
  dc.TextOut(40, 93, "Artist");
  dc.TextOut(40, 122, "URL");
  dc.TextOut(40, 175, "Genre");
  dc.SelectFont(old);
  // A grey line with a white one directly below looks engraved and separates the genre from the
  // texts above. The old pen is selected back before the two local pens are destroyed.
  Pen grey = Pen::Create(PS_SOLID, 1, RGB(163, 163, 165));
  Pen white = Pen::Create(PS_SOLID, 1, RGB(255, 255, 255));
  const Pen before = dc.SelectPen(grey);
  dc.MoveTo(40, 158);
  dc.LineTo(318, 158);
  dc.SelectPen(white);
  dc.MoveTo(40, 159);
  dc.LineTo(318, 159);
  dc.SelectPen(before);
}

// Paints from back to front; the focus frame comes last so that nothing covers it.
void CPropertyDlg::PaintBackground(Dc& dc) {
  CSkinnedDialog::PaintBackground(dc);
  const int id = m_nKind == 1 ? kTitleKind1 : (m_nKind == 2 ? kTitleKind2 : kTitleOther);
  const Bitmap title = LoadBitmap(id);
  Dc src = Dc::CreateCompatible(&dc);
  src.SelectBitmap(title);
  dc.BitBlt(18, 14, title.Width(), title.Height(), &src, 0, 0, SRCCOPY);
  if (m_pTabs) m_pTabs->Draw(dc);
  if (m_nTab == kTabSetting) DrawSettingTab(dc);
  m_nav.DrawFocus(dc);
}

LRESULT CPropertyDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PaintDc dc(this);
    PaintBackground(dc);
    return 0;
  }
  // After OK or Cancel the genre table, the tab strip and the font are already gone, so this
  // branch uses only what Finish leaves alone.
  if (msg == WM_DESTROY) {
    for (int i = 0; i < genre::kRecentSlots; ++i) {
      const std::string& slot = m_recent[static_cast<size_t>(i)];
      // Empty slots are skipped, so they do not overwrite an entry already in the profile.
      if (!slot.empty()) WriteProfileString(kSection, "RECENT" + std::to_string(i), slot);
    }
    // The previous dialog is restored only if this one is still the registered one; otherwise a
    // later registration would be lost.
    if (CAppHost* app = m_pHost; app != nullptr && app->ModalDialog() == this)
      app->SetModalDialog(m_pPrevModal);
    m_picker.Reset();
    NotifyMd(m_pHost, 0);
  }
  return CSkinnedDialog::WindowProc(msg, wParam, lParam);
}

bool CPropertyDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A zero lParam tells a menu command from a control's notification. The name is then read from
  // the picker's text, not from the command.
  if (LOWORD(wParam) == CTextPickWnd::kFirstId && lParam == 0) {
    AddRecentGenre(m_picker.GetText());
    return true;
  }
  return CSkinnedDialog::OnCommand(wParam, lParam);
}

void CPropertyDlg::OnLButtonDown(UINT flags, POINT pt) {
  if (m_pTabs) {
    const int hit = m_pTabs->HitTest(pt.x, pt.y);
    if (hit >= 0 && hit != m_nTab) SwitchTab(hit);
  }
  CSkinnedDialog::OnLButtonDown(flags, pt);
}

// The resets come before EndDialog. From then on OnOK returns at once, SwitchTab does nothing and
// PreTranslateMessage leaves keys to the base class.
void CPropertyDlg::Finish(int code) {
  m_pTabs.reset();
  m_pGenres.reset();
  m_font.DeleteObject();
  EndDialog(code);
}

void CPropertyDlg::OnOK() {
  if (!m_pGenres) return;
  WriteProfileInt(kSection, kTabValue, m_nTab);
  if (m_pRecord != nullptr) {
    CopyField(m_pRecord->artist, m_artist.GetText());
    CopyField(m_pRecord->url, m_url.GetText());
    // Looked up before WriteUserGenres, so the picker's text is compared with the names the table
    // held when the menu was last built, not with names typed since.
    m_pRecord->genre = static_cast<std::uint8_t>(m_pGenres->FindGenreId(m_picker.GetText()) & 0xFF);
  }
  WriteUserGenres();
  Finish(IDOK);
}

void CPropertyDlg::OnCancel() { Finish(IDCANCEL); }

bool CPropertyDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN || !m_pGenres) return CSkinnedDialog::PreTranslateMessage(msg);
  // FrameKey sees each key first; the final 0 is the tab's item number from RegisterItems.
  if (FrameKey(*this, m_nav, static_cast<int>(msg->wParam), OkItem(), CancelItem(), 0)) return true;
  const int current = m_nav.GetCurrent();
  switch (static_cast<int>(msg->wParam)) {
    case VK_LEFT:
    case VK_RIGHT:
      if (current == 0) {
        SwitchTab((m_nTab + 1) % 2);  // two tabs: previous and next are the other one
        return true;
      }
      break;
    case VK_BACK:
    case VK_DELETE:
      // Either key empties the whole genre name instead of removing one character.
      if (m_picker.HasEditFocus()) {
        m_picker.SetText("");
        return true;
      }
      break;
    default:
      break;
  }
  return CSkinnedDialog::PreTranslateMessage(msg);
}
