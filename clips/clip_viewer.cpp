/*
 * Keeps a small picture viewer made of two windows: a frame that handles placing, focus marks and
 * navigation keys, and a child view that draws the buttons and the picture. The view borrows the
 * picture register from the clip editor, turns a record number into a path, draws it and keeps the
 * path so that a later erase can repaint everything. Closing hides both windows and informs the
 * document and the editor, so the same pair can be shown again. CreateViewerView has to succeed
 * before ShowViewer does anything.
 */
#include "clips/clip_viewer.h"

#include <chrono>
#include <cstdio>

#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "clips/clip_frame.h"
#include "clips/clip_paint.h"
#include "clips/clip_win.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/ui/app.h"
#include "platform/ui/resources.h"
#include "units/disc_deck.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

// One row per button: its tool number, its size, the corner of its image in the shared atlas and
// the string id of its tip. The size matches the rectangle ButtonRect gives the same tool, for
// example 11 x 8 for kMinimize.
struct ViewerButton {
  int tool;
  int w, h;
  int srcX, srcY;
  int tipId;
};
constexpr ViewerButton kViewerButtons[] = {
    {CClipViewerView::kClose, 12, 12, 1587, 0, 61272},
    {CClipViewerView::kFullScreen, 12, 12, 1634, 1, 2246},
    {CClipViewerView::kMinimize, 11, 8, 1657, 1, 61349},
};

// Looks the editor up afresh on each call. The result is null without frames, without a clip
// window, or when that window is not a CClipWin, so callers test it each time.
CClipView* ProgramEditorView(const CAppFrames* frames) {
  auto* editor = frames != nullptr ? dynamic_cast<CClipWin*>(frames->GetClipWindow()) : nullptr;
  return editor != nullptr ? editor->View() : nullptr;
}

// A level line from x1 to x2 at y.
void LevelLine(Dc& dc, int x1, int y, int x2, COLORREF c) {
  dc.SelectPen(Pen::Solid(1, c));
  dc.MoveTo(x1, y);
  dc.LineTo(x2, y);
}

}  // namespace

// ================================================================ the view

CClipViewerView::CClipViewerView(CAppWaiting* waiting, CAppFrames* frames, CClipViewerWin* frame,
                                 std::string clipFolder)
    : m_pWaiting(waiting), m_pFrames(frames), m_pFrame(frame), m_folder(std::move(clipFolder)) {}

CClipViewerView::~CClipViewerView() = default;

CClipView* CClipViewerView::EditorView() const { return ProgramEditorView(m_pFrames); }

// The buttons hang on the right edge and move with the width: in a client 341 wide, kClose spans x
// 317 to 329. An unknown tool gives an empty rectangle.
RECT CClipViewerView::ButtonRect(int tool) const {
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  switch (tool) {
    case kClose: return RECT{client.right - 24, client.top + 9, client.right - 12, client.top + 21};
    case kFullScreen: return RECT{client.right - 37, client.top + 9, client.right - 25, client.top + 21};
    case kMinimize: return RECT{client.right - 50, client.top + 12, client.right - 39, client.top + 20};
    default: return RECT{};
  }
}

// A client of 341 x 288 gives x 10 to 330 and y 24 to 264, which is exactly 320 x 240. The margins
// here, the minimum frame size and the drawing in DrawArea depend on each other.
RECT CClipViewerView::PictureArea() const {
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  return RECT{client.left + 10, client.top + 24, client.right - 11, client.bottom - 24};
}

void CClipViewerView::LayoutButtons() {
  for (const ViewerButton& b : kViewerButtons) {
    const RECT rc = ButtonRect(b.tool);
    CSkinButton& button = m_buttons[b.tool];
    // Draw calls this on each repaint, so a button that is already in place is left alone.
    if (button.GetRect() == rc) continue;
    // Read before Place and set again afterwards without kHidden, so that a moved button keeps its
    // other state bits and becomes visible.
    const std::uint32_t state = button.GetState();
    button.Place(rc, RECT{b.srcX, b.srcY, b.srcX + b.w, b.srcY + b.h}, CSkinButton::kSharedAtlas,
                 CSkinButton::kNoMask);
    WindowOrScratchDc dc(nullptr);
    button.SetState(dc.dc(), state & ~CSkinButton::kHidden);
    // The first layout adds the tip; later ones only move it along with its button.
    if (m_toolTip.HasTool(b.tool)) m_toolTip.SetToolRect(b.tool, rc);
    else if (m_toolTip.IsWindow()) m_toolTip.AddTool(b.tool, rc, LoadString(b.tipId));
  }
}

void CClipViewerView::ShowPicture(int recordNo) {
  // The editor may not have existed when the view was created, so the register is fetched here if
  // it is still missing.
  if (m_pBmpDb == nullptr) {
    if (CClipView* editor = EditorView()) m_pBmpDb = editor->BmpDb();
  }
  if (!m_pImage) m_pImage = std::make_unique<CClipImage>(0, 0, 320, 240, m_folder);
  if (m_pBmpDb == nullptr || recordNo == m_nShownPicture) return;
  const std::string name = m_pBmpDb->GetFileName(clipbmp::kMainOriginal, recordNo);
  if (name.empty()) return;
  // Blanks the area, so nothing of a larger earlier picture stays around the new one, and resets
  // the number and path that are set next.
  ClearPicture();
  m_strPicturePath = m_pImage->ResolvePicturePath(m_folder + name);
  const RECT area = PictureArea();
  WindowOrScratchDc dc(GetSafeHwnd());
  m_pImage->DrawFit320x240(dc.dc(), m_strPicturePath, area.left, area.top);
  m_nShownPicture = recordNo;
}

void CClipViewerView::ClearPicture() {
  {
    WindowOrScratchDc dc(GetSafeHwnd());
    dc.dc().FillSolidRect(PictureArea(), RGB(0, 0, 0));
  }
  m_nShownPicture = -1;
  m_strPicturePath.clear();
}

void CClipViewerView::Refresh() {
  PlayState state = PlayState::kNone;
  CClipView* editor = EditorView();
  // No editor, no access, a failed query and any state other than kPlay all count as not playing.
  // The tests run in this order so that no null pointer is followed.
  if (editor == nullptr || editor->Access() == nullptr || editor->Access()->GetPlayState(&state) != 1 ||
      state != PlayState::kPlay)
    ClearPicture();
  if (!IsWindowVisible(GetSafeHwnd())) ShowWindow(GetSafeHwnd(), SW_SHOW);
}

void CClipViewerView::CloseViewer() { m_pFrame->HideViewer(); }

void CClipViewerView::MinimizeViewer() {
  if (m_bMinimized) return;
  // Stays set until the frame's WM_SIZE handler sees the window restored; until then further
  // requests do nothing.
  m_bMinimized = true;
  clipframe::MinimizeToTaskBar(m_pFrame->GetSafeHwnd());
}

void CClipViewerView::OpenFullScreen() {
  CClipView* editor = EditorView();
  // The request is noted in the editor only when the full-screen window was reported open with 1.
  if (editor != nullptr && editor->OpenFullScreen() == 1) editor->SetFullScreenRequested(1);
}

void CClipViewerView::DrawArea(Dc& dc) {
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  dc.FillSolidRect(PictureArea(), RGB(0, 0, 0));
  // Tiles the side edges in steps of 16. With a client height of 288, top runs from 24 to 248,
  // which is 15 steps, and the last one ends at 264, level with the bottom of the picture area.
  for (int top = client.top + 24; top <= client.bottom - 40; top += 16) {
    if (!m_bmLeftEdge.IsNull()) clippaint::Blit(dc, client.left + 6, top, m_bmLeftEdge);
    if (!m_bmRightEdge.IsNull()) clippaint::Blit(dc, client.right - 4, top, m_bmRightEdge);
  }
  LevelLine(dc, client.left + 6, client.bottom - 24, client.right - 6, RGB(211, 209, 255));
  LevelLine(dc, client.left + 6, client.bottom - 23, client.right - 6, RGB(221, 221, 233));
  LevelLine(dc, client.left + 6, client.top + 23, client.right - 6, RGB(122, 125, 165));
}

void CClipViewerView::Draw(Dc& dc) {
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  if (m_pFrames != nullptr) m_pFrames->PaintSkinFrame(dc, client);
  else dc.FillSolidRect(client, RGB(204, 204, 204));
  // Done before the buttons are drawn, so that they follow a changed window width.
  LayoutButtons();
  for (const ViewerButton& b : kViewerButtons) m_buttons[b.tool].Draw(dc);
  // Fills the picture area with black, so it has to come before the picture is drawn.
  DrawArea(dc);
  if (!m_strPicturePath.empty() && m_pImage) {
    const RECT area = PictureArea();
    m_pImage->DrawFit320x240(dc, m_strPicturePath, area.left, area.top);
  }
  m_pFrame->DrawFocus(dc);
  // The active mark, kept through a whole repaint (a restore, an uncovering).
  m_pFrame->PaintIndicator(dc);
}

void CClipViewerView::OnLButtonDown(POINT p) {
  for (int tool : {kClose, kMinimize, kFullScreen}) {
    if (!m_buttons[tool].HitTest(p)) continue;
    if (tool == kFullScreen && EditorView() == nullptr) break;  // dragged like the rest
    // A false result ends the click without running the button's action.
    if (!clipframe::HoldPress(m_pWaiting, GetSafeHwnd(), m_buttons[tool])) return;
    if (tool == kClose) CloseViewer();
    else if (tool == kMinimize) MinimizeViewer();
    else OpenFullScreen();
    return;
  }
  // A press outside the buttons is handed to the frame as a press on its title bar, so the window
  // can be dragged by its face. That message expects screen coordinates, hence the conversion.
  POINT screen = p;
  ClientToScreen(GetSafeHwnd(), &screen);
  SendMessage(m_pFrame, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
}

void CClipViewerView::OnKeyDown(int key, std::uint32_t flags) {
  // The gate is asked only while Ctrl is down, so keys without Ctrl never reach it.
  if (!IsKeyDown(VK_CONTROL) || !m_keyGate.Accept(flags)) return;
  if (key == VK_OEM_COMMA) MinimizeViewer();
  else if (key == VK_OEM_PERIOD) OpenFullScreen();
}

bool CClipViewerView::PreTranslateMessage(MSG* msg) {
  clipframe::RelayToTips(GetSafeHwnd(), m_toolTip, msg);
  return Window::PreTranslateMessage(msg);
}

LRESULT CClipViewerView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: {
      // A result of -1 makes the creation of the window fail, so nothing further is set up in that
      // case.
      if (Window::WindowProc(msg, wParam, lParam) == -1) return -1;
      SetAutoDelete(true);
      m_pImage = std::make_unique<CClipImage>(0, 0, 320, 240, m_folder);
      if (CClipView* editor = EditorView()) m_pBmpDb = editor->BmpDb();
      m_bmLeftEdge = LoadBitmap(kBmpLeftEdge);
      m_bmRightEdge = LoadBitmap(kBmpRightEdge);
      // The tip window has to exist before LayoutButtons runs. A button placed without it would be
      // skipped by later layouts and get no tip.
      m_toolTip.Create(GetSafeHwnd());
      LayoutButtons();
      return 0;
    }
    case WM_ERASEBKGND:
      // The whole view is painted during the erase, with wParam carrying the device context;
      // returning 1 reports the background as done.
      if (auto* dc = reinterpret_cast<Dc*>(wParam)) Draw(*dc);
      return 1;
    case WM_LBUTTONDOWN:
      OnLButtonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_KEYDOWN:
      // The high word of lParam holds the scan code and the key flags, among them the one that
      // marks a held key repeating.
      OnKeyDown(static_cast<int>(wParam), static_cast<std::uint32_t>(lParam >> 16));
      return 0;
    case WM_DESTROY:
      for (const ViewerButton& b : kViewerButtons) m_toolTip.DelTool(b.tool);
      m_toolTip.DestroyWindow();
      break;
    default: break;
  }
  return Window::WindowProc(msg, wParam, lParam);
}

// ================================================================ the frame

CClipViewerWin::CClipViewerWin(CAppHost* host) : m_pHost(host), m_folder(clipframe::ProgramClipFolder(host)) {}

CClipViewerWin::CClipViewerWin(CAppHost* host, std::string clipFolder)
    : m_pHost(host), m_folder(std::move(clipFolder)) {}

CClipViewerWin::~CClipViewerWin() = default;

// Takes the position from the profile entry that WM_DESTROY writes, with kDefaultRect as the
// fallback.
bool CClipViewerWin::PreCreateWindow(CreateStruct& cs) {
  clipframe::PlaceFromProfile(cs, kRectEntry, kDefaultRect);
  return true;
}

void CClipViewerWin::CreateViewerView() {
  if (m_pView != nullptr) return;
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  // The host serves twice, as the message pump for held buttons and as the source of the frames.
  m_pView = new CClipViewerView(m_pHost, m_pHost, this, m_folder);
  if (!m_pView->CreateEx(0, "", WS_CHILD, 0, 0, client.Width(), client.Height(), this, CClipViewerView::kViewId)) {
    delete m_pView;
    m_pView = nullptr;
    return;
  }
  ShowWindow(GetSafeHwnd(), SW_SHOW);
  SetWindowExStyle(GetSafeHwnd(), GetWindowExStyle(GetSafeHwnd()) & ~WS_EX_CLIENTEDGE);
  ShowWindow(m_pView->GetSafeHwnd(), SW_SHOW);
  // Measured again because showing the frame and dropping its client edge may have changed the
  // client size.
  GetClientRect(GetSafeHwnd(), &client);
  MoveWindow(m_pView->GetSafeHwnd(), 0, 0, client.Width(), client.Height(), true);
  SetOwner(m_pView);
  // Three matches the number of items that RegisterItems sets.
  Init(3);
  Rebuild();  // plain pen frames in the face and focus colours
  m_pView->Refresh();
}

void CClipViewerWin::ShowViewer() {
  if (m_pView == nullptr) return;
  if (!IsWindowVisible(GetSafeHwnd())) {
    SetForegroundWindow(GetSafeHwnd());
    ShowWindow(GetSafeHwnd(), SW_SHOW);
  }
  // Also shows the child view again, which HideViewer had hidden separately from the frame.
  m_pView->Refresh();
}

// Nothing is destroyed here, so view and picture register stay usable. The editor is told last,
// once the windows are hidden and the document's views have been informed.
void CClipViewerWin::HideViewer() {
  ShowWindow(GetSafeHwnd(), SW_HIDE);
  if (m_pView != nullptr) ShowWindow(m_pView->GetSafeHwnd(), SW_HIDE);
  if (CAppHost* app = m_pHost; app != nullptr && app->Document() != nullptr)
    app->Document()->Broadcast(CUpdateHint(kHintCategory, kHintClosed));
  if (CClipView* editor = ProgramEditorView(m_pHost)) editor->OnViewerClosed();
}

void CClipViewerWin::RegisterItems() {
  if (m_pView == nullptr) return;
  RECT client{};
  GetClientRect(m_pView->GetSafeHwnd(), &client);
  const int R = client.right, T = client.top;
  // The minimize mark leaves 2 pixels on each side of its button, while the other two reach 1
  // pixel above theirs. These offsets have to follow any change in ButtonRect.
  SetItem(kItemMinimize, 0, R - 52, T + 10, R - 37, T + 22, 0, RGB(204, 204, 204), FocusItem::kArea);
  SetItem(kItemFullScreen, 0, R - 37, T + 8, R - 25, T + 21, 0, RGB(204, 204, 204), FocusItem::kArea);
  SetItem(kItemClose, 0, R - 24, T + 8, R - 12, T + 21, 0, RGB(204, 204, 204), FocusItem::kArea);
  SetCount(3);
}

void CClipViewerWin::ActOnItem(int item) {
  if (m_pView == nullptr) return;
  if (item == kItemMinimize) m_pView->MinimizeViewer();
  else if (item == kItemFullScreen) m_pView->OpenFullScreen();
  else if (item == kItemClose) HideViewer();
}

bool CClipViewerWin::PreTranslateMessage(MSG* msg) {
  // Only keys meant for the frame or its view are handled; the view normally has the focus, so
  // testing the frame alone would miss them.
  if (msg->message == WM_KEYDOWN && (msg->hwnd == GetSafeHwnd() || (m_pView != nullptr && msg->hwnd == m_pView->GetSafeHwnd()))) {
    const int vk = static_cast<int>(msg->wParam);
    const bool ctrl = IsKeyDown(VK_CONTROL);
    // Tested before the plain Tab below, which would otherwise catch Ctrl+Tab as well.
    if (vk == VK_TAB && ctrl) {
      if (CAppHost* app = m_pHost; app != nullptr && app->GetMainWnd() != nullptr)
        SetActiveWindow(app->GetMainWnd()->GetSafeHwnd());
      return true;
    }
    if (vk == VK_TAB) {
      if (IsKeyDown(VK_SHIFT)) MovePrevInGroup();
      else MoveNextInGroup();
      // The focus has moved, but false lets the Tab message go on to the window, unlike Enter and
      // Space, which end here.
      return false;
    }
    if (vk == VK_RIGHT) MoveNextInGroup();
    if (vk == VK_LEFT) MovePrevInGroup();
    if (vk == VK_RETURN || vk == VK_SPACE) {
      ActOnItem(GetCurrent());
      return true;
    }
  }
  return Window::PreTranslateMessage(msg);
}

LRESULT CClipViewerWin::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: SetAutoDelete(true); break;
    case WM_GETMINMAXINFO:
      if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam)) info->ptMinTrackSize = POINT{kMinWidth, kMinHeight};
      return 0;
    case WM_SIZE:
      // Minimizing skips all of this, so the view keeps its size and the flag set by the minimize
      // button survives until the window is restored.
      if (wParam != SIZE_MINIMIZED) {
        const LRESULT r = Window::WindowProc(msg, wParam, lParam);
        if (m_pView != nullptr && m_pView->IsMinimizedByButton()) {
          clipframe::LeaveTaskBar(GetSafeHwnd());
          m_pView->ClearMinimized();
        }
        RECT client{};
        GetClientRect(GetSafeHwnd(), &client);
        if (m_pView != nullptr && m_pView->IsWindow())
          MoveWindow(m_pView->GetSafeHwnd(), 0, 0, client.Width(), client.Height(), true);
        // Has to follow the resizing of the view, because RegisterItems measures the view's right
        // edge. With a count of zero there are no items to move yet.
        if (GetCount() > 0) RegisterItems();
        return r;
      }
      break;
    // The low word holds the activation state; the high word, which tells whether the window is
    // minimized, is cut off.
    case WM_ACTIVATE: OnActivate(static_cast<int>(wParam & 0xFFFF)); break;
    case WM_SETFOCUS:
      // The view takes the keys, as the frame's active view.
      if (m_pView != nullptr && m_pView->IsWindow()) {
        SetFocus(m_pView->GetSafeHwnd());
        return 0;
      }
      break;
    case WM_SYSCOMMAND:
      // A system close, such as Alt+F4, hides the viewer like its own close button, so the frame
      // lives on.
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        HideViewer();
        return 0;
      }
      break;
    case WM_DESTROY: {
      clipframe::SaveRect(GetSafeHwnd(), kRectEntry);
      // The host's entry is cleared only if it still points to this frame, so another frame
      // registered in its place is not lost.
      if (CAppHost* app = m_pHost; app != nullptr && app->GetFrame(WindowKind::kClipViewer) == this)
        app->SetFrame(WindowKind::kClipViewer, nullptr);
      break;
    }
    default: break;
  }
  return Window::WindowProc(msg, wParam, lParam);
}
