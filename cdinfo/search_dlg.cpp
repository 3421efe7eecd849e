/*
 * Takes a keyword on up to three tabs (Internet, disc library, hard disk) and turns it into a
 * browser call or a request left in m_request. A Context tells which databases are open and what
 * the unit can do; TabsOf and MediaOf derive from it, at opening, the tabs and the media on offer.
 * Tab numbers are positions in m_tabs, so the code asks PageKind which page a tab shows. OK saves
 * the tab and runs that page's search: refused input shows a message and leaves the dialog open,
 * accepted input sets m_request and ends with IDOK.
 */
#include "cdinfo/search_dlg.h"

#include <cstdio>

#include "app/api/app_host.h"
#include "app/desktop_open.h"
#include "app/error_message.h"
#include "app/quenday_app.h"  // the web-address check
#include "app/quenday_doc.h"
#include "cdinfo/cddb_small_dlgs.h"
#include "discdb/disc_database.h"
#include "platform/core/codepage.h"
#include "platform/core/profile.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "units/system_unit.h"

using namespace plat;

namespace search {

// Takes a snapshot; databases opened or closed afterwards do not change it. Without a document the
// context keeps its default values, and a database that is missing counts the same as one that is
// closed.
Context Context::FromApp(const CAppObjects* objects) {
  Context c;
  const CQuendayDoc* doc = DocumentOf(objects);
  if (doc == nullptr) return c;
  const auto open = [doc](CQuendayDoc::DbKind kind) {
    const CDiscDatabase* db = doc->GetDatabase(kind);
    return db != nullptr && db->IsOpen();
  };
  c.registeredDiscs = doc->CountRegisteredDiscs();
  if (const CSystemUnit* unit = doc->GetMainUnit()) c.capabilities = unit->GetCapabilities();
  c.cdOpen = open(CQuendayDoc::kDbCd);
  c.md1Open = open(CQuendayDoc::kDbMdA);
  c.md2Open = open(CQuendayDoc::kDbMdB);
  c.fileOpen = open(CQuendayDoc::kDbAudioFiles);
  return c;
}

// Reduces the context to three media. In cdBits, 1 is the CD database and 2 the PC CD source; in
// mdBits, 1 and 2 are the two MD databases. The count is of media, not of databases: with both MD
// databases open mdBits is 3 but adds only 1. The audio-file database does not count on a unit
// with the kHd capability, even when it is open.
Media MediaOf(const Context& context) {
  Media m;
  m.cdBits = (context.cdOpen ? 1 : 0) | ((context.capabilities & caps::kPcCdSource) ? 2 : 0);
  m.mdBits = (context.md1Open ? 1 : 0) | (context.md2Open ? 2 : 0);
  m.file = context.fileOpen && (context.capabilities & caps::kHd) == 0;
  m.count = (m.cdBits != 0) + (m.mdBits != 0) + (m.file ? 1 : 0);
  return m;
}

// The position of a page depends on the context: with a hard disk but no registered discs, the
// hard-disk page is tab 1, not 2.
std::vector<PageKind> TabsOf(const Context& context) {
  std::vector<PageKind> tabs{kPageInternet};
  if (context.registeredDiscs > 0) tabs.push_back(kPageLibrary);
  if (context.capabilities & caps::kHd) tabs.push_back(kPageHardDisk);
  return tabs;
}

// One medium gives a list of just that entry. Otherwise the list has four entries, with absent
// media disabled instead of left out, so that the positions 1 to 4 keep the meaning MediaCode
// gives them.
std::vector<std::pair<std::string, bool>> MediaEntries(const Media& media) {
  if (media.count == 1) {
    const char* only = (media.cdBits & 2) ? "PC CD" : media.cdBits ? "CD" : media.mdBits ? "MD" : "FILE MEDIA";
    return {{only, true}};
  }
  return {{(media.cdBits & 2) ? "PC CD" : "CD", media.cdBits != 0},
          {"MD", media.mdBits != 0},
          {"FILE MEDIA", media.file},
          {"ALL", true}};
}

// Turns the position chosen in the media list into the request's code. With a single medium the
// position says nothing, so the code comes from the medium itself: with only MD open, choice 1
// becomes 2. A CD choice becomes 5 when the PC CD source is there; 4 (ALL) passes unchanged.
int MediaCode(const Media& media, int firstChoice) {
  int code = firstChoice;
  if (media.count == 1) code = media.cdBits ? 1 : media.mdBits ? 2 : 3;
  if (code == 1 && (media.cdBits & 2)) code = 5;
  return code;
}

// Appends the keyword to the prefix in URL form, byte by byte in the code page it came in: "a b&c"
// becomes "a+b%26c". Only the keyword is escaped; the prefix is used as it stands.
std::string BuildSearchUrl(const std::string& prefix, const std::string& keyword) {
  std::string url = prefix;
  char hex[8];
  const auto percent = [&](unsigned char b) {
    std::snprintf(hex, sizeof hex, "%%%02x", b);
    url += hex;
  };
  for (size_t i = 0; i < keyword.size(); ++i) {
    const auto b = static_cast<unsigned char>(keyword[i]);
    // The second byte of a double-byte character can look like an ASCII letter, so both are
    // escaped together: 0x83 0x41 gives "%83%41", not "%83A". A lead byte at the very end has no
    // partner and is escaped alone by the last branch.
    if (IsDBCSLeadByte(b) && i + 1 < keyword.size()) {
      percent(b);
      percent(static_cast<unsigned char>(keyword[++i]));
    } else if (b == ' ') {
      url += '+';
    } else if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
               b == '_' || b == '.' || b == '~') {
      url += static_cast<char>(b);
    } else {
      percent(b);
    }
  }
  return url;
}

}  // namespace search

namespace {

constexpr COLORREF kSearchLabelText = ColorRef(0x954332);
constexpr COLORREF kSearchLabelFace = ColorRef(0xD9D9D9);
constexpr COLORREF kPageFrame = ColorRef(0xD9D9D9);
constexpr COLORREF kButtonFrame = ColorRef(0xCCCCCC);


// A text beside a page's controls. The page is given as a kind, not a tab number, because tab
// numbers shift with the context.
struct Label {
  search::PageKind page;
  int x, y;
  const char* text;
};
constexpr Label kLabels[] = {
    {search::kPageInternet, 67, 110, "Keyword"}, {search::kPageLibrary, 67, 90, "Media"},
    {search::kPageLibrary, 178, 90, "Item"},     {search::kPageLibrary, 67, 140, "Keyword"},
    {search::kPageHardDisk, 67, 90, "Item"},     {search::kPageHardDisk, 67, 140, "Keyword"},
};

// Returns nothing, which lets the search methods refuse input with "return Message(...)".
void Message(int id) { CStackMarker().ShowErrorMessage(id, MB_OK); }

std::string Trim(const std::string& s) {
  const char* ws = " \t\r\n\f\v";
  const size_t b = s.find_first_not_of(ws);
  // A text of blanks only must leave here: substr throws when its start is npos.
  if (b == std::string::npos) return std::string();
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

}  // namespace

// A given context is copied; with null it is read from the application now, at construction, not
// when the dialog opens.
CSearchDlg::CSearchDlg(CAppObjects* objects, CAppModal* modal, CAppFrames* frames, Window* parent,
                       const search::Context* context)
    : CSkinnedDialog(frames, OkCancelTemplate(262, 140, 150, 200, 120), parent != nullptr ? parent->GetSafeHwnd() : nullptr),
      m_pObjects(objects),
      m_pModal(modal),
      m_context(context != nullptr ? *context : search::Context::FromApp(objects)) {
  SetFocusNavigator(&m_nav);
  SetDragByBody(true);  // a press on the body moves the dialog
}

// Destroys the window while this class's members still exist, since its WM_DESTROY handling uses
// them.
CSearchDlg::~CSearchDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

// A number outside the tabs gives kPageNone, which has no controls; OnInitDialog relies on this
// when it passes -1 as the old tab.
search::PageKind CSearchDlg::PageKind(int tab) const {
  return tab >= 0 && tab < GetTabCount() ? m_tabs[static_cast<size_t>(tab)] : search::kPageNone;
}

bool CSearchDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  if (CQuendayDoc* doc = DocumentOf(m_pObjects)) doc->NotifyMdDialog(1);
  m_font = Font::Create(13, FW_NORMAL, "Arial");
  FitClientArea(*this, kClientWidth, kClientHeight);
  PlaceOkCancel(*this);

  // Comes first because the strip's sizes, the check of the stored tab and CreatePages all depend
  // on it.
  m_tabs = search::TabsOf(m_context);
  std::vector<RECT> sizes;
  for (search::PageKind kind : m_tabs)
    sizes.push_back(RECT{0, 0, kind == search::kPageLibrary ? 125 : 100, 21});
  m_pTabs = std::make_unique<CTabStrip>(25, 75, sizes.data(), 0, 0, 400, 130, GetTabCount());
  const int stored = GetProfileInt(appsec::kConfiguration, kTabValue, 0);
  // The profile holds a position, and there may be fewer tabs now than when it was saved: a stored
  // 2 with only two tabs left falls back to 0.
  m_nTab = stored < 0 || stored >= GetTabCount() ? 0 : stored;
  m_pTabs->SetCurrentTab(m_nTab);

  CreatePages();
  ShowPage(-1, m_nTab);
  m_nav.SetOwner(this);
  m_nav.Init(10);
  RegisterItems();
  // Remembers the dialog registered before, so that WM_DESTROY can restore it when this one
  // closes.
  if (m_pModal != nullptr) {
    m_pPrevModal = m_pModal->ModalDialog();
    m_pModal->SetModalDialog(this);
  }
  return true;
}

bool CSearchDlg::ButtonPictures(UINT id, int* up, int* down) const { return OkCancelPictures(id, up, down); }

// Creates the controls of the present pages, all hidden; ShowPage then reveals those of the
// current tab. The Internet box needs no test because TabsOf lists that page in every case. The
// tab captions are indexed by page kind, so they stay right when a page is absent.
void CSearchDlg::CreatePages() {
  static constexpr const char* kLabelsOf[] = {"Internet Search", "Disc Library Search", "HardDisc Search"};
  for (int i = 0; i < GetTabCount(); ++i) m_pTabs->SetTab(i, 7, 5, kLabelsOf[PageKind(i)]);
  m_request.kind = SearchRequest::kNone;
  CSkinComboBox& web = KeywordBox(search::kPageInternet);
  web.CreateWithMode(RECT{67, 130, 387, 155}, GetSafeHwnd(), cdinfobox::kText, cdinfobox::kFace, 0, 1);
  web.LimitText(kKeywordLimit);
  ShowWindow(web.GetSafeHwnd(), SW_HIDE);
  for (search::PageKind kind : m_tabs) {
    if (kind == search::kPageLibrary) CreateLibraryPage();
    if (kind == search::kPageHardDisk) CreateHardDiskPage();
  }
}

void CSearchDlg::CreateLibraryPage() {
  m_available = search::MediaOf(m_context);
  // 4 is the position of ALL in the full list; with a single medium the list has one entry, so the
  // position is 1.
  int media = 4;
  if (m_available.count == 1) media = 1;
  if (m_available.Nothing()) Message(kMsgNothing);
  m_media.CreateWithMode(RECT{67, 110, 167, 138}, GetSafeHwnd(), cdinfobox::kText, cdinfobox::kFace, 1, 0);
  m_item.CreateWithMode(RECT{178, 110, 330, 138}, GetSafeHwnd(), cdinfobox::kText, cdinfobox::kFace, 1, 0);
  m_media.RecreateMenu();
  m_media.ResetState();
  const auto entries = search::MediaEntries(m_available);
  for (const auto& [text, enabled] : entries)
    m_media.AppendItem(text, static_cast<int>(CPopupMenuComboEx::kFirstGroupId), enabled);
  // With one medium the box names that medium (the list's only entry), not
  // "CD" for code 1: the box must not show a medium that cannot be searched.
  m_media.SetText(m_available.count == 1 ? entries[0].first
                                         : (media == 1 && (m_available.cdBits & 2)) ? "PC CD"
                                                                                     : search::kMediaNames[static_cast<size_t>(media - 1)]);
  // The text and the choice are set separately: the box shows the one, RunLibrarySearch reads the
  // other. They must agree, or the search would differ from what is shown.
  m_media.SetFirstChoice(media);
  m_item.RecreateMenu();
  m_item.ResetState();
  for (const char* name : search::kItemNames)
    m_item.AppendItem(name, static_cast<int>(CPopupMenuComboEx::kSecondGroupId), true);
  m_item.SetText("ALL");
  // The choice counts from 1, so 5 stands for the fifth name and its code is found at index 4 of
  // kItemCodes.
  m_item.SetSecondChoice(5);
  CSkinComboBox& key = KeywordBox(search::kPageLibrary);
  key.CreateWithMode(RECT{67, 160, 387, 185}, GetSafeHwnd(), cdinfobox::kText, cdinfobox::kFace, 0, 1);
  key.LimitText(kKeywordLimit);
  ShowWindow(m_media.GetSafeHwnd(), SW_HIDE);
  ShowWindow(m_item.GetSafeHwnd(), SW_HIDE);
  ShowWindow(key.GetSafeHwnd(), SW_HIDE);
}

// Like the library page but without a media box, since this page searches one medium only.
void CSearchDlg::CreateHardDiskPage() {
  m_hdItem.CreateWithMode(RECT{67, 110, 191, 138}, GetSafeHwnd(), cdinfobox::kText, cdinfobox::kFace, 1, 0);
  m_hdItem.RecreateMenu();
  m_hdItem.ResetState();
  for (const char* name : search::kHdItemNames)
    m_hdItem.AppendItem(name, static_cast<int>(CPopupMenuComboEx::kSecondGroupId), true);
  m_hdItem.SetText("ALL");
  m_hdItem.SetSecondChoice(5);
  CSkinComboBox& key = KeywordBox(search::kPageHardDisk);
  key.CreateWithMode(RECT{67, 160, 387, 185}, GetSafeHwnd(), cdinfobox::kText, cdinfobox::kFace, 0, 1);
  key.LimitText(kKeywordLimit);
  ShowWindow(m_hdItem.GetSafeHwnd(), SW_HIDE);
  ShowWindow(key.GetSafeHwnd(), SW_HIDE);
}

// The order of each list is also the order of the focus items, because RegisterItems numbers the
// controls as they come.
std::vector<Window*> CSearchDlg::PageControls(int tab) {
  switch (PageKind(tab)) {
    case search::kPageInternet:
      return {&KeywordBox(search::kPageInternet)};
    case search::kPageLibrary:
      return {&m_media, &m_item, &KeywordBox(search::kPageLibrary)};
    case search::kPageHardDisk:
      return {&m_hdItem, &KeywordBox(search::kPageHardDisk)};
    default:
      return {};
  }
}

void CSearchDlg::ShowPage(int oldTab, int newTab) {
  for (Window* w : PageControls(oldTab)) ShowWindow(w->GetSafeHwnd(), SW_HIDE);
  for (Window* w : PageControls(newTab)) ShowWindow(w->GetSafeHwnd(), SW_SHOW);
}

RECT CSearchDlg::TabRect(int tab) const {
  RECT rc{-1, -1, -1, -1};
  if (m_pTabs) m_pTabs->GetTabRect(tab, &rc);
  return rc;
}

// Numbers the page's boxes from 0, then OK, Cancel and last the tab. The numbers vary with the
// page, so they are kept in members: the library page has three boxes, giving 3, 4 and 5, while
// the Internet page has one, giving 1, 2 and 3.
void CSearchDlg::RegisterItems() {
  int n = 0;
  for (Window* w : PageControls(m_nTab)) {
    RECT rc;
    GetWindowRect(w->GetSafeHwnd(), &rc);
    POINT tl{rc.left, rc.top}, br{rc.right, rc.bottom};
    ScreenToClient(GetSafeHwnd(), &tl);
    ScreenToClient(GetSafeHwnd(), &br);
    // The frame lies outside the control: 3 pixels to the left, 4 above, 1 to the right and 2
    // below.
    m_nav.SetItem(n, n, tl.x - 3, tl.y - 4, br.x + 1, br.y + 2, 0, kPageFrame, FocusItem::kComboBox, w);
    ++n;
  }
  for (UINT id : {IDOK, IDCANCEL}) {
    const RECT rc = FocusRectOf(*this, id);
    (id == IDOK ? m_nOkItem : m_nCancelItem) = n;
    m_nav.SetItem(n, n, rc.left, rc.top, rc.right, rc.bottom, 0, kButtonFrame, FocusItem::kArea);
    ++n;
  }
  // While the strip gives no rectangle the tab gets no item; -1 tells WM_PAINT to register again
  // once the strip has been drawn.
  m_nTabItem = -1;
  RECT tab = TabRect(m_nTab);
  if (tab.left >= 0) {
    m_nTabItem = n;
    m_nav.SetItem(n, n, tab.left + 2, tab.top, tab.right + 2, tab.bottom, 0, kPageFrame, FocusItem::kArea);
    ++n;
  }
  m_nav.SetCount(n);
  // A page with fewer items could leave the focus past the end: item 5 of the library page does
  // not exist on the Internet page, so the focus goes to 0.
  if (m_nav.GetCurrent() >= n) m_nav.SetCurrent(0);
}

// ShowPage needs the old tab in m_nTab, so the member changes only after it. The first
// RegisterItems gives the repaint the new page's items, and UpdateWindow forces that repaint at
// once, before the second call.
void CSearchDlg::SelectTab(int tab) {
  if (tab == m_nTab || tab < 0 || tab >= GetTabCount()) return;
  m_pTabs->SetCurrentTab(tab);
  ShowPage(m_nTab, tab);
  m_nTab = tab;
  RegisterItems();
  InvalidateRect(GetSafeHwnd(), nullptr, true);
  UpdateWindow(GetSafeHwnd());
  RegisterItems();  // the tab's rectangle as drawn now
}

void CSearchDlg::DrawPageLabels(int tab, Dc& dc) {
  const Font old = dc.SelectFont(m_font);
  dc.SetTextColor(kSearchLabelText);
  dc.SetBkColor(kSearchLabelFace);
  dc.SetBkMode(OPAQUE);
  for (const Label& l : kLabels) {
    if (l.page != PageKind(tab)) continue;
    // Each label gets a box of 50 by 20 pixels and is centred vertically in it, so y is the top of
    // the box, not of the letters.
    RECT rc{l.x, l.y, l.x + 50, l.y + 20};
    dc.DrawText(l.text, &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  dc.SelectFont(old);
}

void CSearchDlg::PaintBackground(Dc& dc) {
  CSkinnedDialog::PaintBackground(dc);
  DrawTitlePicture(dc, kTitleBitmap);
  if (m_pTabs) m_pTabs->Draw(dc);
  DrawPageLabels(m_nTab, dc);
  // Drawn last so that the focus frame lies over the strip and the labels.
  m_nav.DrawFocus(dc);
}

LRESULT CSearchDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PaintDc dc(this);
    PaintBackground(dc);
    // Must follow the painting: only then can the strip know the tab's rectangle that was not
    // there at opening.
    if (m_nTabItem < 0 && TabRect(m_nTab).left >= 0) RegisterItems();
    return 0;
  }
  if (msg == WM_DESTROY) {
    // Restores the previous dialog only while this one is still registered, so a later
    // registration is kept.
    if (m_pModal != nullptr && m_pModal->ModalDialog() == this) m_pModal->SetModalDialog(m_pPrevModal);
    if (CQuendayDoc* doc = DocumentOf(m_pObjects)) doc->NotifyMdDialog(0);
    m_pTabs.reset();
    m_font.DeleteObject();
  }
  return CSkinnedDialog::WindowProc(msg, wParam, lParam);
}

// A press on a tab ends here and does not reach the base class. Pressing the current tab changes
// no page, as SelectTab returns at once, but still moves the focus to the first box.
void CSearchDlg::OnLButtonDown(UINT flags, POINT pt) {
  const int hit = m_pTabs ? m_pTabs->HitTest(pt.x, pt.y) : -1;
  if (hit >= 0) {
    SelectTab(hit);
    m_nav.SetCurrent(0);
    InvalidateRect(GetSafeHwnd(), nullptr, true);
    return;
  }
  CSkinnedDialog::OnLButtonDown(flags, pt);
}

// The tab is saved before the search runs, so it is remembered even if the input is refused.
void CSearchDlg::OnOK() {
  WriteProfileInt(appsec::kConfiguration, kTabValue, m_nTab);
  RunSearch(m_nTab);
}

void CSearchDlg::OnCancel() {
  WriteProfileInt(appsec::kConfiguration, kTabValue, m_nTab);
  EndDialog(IDCANCEL);
}

void CSearchDlg::RunSearch(int tab) {
  switch (PageKind(tab)) {
    case search::kPageInternet:
      RunWebSearch();
      break;
    case search::kPageLibrary:
      RunLibrarySearch();
      break;
    case search::kPageHardDisk:
      RunHardDiskSearch();
      break;
    default:
      break;
  }
}

void CSearchDlg::RunWebSearch() {
  const std::string keyword = Trim(KeywordBox(search::kPageInternet).GetText());
  if (keyword.empty()) {
    Message(kMsgKeyword);
    return;
  }
  // The engine number picks the profile entry that holds the prefix: 2 reads "URL2". A missing
  // entry gives an empty prefix.
  const int engine = GetProfileInt(appsec::kOption, "SearchEngine", 0);
  const std::string prefix = GetProfileString(appsec::kOption, "URL" + std::to_string(engine), "");
  const std::string url = search::BuildSearchUrl(prefix, keyword);
  // Only a web address goes to the browser.
  if (CQuendayApp::IsWebAddress(url)) desktop::OpenWebAddress(url);
  // The browser does the searching, so the request carries only its kind. It is set, and the
  // dialog ends with IDOK, whether or not an address was opened.
  m_request.kind = SearchRequest::kInternet;
  EndDialog(IDOK);
}

void CSearchDlg::RunLibrarySearch() {
  if (m_available.Nothing()) {
    Message(kMsgNothing);
    return;
  }
  const int media = search::MediaCode(m_available, m_media.GetFirstChoice());
  const int c = m_item.GetSecondChoice();
  // A choice outside 1 to 5 falls back to item code 5 instead of indexing past the table.
  const int item = c >= 1 && c <= 5 ? search::kItemCodes[static_cast<size_t>(c - 1)] : 5;
  // Taken as typed, not trimmed as on the Internet page, so spaces at either end belong to the
  // keyword.
  const std::string keyword = KeywordBox(search::kPageLibrary).GetText();
  if (media < 1 || media > 5) return Message(kMsgMedia);
  if (item < 1 || item > 5) return Message(kMsgItem);
  if (keyword.empty()) return Message(kMsgKeyword);
  // The request is assigned whole and only after all checks have passed, so a refused search
  // leaves the earlier one untouched.
  m_request = SearchRequest{SearchRequest::kLibrary, media, item, keyword, 0};
  EndDialog(IDOK);
}

// Works like RunLibrarySearch, but the medium is fixed and the valid item codes run from 3 to 7.
void CSearchDlg::RunHardDiskSearch() {
  const int c = m_hdItem.GetSecondChoice();
  const int item = c >= 1 && c <= 5 ? search::kHdItemCodes[static_cast<size_t>(c - 1)] : 5;
  const std::string keyword = KeywordBox(search::kPageHardDisk).GetText();
  if (item < 3 || item > 7) return Message(kMsgItem);
  if (keyword.empty()) return Message(kMsgKeyword);
  m_request = SearchRequest{SearchRequest::kHardDisk, search::kMediaHardDisk, item, keyword, 0};
  EndDialog(IDOK);
}

bool CSearchDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN) return CSkinnedDialog::PreTranslateMessage(msg);
  // FrameKey sees each key first and gets the item numbers that RegisterItems stored for the
  // current page.
  if (FrameKey(*this, m_nav, static_cast<int>(msg->wParam), m_nOkItem, m_nCancelItem, m_nTabItem)) return true;
  const int current = m_nav.GetCurrent();
  switch (static_cast<int>(msg->wParam)) {
    case VK_LEFT:
    case VK_RIGHT:
      if (current == m_nTabItem && m_nav.GetCount() > 0) {
        const int n = GetTabCount();
        // Wraps round at both ends. Adding n before subtracting keeps the left step from going
        // negative: with three tabs, left from tab 0 gives (0 + 3 - 1) % 3 = 2.
        SelectTab(msg->wParam == VK_LEFT ? (m_nTab + n - 1) % n : (m_nTab + 1) % n);
        // The new page may have another number of boxes, so SelectTab has renumbered the tab's
        // item; setting the focus again keeps it on the tab, and the next arrow key works too.
        m_nav.SetCurrent(m_nTabItem);
        InvalidateRect(GetSafeHwnd(), nullptr, true);
        return true;
      }
      break;
    default:
      break;
  }
  return CSkinnedDialog::PreTranslateMessage(msg);
}
