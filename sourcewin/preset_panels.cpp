/*
 * Runs two button rows, one for tuner presets and one for the web radio, on top of CFuncPanel. A
 * press goes through PressAndHold, which gives the button or a negative number, and is then turned
 * into a tuner or deck call, a hint or a dialog. Button states come back by another way: Create
 * and the update hints lead to UpdateButtons, which redraws from the current state. Both press
 * handlers hold a life token, since their calls can end with the panel gone.
 */
#include "sourcewin/preset_panels.h"

#include <array>

#include "app/part_registry.h"
#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "platform/core/trace.h"
#include "units/disc_deck.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/tuner.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

constexpr int kPresetBack = 2239;
constexpr int kMoreBack = 2244;

// The preset keys are those their tips name, as in the tuner window:
// Ctrl+Down Arrow steps down, Ctrl+Up Arrow up.
constexpr FuncButtonRow kTunerRows[] = {
    {0, 160, 5, 1863, 16, 19, 61293, funckey::kDown, kPresetBack},
    {1, 190, 5, 1840, 16, 19, 61294, funckey::kUp, kPresetBack},
    {2, 265, 0, 2008, 67, 17, 61267, 'R', kPresetBack},
};

constexpr FuncButtonRow kWebRows[] = {
    {0, 71, 0, 0, 23, 16, 61250, 'P', kPresetBack},
    {1, 99, 0, 184, 16, 16, 61251, funckey::kCtrlShiftP, kPresetBack},
    {2, 127, 0, 207, 16, 16, 61252, 'S', kPresetBack},
    {3, 160, 5, 1863, 16, 19, 61293, funckey::kDown, kPresetBack},
    {4, 190, 5, 1840, 16, 19, 61294, funckey::kUp, kPresetBack},
    {5, 220, 6, 1817, 23, 19, 61278, funckey::kNone, kPresetBack},
    {6, 25, 370, 1893, 22, 22, 63361, funckey::kNone, kMoreBack},
    {7, 25, 370, 2604, 22, 22, 63361, funckey::kNone, kMoreBack},
};

// The enums of the panels index these rows directly, so a row whose number differs from its
// position would be the wrong button.
static_assert(NumbersArePositions(kTunerRows) && NumbersArePositions(kWebRows));

// The tuner-preset panel's fixed codes.
constexpr std::array<int, 3> kTunerCodes = {funcstate::kByRule, funcstate::kByRule, funcstate::kDisabled};

// Places the shown buttons side by side from (left + 15, top + 50).
RECT AreaOf(std::span<const RECT> rects, HWND owner) {
  // The first rectangle given wins; with none the owner's client area is used, and without an
  // owner the area stays at zero.
  RECT area{0, 0, 0, 0};
  if (!rects.empty()) area = rects.front();
  else if (owner != nullptr) GetClientRect(owner, &area);
  return area;
}

// The hints that refresh the buttons, and those that also repaint them.
constexpr HintCode kWebRefreshHints[] = {HintCode::kUnitState, HintCode::kRefreshButtons, HintCode::kSelectionCleared};
constexpr HintCode kWebRepaintHints[] = {HintCode::kFunctionChanged, HintCode::kDiscKind, HintCode::kRowDoubleClick};

}  // namespace

// --- CTunerPresetPanel ------------------------------------------------------------

CTunerPresetPanel::CTunerPresetPanel(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags, Dc* backBuffer)
    : CFuncPanel(host, sourceType, view, flags, backBuffer, kTunerRows, kFixedToolIds) {}

void CTunerPresetPanel::Create() {
  CFuncPanel::Create();
  UpdateButtons();
}

bool CTunerPresetPanel::IsButtonShown(int) { return IsSourceSide() != 0; }

int CTunerPresetPanel::GetPanelKind() const {
  // The side is tested first, so a target panel is kDubbingTarget for the tuner as well.
  if (!IsSourceSide()) return panelkind::kDubbingTarget;
  return m_nSourceType == slot::kTuner ? panelkind::kMd : panelkind::kOther;
}

void CTunerPresetPanel::Layout(std::span<const RECT> rects, bool) {
  const RECT area = AreaOf(rects, OwnerHwnd());
  // Counts shown buttons only, so a hidden one leaves no gap. Three shown buttons stand at 15, 43
  // and 71 from the left edge; the positions in the rows are not used.
  int k = 0;
  for (int i = 0; i < ButtonCount(); ++i) {
    if (!IsButtonShown(i)) continue;
    if (MoveButton(i, area.left + 15 + 28 * k, area.top + 50) == 0) RedrawButton(i);
    ++k;
  }
}

void CTunerPresetPanel::UpdateButtons() {
  RefreshButtons([](int n) { return kTunerCodes[static_cast<std::size_t>(n)]; });
  RepaintFocus(-5);
}

// Switches the two preset buttons only and leaves REC as it is. Without a draw DC nothing changes.
void CTunerPresetPanel::SetPresetsEnabled(bool on) {
  Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  for (int n : {kPresetDown, kPresetUp}) {
    if (on) EnableButton(n, *dc);
    else DisableButton(n, *dc);
    BlitRect(Button(n).GetRect());
  }
  // Each button has already been copied by BlitRect, so the call that ends the drawing passes an
  // empty rectangle.
  EndDrawRect(dc, RECT{0, 0, 0, 0});
}

void CTunerPresetPanel::Paint(Dc& dc) { PaintShownHideOthers(dc); }

void CTunerPresetPanel::OnLButtonDown(unsigned, POINT pt) {
  // The token is a shared pointer held on the stack, so it can still be read after the panel
  // itself has been destroyed.
  const std::shared_ptr<bool> alive = LifeToken();
  const int button = PressAndHold(pt);
  if (button < 0) return;
  if (button == kRec) {
    SendHint(kHintEasyRecord, 0);
    return;
  }
  // A preset step needs the stereo on the tuner, so another function is switched over first and
  // given kFunctionSettleMs to settle.
  if (StereoFunction() != slot::kTuner) {
    CQuendayDoc* doc = PaneDocument();
    if (doc != nullptr && doc->GetMainUnit() != nullptr) doc->GetMainUnit()->SelectFunction(slot::kTuner);
    CDiscDeck::WaitPumping(kFunctionSettleMs);
    // The wait pumps messages, and one of them may have destroyed the panel; no member may be
    // touched after that.
    if (!*alive) return;
  }
  if (CTuner* tuner = PaneTuner(Host())) {
    if (button == kPresetDown) tuner->PresetDown();
    else tuner->PresetUp();
  }
}

void CTunerPresetPanel::OnUpdate(CView*, std::intptr_t kind, const CUpdateHint* h) {
  if (kind != hint::kHintNumber || h == nullptr) return;
  switch (h->m_nCode) {
    // Empty lists keep the common handler from refreshing or repainting by code here; the cases
    // below do that for this panel.
    case HintCode::kItemSelected: HandleCommonHint(*h, {}, {}); break;
    case HintCode::kRecordingMode: case HintCode::kTracksReloaded: case HintCode::kTracksRefreshed: SetPresetsEnabled(false); break;
    case HintCode::kTracksRebuilt: SetPresetsEnabled(true); break;
    case HintCode::kFunctionChanged: UpdateButtons(); break;
    default: break;
  }
}

// --- CWebRadioFuncPanel -----------------------------------------------------------

CWebRadioFuncPanel::CWebRadioFuncPanel(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags, Dc* backBuffer)
    : CFuncPanel(host, sourceType, view, flags, backBuffer, kWebRows, kFixedToolIds) {
  SetMorePair(kMoreFirst);
  SetCommonHints(kWebRefreshHints, kWebRepaintHints);
}

void CWebRadioFuncPanel::Create() {
  CFuncPanel::Create();
  UpdateButtons();
}

// The More buttons are a pair: m_nMore 0 hides the second and 1 hides the first. Without a device
// all buttons count as shown.
bool CWebRadioFuncPanel::IsButtonShown(int button) {
  if (m_pDevice == nullptr) return true;
  if (button == kMoreFirst) return m_nMore != 1;
  if (button == kMoreSecond) return m_nMore != 0;
  return true;
}

void CWebRadioFuncPanel::Layout(std::span<const RECT> rects, bool redraw) {
  // Rectangles 8 and 13 are read below, so fewer than 14 would run past the end.
  if (rects.size() < 14) return;
  const int left = rects[8].left + 2;
  const int top = rects[13].top + 5;
  // Play, pause and stop stand 28, 56 and 84 to the right of left. The preset and editor buttons
  // are not moved here.
  for (int i = kPlay; i <= kStop; ++i)
    if (MoveButton(i, left + 28 * (i + 1), top) == 0 && redraw) RedrawButton(i);
  // Both More buttons get the same place, as they take turns there.
  for (int i : {kMoreFirst, kMoreSecond}) {
    if (MoveButton(i, rects[13].right - 50, rects[8].bottom) == 0) RedrawButton(i);
  }
}

void CWebRadioFuncPanel::UpdateButtons() {
  // The web radio's own classes: playing (17, 81) and paused (18, 82).
  const PlayState state = m_pDevice != nullptr ? m_pDevice->CurrentPlayState() : PlayState::kNone;
  // Class 1 is playing, 2 is paused and 0 is everything else, a missing device included.
  const int cls = state == PlayState::kPlay || state == PlayState::kRadioPlay    ? 1
                  : state == PlayState::kPause || state == PlayState::kRadioPause ? 2
                                                                                : 0;
  Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  // Stops before the More buttons, which ShowMorePair handles after the drawing has ended.
  for (int n = 0; n < kMoreFirst; ++n) {
    if (!IsButtonShown(n)) {
      Button(n).Hide(*dc);
      BlitRect(Button(n).GetRect());
      RemoveTool(n);
      continue;
    }
    AddTool(n);
    // Play is lit in both classes, pause only in class 2, so a paused radio shows both buttons
    // lit.
    const bool lit = (n == kPlay && cls >= 1) || (n == kPause && cls == 2);
    ApplyCode(n, lit ? funcstate::kLit : funcstate::kByRule, *dc);
  }
  EndDrawRect(dc, RECT{0, 0, 0, 0});
  ShowMorePair();
}

int CWebRadioFuncPanel::AddNavigatorItemsMain(KeyHotSpot* table, int first, int group) {
  return AddNavigatorItemRange(table, first, group, kPlay, kEdit);
}

int CWebRadioFuncPanel::AddNavigatorItemsMore(KeyHotSpot* table, int first, int group) {
  return AddNavigatorItemRange(table, first, group, kMoreFirst, kMoreSecond);
}

void CWebRadioFuncPanel::Paint(Dc& dc) { PaintShownHideOthers(dc); }

void CWebRadioFuncPanel::OnLButtonDown(unsigned, POINT pt) {
  const std::shared_ptr<bool> alive = LifeToken();
  const int button = PressAndHold(pt);
  if (button < 0) return;
  CDiscDeck* deck = m_pDevice;
  switch (button) {
    case kPlay: if (deck) deck->Play(); break;
    case kPause: if (deck) deck->Pause(); break;
    case kStop: if (deck) deck->Stop(); break;
    case kPresetDown: if (deck) deck->Previous(); break;
    case kPresetUp: if (deck) deck->Next(); break;
    case kEdit: {
      CAppHost* app = Host();
      // A missing host gives the same -1 as a dialog that could not be run, so both end in the
      // trace.
      const int result = app != nullptr ? app->Parts().RunDialog(DialogKind::kWebRadioPresets, 0, m_pView, -1) : -1;
      if (result == -1) plat::Trace("web radio: no preset memory dialog");
      break;
    }
    case kMoreFirst:
    case kMoreSecond:
      // A false result ends the press here, without the focus repaint below.
      if (!ToggleMore(kHintStatusStrip)) return;
      break;
    default: break;
  }
  // Deck calls, the dialog and the More hint may have destroyed the panel, so the token is asked
  // before members are used.
  if (*alive) RepaintFocus(-5);
}

