/*
 * Runs the window of the easy bar, the small alternative to the main bar, with its painting,
 * mouse, keyboard, timers and update hints. Input enters through WindowProc and goes to the title
 * buttons, the volume bar, the source's panel or the function bar; the keyboard side goes through
 * a table of hot spots that the navigator clicks with synthesized mouse messages. Device reports
 * enter through OnUpdate, where a route table names the steps for most hints and a switch handles
 * the rest. The shown source, m_nSourceType, decides the panel, the volume bar and the key
 * meanings, so SetSource rebuilds what depends on it.
 */
#include "recording/easy_view.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "app/api/app_host.h"
#include "app/api/main_bar.h"
#include "app/api/pc_sources.h"
#include "app/desktop_open.h"
#include "app/error_message.h"
#include "app/pc_remote_notice.h"
#include "app/part_registry.h"
#include "app/api/app_names.h"
#include "app/quenday_doc.h"
#include "skin/volume_bar.h"
#include "panes/source_part.h"
#include "platform/core/clock.h"
#include "platform/ui/app.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "recording/easy_panel.h"
#include "recording/easy_parts.h"
#include "recording/easy_wizard.h"
#include "skin/focus_navigator.h"
#include "skin/skin_context.h"
#include "units/disc_deck.h"
#include "units/md_deck.h"
#include "units/system_unit.h"
#include "units/tuner.h"
#include "units/hint_routes.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

namespace {

// The volume bar's link, mode and message pump, from the application.
VolumeBarContext VolumeContext(CAppObjects* app) {
  return app != nullptr ? app->MakeVolumeBarContext() : VolumeBarContext{};
}

constexpr plat::COLORREF kFace = plat::ColorRef(0xCCCCCC);
// Paint, the function bar's layout and the hit tests of OnLButtonDown share these two limits. A
// click belongs to the band from y 73 up to and including y 111.
constexpr int kBandTop = 73;
constexpr int kBandBottom = 112;
// The width of the window frame's left and right sides.
constexpr int kFrameSide = 8;
// The group ids are negative because BuildHotSpots gives each title button its own table index,
// zero or more, as group id. The two kinds can therefore not collide.
constexpr int kGroupPanel = -5;
constexpr int kGroupIcons = -6;
constexpr int kGroupMenus = -7;
constexpr int kStateNoDisc = 19;

// The title buttons: size, atlas source, place from the client size.
struct TitleSpec {
  plat::RECT src;
  int dx, dy;        // from the right edge, and from the top (dy >= 0) or bottom (dy < 0)
  int key;
  unsigned toolId;
  int tipId;
};
// The row number is the button number: it indexes m_buttons and is what RunButton receives, so
// rows may not be reordered on their own. In a client area of 400 by 300 the first button lands at
// x 380, y 7, and the fourth, with dy -40, at x 175, y 260.
constexpr TitleSpec kTitleButtons[CEasyView::kButtons] = {
    {{1587, 0, 1599, 12}, 20, 7, CEasyView::kKeyExit, 300, 61272},
    {{1657, 1, 1668, 9}, 32, 9, CEasyView::kKeyMinimize, 311, 61349},
    {{1574, 0, 1585, 12}, 43, 7, CEasyView::kKeyHelp, 317, 61285},
    {{2076, 0, 2191, 25}, 225, -40, CEasyView::kKeyNormal, 314, 63431},
    {{2192, 0, 2257, 25}, 90, -40, CEasyView::kKeyExit, 315, 61268},
};
// The volume bar's tool.
constexpr unsigned kVolumeToolId = 316;
constexpr int kVolumeTipId = 61283;

// The effect sounds of the Ctrl shortcuts (played only when the key's
// button is enabled): the sound, whether the view waits for it.
struct KeySound {
  int key;
  int sound;
  bool wait;
};
constexpr int kSoundBand = 0;
constexpr int kSoundStop = 1;
constexpr int kSoundLoop = 2;
constexpr int kSoundStep = 3;
constexpr int kSoundEject = 4;
constexpr int kSoundReload = 6;
// Left, Right, P and B are absent because their sounds depend on Shift or on the play state;
// PlayCtrlKeySound handles them itself.
constexpr KeySound kCtrlSounds[] = {
    {plat::VK_UP, kSoundStep, false},   {plat::VK_DOWN, kSoundStep, false}, {plat::VK_PRIOR, kSoundStep, true},
    {plat::VK_NEXT, kSoundStep, true},  {'S', kSoundStop, false},           {'E', kSoundEject, false},
};
const KeySound* CtrlSoundOf(int vk) {
  for (const KeySound& k : kCtrlSounds)
    if (k.key == vk) return &k;
  return nullptr;
}
// The play states during which a search or pause keeps the looped sound.
bool LoopsAt(PlayState s) { return s == PlayState::kPlay || s == PlayState::kPause || IsSearching(s); }

// The normal main bar stays a hidden child of the frame while the easy bar
// shows; it keeps the effect-sound pattern and the loop-sound mode.
constexpr plat::UINT kMainBarViewId = 0xE900;
// Looks the main bar up afresh for each use, through the frame and its child id. The result is
// null without a parent frame, so callers test it before use.
CMainBarApi* MainBarView(plat::Window* easyView) {
  plat::HWND frame = plat::GetParent(easyView);
  return frame != nullptr ? MainBarOf(plat::GetDlgItem(frame, kMainBarViewId)) : nullptr;
}

// The right and bottom edges lie outside, so a point on the border of two adjoining rectangles
// belongs to just one of them.
bool In(const plat::RECT& rc, plat::POINT pt) {
  return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

}  // namespace

// ------------------------------------------------------------------ key navigator

int CKeyNavigator::ClickKey(int key) {
  // Takes the first spot with the key, which matters where two spots share one: both exit buttons
  // carry kKeyExit. Without a match nothing is clicked and the result is Count(), one past the
  // last index.
  for (int i = 0; i < Count(); ++i) {
    if ((*m_pTable)[static_cast<size_t>(i)].value != key) continue;
    Click((*m_pTable)[static_cast<size_t>(i)].rc);
    return i;
  }
  return Count();
}

// Plays a whole mouse click into the owner, two pixels inside the spot's top left corner, so that
// a key runs the same code as the mouse. The press is sent, not posted, and the button is kept
// down for at least kClickMs before the release.
void CKeyNavigator::Click(const plat::RECT& rc) {
  // Messages are pumped while the button is held, so a repeat timer or another key could start a
  // second click inside the first. The flag drops such a click.
  if (m_bClicking) return;
  m_bClicking = true;
  // The owner is copied to a local because the press can end the view and with it this navigator;
  // after that, members such as m_pOwner may not be read.
  plat::Window* owner = m_pOwner;
  const plat::LPARAM at = plat::MAKELPARAM(rc.left + 2, rc.top + 2);
  const std::uint32_t start = plat::GetTickCount();
  // The press-and-hold loops the press starts see the button down.
  plat::HoldLeftButtonFor(kClickMs);
  plat::SendMessage(owner, plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, at);
  // Only the rest of the hold time is waited for. If the press itself took 30 ms, the wait is
  // kClickMs - 30; if it took longer than kClickMs, the release follows at once. The unsigned
  // difference stays right when the tick count wraps.
  const std::uint32_t held = plat::GetTickCount() - start;
  if (held < kClickMs && plat::IsWindow(owner)) CDiscDeck::WaitPumping(kClickMs - held);
  // The owner (and this navigator with it) may have gone meanwhile.
  if (!plat::IsWindow(owner)) return;
  plat::SendMessage(owner, plat::WM_LBUTTONUP, 0, at);
  m_bClicking = false;
}

void CKeyNavigator::MoveTo(int index) {
  // An index outside the table leaves the current spot and its highlight as they were.
  if (index < 0 || index >= Count()) return;
  *m_pCurrent = index;
  DrawHighlight();
}

// A group is a run of neighbouring spots with the same id, so the table order matters. With ids
// -5, -5, -6, -7 and spot 1 current, the scan stops at 2; from spot 3 it runs off the end and
// wraps to 0.
void CKeyNavigator::NextGroup() {
  const int n = Count();
  if (n == 0) return;
  const int group = (*m_pTable)[static_cast<size_t>(*m_pCurrent)].id;
  int i = *m_pCurrent;
  while (i < n && (*m_pTable)[static_cast<size_t>(i)].id == group) ++i;
  MoveTo(i < n ? i : 0);
}

// Lands on the last spot of the group before, not on its first. With ids -5, -5, -6, -7, spot 2
// goes to spot 1, and spot 0 or 1 wraps to spot 3.
void CKeyNavigator::PrevGroup() {
  const int n = Count();
  if (n == 0) return;
  const int group = (*m_pTable)[static_cast<size_t>(*m_pCurrent)].id;
  int i = *m_pCurrent;
  while (i >= 0 && (*m_pTable)[static_cast<size_t>(i)].id == group) --i;
  MoveTo(i >= 0 ? i : n - 1);
}

// Steps within the run of equal ids and wraps to its first spot. With ids -5, -5, -6, spot 1 goes
// back to 0. A title button is a group of one, so the arrow keys stay on it.
void CKeyNavigator::NextInGroup() {
  const int n = Count();
  if (n == 0) return;
  const int group = (*m_pTable)[static_cast<size_t>(*m_pCurrent)].id;
  int i = *m_pCurrent + 1;
  if (i >= n || (*m_pTable)[static_cast<size_t>(i)].id != group) {
    i = *m_pCurrent;
    while (i > 0 && (*m_pTable)[static_cast<size_t>(i - 1)].id == group) --i;
  }
  MoveTo(i);
}

// The mirror of NextInGroup: a step before the first spot of the run goes to its last one. With
// ids -5, -5, -6, spot 0 goes to 1.
void CKeyNavigator::PrevInGroup() {
  const int n = Count();
  if (n == 0) return;
  const int group = (*m_pTable)[static_cast<size_t>(*m_pCurrent)].id;
  int i = *m_pCurrent - 1;
  if (i < 0 || (*m_pTable)[static_cast<size_t>(i)].id != group) {
    i = *m_pCurrent;
    while (i + 1 < n && (*m_pTable)[static_cast<size_t>(i + 1)].id == group) ++i;
  }
  MoveTo(i);
}

// Reads the table at *m_pCurrent without a range check, so the index must be valid whenever the
// table is not empty. BuildHotSpots keeps that rule by returning to 0 when the table has become
// too short.
void CKeyNavigator::DrawHighlight() {
  if (Count() == 0 || m_pOwner == nullptr || !m_pOwner->GetSafeHwnd()) return;
  const KeyHotSpot& s = (*m_pTable)[static_cast<size_t>(*m_pCurrent)];
  CFocusHighlight& focus = CSkinContext::GetFocusHighlight();
  focus.Set(s.flag, s.rc.left, s.rc.top, s.rc.right, s.rc.bottom, s.id);
  focus.Repaint(m_pOwner);
}

// ------------------------------------------------------------------ view

CEasyView::CEasyView(CAppHost* host) : m_pHost(host), m_navigator(this, &m_spots, &m_nCurrent) { SetAutoDelete(true); }

// The wizard goes first, while the view's other parts still exist. WM_DESTROY has normally
// released the wizard and the notice already; both steps do nothing the second time.
CEasyView::~CEasyView() {
  m_pWizard.reset();
  if (m_pErrorDlg && m_pErrorDlg->GetSafeHwnd()) m_pErrorDlg->DestroyWindow();
  ClosePcRemoteNotice();
}

// Mouse presses, key presses and the cursor shape ask this one test, so the wait cursor shows
// exactly while input is refused for one of these reasons. The application's flag counts as well
// as our own dialog.
bool CEasyView::InputBlocked() const {
  CAppHost* app = m_pHost;
  return IsBlocked() || m_pPcRemote != nullptr || (app != nullptr && app->PcRemoteNotice() != 0);
}

void CEasyView::OpenPcRemoteNotice() {
  CAppHost* app = m_pHost;
  if (app == nullptr || m_pPcRemote) return;
  // The flag goes up before the dialog is made, so it is already set for whatever runs during the
  // opening. It is taken back when no dialog comes out.
  app->SetPcRemoteNotice(1);
  m_pPcRemote = CPcRemoteDlg::Open(app, app, this);
  if (!m_pPcRemote) app->SetPcRemoteNotice(0);
}

// May be called at any time: without a notice it returns before it touches the application's flag
// or the PC function. The window is destroyed before its object is released.
void CEasyView::ClosePcRemoteNotice() {
  if (!m_pPcRemote) return;
  if (m_pPcRemote->GetSafeHwnd()) m_pPcRemote->DestroyWindow();
  m_pPcRemote.reset();
  CAppHost* app = m_pHost;
  if (app == nullptr) return;
  app->SetPcRemoteNotice(0);
  if (CQuendayDoc* doc = CEasyWizard::Doc(m_pHost))
    if (auto* pc = dynamic_cast<CPcFunctionApi*>(doc->GetPcFunction())) pc->Enable(0);
}

void CEasyView::RefreshTime(int value) {
  // Of our units the MD deck reads its time on request (the others report
  // theirs); its answer comes back as hint 5 while the read runs and is
  // only drawn, so one hint asks once.
  auto* md = dynamic_cast<CMdDeck*>(GetSourceDevice(m_pHost, m_nSourceType));
  // A zero value and the answer that arrives during our own read both only redraw. The flag has to
  // be set before UpdatePlayTime, since the nested hint comes back through OnUpdate to this test.
  if (value == 0 || m_bReadingTime || md == nullptr) {
    Redraw();
    return;
  }
  m_bReadingTime = true;
  md->UpdatePlayTime();
  m_bReadingTime = false;
  Redraw();
}

bool CEasyView::EasyModeOn() const {
  CAppHost* app = m_pHost;
  return app != nullptr && app->EasyMode() != 0;
}

// OnCreate is called here by hand once the window exists, because the tool tip and the parts need
// it. After a failed creation no parts are built and the caller gets false.
bool CEasyView::CreateView(plat::Window* frame, unsigned childId) {
  if (!CreateEx(0, "EasyView", plat::WS_CHILD | plat::WS_VISIBLE, 0, 0, kWidth, kHeight, frame, childId))
    return false;
  OnCreate();
  return true;
}

plat::RECT CEasyView::VolumeRect() const {
  // Hangs on the right edge of the client size that LayoutParts stored. At a width of 400 the bar
  // spans x 295 to 385 and y 50 to 64.
  return plat::RECT{m_client.cx - 105, 50, m_client.cx - 15, 64};
}

// The volume can be set only with an application, a main unit and a link, and with a unit of the
// main-unit link class. The PC's CD is excluded, and so is the audio file source when the unit
// gives 255 as its function code.
bool CEasyView::VolumeAvailable() const {
  CAppHost* app = m_pHost;
  CSystemUnit* unit = CEasyWizard::MainUnit(m_pHost);
  if (app == nullptr || unit == nullptr || app->GetLink() == nullptr) return false;
  if (m_nSourceType == slot::kPcCd || unit->GetLinkClass() != linkclass::kMainUnit) return false;
  return !(m_nSourceType == slot::kAudioFile && unit->GetFunctionCode(slot::kAudioFile) == 255);
}

// The old panel is dropped before anything else, so a source without a panel, or a registry
// without a maker, leaves m_pPanel null. Users of the panel test for that.
void CEasyView::MakePanel() {
  m_pPanel.reset();
  CAppHost* app = m_pHost;
  if (app == nullptr) return;
  auto maker = app->Parts().Make<CEasyPanelMakerApi>(PartContext{});
  if (maker && (IsDiscSource(m_nSourceType) || m_nSourceType == slot::kTuner))
    m_pPanel = maker->MakePanel(m_nSourceType, this);
}

// Builds the parts in the order of their needs: the source type first, since the panel and the
// three bars are made for it, then the buttons and bars, then the layout, and last the hot spots
// and tool tips, which read the final rectangles.
void CEasyView::OnCreate() {
  CAppHost* app = m_pHost;
  m_nSourceType = app != nullptr ? app->CurrentFunction() : slot::kCd;
  CSkinButton::LoadSharedBitmaps();
  m_framePainter.Init(this, CSkinPartPainter::kFrameTable, 8, &CSkinContext::GetSkinSheet(CSkinContext::kSheetFrames),
                      nullptr);
  m_title = plat::LoadBitmap(kTitlePicture);
  MakePanel();
  for (int i = 0; i < kButtons; ++i) {
    const plat::RECT src = kTitleButtons[i].src;
    m_buttons[static_cast<size_t>(i)].Place(plat::RECT{0, 0, src.Width(), src.Height()}, src, CSkinButton::kSharedAtlas,
                                            CSkinButton::kNoMask);
  }
  const plat::RECT vol = VolumeRect();
  m_pVolume = std::make_unique<CVolumeBar>(this, vol.left, vol.top, vol.right, vol.bottom, true,
                                          VolumeContext(m_pHost));
  const bool available = VolumeAvailable();
  m_pVolume->Enable(available);
  int level = 0;
  // A nonzero result of GetVolume means the read failed; the bar then starts at 0 and not at
  // whatever the call left in level.
  if (available && CEasyWizard::MainUnit(m_pHost) != nullptr && CEasyWizard::MainUnit(m_pHost)->GetVolume(&level) != 0)
    level = 0;
  m_pVolume->SetLevel(available ? level : 0, false);
  m_pFunctionBar = std::make_unique<CEasyFunctionBar>(m_nSourceType, this, m_pHost, m_pHost, m_pHost);
  m_pSourcePart = std::make_unique<CEasySourcePart>(m_nSourceType, this, m_pHost, m_pHost, m_pHost);
  m_pTimeBar = std::make_unique<CEasyPlayTimeBar>(m_nSourceType, this, m_pHost, m_pHost);
  m_pFunctionBar->Layout(plat::RECT{0, kBandTop, kWidth, kBandBottom});
  LayoutParts(kWidth, kHeight);
  // LayoutParts has already built the table once but kept the current index; this call puts the
  // keyboard on the first spot.
  BuildHotSpots(true);
  m_toolTip.Create(GetSafeHwnd(), plat::TTS_ALWAYSTIP);
  // LayoutParts asked for the tool tips too, but before their window existed, when BuildToolTips
  // returns without effect. They are registered here for the first time.
  BuildToolTips();
}

void CEasyView::LayoutParts(int cx, int cy) {
  // The size is stored before anything moves because VolumeRect computes from it, both here and in
  // the rebuilds of the hot spots and tool tips below.
  m_client = plat::SIZE{cx, cy};
  for (int i = 0; i < kButtons; ++i) {
    const TitleSpec& b = kTitleButtons[i];
    const int y = b.dy >= 0 ? b.dy : cy + b.dy;
    m_buttons[static_cast<size_t>(i)].MoveTo(cx - b.dx, y);
  }
  if (m_pVolume) {
    const plat::RECT vol = VolumeRect();
    m_pVolume->Layout(vol.left, vol.top, vol.right, vol.bottom);
  }
  // Hot spots hold copies of the rectangles, so they are stale after a move. Passing false keeps
  // the user's current spot where the table still reaches it.
  if (m_pFunctionBar) BuildHotSpots(false);
  BuildToolTips();
  Redraw();
}

// A tool keeps the rectangle it was added with, so each one is removed and added again after the
// buttons move.
void CEasyView::BuildToolTips() {
  if (!m_toolTip.IsWindow()) return;
  for (int i = 0; i < kButtons; ++i) {
    m_toolTip.DelTool(kTitleButtons[i].toolId);
    m_toolTip.AddTool(kTitleButtons[i].toolId, m_buttons[static_cast<size_t>(i)].GetRect());
  }
  m_toolTip.DelTool(kVolumeToolId);
  m_toolTip.AddTool(kVolumeToolId, VolumeRect());
}

// Looks among the view's own tools first and leaves unknown ids to the panel. The result is false
// when nobody knows the id, also when there is no panel.
bool CEasyView::GetToolText(unsigned id, std::string* out) const {
  for (const TitleSpec& b : kTitleButtons) {
    if (b.toolId != id) continue;
    *out = plat::LoadString(b.tipId);
    return true;
  }
  if (id == kVolumeToolId) {
    *out = plat::LoadString(kVolumeTipId);
    return true;
  }
  return m_pPanel != nullptr && m_pPanel->GetToolText(id, out);
}

// The table order is the Tab order: panel, volume, function bar, source part, title buttons. With
// reset the keyboard returns to the first spot, as is needed when the spots themselves have
// changed.
void CEasyView::BuildHotSpots(bool reset) {
  m_spots.clear();
  if (m_pPanel) {
    // The panel writes into a fixed room of 64 spots and returns a count, which is clamped before
    // the resize: 70 becomes 64 and -1 becomes 0.
    std::vector<KeyHotSpot> panel(64);
    const int n = m_pPanel->AddNavigatorItems(panel.data(), 0, static_cast<int>(panel.size()), kGroupPanel);
    panel.resize(static_cast<size_t>(std::clamp(n, 0, 64)));
    m_spots.insert(m_spots.end(), panel.begin(), panel.end());
  }
  const plat::RECT vol = VolumeRect();
  KeyHotSpot spot;
  // The two ends of the volume bar become separate spots. With the bar at x 295 to 385, the lower
  // one covers 295 to 310 and the upper one 373 to 388, three pixels past the bar.
  SetKeyHotSpot(&spot, 0, kGroupPanel, vol.left, vol.top, vol.left + 15, vol.bottom, 2, kFace, 0, kKeyVolumeDown);
  m_spots.push_back(spot);
  SetKeyHotSpot(&spot, 0, kGroupPanel, vol.right - 12, vol.top, vol.right + 3, vol.bottom, 2, kFace, 0, kKeyVolumeUp);
  m_spots.push_back(spot);
  if (m_pFunctionBar) m_pFunctionBar->AddHotSpots(m_spots, kGroupIcons);
  if (m_pSourcePart) m_pSourcePart->AddHotSpots(m_spots, kGroupMenus);
  for (int b : {kNormal, kCancel, kHelp, kMinimize, kClose}) {
    const plat::RECT rc = m_buttons[static_cast<size_t>(b)].GetRect();
    // The button's own table index serves as its group id, which makes it a group of one: Tab
    // stops at each title button in turn.
    const int index = static_cast<int>(m_spots.size());
    SetKeyHotSpot(&spot, 0, index, rc.left, rc.top, rc.right, rc.bottom, 2, kFace, 0, kTitleButtons[b].key);
    m_spots.push_back(spot);
  }
  if (reset || m_nCurrent >= static_cast<int>(m_spots.size())) m_nCurrent = 0;
  if (m_bActive) m_navigator.DrawHighlight();
}

// Draws from back to front: face colour, frame, title, band, then the parts, and the focus
// highlight last so that nothing covers it. Parts may still be null when a paint arrives before
// OnCreate has made them, so each pointer is tested.
void CEasyView::Paint() {
  plat::PaintDc dc(this);
  plat::RECT rc;
  plat::GetClientRect(this, &rc);
  dc.FillSolidRect(rc, kFace);
  m_framePainter.Draw(dc, rc, -1, false);
  if (!m_title.IsNull()) {
    plat::Dc pic;
    pic.SelectBitmap(m_title);
    dc.BitBlt(13, 20, m_title.Width(), m_title.Height(), &pic, 0, 0, plat::SRCCOPY);
  }
  const plat::RECT vol = VolumeRect();
  dc.SetBkMode(plat::TRANSPARENT);
  dc.SetTextColor(plat::ColorRef(0x954332));
  plat::RECT label{vol.left - 60, vol.top, vol.left - 1, vol.bottom};
  dc.DrawText("VOLUME", &label, plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_RIGHT | plat::DT_NOPREFIX);
  // The band behind the function bar lies inside the window's frame.
  dc.FillSolidRect(plat::RECT{rc.left + kFrameSide, kBandTop, rc.right - kFrameSide, kBandBottom},
                   plat::ColorRef(0xB8B8B8));
  for (auto& b : m_buttons) b.Draw(dc);
  if (m_pPanel) m_pPanel->Draw(dc);
  if (m_pVolume) m_pVolume->Draw(dc);
  if (m_pFunctionBar) m_pFunctionBar->Draw(dc);
  if (m_pSourcePart) m_pSourcePart->Draw(dc);
  if (m_pTimeBar) m_pTimeBar->Draw(dc);
  // The activity lamp comes from the skin sheet that holds it, not from the
  // glyph atlas, whose cell there is another picture.
  CFocusNavigator::DrawIndicator(dc, m_bActive);
  CSkinContext::GetFocusHighlight().Draw(dc, this, false);
}

// The one place where a title button acts; mouse presses, Enter on a spot, F1 and Ctrl+comma all
// end here. Close and cancel do the same thing.
void CEasyView::RunButton(int button) {
  CAppHost* app = m_pHost;
  switch (button) {
    case kClose:
    case kCancel:
      // Between kCmdBlock and kCmdUnblock the wizard is within a step, and the bar may not be
      // closed under it.
      if (m_bWizardStep || app == nullptr) return;
      // The main bar's Exit: it asks how to end (power off or not) first.
      if (CMainBarApi* bar = MainBarView(this)) bar->OnExit();
      else if (app->GetMainWnd() != nullptr) plat::PostMessage(app->GetMainWnd(), plat::WM_CLOSE, 0, 0);
      return;
    case kMinimize:
      if (plat::Window* main = app != nullptr ? app->GetMainWnd() : nullptr) {
        plat::WindowPlacement placement;
        if (plat::GetWindowPlacement(main, &placement)) {
          placement.showCmd = plat::SW_SHOWMINIMIZED;
          plat::SetWindowPlacement(main, placement);
        }
      }
      return;
    case kHelp:
      desktop::OpenHelp();
      return;
    case kNormal:
      LeaveEasyMode();
      return;
    default:
      return;
  }
}

// Leaving is refused while the wizard is inside a step or forbids action, while the unit is busy
// and while the PC notice is open. The refusal is silent: the bar simply stays.
void CEasyView::LeaveEasyMode() {
  if (m_bWizardStep) return;
  if (m_pWizard && !m_pWizard->MayAct()) return;
  if (m_bUnitBusy || m_pPcRemote) return;
  m_pWizard.reset();
  CAppHost* app = m_pHost;
  if (app == nullptr) return;
  // The mode is cleared before the command is posted, so from here on the view ignores mouse
  // presses, key presses and hints, even before the frame has handled the message.
  app->SetEasyMode(0);
  if (plat::HWND parent = plat::GetParent(this)) plat::PostMessage(parent, plat::WM_COMMAND, 129, 0);
}

// The tests run from the most specific target to the least: menu buttons, title buttons, volume
// bar, panel, function bar. The first one hit takes the press, so their order decides overlaps.
void CEasyView::OnLButtonDown(plat::POINT pt, bool doubleClick) {
  if (!EasyModeOn() || InputBlocked()) return;
  // A second press counts only in the function bar's band; elsewhere it is swallowed, so a quick
  // double press on a button runs it once.
  if (doubleClick) {
    if (pt.y >= kBandTop && pt.y < kBandBottom && m_pFunctionBar) m_pFunctionBar->OnDoubleClick(pt);
    return;
  }
  if (m_pSourcePart && m_pSourcePart->OnMenuButton(pt)) {
    Redraw();
    return;
  }
  for (int i = 0; i < kButtons; ++i) {
    CSkinButton& b = m_buttons[static_cast<size_t>(i)];
    if (!In(b.GetRect(), pt)) continue;
    // RunButton follows only when TrackHeldButton returns true; otherwise the press is used up
    // without an action.
    if (TrackHeldButton(this, b, m_pHost)) RunButton(i);
    return;
  }
  // This check comes after the title buttons on purpose of order: they stay reachable while the
  // wizard forbids action, whereas the volume, the panel, the function bar and dragging are
  // locked.
  if (m_pWizard && !m_pWizard->MayAct()) return;
  if (m_pVolume && m_pVolume->HitTest(pt)) {
    m_pVolume->OnLButtonDown(plat::MK_LBUTTON, pt);
    return;
  }
  if (m_pPanel && m_pPanel->OnClick(pt)) return;
  if (pt.y >= kBandTop && pt.y < kBandBottom && m_pFunctionBar) {
    m_pFunctionBar->OnClick(pt);
    Redraw();
    return;
  }
  // A press that nothing claimed is handed to the main window as a press on its caption, which
  // lets the user drag the window by any free area. That message carries screen coordinates, hence
  // the conversion.
  CAppHost* app = m_pHost;
  if (plat::Window* main = app != nullptr ? app->GetMainWnd() : nullptr) {
    plat::POINT s = pt;
    plat::ClientToScreen(this, &s);
    plat::PostMessage(main, plat::WM_NCLBUTTONDOWN, plat::HTCAPTION, plat::MAKELPARAM(s.x, s.y));
  }
}

void CEasyView::StepVolume(bool up) {
  if (!m_pVolume || !m_pVolume->IsEnabled()) return;
  m_pVolume->StepLevel(up);
}

// Tells whether a Ctrl key's button could be pressed now. For the volume keys the level decides:
// in a range of 0 to 30, at 30 Page Up is off and Page Down is on. The other keys ask the panel's
// button, and a key without one counts as off.
bool CEasyView::CtrlKeyEnabled(int vk) const {
  if (vk == plat::VK_PRIOR || vk == plat::VK_NEXT) {
    if (!m_pVolume || !m_pVolume->IsEnabled()) return false;
    int lo = 0, hi = 0, level = 0;
    m_pVolume->GetRange(&lo, &hi, &level);
    return vk == plat::VK_PRIOR ? level < hi : level > lo;
  }
  if (!m_pPanel) return false;
  int button = -1;
  // Button numbers belong to the panel in use, so the same key maps differently: Up is button 0 on
  // the tuner panel and button 5 on a disc panel.
  if (m_nSourceType == slot::kTuner) {
    button = vk == plat::VK_UP ? 0 : vk == plat::VK_DOWN ? 1 : -1;
  } else {
    switch (vk) {
      case plat::VK_LEFT: button = 7; break;
      case plat::VK_UP: button = 5; break;
      case plat::VK_RIGHT: button = 8; break;
      case plat::VK_DOWN: button = 6; break;
      case 'E': button = 1; break;
      case 'P': button = 2; break;
      case 'R': button = 9; break;
      case 'S': button = 4; break;
      case plat::VK_F5: button = 0; break;
      default: break;
    }
  }
  if (button < 0) return false;
  // Either bit alone is enough to turn the key off; a hidden button does not answer its key
  // either.
  const std::uint32_t state = m_pPanel->GetButtonState(button);
  return (state & (CSkinButton::kDisabled | CSkinButton::kHidden)) == 0;
}

// The first step is the caller's; the timer only adds the following ones, one per kRepeatMs, until
// EndRepeats kills it.
void CEasyView::StartRepeat(int key, plat::UINT_PTR timer) {
  m_nHeldKey = key;
  plat::SetTimer(this, timer, kRepeatMs);
}

// Stops whatever a held key started, without needing to know which timer runs. A held Left or
// Right has no timer but a running hold in the panel, so it is ended with hints, one for each
// direction.
void CEasyView::EndRepeats() {
  for (plat::UINT_PTR t : {kTimerVolumeUp, kTimerVolumeDown, kTimerKeyDown, kTimerKeyUp}) plat::KillTimer(this, t);
  if (m_nHeldKey == plat::VK_LEFT || m_nHeldKey == plat::VK_RIGHT) {
    Hint(hint::kCategoryAll, HintCode::kHoldEnds, plat::VK_RIGHT);
    Hint(hint::kCategoryAll, HintCode::kHoldEnds, plat::VK_LEFT);
    // A changer searches in its play state and reports no change when the
    // search ends: the search's looped sound ends here.
    if (CMainBarApi* bar = MainBarView(this)) bar->UpdateLoopSound();
  }
  m_nHeldKey = 0;
}

// Sends a hint to this view alone, through the same entry as the device reports, so the route
// table applies to it as well.
void CEasyView::Hint(int category, HintCode code, int value) {
  const CUpdateHint hint(category, code, value);
  OnUpdate(this, 1, &hint);
}

void CEasyView::EnterOnSpot() {
  if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_spots.size())) return;
  const KeyHotSpot& s = m_spots[static_cast<size_t>(m_nCurrent)];
  // Only spots of style 0 react to Enter.
  if (s.style != 0) return;
  switch (s.value) {
    case kKeyVolumeUp: StepVolume(true); return;
    case kKeyVolumeDown: StepVolume(false); return;
    case plat::VK_LEFT:
    case plat::VK_RIGHT:
      // The search starts with a hint and lasts until OnKeyUp sees the release of Enter, or the
      // view is deactivated; m_nHeldKey tells EndRepeats which hold to end.
      m_bHeldEnter = true;
      m_nHeldKey = s.value;
      Hint(hint::kCategoryAll, HintCode::kHoldBegins, s.value);
      return;
    case plat::VK_UP:
    case plat::VK_DOWN:
      m_bHeldEnter = true;
      // The first step happens at once; the timer is started after the click has returned, so the
      // click's hold time does not count as repeat time.
      m_navigator.ClickKey(s.value);
      StartRepeat(s.value, s.value == plat::VK_UP ? kTimerKeyUp : kTimerKeyDown);
      return;
    case kKeyMinimize: RunButton(kMinimize); return;
    case kKeyNormal: RunButton(kNormal); return;
    case kKeyHelp: RunButton(kHelp); return;
    case kKeyExit: RunButton(kClose); return;
    default:
      m_navigator.Click(s.rc);
      m_navigator.DrawHighlight();
      return;
  }
}

void CEasyView::OnKeyDown(int vk, plat::LPARAM flags) {
  CAppHost* app = m_pHost;
  if (!EasyModeOn() || InputBlocked() || (app != nullptr && app->IsWaitCursorShown())) return;
  // Bit 30 of the message's flags tells that the key was already down, which marks an automatic
  // repeat.
  const bool repeated = (static_cast<std::uintptr_t>(flags) & 0x40000000u) != 0;
  const bool ctrl = plat::IsKeyDown(plat::VK_CONTROL);
  // Without Ctrl, Tab moves between groups and the arrows inside one, also on automatic repeats.
  // The keys that act on the device need Ctrl.
  if (!ctrl) {
    switch (vk) {
      case plat::VK_TAB:
        if (plat::IsKeyDown(plat::VK_SHIFT)) m_navigator.PrevGroup();
        else m_navigator.NextGroup();
        return;
      case plat::VK_LEFT:
      case plat::VK_UP:
        m_navigator.PrevInGroup();
        return;
      case plat::VK_RIGHT:
      case plat::VK_DOWN:
        m_navigator.NextInGroup();
        return;
      default:
        break;
    }
  } else {
    const std::uint32_t now = plat::GetTickCount();
    // A first press is always accepted, repeats at most once per kRepeatMs. A repeat that comes
    // too early skips the switch and ends at the repeated test further down. The unsigned
    // difference holds across a wrap of the tick count.
    const bool accepted = !repeated || now - m_dwLastRepeat >= kRepeatMs;
    if (accepted) {
      m_dwLastRepeat = now;
      m_bHeldCtrl = true;
      CDiscDeck* deck = GetSourceDevice(m_pHost, m_nSourceType);
      // The sound comes before the action because it depends on the state the user saw: whether
      // the button was enabled and what the deck was playing.
      PlayCtrlKeySound(vk, repeated, deck);
      switch (vk) {
        case plat::VK_TAB:
          EndRepeats();
          if (m_pWizard) m_pWizard->ActivatePanel();
          return;
        case plat::VK_LEFT:
        case plat::VK_RIGHT:
          if (!repeated && CtrlKeyEnabled(vk)) {
            m_nHeldKey = vk;
            Hint(hint::kCategoryAll, HintCode::kHoldBegins, vk);
          }
          return;
        case plat::VK_UP:
        case plat::VK_DOWN:
          if (!repeated) {
            m_navigator.ClickKey(vk);
            StartRepeat(vk, vk == plat::VK_UP ? kTimerKeyUp : kTimerKeyDown);
          }
          return;
        case plat::VK_PRIOR:
        case plat::VK_NEXT:
          if (!repeated) {
            StepVolume(vk == plat::VK_PRIOR);
            // The test runs after the step. When that step has brought the level to its limit, the
            // key counts as off and the sound is left to finish.
            if (app != nullptr && CtrlKeyEnabled(vk)) app->StopEffectSound(0);
            StartRepeat(vk, vk == plat::VK_PRIOR ? kTimerVolumeUp : kTimerVolumeDown);
          }
          return;
        case 'P':
          if (deck != nullptr) {
            if (plat::IsKeyDown(plat::VK_SHIFT)) deck->Pause();
            else PlayShownDisc(deck);
          }
          // The main bar's loop sound follows the unit (it does nothing
          // while its loop mode is off).
          if (CMainBarApi* bar = MainBarView(this);
              bar != nullptr && (deck == nullptr || deck->GetTrackCount(deck->GetCurrentDisc()) <= 0))
            bar->UpdateLoopSound();
          return;
        case 'S':
          if (deck != nullptr) deck->Stop();
          return;
        case 'E':
        case 'R':
          m_navigator.ClickKey(vk);
          return;
        case 'B':
          if (plat::IsKeyDown(plat::VK_SHIFT)) {
            if (CMainBarApi* bar = MainBarView(this)) bar->CycleEffectSoundPattern();
          } else if (CTuner* tuner = CEasyWizard::Tuner(m_pHost)) {
            tuner->SelectBand(255);
          }
          return;
        case plat::VK_OEM_COMMA:
          RunButton(kMinimize);
          return;
        default:
          break;
      }
    }
  }
  // Enter, F1 and F5 act once per press, however long they are held. They are reached with Ctrl
  // too, since the switch above leaves them alone.
  if (repeated) return;
  if (vk == plat::VK_RETURN) EnterOnSpot();
  else if (vk == plat::VK_F1) RunButton(kHelp);
  else if (vk == plat::VK_F5 && CtrlKeyEnabled(plat::VK_F5)) {
    if (app != nullptr) {
      app->PlayEffectSound(kSoundReload, 0, 1);
      app->SetLoopSound(kSoundLoop, 0);
    }
    // 116 is the code of F5, the value that the panel's spot must carry for the click to find it.
    m_navigator.ClickKey(116);
  }
}

// Ctrl+P, the Play button's key, plays what the button plays: the disc the
// bar shows from its first track when the unit holds another, else the unit.
void CEasyView::PlayShownDisc(CDiscDeck* deck) {
  // Only a disc source has a shown disc; for others the number is 0 and the deck just plays. With
  // disc 3 shown and disc 1 current, disc 3 starts at its first track; with disc 3 current, Play
  // is called instead.
  const int shown = m_pSourcePart && IsDiscSource(m_nSourceType) ? m_pSourcePart->m_nCurrentItem : 0;
  if (shown > 0 && shown != deck->GetCurrentDisc()) deck->PlayDisc(shown, 1);
  else deck->Play();
}

// Must run before the key's action, as it reads the button and deck states. A key in the table
// takes its sound from there; Left, Right, P and B follow below and sound on the first press only.
void CEasyView::PlayCtrlKeySound(int vk, bool repeated, CDiscDeck* deck) {
  CAppHost* app = m_pHost;
  if (app == nullptr) return;
  const bool shift = plat::IsKeyDown(plat::VK_SHIFT);
  if (const KeySound* k = CtrlSoundOf(vk)) {
    // Up and Down sound with every step; the volume keys and the others
    // once per press.
    const bool steps = vk == plat::VK_UP || vk == plat::VK_DOWN;
    if ((steps || !repeated) && CtrlKeyEnabled(vk)) app->PlayEffectSound(k->sound, 0, k->wait ? 1 : 0);
    return;
  }
  if (repeated) return;
  switch (vk) {
    case plat::VK_LEFT:
    case plat::VK_RIGHT:
      // Left and Right sound only when a search makes sense, that is while the deck plays, pauses
      // or already searches. The loop started here is ended by EndRepeats through the main bar.
      if (!CtrlKeyEnabled(vk) || deck == nullptr || !LoopsAt(deck->CurrentPlayState())) return;
      app->PlayEffectSound(kSoundBand, 0, 0);
      app->SetLoopSound(kSoundLoop, 0);
      if (CMainBarApi* bar = MainBarView(this)) bar->StartLoopMode();
      return;
    case 'P':
      if (!CtrlKeyEnabled(vk)) return;
      if (!shift) {
        app->PlayEffectSound(kSoundStep, 0, 0);
        return;
      }
      app->PlayEffectSound(kSoundStop, 0, 0);
      // Pausing a deck that is already paused gives the short sound alone; no loop is started.
      if (deck != nullptr && deck->CurrentPlayState() != PlayState::kPause) {
        app->SetLoopSound(kSoundLoop, 0);
        if (CMainBarApi* bar = MainBarView(this)) bar->StartLoopMode();
      }
      return;
    case 'B':
      if (!shift) app->PlayEffectSound(kSoundBand, 0, 0);
      return;
    default:
      return;
  }
}

// Releasing Ctrl or Enter ends a hold as surely as releasing the held key, because the user may
// let go in either order. The volume and step keys end it in any case.
void CEasyView::OnKeyUp(int vk, plat::LPARAM) {
  if (vk == plat::VK_CONTROL) m_bHeldCtrl = false;
  if (vk == plat::VK_RETURN) m_bHeldEnter = false;
  const bool repeatKey = vk == plat::VK_PRIOR || vk == plat::VK_NEXT || vk == plat::VK_UP || vk == plat::VK_DOWN;
  if (repeatKey || (m_nHeldKey != 0 && (vk == m_nHeldKey || vk == plat::VK_CONTROL || vk == plat::VK_RETURN)))
    EndRepeats();
}

void CEasyView::OnTimer(plat::UINT_PTR id) {
  switch (id) {
    case CEasyWizard::kTimerTimeout:
    case CEasyWizard::kTimerPause:
      // The wizard's two timers run on this window and are wanted once each, so they are killed at
      // the first tick. The wizard learns of the end through its flags, if it still exists.
      plat::KillTimer(this, id);
      if (m_pWizard) {
        if (id == CEasyWizard::kTimerTimeout) m_pWizard->SetTimeoutDone(true);
        else m_pWizard->SetPauseDone(true);
      }
      return;
    case kTimerVolumeUp:
    case kTimerVolumeDown:
      StepVolume(id == kTimerVolumeUp);
      return;
    case kTimerKeyUp:
    case kTimerKeyDown:
      // Each tick repeats the whole click of the key. A tick that comes during a click is dropped
      // by the navigator's own guard.
      m_navigator.ClickKey(id == kTimerKeyUp ? plat::VK_UP : plat::VK_DOWN);
      return;
    default:
      return;
  }
}

void CEasyView::CloseStepPanel() {
  if (m_pWizard) m_pWizard->ClosePanel();
}

void CEasyView::OnActivate(int state) {
  m_bActive = state != 0;
  if (m_bActive) {
    plat::SetFocus(this);
    m_navigator.DrawHighlight();
  } else {
    // Once the window is inactive the release of a held key goes elsewhere, so a search or volume
    // repeat would run on without this call.
    EndRepeats();
    CSkinContext::GetFocusHighlight().Clear(this);
  }
  Redraw();
}

// Switches the bar to another source. The new type is stored before MakePanel and VolumeAvailable
// run, because both read it from the member.
void CEasyView::SetSource(FunctionSlot sourceType) {
  CAppHost* app = m_pHost;
  const FunctionSlot old = m_nSourceType;
  if (app != nullptr) app->SetCurrentFunction(sourceType);
  m_nSourceType = sourceType;
  bool replace;
  // A disc panel is kept between two disc sources unless either of them has pcInput set; going
  // from a disc to the tuner replaces it. From the tuner any other source replaces it, and from
  // the remaining sources only a listed one does.
  if (IsDiscSource(old))
    replace = !IsDiscSource(sourceType) || ::Facts(app, old).pcInput || ::Facts(app, sourceType).pcInput;
  else if (old == slot::kTuner)
    replace = sourceType != slot::kTuner;
  else
    replace = IsListedSource(sourceType);
  if (replace) MakePanel();
  if (m_pVolume && VolumeAvailable()) m_pVolume->Enable(true);
  else if (m_pVolume) m_pVolume->Enable(false);
  // The panel and its spots may be new, so the old index would point at an unrelated spot; the
  // keyboard starts again at the first.
  BuildHotSpots(true);
  Redraw();
}

void CEasyView::ShowRecordingError(int code) {
  CQuendayDoc* doc = CEasyWizard::Doc(m_pHost);
  CDiscDeck* deck = nullptr;
  // The error text comes from the unit recorded to, taken in order of presence: MD-A, then the
  // hard-disk unit, then the audio files. Without a document the text stays empty.
  if (doc != nullptr) {
    if (doc->GetMdA() != nullptr) deck = doc->GetDeck(SourceId::kMdA);
    else if (doc->GetHdUnit() != nullptr) deck = doc->GetHdUnit();
    else deck = doc->GetAudioFiles();
  }
  std::string text;
  if (deck != nullptr) deck->GetErrorText(code, &text);
  // These two codes are shown in a dialog that the view keeps, so an earlier one still open is
  // destroyed before it is replaced. Other codes go through the message box below.
  if (code == -8033 || code == -8034) {
    if (m_pErrorDlg && m_pErrorDlg->GetSafeHwnd()) m_pErrorDlg->DestroyWindow();
    m_pErrorDlg = std::make_unique<CErrorMsgDlg>(this);
    m_pErrorDlg->Show(text);
    return;
  }
  CStackMarker marker;
  marker.ShowErrorMessage(text, plat::MB_ICONHAND);
  if (code == -8042) {
    // The source whose play mode was refused stops and goes back to
    // continuous play.
    if (CDiscDeck* source = GetSourceDevice(m_pHost, m_nSourceType)) source->StopForModeReset();
  }
}

namespace {

// What the easy bar does for a hint of its own source or of category 20,
// step by step in the order given.
enum class EasyStep : std::uint8_t {
  kNone,
  kPanel,       // hand the hint to the panel
  kRedraw,      // redraw the bar
  kWizard,      // hand it to the recording wizard
  kParts,       // hand it to the function bar, source part and time bar
  kTime,        // show the time of value 1
  kDeviceBusy,  // the device is busy
  kDeviceFree,  // the device is free
  kHotSpots,    // rebuild the keyboard hot spots
  kEndWizard,   // close the recording wizard
  kLoopSound,   // the main bar's looped key sound follows the source
};

using EasyRoute = hintroute::Route<EasyStep, 5>;

using E = EasyStep;
// The order inside a row is the order of execution. A kCurrentDisc hint marks the device busy and
// kItemSelected frees it again. Hints without a row here fall to the switch in OnUpdate, so a new
// row takes precedence over a case there.
constexpr EasyRoute kEasyRoutes[] = {
    {HintCode::kUnitState, 0, {E::kLoopSound, E::kPanel, E::kRedraw}},
    {HintCode::kCurrentTrack, 0, {E::kPanel, E::kRedraw, E::kWizard}},
    {HintCode::kDiscContents, 0, {E::kPanel, E::kRedraw, E::kWizard}},
    {HintCode::kDiscGone, 0, {E::kPanel, E::kRedraw, E::kWizard}},
    {HintCode::kTracksRefreshed, 0, {E::kPanel, E::kRedraw, E::kWizard}},
    {HintCode::kTextsChanged, 0, {E::kPanel, E::kRedraw, E::kWizard}},
    {HintCode::kSelectionCleared, 0, {E::kPanel, E::kRedraw, E::kWizard}},
    {HintCode::kTime, 0, {E::kTime}},
    {HintCode::kCurrentDisc, 0, {E::kDeviceBusy, E::kWizard}},
    {HintCode::kItemSelected, 0, {E::kDeviceFree, E::kParts, E::kPanel, E::kRedraw, E::kWizard}},
    {HintCode::kRecordingMode, 0, {E::kWizard}},
    {HintCode::kTracksReloaded, 0, {E::kWizard, E::kPanel}},
    {HintCode::kTracksRebuilt, 0, {E::kWizard, E::kPanel}},
    {HintCode::kTunerStation, 0, {E::kParts, E::kRedraw, E::kWizard}},
    {HintCode::kDiscKind, 0, {E::kPanel, E::kWizard, E::kHotSpots}},
    {HintCode::kHoldBegins, 0, {E::kPanel}},
    {HintCode::kHoldEnds, 0, {E::kPanel}},
    {HintCode::kEasyEnds, 0, {E::kEndWizard}},
};

static_assert(hint::OneRouteEach(kEasyRoutes), "a hint has one route");

}  // namespace

void CEasyView::OnUpdate(plat::CView*, std::intptr_t hintNumber, const plat::CObject* object) {
  const auto* hint = dynamic_cast<const CUpdateHint*>(object);
  // Nothing is handled once easy mode is off, not even a hint the view sends to itself.
  if (hintNumber != 1 || hint == nullptr || !EasyModeOn()) return;
  const HintCode code = hint->m_nCode;
  // The easy bar plays no background music on a DVD system: a BGMD report
  // or a function change turns it off when the unit has it on.
  if (code == HintCode::kBgmdMode || code == HintCode::kFunctionChanged) {
    int bgmd = 0;
    if (CSystemUnit* unit = CEasyWizard::MainUnit(m_pHost);
        unit != nullptr && unit->IsDvdSystem() && unit->GetBgmdMode(&bgmd) == 0 && bgmd != 0)
      unit->SetBgmdMode(0);
  }
  // A hint is ours when it is meant for all categories or carries the function code of the shown
  // source. The source may change further down; this answer stays the one from before the change.
  const bool ours = hint->m_nCategory == hint::kCategoryAll || hint->m_nCategory == GetSourceFunctionCode(m_nSourceType);
  auto partsTold = [&] {
    if (m_pFunctionBar) m_pFunctionBar->OnUpdate(*hint);
    if (m_pSourcePart) m_pSourcePart->OnUpdate(*hint);
    if (m_pTimeBar) m_pTimeBar->OnUpdate(*hint);
  };
  auto tellWizard = [&] {
    if (m_pWizard) m_pWizard->OnUpdate(*hint);
  };
  auto tellPanel = [&] {
    if (m_pPanel) m_pPanel->OnUpdate(*hint);
  };
  auto runRoute = [&](const EasyRoute& route) {
    hintroute::Run(route, *hint, 0, [&](EasyStep step) {
      switch (step) {
        case E::kNone: break;
        case E::kPanel: tellPanel(); break;
        case E::kRedraw: Redraw(); break;
        case E::kWizard: tellWizard(); break;
        case E::kParts: partsTold(); break;
        case E::kTime: RefreshTime(hint->As<hintdata::TimeReport>()->modeOrTrack); break;
        case E::kDeviceBusy: m_bDeviceBusy = true; break;
        case E::kDeviceFree: m_bDeviceBusy = false; break;
        case E::kHotSpots: BuildHotSpots(true); break;
        case E::kEndWizard: m_pWizard.reset(); break;
        case E::kLoopSound:
          if (CMainBarApi* bar = MainBarView(this)) bar->UpdateLoopSound();
          break;
      }
    });
  };
  if (ours) {
    const EasyRoute* route = hint::FindRoute(kEasyRoutes, code);
    if (route != nullptr) runRoute(*route);
    // The hints whose handling depends on their value or the bar's state.
    else switch (code) {
      // The notice is closed first when the new source is not on the PC side. SetSource must
      // precede the route, so that the hint reaches the new panel; the borrowed kItemSelected
      // route also clears the busy flag and tells the parts and the wizard.
      case HintCode::kFunctionChanged: {
        const FunctionSlot function = hint->As<hintdata::FunctionChanged>()->slot;
        if (!IsPcSideSource(function)) ClosePcRemoteNotice();
        SetSource(function);
        runRoute(*hint::FindRoute(kEasyRoutes, HintCode::kItemSelected));
        break;
      }
      case HintCode::kVolume:
        if (m_pVolume) m_pVolume->SetLevel(hint->As<hintdata::Volume>()->level, true);
        break;
      case HintCode::kBusy: {
        // The looped sound a key started for the operation ends with it.
        const int phase = hint->As<hintdata::LongOperation>()->phase;
        // Phase 0 ends the operation. The closing sound plays only when a loop was really running,
        // which GetLoopSound shows by a value of 0 or more.
        if (CAppHost* app = m_pHost; phase == 0 && app != nullptr && app->GetLoopSound(0) >= 0) {
          app->SetLoopSound(-1, 0);
          app->PlayEffectSound(kSoundStop, 0, 0);
        }
        m_bUnitBusy = phase != 0;
        tellWizard();
        break;
      }
      case HintCode::kPcRemote:
        if (hint->As<hintdata::PcRemote>()->starts) OpenPcRemoteNotice();
        else ClosePcRemoteNotice();
        break;
      case HintCode::kEasyRec:
        // A wizard that already exists is started again instead of being replaced.
        if (!m_pWizard) m_pWizard = std::make_unique<CEasyWizard>(this, m_pHost);
        m_pWizard->Start();
        break;
      case HintCode::kAskVolume: {
        int level = 0;
        if (CSystemUnit* unit = CEasyWizard::MainUnit(m_pHost);
            unit != nullptr && unit->GetVolume(&level) == 0 && m_pVolume)
          m_pVolume->SetLevel(level, true);
        // The tuner's windows read their station again.
        if (m_nSourceType == slot::kTuner) {
          if (CQuendayDoc* doc = CEasyWizard::Doc(m_pHost))
            doc->Broadcast(CUpdateHint(hint::kCategoryTuner, hintdata::TunerStation{.bandChanged = true}));
        }
        break;
      }
      default:
        tellWizard();
        break;
    }
  } else {
    // A function change counts even when it comes from another source's category, since it makes
    // that source the shown one. Other foreign hints leave the bar alone and go only to the
    // wizard.
    if (const auto change = hint->As<hintdata::FunctionChanged>()) {
      SetSource(change->slot);
      m_bDeviceBusy = false;
      partsTold();
      tellPanel();
      Redraw();
    }
    tellWizard();
  }
  // Stands outside both branches, so a result code is shown whichever source it came from, after
  // the parts and the wizard have seen the hint.
  if (const auto result = hint->As<hintdata::ResultCode>()) ShowRecordingError(result->code);
}

bool CEasyView::PreTranslateMessage(plat::MSG* msg) {
  const plat::UINT m = msg->message;
  // The tool tip and the panel are fed here, before dispatch, and only with mouse messages for
  // this very window, whose coordinates are the ones their rectangles use.
  if ((m == plat::WM_MOUSEMOVE || m == plat::WM_LBUTTONDOWN || m == plat::WM_LBUTTONUP) && msg->hwnd == this) {
    if (m_toolTip.IsWindow()) m_toolTip.RelayEvent(msg);
    if (m_pPanel) m_pPanel->RelayEvent(*msg);
  }
  // Ctrl+Tab is caught here because a child window with the focus would otherwise get the key and
  // OnKeyDown would not see it. Returning true consumes the message, so the panel is not activated
  // twice.
  if (msg->message == plat::WM_KEYDOWN && static_cast<int>(msg->wParam) == plat::VK_TAB &&
      plat::IsKeyDown(plat::VK_CONTROL) && (msg->hwnd == this || plat::IsChild(this, msg->hwnd))) {
    EndRepeats();
    if (m_pWizard) m_pWizard->ActivatePanel();
    return true;
  }
  return plat::Window::PreTranslateMessage(msg);
}

plat::LRESULT CEasyView::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  auto point = [lParam] {
    // The halves are taken as signed 16-bit numbers, because with the mouse captured a point can
    // lie left of or above the window: 0xFFFE means -2, not 65534.
    const auto xy = static_cast<std::uintptr_t>(lParam);
    return plat::POINT{static_cast<std::int16_t>(plat::LOWORD(xy)), static_cast<std::int16_t>(plat::HIWORD(xy))};
  };
  switch (msg) {
    case plat::WM_ERASEBKGND:
      // Claims the background as erased; Paint fills the whole client area itself, and a separate
      // erase would flicker.
      return 1;
    case plat::WM_PAINT:
      Paint();
      return 0;
    case plat::WM_LBUTTONDOWN:
      OnLButtonDown(point(), false);
      return 0;
    case plat::WM_LBUTTONDBLCLK:
      OnLButtonDown(point(), true);
      return 0;
    case plat::WM_KEYDOWN:
      OnKeyDown(static_cast<int>(wParam), lParam);
      return 0;
    case plat::WM_KEYUP:
      OnKeyUp(static_cast<int>(wParam), lParam);
      return 0;
    case plat::WM_TIMER:
      OnTimer(wParam);
      return 0;
    case plat::WM_SETCURSOR:
      plat::SetCursor(plat::LoadCursor(InputBlocked() ? plat::IDC_WAIT : plat::IDC_ARROW));
      return 1;
    case kMsgDeleteWizard:
      // The wizard is deleted before the source part gets the command in wParam, so that command
      // already runs without a wizard.
      m_pWizard.reset();
      if (m_pSourcePart) m_pSourcePart->OnCommand(static_cast<int>(wParam));
      return 0;
    case plat::WM_COMMAND: {
      const int id = static_cast<int>(plat::LOWORD(wParam));
      if (id == kCmdBlock || id == kCmdUnblock) {
        // The wizard's block and unblock commands only set this flag; RunButton and LeaveEasyMode
        // read it to refuse closing or leaving.
        m_bWizardStep = id == kCmdBlock;
        return 0;
      }
      if (id == kCmdTextDouble || id == kCmdTextSingle) {
        // The title-language flag the source part's texts follow.
        if (CAppHost* app = m_pHost) app->SetShownVariant(id == kCmdTextDouble ? TextVariant::kSecond : TextVariant::kFirst);
        Redraw();
        return 0;
      }
      if (m_pSourcePart) m_pSourcePart->OnCommand(id);
      return 0;
    }
    case plat::WM_NOTIFY: {
      auto* request = reinterpret_cast<plat::ToolTipText*>(lParam);
      if (request != nullptr && request->hdr.code == plat::TTN_NEEDTEXT)
        GetToolText(static_cast<unsigned>(request->hdr.idFrom), &request->text);
      return 0;
    }
    // Takes things down while the window handle still exists, as killing the timers needs it.
    // EndRepeats may still send hold-ends hints, which find the wizard already null and skip it.
    // The message then goes on to the base class.
    case plat::WM_DESTROY:
      m_toolTip.DestroyWindow();
      m_pWizard.reset();
      ClosePcRemoteNotice();
      EndRepeats();
      break;
    default:
      break;
  }
  return plat::Window::WindowProc(msg, wParam, lParam);
}
