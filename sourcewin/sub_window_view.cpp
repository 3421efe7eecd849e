// The sub-window view: creation, the painted frame, the caption buttons and
// their tool tips, the border hit test, and the stored rectangle and view
// mode. The keyboard model is in sub_window_keys.cpp.
#include "sourcewin/sub_window_view.h"

#include <cstdio>
#include <string>

#include "app/function_table.h"
#include "app/power_off_dlg.h"
#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "platform/core/clock.h"
#include "platform/core/profile.h"
#include "platform/ui/app.h"
#include "platform/ui/resources.h"
#include "panes/source_part.h"
#include "skin/focus_highlight.h"
#include "skin/skin_context.h"
#include "sourcewin/disc_win_base.h"
#include "sourcewin/update_hints.h"
#include "units/source_type.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

// The caption buttons' faces in the glyph atlas and their offsets from the
// client's top-right corner.
struct CaptionSpec {
  RECT source;
  int fromRight;
  int top;
};
// The corner mark's gap to the client's right side.
constexpr int kCornerMarkFromRight = 5;

// The entries stand in the order of the kCaption indexes, since m_caption is filled and placed by
// the same number. Maximise and normal display share one place, and only one of them is drawn at a
// time.
constexpr CaptionSpec kCaptionSpecs[CSubWindowView::kCaptionCount] = {
    {RECT{1587, 0, 1599, 12}, 20, 7},   // close
    {RECT{1634, 1, 1646, 14}, 34, 7},   // maximise
    {RECT{1634, 33, 1647, 47}, 34, 7},  // normal display
    {RECT{1657, 1, 1668, 9}, 48, 10},   // minimise
};

// The tool-tip texts.
constexpr int kIdsClose = 61272;     // "Close button(Alt+F4)"
constexpr int kIdsMaximise = 61348;  // "Maximize button(Ctrl+>)"
constexpr int kIdsRestore = 63383;   // "Normal display button (Ctrl+>)"
constexpr int kIdsMinimise = 61349;  // "Minimize button(Ctrl+<)"

// The stored values.
constexpr const char* kPositionSection = "K704VT\\SubWindow\\Position";
constexpr const char* kViewModeSection = "K704VT\\SubWindow\\ViewMode";
// The source window's first place is wide enough for the room its pane
// gives the tree's names (CDiscPanel::kTreeNameRoom) beside lists of their
// smallest width: 143 + 54 + 250 pixels. The recording window's first place
// gives its source pane, half of what the strip leaves, the same room:
// 2 x (143 + 54 + 250) + 58 pixels.
constexpr const char* kDefaultSourceRect = " 20,  68,   467,   445";
constexpr const char* kDefaultDubbingRect = "  0,  68,   952,   445";

// On failure *out stays untouched. %d skips the blanks with which the built-in rectangles pad
// their numbers, so " 20,  68,   467,   445" gives left 20, top 68, right 467 and bottom 445.
bool ParseRect(const std::string& text, RECT* out) {
  int l = 0, t = 0, r = 0, b = 0;
  if (std::sscanf(text.c_str(), "%d,%d,%d,%d", &l, &t, &r, &b) != 4) return false;
  *out = RECT{l, t, r, b};
  return true;
}

}  // namespace

CSubWindowView::CSubWindowView(CAppHost* host) : m_pHost(host) {}

CSubWindowView::~CSubWindowView() {
  if (CDocument* doc = GetDocument()) doc->RemoveView(this);
}

HWND CSubWindowView::GetFrameHwnd() const { return IsWindow() ? plat::GetParent(GetSafeHwnd()) : nullptr; }

CDiscWinBase* CSubWindowView::GetFrame() const { return dynamic_cast<CDiscWinBase*>(GetFrameHwnd()); }

// ================================================================ creation

int CSubWindowView::OnCreate() {
  m_bmCorner = LoadBitmap(kCornerBitmap);
  m_rcCorner = RECT{0, 0, m_bmCorner.Width(), m_bmCorner.Height()};
  for (int i = 0; i < kCaptionCount; ++i) {
    const RECT& s = kCaptionSpecs[i].source;
    m_caption[static_cast<std::size_t>(i)].Place(RECT{0, 0, s.Width(), s.Height()}, s, CSkinButton::kSharedAtlas,
                                                 CSkinButton::kNoMask);
  }
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  PlaceCaptionButtons(client.Width());
  m_cursors[kCurArrow] = Cursor::Standard(IDC_ARROW);
  m_cursors[kCurSizeNwse] = Cursor::Standard(IDC_SIZENWSE);
  m_cursors[kCurWait] = Cursor::Standard(IDC_WAIT);
  for (int i = kCurLink; i < kCursorCount; ++i) m_cursors[static_cast<std::size_t>(i)] = LoadCursor(kCursorIds[i]);
  // The frame comes from the shared sheet (loaded once for the program).
  CSkinContext::LoadSkinSheets();
  m_framePainter.Init(this, CSkinPartPainter::kFrameTable, 8, &CSkinContext::GetSkinSheet(CSkinContext::kSheetFrames),
                      nullptr);
  // Joining the document comes last, so that its updates first arrive when bitmaps, cursors and
  // painter are ready.
  if (CQuendayDoc* doc = m_pHost != nullptr ? m_pHost->Document() : nullptr) doc->AddView(this);
  return 0;
}

// ================================================================ painting

bool CSubWindowView::PaintFrame(Dc& dc) {
  RECT body;
  GetClientRect(GetSafeHwnd(), &body);
  if (IsStatusStripShown()) body.bottom -= kStripHeight;
  const int bodyBottom = body.bottom;
  // The frame reaches the body's last row: the window's rounded shape holds
  // that row, which would otherwise show the desktop's background.
  m_framePainter.Draw(dc, body, -1, false);
  // The content is drawn over the frame but before the corner mark and the caption buttons, which
  // it could cover if it came later.
  DrawContent(dc);
  if (!m_bmCorner.IsNull()) {
    Dc src;
    src.SelectBitmap(m_bmCorner);
    dc.BitBlt(body.right - m_rcCorner.Width() - kCornerMarkFromRight, bodyBottom - m_rcCorner.Height() - 4,
              m_rcCorner.Width(), m_rcCorner.Height(), &src, 0, 0, SRCCOPY);
  }
  m_caption[kCaptionClose].Draw(dc);
  m_caption[m_bMaximised != 0 ? kCaptionRestore : kCaptionMaximise].Draw(dc);
  m_caption[kCaptionMinimise].Draw(dc);
  return true;
}

// Gives the width of the zone that hangs on the client's right side, as the larger of two reaches.
// One is that of the corner mark and the caption buttons, at least the 48 pixels of the minimise
// button. The other is the widest frame part with nHAnchor 1 plus the widest part tiled across,
// since the last tile before the corner changes with the width too.
int CSubWindowView::RightAnchoredWidth() const {
  int reach = m_rcCorner.Width() + kCornerMarkFromRight;
  for (const CaptionSpec& spec : kCaptionSpecs) reach = std::max(reach, spec.fromRight);
  int corner = 0, tile = 0;
  for (const SkinPart& part : CSkinPartPainter::kFrameTable) {
    if (part.nHAnchor == 1) corner = std::max(corner, part.nWidth);
    if (part.nMode == CSkinPartPainter::kTileAcross) tile = std::max(tile, part.nWidth);
  }
  return std::max(reach, corner + tile);
}

// Draws the last layer of PaintFrame alone, without frame or content, so a change of state can be
// shown at once. The two must stay alike, or the buttons would differ between this and the next
// full paint.
void CSubWindowView::DrawCaptionButtons(Dc& dc) {
  RECT body;
  GetClientRect(GetSafeHwnd(), &body);
  if (IsStatusStripShown()) body.bottom -= kStripHeight;
  if (!m_bmCorner.IsNull()) {
    Dc src;
    src.SelectBitmap(m_bmCorner);
    dc.BitBlt(body.right - m_rcCorner.Width() - kCornerMarkFromRight, body.bottom - m_rcCorner.Height() - 4,
              m_rcCorner.Width(), m_rcCorner.Height(), &src, 0, 0, SRCCOPY);
  }
  m_caption[kCaptionClose].Draw(dc);
  m_caption[m_bMaximised != 0 ? kCaptionRestore : kCaptionMaximise].Draw(dc);
  m_caption[kCaptionMinimise].Draw(dc);
}

void CSubWindowView::RedrawCaptionButtons() {
  if (!IsWindow()) return;
  ClientDc dc(GetSafeHwnd());
  DrawCaptionButtons(dc);
}

void CSubWindowView::LayOutToClient() {
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  OnFrameSize(0, client.Width(), client.Height());
}

void CSubWindowView::OnFrameSize(int /*type*/, int cx, int /*cy*/) {
  // The buttons move first, because the tool tips take their rectangles.
  PlaceCaptionButtons(cx);
  UpdateCaptionToolTips();
  InvalidateRect(GetSafeHwnd(), nullptr, false);
}

// In a client 952 pixels wide, close stands at 932, maximise and normal display at 918 and
// minimise at 904. The height plays no part, as the buttons hang from the top.
void CSubWindowView::PlaceCaptionButtons(int cx) {
  for (int i = 0; i < kCaptionCount; ++i)
    m_caption[static_cast<std::size_t>(i)].MoveTo(cx - kCaptionSpecs[i].fromRight, kCaptionSpecs[i].top);
}

RECT CSubWindowView::GetPaneRect(int /*part*/, const RECT& client) const { return client; }

// ================================================================ tool tips

void CSubWindowView::CreateCaptionToolTips() {
  if (!IsWindow()) return;
  if (!m_pToolTip) {
    m_pToolTip = std::make_unique<ToolTip>();
    if (!m_pToolTip->Create(GetSafeHwnd(), TTS_ALWAYSTIP)) return;
  }
  m_pToolTip->AddTool(kToolClose, m_caption[kCaptionClose].GetRect());
  // One tool serves maximise and normal display, which share a place; CaptionToolText picks the
  // text.
  m_pToolTip->AddTool(kToolMaximise, m_caption[kCaptionMaximise].GetRect());
  m_pToolTip->AddTool(kToolMinimise, m_caption[kCaptionMinimise].GetRect());
}

void CSubWindowView::UpdateCaptionToolTips() {
  if (!m_pToolTip || !m_pToolTip->IsWindow()) return;
  m_pToolTip->SetToolRect(kToolClose, m_caption[kCaptionClose].GetRect());
  m_pToolTip->SetToolRect(kToolMaximise, m_caption[kCaptionMaximise].GetRect());
  m_pToolTip->SetToolRect(kToolMinimise, m_caption[kCaptionMinimise].GetRect());
}

// Asked for through TTN_NEEDTEXT when a tip needs its text, so the middle button's text follows
// m_bMaximised without registering the tool anew.
std::string CSubWindowView::CaptionToolText(UINT_PTR tool) const {
  switch (tool) {
    case kToolClose: return LoadString(kIdsClose);
    case kToolMaximise: return LoadString(m_bMaximised != 0 ? kIdsRestore : kIdsMaximise);
    case kToolMinimise: return LoadString(kIdsMinimise);
    default: return {};
  }
}

bool CSubWindowView::PreTranslateMessage(MSG* msg) {
  if (m_pToolTip && m_pToolTip->IsWindow() && msg->hwnd == GetSafeHwnd()) m_pToolTip->RelayEvent(msg);
  return Window::PreTranslateMessage(msg);
}

// ========================================================== caption buttons

bool CSubWindowView::TrackCaptionButton(POINT pt) {
  // The place in this list, not the index into m_caption, is what OnCaptionButton takes: 0 close,
  // 1 maximise or normal display, 2 minimise.
  const int order[3] = {kCaptionClose, m_bMaximised != 0 ? kCaptionRestore : kCaptionMaximise, kCaptionMinimise};
  for (int i = 0; i < 3; ++i) {
    CSkinButton& button = m_caption[static_cast<std::size_t>(order[i])];
    if (!button.HitTest(pt)) continue;
    const HWND self = GetSafeHwnd();
    {
      ClientDc dc(self);
      button.SetPressed(dc, 1);
    }
    // Follow the mouse until the button is released.
    bool over = true;
    while (m_pHost != nullptr ? m_pHost->PumpOneMessage() : plat::PumpOneMessage()) {
      // A pumped message may have destroyed the view. The press still counts as taken, and the
      // button may no longer be touched.
      if (!plat::IsWindow(self)) return true;
      POINT cur;
      GetCursorPos(&cur);
      ScreenToClient(self, &cur);
      const bool now = PtInRect(button.GetRect(), cur);
      if (now != over) {
        over = now;
        ClientDc dc(self);
        button.SetPressed(dc, over ? 1 : 0);
      }
    }
    if (!plat::IsWindow(self)) return true;
    POINT cur;
    GetCursorPos(&cur);
    ScreenToClient(self, &cur);
    // The pointer is read once more after the loop, so a release outside the button cancels the
    // press.
    over = PtInRect(button.GetRect(), cur);
    {
      ClientDc dc(self);
      button.SetPressed(dc, 0);
    }
    if (over) OnCaptionButton(i);
    return true;
  }
  return false;
}

void CSubWindowView::OnCaptionButton(int index) {
  const HWND frame = GetFrameHwnd();
  switch (index) {
    case 0:
      // Posted, so the window closes only after the mouse or key handler that led here has
      // returned.
      PostMessage(this, WM_COMMAND, kCmdClose, 0);
      break;
    case 1: {
      if (frame == nullptr) return;
      if (m_bMaximised != 0) {
        MoveWindow(frame, m_rcRestore.left, m_rcRestore.top, m_rcRestore.Width(), m_rcRestore.Height(), true);
        m_bMaximised = 0;
      } else {
        // The frame is only moved, not zoomed by the system, so the place to go back to must be
        // kept here.
        GetWindowRect(frame, &m_rcRestore);
        RECT work = GetWorkArea();
        // With the strip reserved but not shown, its height is kept free below the frame; a strip
        // already shown lies inside the client and needs no extra room.
        if (ReservesStripSpace() && !IsStatusStripShown()) work.bottom -= kStripHeight;
        MoveWindow(frame, work.left, work.top, work.Width(), work.Height(), true);
        m_bMaximised = 1;
      }
      // The flag changes only after MoveWindow, which may already have painted the old face of the
      // middle button.
      RedrawCaptionButtons();
      break;
    }
    case 2:
      if (CDiscWinBase* f = GetFrame()) f->MinimiseToTaskbar();
      break;
    default: break;
  }
}

// ============================================================ border zone

int CSubWindowView::HitTestBorder(int x, int y) const {
  RECT rc;
  GetClientRect(GetSafeHwnd(), &rc);
  // The point is in client coordinates. -2 stands for a point outside the client, and OnMouseDown
  // drops it instead of passing it to the frame.
  if (!PtInRect(rc, POINT{x, y})) return -2;
  const int col = x < rc.left + kBorderZone ? 0 : x >= rc.right - kBorderZone ? 2 : 1;
  const int row = y < rc.top + kBorderZone ? 0 : y >= rc.bottom - kBorderZone ? 2 : 1;
  static constexpr int kCodes[3][3] = {
      {static_cast<int>(HTTOPLEFT), static_cast<int>(HTTOP), static_cast<int>(HTTOPRIGHT)},
      {static_cast<int>(HTLEFT), static_cast<int>(HTCLIENT), static_cast<int>(HTRIGHT)},
      {static_cast<int>(HTBOTTOMLEFT), static_cast<int>(HTBOTTOM), static_cast<int>(HTBOTTOMRIGHT)},
  };
  // Row and column are judged apart, so a corner needs no test of its own: row 0 with column 2
  // gives HTTOPRIGHT, and row 1 with column 1 the inside, HTCLIENT.
  return kCodes[row][col];
}

// 0 stands for no resize shape, which is the answer inside the border zone and outside the client
// alike; OnMouseMove then shows the arrow.
int CSubWindowView::BorderCursor(int hitCode) {
  switch (hitCode) {
    case HTLEFT: case HTRIGHT: return IDC_SIZEWE;
    case HTTOP: case HTBOTTOM: return IDC_SIZENS;
    case HTTOPLEFT: case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT: case HTBOTTOMLEFT: return IDC_SIZENESW;
    default: return 0;
  }
}

void CSubWindowView::OnMouseDown(POINT pt) {
  if (TrackCaptionButton(pt)) return;
  const HWND frame = GetFrameHwnd();
  if (frame == nullptr) return;
  int code = HitTestBorder(pt.x, pt.y);
  if (code == -2) return;
  // The border zone resizes the frame, the rest of the background moves it.
  if (code == HTCLIENT) code = static_cast<int>(HTCAPTION);
  // WM_NCLBUTTONDOWN carries screen coordinates. Posting it to the frame lets the system run its
  // own sizing or moving loop there, after this handler has returned.
  POINT screen = pt;
  ClientToScreen(GetSafeHwnd(), &screen);
  PostMessage(frame, WM_NCLBUTTONDOWN, static_cast<WPARAM>(code), MAKELPARAM(screen.x, screen.y));
}

void CSubWindowView::OnMouseMove(POINT pt) {
  const int shape = BorderCursor(HitTestBorder(pt.x, pt.y));
  SetCursor(shape != 0 ? Cursor::Standard(shape) : m_cursors[kCurArrow]);
}

// =============================================================== messages

LRESULT CSubWindowView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      return OnCreate();
    case WM_ERASEBKGND: {
      auto* dc = reinterpret_cast<Dc*>(wParam);
      return dc != nullptr && OnEraseBackground(*dc) ? 1 : 0;
    }
    case WM_PAINT: {
      // Stands before PaintDc, since that takes over the update region: an area added later would
      // not be part of this paint.
      if (EndsPaintWithFocusHighlight() && ShowsFocusHighlight())
        CSkinContext::GetFocusHighlight().JoinPaint(GetSafeHwnd());
      PaintDc dc(GetSafeHwnd());
      PaintFrame(dc);
      return 0;
    }
    case WM_KEYDOWN:
      OnKeyDown(static_cast<int>(wParam), LOWORD(static_cast<WPARAM>(lParam)),
                HIWORD(static_cast<WPARAM>(lParam)));
      return 0;
    case WM_KEYUP:
      OnKeyUp(static_cast<int>(wParam), LOWORD(static_cast<WPARAM>(lParam)), HIWORD(static_cast<WPARAM>(lParam)));
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(static_cast<UINT>(wParam), PointFromLParam(lParam));
      return 0;
    case WM_LBUTTONDBLCLK:
      // The second press of a quick pair arrives as a double click. Handling it as a press lets
      // fast clicks on a caption button each count.
      OnMouseDown(PointFromLParam(lParam));
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(static_cast<UINT>(wParam), PointFromLParam(lParam));
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(static_cast<UINT>(wParam), PointFromLParam(lParam));
      return 0;
    case WM_SETCURSOR:
      return 1;  // the view sets its pointer on every move
    case WM_TIMER:
      if (wParam == kTimerUp || wParam == kTimerDown) OnRepeatTimer(wParam);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kCmdClose) CloseSubWindow();
      return 0;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (hdr != nullptr && hdr->code == TTN_NEEDTEXT)
        reinterpret_cast<ToolTipText*>(hdr)->text = CaptionToolText(hdr->idFrom);
      return 0;
    }
    case WM_DESTROY:
      // The view leaves the document before its window goes, so no later update reaches a view
      // without one.
      if (CDocument* doc = GetDocument()) doc->RemoveView(this);
      if (m_pToolTip) m_pToolTip->DestroyWindow();
      return Window::WindowProc(msg, wParam, lParam);
    default:
      return Window::WindowProc(msg, wParam, lParam);
  }
}

// A view already hidden ignores the close hint, so a second one does not run the closing steps
// again.
void CSubWindowView::OnUpdate(CView* /*sender*/, std::intptr_t lHint, const CObject* pHint) {
  if (lHint != hint::kHintNumber) return;
  const auto* h = dynamic_cast<const CUpdateHint*>(pHint);
  if (h == nullptr || (m_pHost != nullptr && m_pHost->EasyMode() != 0)) return;
  if (h->m_nCategory == hint::kCategoryAll && h->m_nCode == srchint::kCloseWindow && m_bHidden == 0) CloseSubWindow();
}

// ============================================================ shared steps

void CSubWindowView::HideOrAskToQuit() {
  CAppHost* app = m_pHost;
  m_bHidden = 1;
  SyncHiddenState();
  // A hidden window that kept the capture would go on taking the mouse.
  if (GetCapture() == GetSafeHwnd()) ReleaseCapture();
  if (app != nullptr && app->IsNoConnectedMode()) {
    // Without a main bar, closing the window ends the program.
    m_bHidden = 0;
    // The hidden flag was taken back because the frame stays visible on this path: only OK goes on
    // to close the main window, and any other answer leaves the frame on screen.
    CPowerOffDlg dlg(app, app, app, this, 0);
    if (dlg.DoModal() == IDOK) {
      if (Window* main = app->GetMainWnd(); main != nullptr && main->IsWindow()) PostMessage(main, WM_CLOSE, 0, 0);
    }
    return;
  }
  if (HWND frame = GetFrameHwnd()) ShowWindow(frame, SW_HIDE);
}

// True only for the change from hidden to shown; a further show message for a visible window
// returns false and sends nothing. The flag is cleared before the hint goes out, so this view
// handles it as a shown one.
bool CSubWindowView::TakeShownAgain(int show) {
  if (show == 0 || m_bHidden == 0) return false;
  m_bHidden = 0;
  if (CQuendayDoc* doc = m_pHost != nullptr ? m_pHost->Document() : nullptr) {
    const CUpdateHint h(hint::kCategoryAll, srchint::kShownAgain, 0);
    doc->UpdateAllViews(nullptr, hint::kHintNumber, &h);
  }
  return true;
}

// Ends holds without asking which key is down: killing a timer that does not run does no harm, and
// Left and Right both get their end hint.
void CSubWindowView::EndKeyHolds() {
  KillTimer(GetSafeHwnd(), kTimerUp);
  KillTimer(GetSafeHwnd(), kTimerDown);
  SendSelfHint(srchint::kHoldEnds, VK_RIGHT);
  SendSelfHint(srchint::kHoldEnds, VK_LEFT);
}

void CSubWindowView::StoreWindowRect(std::uint32_t flags) { SaveSubWindowRect(WindowRectToStore(), flags); }

RECT CSubWindowView::WindowRectToStore() const {
  const HWND frame = GetFrameHwnd();
  RECT rc{};
  // A minimised frame's window rectangle is not its place on the desktop, so the normal position
  // from its placement is taken.
  if (frame != nullptr && IsIconic(frame)) {
    WindowPlacement placement;
    GetWindowPlacement(frame, &placement);
    rc = placement.rcNormalPosition;
  } else {
    GetWindowRect(GetSafeHwnd(), &rc);
    // The strip is taken off, so the stored height is that of the body alone.
    if (IsStatusStripShown()) rc.bottom -= kStripHeight;
  }
  return rc;
}

// ============================================================ stored values

void CSubWindowView::LoadSubWindowRect(std::uint32_t flags, RECT* out) {
  const bool source = (flags & dispflag::kSourceWindow) != 0;
  const char* fallback = source ? kDefaultSourceRect : kDefaultDubbingRect;
  const std::string text = GetProfileString(kPositionSection, source ? "SingleWindow" : "DubbingWindow", fallback);
  RECT rc;
  const RECT work = GetWorkArea();
  // ParseRect comes first, so rc is not read when the text could not be parsed. Left and top must
  // be above 0, so a stored left of 0 leads to the fallback. The built-in dubbing rectangle starts
  // at 0 itself, but the fallback is parsed without this test and so is used as it stands.
  const bool usable = ParseRect(text, &rc) && rc.top <= rc.bottom && rc.left <= rc.right && rc.left > 0 &&
                      rc.top > 0 && rc.right > 0 && rc.bottom > 0 && rc.top < work.bottom &&
                      rc.bottom < work.bottom && rc.left < work.right && rc.right < work.right;
  if (!usable) ParseRect(fallback, &rc);
  *out = rc;
}

void CSubWindowView::SaveSubWindowRect(const RECT& rc, std::uint32_t flags) {
  // Four numbers of at most 11 characters, three commas and the closing zero take 48 bytes, so 64
  // hold them.
  char text[64];
  std::snprintf(text, sizeof text, "%d,%d,%d,%d", rc.left, rc.top, rc.right, rc.bottom);
  WriteProfileString(kPositionSection, (flags & dispflag::kSourceWindow) != 0 ? "SingleWindow" : "DubbingWindow", text);
}

namespace {
// The source window flag is tested first and wins. The strings name values in the stored profile:
// changed in any letter, they would no longer find the modes already saved.
const char* ViewModeValue(std::uint32_t flags) {
  if ((flags & dispflag::kSourceWindow) != 0) return "SingleWindow";
  if ((flags & dispflag::kDubbingSource) != 0) return "DubbingSorce";
  return "DubbingTarget";
}
}  // namespace

int CSubWindowView::LoadSubWindowViewMode(std::uint32_t flags) {
  return GetProfileInt(kViewModeSection, ViewModeValue(flags), 0);
}

void CSubWindowView::SaveSubWindowViewMode(std::uint32_t flags, int mode) {
  WriteProfileInt(kViewModeSection, ViewModeValue(flags), mode);
}

std::optional<TitleMode> CSubWindowView::LoadSubWindowTitleMode(std::uint32_t flags) {
  return TitleModeFromWord(static_cast<std::uint32_t>(LoadSubWindowViewMode(flags)));
}

void CSubWindowView::SaveSubWindowTitleMode(std::uint32_t flags, std::optional<TitleMode> mode) {
  // No mode is stored as 0, which is also what LoadSubWindowViewMode gives when nothing was ever
  // saved.
  SaveSubWindowViewMode(flags, mode ? static_cast<int>(TitleModeWord(*mode)) : 0);
}

// Finds the first function, in capability order, whose bits are all present, so the order decides
// when several fit. With capabilities 6, a row of 4 fits; a row of 5 does not, since 6 & 5 is 4.
FunctionSlot CSubWindowView::ModelCapabilityCode(std::uint32_t capabilities) {
  for (const FunctionRow* r : FunctionsInCapabilityOrder())
    if ((capabilities & r->capability) == r->capability) return r->slot;
  return slot::kNone;
}

bool CSubWindowView::IsPaneKindAllowed(int currentMode, int requestedMode, FunctionSlot sourceType) {
  const SourceRow* row = SourceRowOfSlot(nullptr, sourceType);
  const PaneView view = row != nullptr ? row->paneView : PaneView::kDevice;
  const bool pcList = view == PaneView::kPcSide;
  const bool files = view == PaneView::kFiles;
  switch (currentMode) {
    case 0: return requestedMode == 1 || requestedMode == 2;
    case 1: return requestedMode == 0 || requestedMode == 2;
    case 2: return requestedMode == 0 || requestedMode == 1;
    case 3:
      // From mode 3 the source decides: files allow 0 and 2, a PC-side list 0 and 1, and a device,
      // or a slot without a row, 1 and 2.
      if (requestedMode == 0) return files || pcList;
      if (requestedMode == 1) return !files;
      if (requestedMode == 2) return !pcList;
      return false;
    default: return false;
  }
}

int CSubWindowView::SourceWindowCategory(FunctionSlot sourceType, std::uint32_t displayFlags) {
  return SourceWindowCategoryOf(sourceType, displayFlags);
}
