/*
 * Runs the ten function buttons of a tuner pane: where they stand, when they show, when they are
 * disabled and what a press does. One table gives each button's place and pictures and another its
 * visibility by layout kind; both are indexed by the button enum, whose order the range tests also
 * rely on. UpdateButtons works out the dubbing mode and the current address, and ButtonCode turns
 * them into a state for each button. A press runs through OnLButtonDown, which may first switch
 * the stereo to the tuner. Holding a button, waiting and dialogs can destroy the panel, so a life
 * token taken at the start is checked before members are used again.
 */
#include "radio/tuner_panel.h"

#include "app/api/app_host.h"
#include "app/desktop_open.h"
#include "app/part_registry.h"
#include "app/quenday_doc.h"
#include "platform/core/trace.h"
#include "platform/ui/msgbox.h"
#include "radio/station_database.h"
#include "radio/tuner_preset_dlg.h"
#include "units/disc_deck.h"
#include "units/md_deck.h"
#include "units/system_unit.h"
#include "units/tuner.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

constexpr int kBack = 2239;
constexpr int kMoreBack = 2244;
// The lower buttons' records count from the pane's lower reference line
// (the bottom of the track area): URL and search 350 above it, the More
// pair and BGMD 370 above it, on the line of the other panels' More.
constexpr int kLowerLine = 350;
constexpr int kMoreLine = 370;

// Rows 7 and 8, the More pair, share one place because IsButtonShown lets only one of them through
// at a time. The first number of a row is its button's enum value.
constexpr FuncButtonRow kRows[] = {
    {0, 20, 5, 39, 16, 16, 61248, funckey::kF5, kBack},
    {1, 108, 5, 1771, 46, 16, 61295, 'B', kBack},
    {2, 160, 5, 1863, 16, 19, 61293, funckey::kDown, kBack},
    {3, 190, 5, 1840, 16, 19, 61294, funckey::kUp, kBack},
    {4, 220, 6, 1817, 23, 19, 61278, funckey::kNone, kBack},
    {5, 20, 352, 1679, 23, 15, 63358, funckey::kNone, kMoreBack},
    {6, 50, 350, 437, 22, 19, 63360, funckey::kNone, kMoreBack},
    {7, 25, 370, 1893, 22, 22, 63361, funckey::kNone, kMoreBack},
    {8, 25, 370, 2604, 22, 22, 63361, funckey::kNone, kMoreBack},
    {9, 25, 372, 2717, 39, 16, 63363, funckey::kNone, kMoreBack},
};
// Row(i) and kShown are indexed by button number, so a row out of order must not compile.
static_assert(NumbersArePositions(kRows));

// Shown buttons by layout kind (columns 0, 2, 8).
constexpr bool kShown[10][3] = {
    {true, true, true},  {true, true, true},   {true, true, true},  {true, true, true},  {true, true, false},
    {true, true, true},  {true, false, true},  {true, true, false}, {true, true, false}, {true, false, false},
};

CSystemUnit* MainUnit(const CAppObjects* host) {
  CQuendayDoc* doc = PaneDocument(host);
  return doc != nullptr ? doc->GetMainUnit() : nullptr;
}

}  // namespace

CTunerPanel::CTunerPanel(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags, Dc* backBuffer)
    : CFuncPanel(host, sourceType, view, flags, backBuffer, kRows, kToolIdBase) {
  SetMorePair(kMoreFirst);
}

void CTunerPanel::Create() {
  CFuncPanel::Create();
  UpdateButtons();
}

// The side is tested before the source: a tuner pane on the dubbing target side still gets the
// target layout.
int CTunerPanel::LayoutKind() const {
  if (!IsSourceSide()) return kKindTarget;
  const FunctionSlot t = m_nSourceType;
  return t == slot::kTuner || t == slot::kTape || t == slot::kAnalogIn1 || t == slot::kOpticalIn ? kKindTuner : kKindOther;
}

// Kinds 0 and 2 take the first two columns and any other kind the third. Edit, for example, shows
// for 0 and 2 but not for 8. A number outside the table counts as not shown.
bool CTunerPanel::ShownInKind(int button, int kind) {
  if (button < 0 || button >= static_cast<int>(std::size(kRows))) return false;
  const int column = kind == kKindTuner ? 0 : kind == kKindOther ? 1 : 2;
  return kShown[button][column];
}

// The table can only be narrowed here: a button it hides stays hidden. The dubbing window drops
// the More pair and BGMD, m_nMore picks one of the pair, and BGMD also needs a DVD system.
bool CTunerPanel::IsButtonShown(int button) {
  if (!ShownInKind(button, LayoutKind())) return false;
  if (button >= kMoreFirst && (m_dwFlags & dispflag::kDubbingWindow) != 0) return false;
  if (button == kMoreFirst) return m_nMore == 0;
  if (button == kMoreSecond) return m_nMore == 1;
  if (button == kBgmd) {
    const CSystemUnit* unit = MainUnit(Host());
    return unit != nullptr && unit->IsDvdSystem();
  }
  return true;
}

int CTunerPanel::StateMode() const {
  if ((m_dwFlags & dispflag::kDubbingSource) == 0) return 0;
  // The target may not be chosen yet, or may have no deck; both give the normal mode.
  const FunctionSlot target = GetDubbingDestType();
  CDiscDeck* deck = target != kNoSourceType ? GetSourceDevice(target) : nullptr;
  return deck != nullptr ? StateModeOf(deck->CurrentPlayState()) : 0;
}

int CTunerPanel::StateModeOf(PlayState targetPlayState) {
  switch (ClassOf(targetPlayState)) {
    case PlayClass::kRecording: return 3;
    case PlayClass::kRecordPause: return 4;
    default: return 0;
  }
}

// The tests use the enum order: up to kEdit means Reload, BAND, both preset steps and Edit. Mode 3
// disables all five, mode 4 only Reload and Edit. URL goes by the address alone, and what is not
// disabled here is left to the common rule.
int CTunerPanel::ButtonCode(int button, int mode, bool hasUrl) {
  if (button == kUrl && !hasUrl) return funcstate::kDisabled;
  if (mode == 3 && button <= kEdit) return funcstate::kDisabled;
  if (mode == 4 && (button == kReload || button == kEdit)) return funcstate::kDisabled;
  return funcstate::kByRule;
}

std::string CTunerPanel::CurrentUrl() const {
  CStationDatabaseApi* db = GetStationDatabase();
  return db != nullptr ? db->GetCurrentPresetUrl() : std::string();
}

void CTunerPanel::UpdateButtons() {
  // Mode and address are read once, so that all the buttons are judged by the same state.
  const int mode = StateMode();
  const bool hasUrl = !CurrentUrl().empty();
  RefreshButtons([&](int n) { return ButtonCode(n, mode, hasUrl); });
  ShowMorePair();
}

int CTunerPanel::AddFocusStops(KeyHotSpot* table, int first, int group) {
  first = AddNavigatorItemRange(table, first, group, kReload, kEdit);
  first = AddNavigatorItemRange(table, first, group, kMoreFirst, kBgmd);
  return AddNavigatorItemRange(table, first, group, kUrl, kSearch);
}

// The upper buttons are placed from the strip's top left corner, the others from the lower line.
// With a lower top of 170 the URL button's 352 gives 170 + 352 - 350 = 172, and BGMD's 372 gives
// 170 + 372 - 370 = 172. With fewer than 14 rectangles the first one, or the client area, stands
// in for both lines.
void CTunerPanel::Layout(std::span<const RECT> rects, bool redraw) {
  RECT strip{0, 0, 0, 0}, lower{0, 0, 0, 0};
  if (rects.size() >= 14) {
    strip = RECT{rects[8].left, rects[13].top, rects[13].right, rects[13].bottom};
    lower = RECT{rects[8].left, rects[8].bottom, rects[13].right, rects[8].bottom + 20};
  } else {
    RECT client{0, 0, 0, 0};
    if (!rects.empty()) client = rects.front();
    else if (OwnerHwnd() != nullptr) GetClientRect(OwnerHwnd(), &client);
    strip = client;
    lower = RECT{client.left, client.bottom - 30, client.right, client.bottom - 10};
  }
  for (int i = 0; i < ButtonCount(); ++i) {
    const FuncButtonRow& r = Row(i);
    int x = strip.left + r.x, y = strip.top + r.y;
    if (i >= kUrl) {
      y = lower.top + r.y - (i >= kMoreFirst ? kMoreLine : kLowerLine);
      // The More pair and BGMD keep to the right edge; the x in their rows is not used here.
      if (i == kMoreFirst || i == kMoreSecond) x = lower.right - 50;
      else if (i == kBgmd) x = lower.right - 92;
      else x = lower.left + r.x;
    }
    if (MoveButton(i, x, y) == 0 && redraw) RedrawButton(i);
  }
}

void CTunerPanel::Paint(Dc& dc) { PaintShownHideOthers(dc); }

// Covers BAND and Edit as well as the two preset steps. Each button is blitted as it changes, so
// the closing call gets an empty rectangle.
void CTunerPanel::SetStepButtonsEnabled(bool on) {
  Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  for (int n = kBand; n <= kEdit; ++n) {
    if (!IsButtonShown(n)) continue;
    if (on) EnableButton(n, *dc);
    else DisableButton(n, *dc);
    BlitRect(Button(n).GetRect());
  }
  EndDrawRect(dc, RECT{0, 0, 0, 0});
}

// The buttons are disabled before the reconciling and enabled after it, unless the panel went
// meanwhile. The hint goes out last, when the station has been read again.
void CTunerPanel::Reload() {
  const std::shared_ptr<bool> alive = LifeToken();
  auto* db = dynamic_cast<CStationDatabase*>(GetStationDatabase());
  if (db == nullptr) return;
  SetStepButtonsEnabled(false);
  db->SyncWithUnit();
  if (!*alive) return;
  SetStepButtonsEnabled(true);
  if (m_pTuner != nullptr) {
    m_pTuner->SendBandKey(2);
    m_pTuner->ReadCurrentStation();
  }
  if (*alive) SendHintTo(GetSourceFunctionCode(slot::kTuner), kHintPresets, 0);
}

void CTunerPanel::OnLButtonDown(unsigned, POINT pt) {
  const std::shared_ptr<bool> alive = LifeToken();
  const int button = PressAndHold(pt);
  if (!*alive) return;
  if (button < 0) {
    // The panel's ground moves the window, as a caption does.
    const HWND frame = GetParent(OwnerHwnd());
    if (frame == nullptr) return;
    POINT screen = pt;
    ClientToScreen(OwnerHwnd(), &screen);
    // WM_NCLBUTTONDOWN carries screen coordinates, hence the conversion before it is posted.
    PostMessage(frame, WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTCAPTION), MAKELPARAM(screen.x, screen.y));
    return;
  }
  auto* db = dynamic_cast<CStationDatabase*>(GetStationDatabase());
  // A reload while the presets are being reconciled does nothing at all.
  if (button == kReload && db != nullptr && db->IsSyncing()) return;
  const bool switches = button <= kEdit || button == kSearch;
  if (switches && StereoFunction() != slot::kTuner) {
    if (CSystemUnit* unit = MainUnit(Host())) unit->SelectFunction(slot::kTuner);
    // After the switch BAND reads the station at once, while the other buttons give the unit 100
    // ms to settle; that wait runs messages, so the token is checked after it.
    if (button == kBand) {
      if (m_pTuner != nullptr) m_pTuner->ReadCurrentStation();
    } else {
      CDiscDeck::WaitPumping(kFunctionSettleMs);
    }
    if (!*alive) return;
  }
  const int tunerCode = GetSourceFunctionCode(slot::kTuner);
  switch (button) {
    case kReload: Reload(); break;
    case kBand:
      if (m_pTuner != nullptr) {
        m_pTuner->SelectBand(255);
        m_pTuner->ReadCurrentStation();
      }
      if (*alive) SendHintTo(tunerCode, kHintPresets, 1);
      break;
    case kPresetDown: if (m_pTuner != nullptr) m_pTuner->PresetDown(); break;
    case kPresetUp: if (m_pTuner != nullptr) m_pTuner->PresetUp(); break;
    case kEdit:
      if (db != nullptr) CTunerPresetDlg(Host(), Host(), Host(), db, nullptr).DoModal();
      break;
    case kUrl: {
      std::string url;
      if (db != nullptr && m_pTuner != nullptr && m_pTuner->GetPresetNo() != CTuner::kNoPreset)
        url = db->GetPresetUrl(m_pTuner->GetBand(), m_pTuner->GetPresetNo());
      // Only web addresses leave the program; a failure says why.
      if (!url.empty()) desktop::OpenWebAddress(url);
      break;
    }
    case kSearch: {
      // Title edits end before the search dialog opens, and their handlers run first, so the token
      // is asked again below.
      SendHint(kHintEndEdits, 0);
      CAppHost* app = Host();
      if (*alive && app != nullptr && app->Parts().RunDialog(DialogKind::kDiscSearch, SlotNumber(m_nSourceType), m_pView, -1) == -1)
        Trace("tuner panel: no search dialog");
      break;
    }
    case kMoreFirst:
    case kMoreSecond:
      ToggleMore(kHintMore);
      break;
    case kBgmd: {
      CSystemUnit* unit = MainUnit(Host());
      int mode = 0;
      // Toggles only after a successful read (0): mode 1 becomes 0 and 0 becomes 1, while a failed
      // read changes nothing.
      if (unit != nullptr && unit->GetBgmdMode(&mode) == 0) unit->SetBgmdMode(mode != 0 ? 0 : 1);
      break;
    }
    default: break;
  }
  if (*alive) RepaintFocus(-5);
}

void CTunerPanel::OnUpdate(CView*, std::intptr_t kind, const CUpdateHint* h) {
  if (kind != hint::kHintNumber || h == nullptr) return;
  HandleCommonHint(*h, {HintCode::kRecordingMode, HintCode::kTracksReloaded, HintCode::kTracksRefreshed, HintCode::kFunctionChanged, HintCode::kTracksRebuilt}, {});
}
