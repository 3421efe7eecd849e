/*
 * Runs the options dialog: six tabbed pages drawn on one window, with the focus kept in a table of
 * rectangles by a CFocusNavigator. OnInitDialog sizes the window, builds the tab strip, loads the
 * pages' settings, places the parts and registers the focus items last, because these need the
 * final positions. Mouse presses, and the space key on a page's choice, go through PressAt, which
 * may turn the page; the next background erase then rebuilds the focus table. RunOk applies the
 * settings of all pages, tells the document and ends the dialog, while OnCancel just ends it.
 */
#include "app/option_dlg.h"

#include <algorithm>

#include "app/small_dialog.h"
#include "app/api/app_host.h"
#include "app/quenday_app.h"  // appsec, the frame face
#include "app/quenday_doc.h"
#include "platform/core/profile.h"
#include "platform/ui/resources.h"
#include "skin/link_static.h"
#include "skin/tab_strip.h"
#include "units/system_unit.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

// Positions and sizes are in dialog units, so their pixels depend on the font: with a 14-pixel
// line the buttons' y of 165 becomes 165 * 14 / 8, about 289. The static control with id 0xFFFF
// receives the title picture in OnInitDialog, and the three kHiddenIds buttons are hidden there.
DialogTemplate OptionTemplate() {
  DialogTemplate t = ArialTemplate(260, 187, WS_POPUP | DS_CENTERMOUSE);
  t.controls = {
      {ControlKind::Button, COptionDlg::kIdOk, "", 150, 165, 34, 14, BS_OWNERDRAW},
      {ControlKind::Button, COptionDlg::kIdCancel, "", 194, 165, 33, 14, BS_OWNERDRAW},
      {ControlKind::Static, 0xFFFF, "", 8, 11, 32, 11, SS_BITMAP},
      {ControlKind::Button, COptionDlg::kHiddenIds[0], "", 151, 106, 12, 12, BS_OWNERDRAW},
      {ControlKind::Button, COptionDlg::kHiddenIds[1], "", 34, 134, 12, 12, BS_OWNERDRAW},
      {ControlKind::Button, COptionDlg::kHiddenIds[2], "", 135, 134, 12, 12, BS_OWNERDRAW},
  };
  return t;
}

// The tabs: widths and label offsets.
constexpr int kTabWidths[COptionDlg::kPageCount] = {67, 84, 50, 50, 50, 50};
constexpr POINT kTabLabelAt[COptionDlg::kPageCount] = {{10, 2}, {4, 2}, {12, 2}, {12, 2}, {12, 2}, {14, 2}};
constexpr int kTabHeight = 18;
constexpr POINT kPageAt{26, 64};
constexpr SIZE kPageSize{396, 234};
constexpr int kButtonClearance = 8;  // OK and Cancel moved off the page frame stand this far below it

}  // namespace

// ============================================================ focus groups

void FindFocusGroupRange(const CFocusNavigator& nav, int group, int* first, int* last) {
  *first = 0;
  *last = 0;
  // The items of a group must lie next to each other in the table, since the range ends at the
  // first item of another group.
  const int n = nav.GetCount();
  int i = 0;
  while (i < n && nav.GetItem(i).nGroup != group) ++i;
  // An unknown group leaves 0 and 0, the same answer as a group that holds item 0 alone.
  if (i == n) return;
  *first = i;
  while (i + 1 < n && nav.GetItem(i + 1).nGroup == group) ++i;
  *last = i;
}

// Steps forward and wraps inside the group of the current item: in a group of items 3 to 5, item 4
// gives 5 and item 5 gives 3. An index outside the table comes back unchanged.
int NextFocusInGroup(const CFocusNavigator& nav) {
  const int cur = nav.GetCurrent();
  if (cur < 0 || cur >= nav.GetCount()) return cur;
  int first = 0, last = 0;
  FindFocusGroupRange(nav, nav.GetItem(cur).nGroup, &first, &last);
  return cur + 1 <= last ? cur + 1 : first;
}

int PrevFocusInGroup(const CFocusNavigator& nav) {
  const int cur = nav.GetCurrent();
  if (cur < 0 || cur >= nav.GetCount()) return cur;
  int first = 0, last = 0;
  FindFocusGroupRange(nav, nav.GetItem(cur).nGroup, &first, &last);
  return cur - 1 >= first ? cur - 1 : last;
}

// ================================================================= dialog

COptionDlg::COptionDlg(CAppHost* host, Window* parent) : Dialog(OptionTemplate(), parent), m_pHost(host), m_nav(this) {}

COptionDlg::~COptionDlg() {
  // Cleared only while the host still points at this dialog, so that another dialog registered
  // since then keeps its place.
  if (m_pHost != nullptr && m_pHost->ModalDialog() == this) m_pHost->SetModalDialog(nullptr);
}

const std::array<const char*, COptionDlg::kPageCount>& COptionDlg::TabLabels() {
  static const std::array<const char*, kPageCount> labels = {"PC Input", "Search Engine", "Print",
                                                             "CD DB",    "PC CD",         "CLIP"};
  return labels;
}

const std::array<const char*, COptionDlg::kEngineCount>& COptionDlg::EngineLabels() {
  static const std::array<const char*, kEngineCount> labels = {"Yahoo!", "Google", "Excite", "HotBot", "Web Search"};
  return labels;
}

const std::array<const char*, 3>& COptionDlg::ClipLabels() {
  static const std::array<const char*, 3> labels = {"Auto CLIP Play", "FULL DISPLAY", "VIEWER"};
  return labels;
}

CLinkStatic* COptionDlg::GetLabelWindow(int row) const {
  return row >= 0 && row < kLabelRows ? m_labels[static_cast<size_t>(row)].get() : nullptr;
}

CQuendayDoc* COptionDlg::Doc() const {
  return m_pHost != nullptr ? m_pHost->Document() : nullptr;
}

// Without a unit the result is 0, that is, no capability bit set.
std::uint32_t COptionDlg::UnitCapabilities() const {
  CSystemUnit* unit = Unit();
  return unit != nullptr ? unit->GetCapabilities() : 0;
}

void COptionDlg::BuildTabStrip() {
  RECT sizes[kPageCount];
  for (int i = 0; i < kPageCount; ++i) sizes[i] = RECT{0, 0, kTabWidths[i], kTabHeight};
  m_pTabs = std::make_unique<CTabStrip>(kPageAt.x, kPageAt.y, sizes, 0, 0, kPageSize.cx, kPageSize.cy, kPageCount);
}

bool COptionDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  // The page area must fit whatever the font's dialog units come to.
  RECT rc;
  GetClientRect(this, &rc);
  // The least client size is 26 * 2 + 396 = 448 by 64 + 234 + 16 = 314 pixels.
  const int needW = kPageAt.x * 2 + kPageSize.cx, needH = kPageAt.y + kPageSize.cy + 16;
  if (rc.right < needW || rc.bottom < needH) {
    RECT wr;
    GetWindowRect(this, &wr);
    const int w = std::max<int>(rc.right, needW), h = std::max<int>(rc.bottom, needH);
    // Half of the growth goes to the left and top, so the dialog stays centred where it was: a
    // client area of 400 x 300 becomes 448 x 314 and moves 24 left and 7 up.
    SetWindowPos(this, nullptr, wr.left - (w - rc.right) / 2, wr.top - (h - rc.bottom) / 2, w, h,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // 2. The tab strip, drawn once.
  BuildTabStrip();
  {
    ClientDc dc(this);
    m_pTabs->Draw(dc);
  }
  // 3. The page shown first.
  int page = GetProfileInt(appsec::kOption, "DefaultTab", 0);
  // The stored number may lie outside 0 to 5; it is used as an array index later, so page 0
  // replaces it.
  if (page < 0 || page >= kPageCount) page = 0;
  m_nPage = page;
  m_pTabs->SetCurrentTab(page);
  {
    // Drawn again so that the tabs' rectangles are those of this page.
    ClientDc dc(this);
    m_pTabs->Draw(dc);
  }
  // 5. The tab labels.
  for (int i = 0; i < kPageCount; ++i) m_pTabs->SetTab(i, kTabLabelAt[i].x, kTabLabelAt[i].y, TabLabels()[static_cast<size_t>(i)]);
  // 4, 6. The pages' settings.
  m_dwCaps = UnitCapabilities();
  InitPcInput();
  InitSearchEngine();
  InitLabelPrograms();
  InitCddb();
  InitClip();
  InitPcCdDrives();
  m_nPageCount = kPageCount;
  // 7. Font, button faces, parts, label windows.
  m_font = Font::Create(13, FW_NORMAL, "Arial");
  m_bmOk = LoadBitmap(kOkFace);
  m_bmOkPressed = LoadBitmap(kOkPressed);
  m_bmCancel = LoadBitmap(kCancelFace);
  m_bmCancelPressed = LoadBitmap(kCancelPressed);
  // Gives a button the size of its face and leaves its position alone, because DrawButton copies
  // the bitmap without scaling. A face that did not load leaves the template's size.
  auto sizeTo = [this](UINT id, const Bitmap& face) {
    HWND h = GetDlgItem(id);
    if (h == nullptr || face.IsNull()) return;
    SetWindowPos(h, nullptr, 0, 0, face.Width(), face.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  sizeTo(kIdOk, m_bmOk);
  sizeTo(kIdCancel, m_bmCancel);
  // This can make the dialog taller, so it has to run before PlaceClearOfMainBar, which works with
  // the final height.
  KeepButtonsOffThePageFrame();
  PlaceClearOfMainBar();
  if (auto* title = dynamic_cast<Static*>(GetDlgItem(0xFFFF))) {
    const Bitmap picture = LoadBitmap(kTitleBitmap);
    title->SetBitmap(picture);
    if (!picture.IsNull())
      SetWindowPos(title, nullptr, 0, 0, picture.Width(), picture.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  for (UINT id : kHiddenIds)
    if (HWND h = GetDlgItem(id)) ShowWindow(h, SW_HIDE);
  PlaceParts();
  CreateLabelWindows();
  // 8. Where the choice texts lie.
  ComputeTextRects();
  // 9. Device reports and exit requests reach the dialog.
  if (m_pHost != nullptr) m_pHost->SetModalDialog(this);
  // 10. The focus table of the page shown.
  m_nav.SetOwner(this);
  // RegisterFocusItems reads the rectangles of OK and Cancel from their windows, so the table is
  // built only after both have been sized and moved.
  RebuildFocus();
  SetFocus(this);
  // SetFocus has put the focus on the dialog itself; by the Win32 convention, false keeps the
  // dialog manager from giving it to the first control.
  return false;
}

// With the constants above this is 26, 64, 422, 298.
RECT COptionDlg::PageRect() { return RECT{kPageAt.x, kPageAt.y, kPageAt.x + kPageSize.cx, kPageAt.y + kPageSize.cy}; }

void COptionDlg::KeepButtonsOffThePageFrame() {
  // OK and Cancel stand where the template puts them. This font's dialog
  // units (9-point Arial, a 14-pixel line) bring the template's row of the
  // buttons to 289 pixels, across the page frame's lower edge at 298: they
  // go down to stand clear below the frame, and the dialog grows as much.
  const HWND buttons[] = {GetDlgItem(kIdOk), GetDlgItem(kIdCancel)};
  // Starts at the wanted row, 298 + 8 = 306, and the loop lowers it to the higher of the two
  // buttons. With the row at 289, down becomes 306 - 289 = 17; a row at 306 or below gives 0 and
  // nothing moves.
  int top = PageRect().bottom + kButtonClearance;
  for (HWND b : buttons) {
    // Leaves before anything has moved, so the second loop can use both handles unchecked.
    if (b == nullptr) return;
    RECT r;
    GetWindowRect(b, &r);
    POINT at{r.left, r.top};
    ScreenToClient(this, &at);
    top = std::min<int>(top, at.y);
  }
  const int down = PageRect().bottom + kButtonClearance - top;
  if (down <= 0) return;
  for (HWND b : buttons) {
    RECT r;
    GetWindowRect(b, &r);
    POINT at{r.left, r.top};
    ScreenToClient(this, &at);
    // Both buttons go down by the same amount, which keeps their places relative to each other.
    SetWindowPos(b, nullptr, at.x, at.y + down, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT wr;
  GetWindowRect(this, &wr);
  SetWindowPos(this, nullptr, 0, 0, wr.Width(), wr.Height() + down, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void COptionDlg::PlaceClearOfMainBar() {
  // Opened from the bar, centred on the mouse, the dialog would cover the
  // bar's own buttons: it goes below the bar (above it when the bar sits
  // low), inside the work area.
  Window* bar = m_pHost != nullptr ? m_pHost->GetMainWnd() : nullptr;
  if (bar == nullptr || !bar->IsWindow() || !IsWindowVisible(bar)) return;
  RECT barRc, rc, overlap;
  GetWindowRect(bar, &barRc);
  GetWindowRect(this, &rc);
  // A dialog that does not touch the bar stays where it is.
  if (!IntersectRect(&overlap, barRc, rc)) return;
  constexpr int kGap = 4;
  const RECT area = GetWorkArea();
  const int w = rc.Width(), h = rc.Height();
  int y = barRc.bottom + kGap;
  // Above is chosen only when below does not fit and above does. With a work area from 0 to 1040,
  // a bar from 900 to 960 and a height of 314, below would end at 964 + 314 = 1278, so y becomes
  // 900 - 4 - 314 = 582.
  if (y + h > area.bottom && barRc.top - kGap - h >= area.top) y = barRc.top - kGap - h;
  // std::clamp needs a lower bound no greater than the upper one. The inner max ensures that when
  // the dialog is taller than the work area, and the dialog's top edge then stays visible.
  y = std::clamp(y, static_cast<int>(area.top), std::max<int>(area.top, area.bottom - h));
  const int x = std::clamp(static_cast<int>(rc.left), static_cast<int>(area.left), std::max<int>(area.left, area.right - w));
  SetWindowPos(this, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Clearing m_bReRegister here means that one page turn leads to one rebuild, however many erases
// follow.
void COptionDlg::RebuildFocus() {
  m_nav.Init(kFocusCapacity);
  m_nav.OnItemFocused();
  m_bReRegister = false;
}

void COptionDlg::Navigator::RegisterItems() { m_pDlg->RegisterFocusItems(); }

// Fixes the order that OnKeyDown relies on: item 0 is the current tab, the page's items follow
// from 1, and OK and Cancel are the last two, each in a group of its own. If a page registers five
// items in two groups, OK becomes item 6 in group 3, Cancel item 7 in group 4, and the count is 8.
void COptionDlg::RegisterFocusItems() {
  constexpr COLORREF kNormal = ColorRef(0xCCCCCC);
  RECT tab{-1, -1, -1, -1};
  if (m_pTabs) m_pTabs->GetTabRect(m_nPage, &tab);
  if (!IsRectEmpty(tab)) tab.left += 2;
  m_nav.SetItem(0, 0, tab.left, tab.top, tab.right, tab.bottom, 2, kNormal, FocusItem::kArea);
  int groups = 0;
  int at = RegisterPageItems(1, &groups);
  const int k = 1 + groups;
  const RECT ok = m_nav.GetChildRect(GetDlgItem(kIdOk));
  m_nav.SetItem(at++, k, ok.left, ok.top, ok.right, ok.bottom, 2, kNormal, FocusItem::kArea);
  const RECT cancel = m_nav.GetChildRect(GetDlgItem(kIdCancel));
  m_nav.SetItem(at++, k + 1, cancel.left, cancel.top, cancel.right, cancel.bottom, 2, kNormal, FocusItem::kArea);
  m_nav.SetCount(at);
}

// ---------------------------------------------------------------- painting

void COptionDlg::OnEraseBackground(Dc& dc) {
  RECT rc;
  GetClientRect(this, &rc);
  if (m_pHost != nullptr) m_pHost->PaintSkinFrame(dc, rc);
  else dc.FillSolidRect(rc, kFrameFace);
  if (m_pTabs) m_pTabs->Draw(dc);
  // Must follow the drawing of the strip: RegisterFocusItems asks for the current tab's rectangle,
  // which matches the new page only once the strip has been drawn with it.
  if (m_bReRegister) RebuildFocus();
}

void COptionDlg::OnPaint() {
  for (UINT id : kHiddenIds)
    if (HWND h = GetDlgItem(id); h != nullptr && IsWindowVisible(h)) ShowWindow(h, SW_HIDE);
  for (const auto& label : m_labels)
    if (label && label->GetSafeHwnd()) {
      // The labels are real child windows, so painting another page does not remove them; they
      // have to be hidden. The comparison below avoids a ShowWindow call when nothing changes.
      const bool show = m_nPage == kPagePrint;
      if (IsWindowVisible(label.get()) != show) ShowWindow(label.get(), show ? SW_SHOWNA : SW_HIDE);
    }
  PaintDc dc(this);
  DrawPage(dc);
  m_nav.PaintIndicator(dc);
  if (m_nav.GetCount() > 0) m_nav.DrawFocus(dc);
}

void COptionDlg::DrawButton(const DrawItemStruct& dis) {
  if (dis.hDC == nullptr) return;
  const bool pressed = (dis.itemState & ODS_SELECTED) != 0;
  const Bitmap* face = nullptr;
  if (dis.CtlID == kIdOk) face = pressed ? &m_bmOkPressed : &m_bmOk;
  else if (dis.CtlID == kIdCancel) face = pressed ? &m_bmCancelPressed : &m_bmCancel;
  // Buttons other than OK and Cancel, and faces that did not load, are filled with the plain frame
  // colour.
  if (face == nullptr || face->IsNull()) {
    dis.hDC->FillSolidRect(dis.rcItem, kFrameFace);
    return;
  }
  Dc mem = Dc::CreateCompatible(dis.hDC);
  mem.SelectBitmap(*face);
  dis.hDC->BitBlt(dis.rcItem.left, dis.rcItem.top, face->Width(), face->Height(), &mem, 0, 0, SRCCOPY);
}

// ------------------------------------------------------------- mouse, keys

void COptionDlg::ChangePage(int page, bool byKey) {
  // The caller must pass a page from 0 to kPageCount - 1; nothing here checks it.
  m_pTabs->SetCurrentTab(page);
  m_nPage = page;
  // A key turns the page only while the tab, item 0, has the focus, so only a mouse press needs to
  // bring the focus back there.
  if (!byKey) m_nav.SetCurrent(0);
  InvalidateRect(this, nullptr, true);
  if (byKey) m_nav.OnItemFocused();
  // InvalidateRect only marks the window, so the erase it asks for comes later and finds this flag
  // set.
  m_bReRegister = true;
}

// A press on the client area: a tab turns the page, the current page takes
// the press, and unless it chose a search engine the body is then dragged
// like a caption (a press on a tab or another page's choice too).
void COptionDlg::PressAt(POINT pt) {
  if (m_pTabs) {
    // The page turns before PressPage runs, so the same press is then offered to the new page.
    const int tab = m_pTabs->HitTest(pt.x, pt.y);
    if (tab >= 0) ChangePage(tab, false);
  }
  bool engine = false;
  {
    ClientDc dc(this);
    // Only the choice's part takes a press; its text is for the focus frame.
    engine = PressPage(dc, pt) && m_nPage == kPageSearch;
  }
  if (engine) return;
  POINT s = pt;
  ClientToScreen(this, &s);
  // A caption press in screen coordinates makes the system move the window, which has no caption
  // of its own. It is posted, so the present handler finishes before the move begins.
  PostMessage(this, WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTCAPTION), MAKELPARAM(s.x, s.y));
}

void COptionDlg::OnLButtonDown(UINT, POINT pt) { PressAt(pt); }

void COptionDlg::DrawFocusMove(int from, int to) {
  ClientDc dc(this);
  // The old frame is taken away and the new one drawn directly, without invalidating the window.
  m_nav.DrawItemFrame(dc, from, false);
  m_nav.DrawItemFrame(dc, to, true);
  m_nav.SetCurrent(to);
}

// True when the key is consumed.
bool COptionDlg::OnKeyDown(int vk) {
  const int cur = m_nav.GetCurrent();
  const int count = m_nav.GetCount();
  // Relies on RegisterFocusItems putting OK and Cancel at the end of the table.
  const int cancelItem = count - 1, okItem = count - 2;
  switch (vk) {
    case VK_TAB:
      if (IsKeyDown(VK_SHIFT)) m_nav.PrevGroup();
      else m_nav.NextGroup();
      return false;
    case VK_RETURN:
      if (cur == cancelItem) OnCancel();
      else if (cur == okItem) RunOk();
      // Consumed even when neither button has the focus, so Enter never goes on to
      // Dialog::PreTranslateMessage.
      return true;
    case VK_SPACE:
      if (cur >= 0 && cur < count && m_nav.GetItem(cur).nKind == FocusItem::kButton && m_nav.GetItem(cur).pButton) {
        // The key acts as a press on the middle of the part, and so takes the same path as the
        // mouse: a part from 10, 30 to 24, 44 is pressed at 17, 37.
        const RECT part = m_nav.GetItem(cur).pButton->GetRect();
        PressAt(POINT{(part.left + part.right) / 2, (part.top + part.bottom) / 2});
        return true;
      }
      if (cur == cancelItem) {
        OnCancel();
        return true;
      }
      if (cur == okItem) {
        RunOk();
        return true;
      }
      // On the tab the space key is swallowed without effect; on other items it is passed on.
      return cur == 0;
    case VK_LEFT:
    case VK_RIGHT:
      if (cur != 0) return false;
      // Adding kPageCount keeps the remainder from going negative: left from page 0 gives (0 + 5)
      // % 6 = 5, and right from page 5 gives 0.
      ChangePage(vk == VK_LEFT ? (m_nPage + kPageCount - 1) % kPageCount : (m_nPage + 1) % kPageCount, true);
      return true;
    case VK_UP:
    case VK_DOWN: {
      const int target = vk == VK_UP ? PrevFocusInGroup(m_nav) : NextFocusInGroup(m_nav);
      // In a group of one item the target is the item itself, and nothing is redrawn.
      if (target != cur) DrawFocusMove(cur, target);
      return false;
    }
    default:
      return false;
  }
}

bool COptionDlg::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd == this || IsChild(this, msg->hwnd)) {
    // Keys are looked at before the child windows get them, so the navigation also works while a
    // button has the keyboard focus.
    if (msg->message == WM_KEYDOWN && OnKeyDown(static_cast<int>(msg->wParam))) return true;
    if (msg->message == WM_LBUTTONDOWN && msg->hwnd != this) {
      // The focus follows a press on a child window.
      POINT p{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
      // The position is relative to the child that was pressed, so it goes through screen
      // coordinates to those of the dialog, which the focus table uses. The press itself still
      // reaches the child.
      ClientToScreen(msg->hwnd, &p);
      ScreenToClient(this, &p);
      m_nav.HitTest(p);
    }
  }
  return Dialog::PreTranslateMessage(msg);
}

// ---------------------------------------------------------------- OK, Cancel

void COptionDlg::RunOk() {
  if (m_nPage < 0 || m_nPage >= kPageCount) m_nPage = 0;
  // OnInitDialog reads this value to choose the page shown first next time.
  WriteProfileInt(appsec::kOption, "DefaultTab", m_nPage);
  ApplyPcInput();
  ApplySearchEngine();
  ApplyLabelProgram();
  ApplyCddb();
  ApplyClip();
  ApplyPcCdDrive();
  // The hints go out after all the Apply calls, so that a receiver reading the settings finds the
  // new ones. Without a document the settings are still applied and the dialog still ends.
  if (CQuendayDoc* doc = Doc()) {
    doc->Broadcast(CUpdateHint(hint::kCategoryAll, kHintOptions));
    doc->Broadcast(CUpdateHint(hint::kCategoryAll, kHintOptionsApplied));
  }
  EndDialog(IDOK);
}

void COptionDlg::OnOK() { RunOk(); }

void COptionDlg::OnCancel() { EndDialog(IDCANCEL); }

bool COptionDlg::OnCommand(WPARAM wParam, LPARAM) {
  if (LOWORD(wParam) == kIdOk && HIWORD(wParam) == BN_CLICKED) {
    RunOk();
    return true;
  }
  return false;
}

LRESULT COptionDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND:
      if (auto* dc = reinterpret_cast<Dc*>(wParam)) OnEraseBackground(*dc);
      // Reports the background as erased, so that no default erase paints over the skin.
      return 1;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_DRAWITEM:
      if (auto* dis = reinterpret_cast<const DrawItemStruct*>(lParam)) {
        DrawButton(*dis);
        return 1;
      }
      break;
    case WM_ACTIVATE:
      m_nav.SetActive(LOWORD(wParam) != WA_INACTIVE);
      break;
    case WM_NCDESTROY: {
      // The base handles the message first and its result is kept for the return. Members are used
      // after that call, so the object must outlive it. The child windows are already destroyed at
      // this point, which is why the label objects can be released below.
      const LRESULT r = Dialog::WindowProc(msg, wParam, lParam);
      if (m_pHost != nullptr && m_pHost->ModalDialog() == this) m_pHost->SetModalDialog(nullptr);
      m_pTabs.reset();
      for (auto& label : m_labels) label.reset();
      return r;
    }
    default:
      break;
  }
  return Dialog::WindowProc(msg, wParam, lParam);
}
