/*
 * Implements a sub-window that has only its frame, caption buttons and focus highlight, and
 * registers the parts of the source windows. SetUp derives the display flags from the kind word;
 * those flags then serve as the key under which the view mode and the window rectangle are loaded
 * and stored. The hot spots are copies of the caption button rectangles, so they are rebuilt after
 * each frame resize.
 */
#include "sourcewin/plain_view.h"

#include "app/part_registry.h"
#include "app/power_off_dlg.h"
#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "skin/focus_highlight.h"
#include "skin/skin_context.h"
#include "panes/header_source_panel.h"
#include "sourcewin/disc_view.h"
#include "sourcewin/disc_win_base.h"
#include "sourcewin/track_area.h"
#include "sourcewin/easy_panel_maker.h"
#include "sourcewin/func_panel.h"
#include "sourcewin/update_hints.h"
#include "sourcewin/view_registry.h"
#include "units/update_hint.h"

using namespace plat;

namespace {
constexpr COLORREF kFocusColour = 0xAC847C;
constexpr int kFocusStyleWhite = 1;
}  // namespace

// The base class works on the hot spots through these two pointers into this object's own members.
CPlainSubWindowView::CPlainSubWindowView(CAppHost* host) : CSubWindowView(host) {
  m_pHotSpots = m_spots.data();
  m_pHotSpotIndex = &m_nSpot;
}

CPlainSubWindowView::~CPlainSubWindowView() {
  // Flags of zero mean that SetUp has not given the window a key, so there is nothing to store
  // under.
  if (m_dwDisplayFlags != 0) SaveSubWindowViewMode(m_dwDisplayFlags, m_nViewMode);
}

void CPlainSubWindowView::SetUp(int kindWord, int /*paneKind*/, FunctionSlot /*sourceType*/, int /*spare*/) {
  // The second byte is the kind, the low byte goes into the flags. 0x0102 gives kind 1 and 0x02
  // with kSourceWindow; 0x0202 gives 0x02 with the two dubbing flags.
  const int kind = (kindWord >> 8) & 0xFF;
  m_dwDisplayFlags = static_cast<std::uint32_t>(kindWord & 0xFF) | (kind == 1 ? dispflag::kSourceWindow : dispflag::kDubbingWindow | dispflag::kDubbingSource);
  m_nViewMode = LoadSubWindowViewMode(m_dwDisplayFlags);
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  // The buttons must be placed before BuildHotSpots, which reads their rectangles.
  PlaceCaptionButtons(client.Width());
  BuildHotSpots();
  CreateCaptionToolTips();
}

void CPlainSubWindowView::BuildHotSpots() {
  const int keys[3] = {'<', '>', VK_F4};
  const int buttons[3] = {kCaptionMinimise, kCaptionMaximise, kCaptionClose};
  for (int i = 0; i < 3; ++i) {
    // Each spot is two pixels larger than its button on every side: a button from 100 to 116 gives
    // a spot from 98 to 118.
    const RECT r = GetCaptionButton(buttons[i]).GetRect();
    SetKeyHotSpot(m_spots.data(), i, kCaptionGroup, r.left - 2, r.top - 2, r.right + 2, r.bottom + 2,
                  kFocusStyleWhite, kFocusColour, 0, keys[i]);
  }
  m_nHotSpotCount = 3;
}

void CPlainSubWindowView::OnFrameSize(int type, int cx, int cy) {
  // The base class goes first, so that the spots are taken from the caption buttons after its
  // resize work.
  CSubWindowView::OnFrameSize(type, cx, cy);
  BuildHotSpots();
}

void CPlainSubWindowView::DrawContent(Dc& dc) {
  RECT body;
  GetClientRect(GetSafeHwnd(), &body);
  if (IsStatusStripShown()) {
    const int bottom = body.bottom;
    // The strip is cut off the body first, so the pane fill below ends kFrameEdge above the strip
    // and not above the window's bottom.
    body.bottom -= kStripHeight;
    dc.FillSolidRect(RECT{0, body.bottom, body.right, bottom}, kStripColour);
  }
  dc.FillSolidRect(RECT{kFrameEdge, kFrameEdge, body.right - kFrameEdge, body.bottom - kFrameEdge}, kPaneColour);
  DrawFocusHighlight(dc);
}

void CPlainSubWindowView::CloseSubWindow() { HideOrAskToQuit(); }

void CPlainSubWindowView::OnFrameShow(int show, int /*status*/) {
  TakeShownAgain(show);
  SyncHiddenState();
}

void CPlainSubWindowView::OnFrameActivate(int state, HWND /*other*/, int /*minimised*/) {
  if (!IsWindow()) return;
  CFocusHighlight& focus = CSkinContext::GetFocusHighlight();
  if (state != WA_INACTIVE) {
    SetFocus(this);
    if (m_nHotSpotCount > 0) SetFocusToSpot(m_nSpot);
    RedrawFocusHighlight();
    return;
  }
  // On losing activation held keys are ended before this window's highlight is cleared.
  EndKeyHolds();
  focus.Clear(GetSafeHwnd());
}

// On WM_DESTROY the rectangle is stored before the base class handles the message, while the
// window still exists to be measured.
LRESULT CPlainSubWindowView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The rectangle the window comes back at.
  if (msg == WM_DESTROY && m_dwDisplayFlags != 0) StoreWindowRect(m_dwDisplayFlags);
  return CSubWindowView::WindowProc(msg, wParam, lParam);
}

// ============================================================ registration

void RegisterSourceWindowParts(CPartRegistry& registry) {
  // The views, frames and panels made are handed the registry's host.
  CAppHost* host = registry.Host();
  RegisterSubWindowView(registry, viewclass::kPlain, [host] { return new CPlainSubWindowView(host); });
  RegisterDiscView(registry);
  RegisterPaneButtons(registry);
  // The panes' mode buttons read the host's document.
  registry.Provide<CModeSelectorState>(
      [host](const PartContext&) -> std::unique_ptr<CModeSelectorState> { return NewDocumentModeState(host); });
  // Both window kinds share one maker; the kind word tells the frame which it is. The lambdas keep
  // the bare host pointer, so the host must outlive them.
  auto make = [host](int kindWord) -> CAppFrameApi* { return new CDiscWinBase(host, host, kindWord); };
  registry.RegisterWindow(WindowKind::kSourceWindow, make);
  registry.RegisterWindow(WindowKind::kRecordingWindow, make);
  registry.Provide<CEasyPanelMakerApi>([host](const PartContext&) -> std::unique_ptr<CEasyPanelMakerApi> {
    return std::make_unique<CEasyPanelMaker>(host);
  });
}
