/*
 * Runs a search, shows its hits in a list and turns mouse and key input on that list into actions.
 * OpenResults or ShowResults clamps the request, Fill gathers the sources and searches, and
 * Populate hands the rows to the list, which reads its cells back through ItemText. The list
 * reports clicks and keys to its owner, where ActOn is the common end: it selects the row, then
 * calls the hard-disk search or broadcasts a hint to the document. Cancelling hides the window for
 * a later ShowResults, while Close stores the layout and ends in PostNcDestroy, which deletes the
 * object. Sort directions and the remembered focus row are static, so they outlive a window.
 */
#include "cdinfo/db_result_dlg.h"

#include <algorithm>

#include "app/small_dialog.h"
#include "app/api/app_host.h"
#include "app/api/hd_unit.h"
#include "app/part_registry.h"
#include "app/quenday_doc.h"
#include "platform/core/profile.h"
#include "platform/ui/resources.h"
#include "skin/skin_button.h"
#include "units/system_unit.h"
#include "units/disc_deck.h"
#include "units/update_hint.h"

using namespace plat;

// Holds the direction the next click on each heading will use, 1 or 2, not the one last applied.
std::array<int, dbresult::kColumns> CDbResultDlg::s_direction = {1, 1, 1, 1, 1};
// The row selected when the window lost activation with the focus on the list, or -1. WM_ACTIVATE
// writes it on the way out and reads it on the way in.
int CDbResultDlg::s_focusRow = -1;
int CDbResultDlg::s_instances = 0;

namespace {

constexpr COLORREF kResultListFace = ColorRef(0x9C9C9C);
constexpr COLORREF kResultListText = ColorRef(0xFDFDFD);

// The 300 x 120 dialog units are a starting size; OpenResults overwrites them once it can measure
// the font's base units.
DialogTemplate ResultTemplate() {
  return ArialTemplate(300, 120, WS_POPUP);
}

// Indexed by list column, so the order must match the row texts: ItemText gives column c the text
// at c - 1, and column 0 carries the icon.
const std::array<const char*, dbresult::kColumns> kLibraryColumns = {"Media", "Artist", "Genre", "Disc Name",
                                                                     "Track Name"};
const std::array<const char*, dbresult::kColumns> kHardDiskColumns = {"Media", "Album Artist", "Track Artist",
                                                                      "Album Name", "Track Name"};

}  // namespace

// ------------------------------------------------------------------ list

LRESULT CResultList::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      // The list paints first because the icons go on top of its finished cells; in the other
      // order its own painting would cover them.
      const LRESULT r = ListView::WindowProc(msg, wParam, lParam);
      m_owner.PaintIcons();
      return r;
    }
    case WM_LBUTTONDOWN: {
      const POINT pt = PointFromLParam(lParam);
      // A press on the heading row, but not on a column's edge, is a sort request. The loop adds
      // up widths until they pass the pointer: with widths 64 and 120, x = 100 is not below 64 but
      // is below 184, so column 1 is sorted. A press to the right of the last column sorts
      // nothing.
      if (pt.y < RowHeight() && ColumnEdgeAt(pt) < 0) {
        int x = 0;
        for (int c = 0; c < dbresult::kColumns; ++c) {
          x += GetColumnWidth(c);
          if (pt.x < x) {
            m_owner.OnHeadingClick(c);
            break;
          }
        }
        return 0;
      }
      ListView::WindowProc(msg, wParam, lParam);  // selects the row, or takes the heading's edge
      if (pt.y >= RowHeight() && GetSelectedItem() >= 0) m_owner.ActOn(GetSelectedItem(), 0);
      return 0;
    }
    // The first press of the pair has already selected the row through WM_LBUTTONDOWN, so this
    // adds just the play request, and for hard-disk results alone.
    case WM_LBUTTONDBLCLK:
      if (GetSelectedItem() >= 0 && m_owner.GetMediaCode() == dbresult::kMediaHd) m_owner.ActOn(GetSelectedItem(), 1);
      return 0;
    case WM_KEYDOWN:
      // Up and Down act on the next row and select it; the list does not
      // move the selection a second time.
      if (static_cast<int>(wParam) == VK_UP || static_cast<int>(wParam) == VK_DOWN) {
        m_owner.OnListKey(static_cast<int>(wParam));
        return 0;
      }
      return ListView::WindowProc(msg, wParam, lParam);
    default:
      return ListView::WindowProc(msg, wParam, lParam);
  }
}

// ---------------------------------------------------------------- window

CDbResultDlg::CDbResultDlg(CAppObjects* objects, CAppFrames* frames)
    : CSkinnedDialog(frames, ResultTemplate(), nullptr), m_pObjects(objects), m_pFrames(frames) {
  ++s_instances;
  SetFocusNavigator(&m_nav);
  SetDragByBody(true);
}

// Sets the flag that makes SourcesOf return these sources untouched, so neither the document nor
// the unit is consulted for the search.
CDbResultDlg::CDbResultDlg(CAppObjects* objects, CAppFrames* frames, const dbresult::Sources& sources)
    : CDbResultDlg(objects, frames) {
  m_bOwnSources = true;
  m_sources = sources;
}

CDbResultDlg::~CDbResultDlg() {
  --s_instances;
  if (GetSafeHwnd()) DestroyWindow();
}

// Clears the application's entry only if it still points to this window, so another window
// registered in the meantime keeps its place. The object deletes itself here, so it must have been
// created with new, and callers of DestroyWindow must not touch a member afterwards.
void CDbResultDlg::PostNcDestroy() {
  CAppFrames* frames = m_pFrames;
  if (frames != nullptr && frames->GetFrame(WindowKind::kSearchResult) == this)
    frames->SetFrame(WindowKind::kSearchResult, nullptr);
  delete this;
}

bool CDbResultDlg::OpenResults(Window* owner, int media, int item, const std::string& keyword, int variant) {
  // The request and the layout are set before Create because OnInitDialog reads both to size the
  // list, choose the headings and run the first search.
  m_request = dbresult::Clamp(dbresult::Request{media, item, keyword, variant});
  const SIZE screen = GetScreenSize();
  m_layout = dbresult::ParseLayout(GetProfileString(kSection, kValue, dbresult::kDefaultLayout), screen.cx, screen.cy);
  // The window is made at least as large as it opens (in whole dialog
  // units), so that the picture it is drawn in is made once, not made at
  // the template's size and again at the stored size.
  const RECT unit = MapDialogRect(0, 0, 4, 8);  // 4 x 8 dialog units: the font's base units in pixels
  // Converts pixels to dialog units, rounding up so the window never comes out smaller than asked.
  // With a base width of 7, 601 pixels give (601 * 4 + 6) / 7 = 344 units, which is 602 pixels;
  // rounding down would give 343 units and 600 pixels.
  const auto units = [](int pixels, int per, int dlus) { return (pixels * dlus + per - 1) / per; };
  if (unit.Width() > 0 && unit.Height() > 0) {
    Template().cx = units(m_layout.rc.right - m_layout.rc.left, unit.Width(), 4);
    Template().cy = units(m_layout.rc.bottom - m_layout.rc.top, unit.Height(), 8);
  }
  if (!Create(owner != nullptr ? owner->GetSafeHwnd() : nullptr)) return false;
  ShowWindow(GetSafeHwnd(), SW_SHOW);
  return true;
}

// Gathers the sources anew on each call, so a search or a hard-disk action works with the document
// as it is at that moment. Whatever is absent leaves its field at the default, and callers must
// test the pointers, as ActOn does with hd.
dbresult::Sources CDbResultDlg::SourcesOf() const {
  if (m_bOwnSources) return m_sources;
  dbresult::Sources s;
  const CAppObjects* objects = m_pObjects;
  if (objects == nullptr) return s;
  s.genres = objects->Genres();
  CQuendayDoc* doc = objects->Document();
  if (doc == nullptr) return s;
  if (const CSystemUnit* unit = doc->GetMainUnit()) s.capabilities = unit->GetCapabilities();
  s.cd = doc->GetDatabase(CQuendayDoc::kDbCd);
  s.md = doc->GetDatabase(CQuendayDoc::kDbMdA);
  s.file = doc->GetDatabase(CQuendayDoc::kDbAudioFiles);
  s.pccd = doc->GetDatabase(CQuendayDoc::kDbPcCd);
  // The hard-disk search is looked up only if the unit reports that capability, and it stays unset
  // if the object found does not implement CHdUnitApi.
  if (s.capabilities & caps::kHd) {
    if (auto* hd = dynamic_cast<CHdUnitApi*>(doc->GetHdUnit())) s.hd = hd->GetAlbumSearch();
  }
  return s;
}

// The order matters: the widths are set before the columns are inserted, the columns exist before
// the rows are filled in, and m_bColumns is raised before Layout so that Layout moves the list.
bool CDbResultDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  const dbresult::Layout& layout = m_layout;
  m_widths = layout.widths;
  m_bmGrip = LoadBitmap(kGripBitmap);
  for (size_t i = 0; i < m_icons.size(); ++i) m_icons[i] = LoadBitmap(kIconBitmaps[i]);
  // The list at the place and size Layout gives it in the window's stored
  // size: its picture, too, is made once.
  const RECT listAt = ListRect(layout.rc.right - layout.rc.left, layout.rc.bottom - layout.rc.top);
  m_list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, listAt, GetSafeHwnd(), kListId);
  m_list.SetColors(kResultListFace, kResultListFace, kResultListText);
  InsertColumns();
  Fill();
  m_bColumns = true;
  POINT at{layout.rc.left, layout.rc.top};
  ClientToScreen(GetSafeHwnd(), &at);
  MoveWindow(GetSafeHwnd(), at.x, at.y, layout.rc.right - layout.rc.left, layout.rc.bottom - layout.rc.top, true);
  Layout();
  SetFocus(GetSafeHwnd());
  m_nav.SetOwner(this);
  m_nav.Init(2);
  // Needed although Layout has just made the same call: RegisterItems returns early while the
  // navigator has no capacity, and that is set up by Init.
  RegisterItems();
  // False tells the dialog code that the focus has already been placed, so it does not move it to
  // the first control.
  return false;
}

void CDbResultDlg::InsertColumns() {
  const auto& names = m_request.media == dbresult::kMediaHd ? kHardDiskColumns : kLibraryColumns;
  for (int c = 0; c < dbresult::kColumns; ++c) m_list.InsertColumn(c, names[static_cast<size_t>(c)], m_widths[static_cast<size_t>(c)]);
}

// Expects m_request to be clamped already, as both callers of the search see to it. The old rows
// are replaced as a whole, so row numbers from before the call mean nothing after it.
void CDbResultDlg::Fill() {
  m_list.SetItemSource(nullptr);  // the list holds no view of the rows it is about to lose
  m_rows = dbresult::Search(SourcesOf(), m_request);
  Populate();
}

void CDbResultDlg::Populate() {
  m_list.SetItemSource(this);
  InvalidateRect(m_list.GetSafeHwnd(), nullptr, true);
}

// Returns a view, not a copy, so the text lasts only as long as m_rows is unchanged; that is why
// Fill and Close detach the list before dropping the rows. Column 0 and positions out of range
// give an empty text.
std::string_view CDbResultDlg::ItemText(int item, int column) const {
  if (item < 0 || static_cast<std::size_t>(item) >= m_rows.size() || column < 1 || column > 4) return {};
  return m_rows[static_cast<std::size_t>(item)].texts[static_cast<std::size_t>(column - 1)];
}

void CDbResultDlg::PaintIcons() {
  if (!m_list.GetSafeHwnd()) return;
  ClientDc dc(m_list.GetSafeHwnd());
  RECT client;
  GetClientRect(m_list.GetSafeHwnd(), &client);
  Dc src = Dc::CreateCompatible(&dc);
  const int h = m_list.RowHeight();
  // Probes the point just below the heading. With no row there the negative result becomes 0, and
  // the loop then ends at once if there are no rows.
  const int top = std::max(0, m_list.HitTest(POINT{0, h}));  // the first row shown
  for (int i = top; i < static_cast<int>(m_rows.size()); ++i) {
    const RECT row = m_list.RowRect(i);
    if (row.top < h) continue;
    // Rows run downward, so the first one that does not fit whole ends the loop; a row cut off at
    // the bottom gets no icon.
    if (row.bottom > client.bottom) break;
    const int icon = m_rows.IconAt(static_cast<size_t>(i));
    if (icon < 0 || icon >= static_cast<int>(m_icons.size())) continue;
    src.SelectBitmap(m_icons[static_cast<size_t>(icon)]);
    // Centres the 16-pixel icon in the row and in column 0. A row 20 high at top 40 puts it at y =
    // 42, and a column 64 wide at x = 24. When the column is dragged narrow the icon stays 2
    // pixels from the left instead of moving out of view.
    const int y = row.top + (row.Height() - 16) / 2;
    dc.BitBlt(std::max(2, (m_list.GetColumnWidth(0) - 16) / 2), y, 16, 16, &src, 0, 0, SRCCOPY);
  }
}

// Reuses the window that exists, including one hidden by OnCancel, which is why it shows the
// window and brings it to the front after the new search.
void CDbResultDlg::ShowResults(int media, int item, const std::string& keyword, int variant) {
  m_request = dbresult::Clamp(dbresult::Request{media, item, keyword, variant});
  Fill();
  ShowWindow(GetSafeHwnd(), SW_SHOW);
  SetForegroundWindow(GetSafeHwnd());
  InvalidateRect(GetSafeHwnd(), nullptr, true);
}

// Sorts with the stored direction first and flips it afterwards: the first click on a heading
// sorts with 1 and leaves 2, the second sorts with 2 and leaves 1. The other columns keep their
// directions.
void CDbResultDlg::OnHeadingClick(int column) {
  int& direction = s_direction[static_cast<size_t>(column)];
  m_rows.Sort(column, direction);
  direction = direction == 1 ? 2 : 1;
  Populate();
}

// The common path for clicks, arrow keys, Enter and entering the list with Tab. A row out of range
// is ignored. The play argument matters for hard-disk results; for library results it is dropped
// and recorded as 0.
void CDbResultDlg::ActOn(int row, int play) {
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
  const dbresult::Rows::Row r = m_rows[static_cast<size_t>(row)];
  m_list.SelectItem(row);
  if (m_request.media == dbresult::kMediaHd) {
    m_lastAct = {r.tag, r.value, play};
    if (dbresult::Sources s = SourcesOf(); s.hd != nullptr) s.hd->SelectResult(r.value, play);
    return;
  }
  m_lastAct = {r.tag, r.value, 0};
  if (CQuendayDoc* doc = DocumentOf(m_pObjects))
    doc->Broadcast(CUpdateHint(kHintCategory, kHintCode, r.tag, r.value));
}

// Moves by one row and stays within the list. With 5 rows, Down on row 4 gives min(5, 4) = 4 and
// acts on the last row again, and Up on row 0 does the same there. With nothing selected, either
// key starts at row 0.
void CDbResultDlg::OnListKey(int vk) {
  const int n = m_list.GetItemCount();
  const int focused = m_list.GetSelectedItem();
  if (n == 0) return;
  if (vk == VK_DOWN) ActOn(focused < 0 ? 0 : std::min(focused + 1, n - 1), 0);
  else if (vk == VK_UP) ActOn(focused <= 0 ? 0 : focused - 1, 0);
}

bool CDbResultDlg::ListHasFocus() const { return GetFocus() == m_list.GetSafeHwnd(); }

// A 16 x 16 square at the top right: a client width of 400 gives x from 375 to 391 and y from 4 to
// 20. Painting, hit testing and the focus frame share it, so a change here moves them together.
RECT CDbResultDlg::CloseRect() const {
  RECT client;
  GetClientRect(const_cast<CDbResultDlg*>(this)->GetSafeHwnd(), &client);
  return RECT{client.right - 25, client.top + 4, client.right - 25 + 16, client.top + 4 + 16};
}

// Leaves 10 pixels at each side and 25 above and below, which keeps the close button and the grip
// clear of the list. A client area of 400 x 300 gives 10, 25, 390, 275.
RECT CDbResultDlg::ListRect(int clientWidth, int clientHeight) {
  return RECT{10, 25, 10 + (clientWidth - 20), 25 + (clientHeight - 50)};
}

void CDbResultDlg::Layout() {
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  // Size messages can arrive before the list has its columns; until then the list is left where it
  // is.
  if (m_bColumns) {
    const RECT at = ListRect(client.Width(), client.Height());
    MoveWindow(m_list.GetSafeHwnd(), at.left, at.top, at.Width(), at.Height(), true);
  }
  RegisterItems();
  InvalidateRect(GetSafeHwnd(), nullptr, true);
}

// Position 0 is the close button, with 2 pixels around it, and position 1 is the list.
// PreTranslateMessage passes the same numbers to SetCurrent, so the order must stay. The
// rectangles depend on the window size, so Layout calls this after each change.
void CDbResultDlg::RegisterItems() {
  if (m_nav.GetCapacity() == 0) return;
  RECT close = CloseRect();
  m_nav.SetItem(0, 0, close.left - 2, close.top - 2, close.right + 2, close.bottom + 2, 0, ColorRef(0xCCCCCC), FocusItem::kArea);
  const RECT list = m_nav.GetChildRect(m_list.GetSafeHwnd());
  m_nav.SetItem(1, 1, list.left, list.top, list.right, list.bottom, 0, ColorRef(0xCCCCCC), FocusItem::kArea);
  m_nav.SetCount(2);
}

void CDbResultDlg::PaintBackground(Dc& dc) {
  CSkinnedDialog::PaintBackground(dc);
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  Dc src = Dc::CreateCompatible(&dc);
  if (!m_bmGrip.IsNull()) {
    src.SelectBitmap(m_bmGrip);
    dc.BitBlt(client.right - 5 - m_bmGrip.Width(), client.bottom - 5 - m_bmGrip.Height(), m_bmGrip.Width(),
              m_bmGrip.Height(), &src, 0, 0, SRCCOPY);
  }
  const Bitmap& atlas = CSkinButton::GetSharedAtlas();
  if (!atlas.IsNull()) {
    src.SelectBitmap(atlas);
    const RECT close = CloseRect();
    // While pressed, the 12 x 12 picture moves one pixel right and down, so the button looks
    // pushed in.
    const int shift = m_bClosePressed ? 1 : 0;
    dc.BitBlt(close.left + 2 + shift, close.top + 2 + shift, 12, 12, &src, kCloseCell, 0, SRCCOPY);
  }
  // Drawn last, so that the focus frame lies over the background and the button picture.
  m_nav.DrawFocus(dc);
}

// The rectangle and the column widths are read while the windows still exist. The list is detached
// before the rows are emptied, so it cannot ask for cells of rows that are gone.
void CDbResultDlg::Close() {
  RECT rc;
  GetClientRect(GetSafeHwnd(), &rc);
  POINT tl{rc.left, rc.top}, br{rc.right, rc.bottom};
  ClientToScreen(GetSafeHwnd(), &tl);
  ClientToScreen(GetSafeHwnd(), &br);
  WriteProfileString(kSection, kValue, dbresult::FormatLayout(RECT{tl.x, tl.y, br.x, br.y}, m_list.Widths()));
  m_list.SetItemSource(nullptr);
  m_rows = {};
  m_bmGrip = Bitmap();
  DestroyWindow();  // PostNcDestroy forgets and deletes the window
}

// Hides instead of destroying: the rows and the application's entry stay, and the layout is not
// written.
void CDbResultDlg::OnCancel() { ShowWindow(GetSafeHwnd(), SW_HIDE); }

void CDbResultDlg::OnLButtonDown(UINT flags, POINT pt) {
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  const RECT close = CloseRect();
  if (pt.x >= close.left && pt.x < close.right && pt.y >= close.top && pt.y < close.bottom) {
    m_bClosePressed = true;
    // With the capture held, the release arrives here even if the pointer has left the window, so
    // the pressed state is always undone.
    SetCapture(GetSafeHwnd());
    InvalidateRect(GetSafeHwnd(), nullptr, false);
    return;
  }
  if (pt.x >= client.right - kGripSize && pt.y >= client.bottom - kGripSize) {
    POINT s = pt;
    ClientToScreen(GetSafeHwnd(), &s);
    // Passes the press on as one on the bottom-right frame corner, so the system runs its own
    // resizing. That message takes screen coordinates, hence the conversion.
    SendMessage(GetSafeHwnd(), WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTBOTTOMRIGHT), MAKELPARAM(s.x, s.y));
    return;
  }
  CSkinnedDialog::OnLButtonDown(flags, pt);
}

LRESULT CDbResultDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PaintDc dc(this);
      PaintBackground(dc);
      return 0;
    }
    case WM_LBUTTONUP:
      // As with any push button, a press carried off the close button
      // before the release closes nothing.
      if (m_bClosePressed) {
        m_bClosePressed = false;
        ReleaseCapture();
        const POINT pt = PointFromLParam(lParam);
        const RECT close = CloseRect();
        if (pt.x >= close.left && pt.x < close.right && pt.y >= close.top && pt.y < close.bottom) {
          // The object has deleted itself by the time Close returns, so the handler must leave at
          // once and not reach the base class call below.
          Close();
          return 0;
        }
        InvalidateRect(GetSafeHwnd(), nullptr, false);
      }
      break;
    case WM_SETCURSOR: {
      POINT pt;
      GetCursorPos(&pt);
      ScreenToClient(GetSafeHwnd(), &pt);
      RECT client;
      GetClientRect(GetSafeHwnd(), &client);
      const bool grip = pt.x >= client.right - kGripSize && pt.y >= client.bottom - kGripSize;
      SetCursor(LoadCursor(grip ? IDC_SIZENWSE : IDC_ARROW));
      return 1;
    }
    case WM_SIZE: {
      RECT win;
      GetWindowRect(GetSafeHwnd(), &win);
      // An undersized window is enlarged instead of laid out; 100 x 300 becomes 160 x 300. That
      // change brings a new WM_SIZE which passes this test and does the layout, so the correction
      // does not repeat.
      if (win.Width() < kMinTrackWidth || win.Height() < kMinTrackHeight) {
        SetWindowPos(GetSafeHwnd(), nullptr, 0, 0, std::max<int>(win.Width(), kMinTrackWidth),
                     std::max<int>(win.Height(), kMinTrackHeight), SWP_NOMOVE | SWP_NOZORDER);
        return 0;
      }
      Layout();
      break;
    }
    // Selects directly instead of through ActOn, so returning to the window restores the highlight
    // without selecting on the unit or broadcasting again. If the focus is not on the list, the
    // highlight is removed.
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        if (ListHasFocus() && s_focusRow >= 0) m_list.SelectItem(s_focusRow);
        else if (!ListHasFocus()) m_list.SelectItem(-1);
      } else {
        s_focusRow = ListHasFocus() ? m_list.GetSelectedItem() : -1;
      }
      break;
    default:
      break;
  }
  return CSkinnedDialog::WindowProc(msg, wParam, lParam);
}

// Returning true consumes the key. Ctrl+Tab is tested before the switch because plain Tab has its
// own meaning there.
bool CDbResultDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN) return CSkinnedDialog::PreTranslateMessage(msg);
  const int vk = static_cast<int>(msg->wParam);
  const bool onList = ListHasFocus();
  if (vk == VK_TAB && IsKeyDown(VK_CONTROL)) {
    if (m_pFrames == nullptr) return true;
    // The first of these windows that exists and is visible is brought forward, so the order of
    // the kinds is their priority; the main window is the fallback.
    for (WindowKind kind : {WindowKind::kTimerWindow, WindowKind::kClipEditor, WindowKind::kClipViewer}) {
      CAppFrameApi* frame = m_pFrames->GetFrame(kind);
      Window* w = frame != nullptr ? frame->GetFrameWindow() : nullptr;
      if (w != nullptr && w->GetSafeHwnd() && IsWindowVisible(w->GetSafeHwnd())) {
        SetForegroundWindow(w->GetSafeHwnd());
        return true;
      }
    }
    Window* main = m_pObjects != nullptr ? m_pObjects->GetMainWnd() : nullptr;
    if (main != nullptr) SetForegroundWindow(main->GetSafeHwnd());
    return true;
  }
  switch (vk) {
    case VK_TAB:
      // Tab switches between the close button and the list. Entering the list acts on row 0 at
      // once, just as a click on it would, and leaving it clears the selection.
      if (!onList) {
        SetFocus(m_list.GetSafeHwnd());
        m_nav.SetCurrent(1);
        if (m_list.GetItemCount() > 0) ActOn(0, 0);
      } else {
        SetFocus(GetSafeHwnd());
        m_nav.SetCurrent(0);
        m_list.SelectItem(-1);
      }
      InvalidateRect(GetSafeHwnd(), nullptr, false);
      return true;
    case VK_RETURN:
      // Off the list, Enter hides the window as cancelling does. On the list it plays the selected
      // hard-disk row, and for library results it is consumed without effect.
      if (!onList) OnCancel();
      else if (m_request.media == dbresult::kMediaHd && m_list.GetSelectedItem() >= 0) ActOn(m_list.GetSelectedItem(), 1);
      return true;
    case VK_DOWN:
      if (!onList) return true;
      break;
    default:
      break;
  }
  return CSkinnedDialog::PreTranslateMessage(msg);
}

// ------------------------------------------------------------- registry

void RegisterSearchResultParts(CPartRegistry& registry) {
  // The lambda keeps a reference to the registry, which must therefore outlive it. The host is
  // asked for when a window is made, not at registration, and serves as both the objects and the
  // frames. The new window frees itself in PostNcDestroy.
  registry.RegisterWindow(WindowKind::kSearchResult, [&registry](int) -> CAppFrameApi* {
    CAppHost* host = registry.Host();
    return new CDbResultDlg(host, host);
  });
}
