/*
 * Turns presses, held keys and update hints into calls on the bound deck, and keeps the transport
 * buttons in step with it. A click runs from OnLButtonDown through PressAction to ReleaseAction,
 * while keyboard searches enter at OnUpdate and share StartSearch and EndSearch. UpdateButtons
 * looks up each button's code in constant tables by recording and play state, then lets disc and
 * selection rules disable it. Deck calls, waits and hints can end with the panel deleted, so
 * methods hold a life token and test it before touching a member again. The easy view's panel
 * reuses this flow with its own layout, REC and simpler rules.
 */
#include "sourcewin/transport_panel.h"

#include <array>
#include <vector>

#include "app/api/pc_sources.h"
#include "app/api/recording.h"
#include "app/error_message.h"
#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "platform/core/clock.h"
#include "platform/core/trace.h"
#include "platform/ui/msgbox.h"
#include "units/disc_deck.h"
#include "units/dvd_deck.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/tuner.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

using funckey::kCtrlShiftP;
using funckey::kDown;
using funckey::kF5;
using funckey::kLeft;
using funckey::kRight;
using funckey::kUp;

constexpr int kTransportBack = 2239;

constexpr FuncButtonRow kTransportRows[] = {
    {0, 15, 0, 1311, 21, 16, 61248, kF5, kTransportBack},
    {1, 43, 0, 1334, 21, 16, 61249, 'E', kTransportBack},
    {2, 71, 0, 0, 23, 16, 61250, 'P', kTransportBack},
    {3, 99, 0, 184, 16, 16, 61251, kCtrlShiftP, kTransportBack},
    {4, 127, 0, 207, 16, 16, 61252, 'S', kTransportBack},
    {5, 155, 0, 92, 23, 16, 61253, kUp, kTransportBack},
    {6, 181, 0, 115, 23, 16, 61254, kDown, kTransportBack},
    {7, 211, 0, 138, 23, 16, 61255, kLeft, kTransportBack},
    {8, 237, 0, 161, 23, 16, 61256, kRight, kTransportBack},
    {9, 265, 0, 2008, 67, 17, 61267, 'R', kTransportBack},
};
// Stops before the REC row, so the plain panel is built from rows 0 to 8 and only the easy view's
// panel gets all ten.
constexpr int kPlayButtons = 9;
static_assert(std::size(kTransportRows) == 10);
// A button's number serves as its index in these rows, in the state tables and in the button enum,
// so a row added or moved here must be added or moved in all of them.
static_assert(NumbersArePositions(kTransportRows));

using Row6 = FuncStateRow;
using funcstate::D;
using funcstate::L;

// By button, then play class.
constexpr std::array<Row6, 10> kTransportIdle = {{
    {0, D, D, D, D, 0},  // reload
    {0, 0, 0, D, D, 0},  // eject
    {0, L, L, L, L, 0},  // play
    {0, 0, L, 0, L, 0},  // pause
    {0, 0, 0, 0, 0, 0},  // stop
    {0, 0, 0, D, D, 0},  // previous
    {0, 0, 0, D, D, 0},  // next
    {0, 0, 0, D, D, 0},  // fast reverse
    {0, 0, 0, D, D, 0},  // fast forward
    {0, D, D, L, 0, 0},  // REC
}};
// By button, then recording state 0 to 5.
constexpr std::array<Row6, 10> kTransportRecording = {{
    {0, 0, D, D, D, D},
    {0, D, D, D, D, D},
    {0, 0, L, L, L, 0},
    {0, 0, D, D, D, D},
    {0, 0, 0, 0, 0, 0},
    {0, 0, D, D, D, D},
    {0, 0, D, D, D, D},
    {0, 0, D, D, D, D},
    {0, 0, D, D, D, D},
    {0, 0, 0, D, D, D},
}};
// Differs from the plain recording table only in state 1, where reload, play, pause and the four
// previous, next and fast keys hold D instead of 0.
constexpr std::array<Row6, 10> kRecordingMd = {{
    {0, D, D, D, D, D},
    {0, D, D, D, D, D},
    {0, D, L, L, L, 0},
    {0, D, D, D, D, D},
    {0, 0, 0, 0, 0, 0},
    {0, D, D, D, D, D},
    {0, D, D, D, D, D},
    {0, D, D, D, D, D},
    {0, D, D, D, D, D},
    {0, 0, 0, D, D, D},
}};
constexpr Row6 kPauseRow = {0, 0, L, 0, L, 0};

// Visibility by button group and panel kind: reload, eject, the transport
// keys, REC.
using Row10 = std::array<int, panelkind::kCount>;
// The column is the panel kind. Read down the four rows, kind 2 shows REC alone, kinds 3 and 9
// show only the transport keys, and kind 4 shows nothing.
constexpr Row10 kShowReload = {1, 1, 0, 0, 0, 1, 1, 1, 1, 0};
constexpr Row10 kShowEject = {1, 1, 0, 0, 0, 0, 0, 1, 1, 0};
constexpr Row10 kShowKeys = {1, 1, 0, 1, 0, 1, 1, 1, 1, 1};
// The easy view also opens on the music library: it plays there, so REC
// shows as for the other PC sources' files.
constexpr Row10 kShowRec = {1, 1, 1, 0, 0, 1, 1, 1, 1, 0};

// The panels keep spans on these lists, not copies, so the arrays must have static lifetime. The
// easy view's lists further down leave out the music library and the hard disk.
constexpr FunctionSlot kPlayRecTypes[] = {slot::kCd, slot::kPcCd, slot::kAudioFile, slot::kDvdChanger, slot::kMusicLibrary};
constexpr FunctionSlot kPlayMdTypes[] = {slot::kMd, slot::kHd};
constexpr FunctionSlot kDiscRecTypes[] = {slot::kCd, slot::kPcCd, slot::kAudioFile, slot::kDvdChanger};
constexpr FunctionSlot kDiscMdTypes[] = {slot::kMd};

// Gives 0 when nothing is selected on the disc, so callers test for a value above 0 before using
// it as a track number.
int FirstSelectedTrack(CDiscDeck* deck, int disc) {
  std::vector<int> tracks;
  deck->GetSelectedTracks(&tracks, disc);
  return tracks.empty() ? 0 : tracks.front();
}

// Waits on the program's clock with the pump turning.
void PumpedWait(std::uint32_t ms) { CDiscDeck::WaitPumping(ms); }

}  // namespace

// --- CPlayTransportPanel ----------------------------------------------------------

CPlayTransportPanel::CPlayTransportPanel(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags, Dc* backBuffer)
    : CPlayTransportPanel(host, sourceType, view, flags, backBuffer, std::span(kTransportRows).first(kPlayButtons), kToolIdBase) {
  // The shared constructor leaves both type lists empty, so each panel class has to set its own
  // pair in its constructor body.
  m_recTableTypes = kPlayRecTypes;
  m_mdFormTypes = kPlayMdTypes;
}

CPlayTransportPanel::CPlayTransportPanel(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags, Dc* backBuffer,
                                         std::span<const FuncButtonRow> rows, int toolIdBase)
    : CFuncPanel(host, sourceType, view, flags, backBuffer, rows, toolIdBase) {}

// On the DVD changer an item number from kTitleStep up is reduced to its disc by DiscPart; smaller
// numbers, and those of other sources, already stand for the disc.
int CPlayTransportPanel::ItemAsDisc(int item) const {
  return m_nSourceType == slot::kDvdChanger && item >= CDvdDeck::kTitleStep ? CDvdDeck::DiscPart(item) : item;
}

void CPlayTransportPanel::Layout(std::span<const RECT> rects, bool redraw) {
  // Rectangles 8 and 13 are read below, so a shorter list leaves the buttons where they are.
  if (rects.size() < 14) return;
  const int left = rects[8].left + 2;
  const int top = rects[13].top + 5;
  int offset = 0;
  for (int i = 0; i < ButtonCount(); ++i) {
    const bool shown = IsButtonShown(i);
    // The step comes before the move, so the first shown button sits 28 pixels right of left and
    // the third 84. A hidden button takes no room and lands on the place of the last shown one.
    if (shown) offset += 28;
    const int moved = MoveButton(i, left + offset, top);
    // A button that MoveButton reports as moved (non-zero) is not redrawn here; only one that
    // stayed in place needs the explicit redraw.
    if (shown && moved == 0 && redraw) RedrawButton(i);
  }
}

bool CPlayTransportPanel::IsButtonShown(int button) {
  const int kind = GetPanelKind();
  // The kind indexes the visibility rows, so one outside them hides every button instead of
  // reading past the arrays.
  if (kind < 0 || kind >= panelkind::kCount) return false;
  switch (button) {
    case kReload: return kShowReload[static_cast<std::size_t>(kind)] != 0;
    // The hard disk never shows eject, whatever the row for its panel kind says.
    case kEject: return m_nSourceType != slot::kHd && kShowEject[static_cast<std::size_t>(kind)] != 0;
    case kRec: return kShowRec[static_cast<std::size_t>(kind)] != 0;
    default: return kShowKeys[static_cast<std::size_t>(kind)] != 0;
  }
}

bool CPlayTransportPanel::IsButtonEnabled(int button) {
  if (m_nSourceType == slot::kMd && button == kReload) return IsCurrentItem();
  return true;
}

int CPlayTransportPanel::TableCode(int button, int recState, PlayState playState) const {
  const FuncStateTables tables{kTransportIdle, kTransportRecording, kRecordingMd, kPauseRow, kPause, m_recTableTypes, m_mdFormTypes};
  return StateTableCode(tables, m_nSourceType, button, recState, playState);
}

// Needs a bound deck, which UpdateButtons has checked. It can only turn a code into disabled or
// pass it on unchanged.
int CPlayTransportPanel::FilterByDisc(int code) {
  if (m_nSourceType != slot::kHd) {
    // An item that isn't the current one counts as state -1 and so fails the test below; only
    // states 2 and 4 keep reload available. The hard disk skips this check.
    const int state = IsCurrentItem() ? m_pDevice->GetDiscState(m_nCurrentItem) : -1;
    if (state != 2 && state != 4) return funcstate::kDisabled;
  }
  if (m_nSourceType == slot::kDvdChanger) {
    auto* dvd = dynamic_cast<CDvdDeck*>(m_pDevice);
    if (dvd != nullptr && dvd->GetDiscKind(ItemAsDisc(m_nCurrentItem)) == 3) return funcstate::kDisabled;
  }
  // For the CD source, reload also needs the stereo itself to be switched to CD.
  if (m_nSourceType == slot::kCd && StereoFunction() != slot::kCd) return funcstate::kDisabled;
  return code;
}

// The table gives the starting code and the rules after it run in order. Each of them can only
// disable, so a later rule never brings back a button that an earlier one has turned off.
void CPlayTransportPanel::UpdateButtons() {
  if (m_pDevice == nullptr) return;
  const int recState = GetRecordingStateOfJob();
  const PlayState playState = PanelPlayState();
  // Only recording states 1 to 5 count here, as these are the ones with a filled column in the
  // recording tables.
  const bool recTable = recState >= 1 && recState <= 5 && IsOneOf(m_recTableTypes, m_nSourceType);
  const bool noSelection = m_nSelKind == 3 || m_nSelNode == -1;
  const bool dvdElsewhere = m_nSourceType == slot::kDvdChanger && StereoFunction() != slot::kDvdChanger;
  RefreshButtons([&](int n) {
    int code = TableCode(n, recState, playState);
    if (recTable && m_nSourceType == slot::kAudioFile && !IsCurrentItem()) code = funcstate::kDisabled;
    if (n == kReload && Facts(m_nSourceType).discUnit) code = FilterByDisc(code);
    if (noSelection || (m_nSourceType == slot::kHd && m_nSelFlag == 1)) code = funcstate::kDisabled;
    if (dvdElsewhere && (n == kReload || n == kEject)) code = funcstate::kDisabled;
    // Pause loses its light whenever it ends up disabled. Play loses it only for PC files whose
    // item isn't the current one, so a disabled Play of another source keeps its light.
    const bool dropLight = (n == kPause && code == funcstate::kDisabled) ||
                           (n == kPlay && code == funcstate::kDisabled && m_nSourceType == slot::kAudioFile &&
                            !IsCurrentItem());
    if (dropLight) {
      if (Dc* dc = GetDrawDC()) {
        Button(n).LightOff(*dc);
        EndDrawRect(dc, Button(n).GetRect());
      }
    }
    return code;
  });
}

bool CPlayTransportPanel::TunerHasSavedStation() const {
  const CTuner* tuner = PaneTuner(Host());
  // Band 0 stands for no saved station.
  return tuner != nullptr && tuner->GetSavedBand() != 0;
}

void CPlayTransportPanel::RestoreTunerStation() {
  CTuner* tuner = PaneTuner(Host());
  if (tuner == nullptr) return;
  const int band = tuner->GetSavedBand();
  const int preset = tuner->GetSavedPreset();
  // With the tuner already on the saved station there is nothing to select, and the settling wait
  // of 500 ms is spared.
  if (band == tuner->GetBand() && preset == tuner->GetPresetNo()) return;
  if (StereoFunction() != slot::kTuner) tuner->SelectBand(band);
  tuner->SelectPreset(band, preset);
  // Messages are handled during this wait, so the panel may be gone when it ends. Nothing here
  // touches a member afterwards, and PressAction tests its life token on return.
  PumpedWait(kTunerSettleMs);
}

void CPlayTransportPanel::MuteForTarget() {
  CAppHost* app = Host();
  if (app == nullptr) return;
  app->SetEffectMuted(1);
  app->SetLoopSound(-1, 1);
  app->StopEffectSound(0);
}

bool CPlayTransportPanel::Reload(bool withEarlyEnd) {
  // The question, the deck calls and the hints below can all end with the panel deleted. The token
  // is shared, so it can still be read then, while members can't.
  const std::shared_ptr<bool> alive = LifeToken();
  CAppHost* app = Host();
  // The application knows a reload runs until it has ended (or the user
  // declined it), however the panel fares meanwhile.
  struct Reloading {
    // Holds the host pointer rather than the panel, so the destructor can clear the state on every
    // return, also after the panel has gone.
    explicit Reloading(CAppHost* a) : app(a) {
      if (app != nullptr) app->SetReloading(true);
    }
    ~Reloading() {
      if (app != nullptr) app->SetReloading(false);
    }
    CAppHost* app;
  } reloading(app);
  const int loop = app != nullptr ? app->GetLoopSound(0) : -1;
  // A running loop (number 0 or above) is stopped before the question is put and started again
  // once the reload goes ahead.
  if (loop >= 0) app->SetLoopSound(-1, 0);
  if (::Facts(Host(), m_nSourceType).PlaysDiscsOnly()) {
    const int answer = CStackMarker().ShowErrorMessage(61337, MB_OKCANCEL);
    if (!*alive) return false;
    // True only means that the panel still exists, so a declined reload gives true as well.
    if (answer != IDOK) return true;
  }
  if (loop >= 0 && app != nullptr) app->SetLoopSound(loop, 0);
  // Copied now because messages handled during the calls below may bind the panel to another
  // source or item.
  const FunctionSlot type = m_nSourceType;
  const int item = m_nCurrentItem;
  // Reload takes no disc number, so a deck with several slots is first sent to the item this panel
  // shows.
  if (m_pDevice->GetDiscSlotCount() > 1) m_pDevice->PlayDisc(item, 0);
  if (!*alive) return false;
  SendHint(kHintReloading, static_cast<int>(m_dwFlags));
  if (!*alive) return false;
  m_pDevice->Reload();
  if (!*alive) return false;
  if (!withEarlyEnd) return true;
  // If the panel has been bound to another source meanwhile, the hint that closes the reload would
  // go out for the wrong one, so it is left out.
  if (m_nSourceType != type) return true;
  SendHint(kHintReloaded, 0);
  return *alive;
}

bool CPlayTransportPanel::PressAction(int button) {
  // After a call that may handle messages, only this token and the locals may be read until the
  // token says that the panel is still there.
  const std::shared_ptr<bool> alive = LifeToken();
  CDiscDeck* deck = m_pDevice;
  if (deck == nullptr) return true;
  const bool current = IsCurrentItem();
  const int rec = GetRecordingStateOfJob();
  const bool tuner = StereoFunction() == slot::kTuner;
  const bool pcFiles = m_nSourceType == slot::kAudioFile;
  const int item = m_nCurrentItem;
  auto hasTracks = [&] { return deck->GetTrackCount(item) >= 1; };
  CAppHost* app = Host();
  switch (button) {
    case kReload: return Reload(true);
    case kEject:
      // Eject and stop forget the saved station without tuning back to it, whereas play and pause
      // restore it first and then clear it.
      if (tuner && TunerHasSavedStation()) PaneTuner(Host())->ClearSavedStation();
      if (!IsSourceSide() && app != nullptr) {
        app->SetLoopSound(-1, 1);
        app->SetEffectMuted(0);
      }
      if (::Facts(Host(), m_nSourceType).removableDiscs) deck->Eject(item);
      break;
    case kPlay:
      if (tuner && TunerHasSavedStation()) {
        RestoreTunerStation();
        if (!*alive) return false;
        PaneTuner(Host())->ClearSavedStation();
      }
      // PC files play only with selection kind 2 and at least one track in the item; otherwise the
      // press does nothing.
      if (pcFiles && !(m_nSelKind == 2 && hasTracks())) break;
      // In recording states 2 and up the deck is left alone.
      if (rec > 1) break;
      if (rec == -2 && !IsSourceSide()) MuteForTarget();
      if (current) {
        deck->Play();
      } else {
        // Another item starts at its first selected track. With tracks 4 and 6 returned in that
        // order it starts at 4, and with no selection at track 1.
        const int first = FirstSelectedTrack(deck, item);
        deck->PlayDisc(item, first > 0 ? first : 1);
      }
      break;
    case kPause: {
      if (!current) break;
      if (!IsSourceSide() && app != nullptr) {
        // In recording state -2 the target side mutes its effects. Otherwise it unmutes them,
        // unless the deck is already paused.
        if (rec == -2) MuteForTarget();
        else if (deck->CurrentPlayState() != PlayState::kPause) app->SetEffectMuted(0);
      }
      if (tuner) {
        if (TunerHasSavedStation()) {
          RestoreTunerStation();
          if (!*alive) return false;
          PaneTuner(Host())->ClearSavedStation();
        }
        deck->Pause();
      } else if (m_nSourceType == slot::kMd && rec < 0) {
        // An MD without a recording (state below 0) pauses where it is. The branch below pauses at
        // the first selected track if there is one.
        deck->Pause();
      } else if (!pcFiles || hasTracks()) {
        const int first = FirstSelectedTrack(deck, item);
        if (first > 0) deck->PauseAt(item, first);
        else deck->Pause();
      }
      break;
    }
    case kStop:
      // Stop acts on the current item only, except that a hard disk recording (state 1 or above)
      // can be stopped from any item.
      if (!(current || (m_nSourceType == slot::kHd && rec >= 1))) break;
      if (tuner) {
        if (TunerHasSavedStation()) PaneTuner(Host())->ClearSavedStation();
        // In state 6 both stops happen: the deck's here, then the recording job's below, because 6
        // isn't under 1.
        if (rec == 6 || rec == -2 || rec == -1) deck->Stop();
        if (!*alive) return false;
      }
      if (rec < 1) {
        deck->Stop();
      } else if (CQuendayDoc* doc = PanelDocument(); doc != nullptr && doc->GetRecJob() != nullptr) {
        doc->GetRecJob()->Stop();
      }
      // The stop may have deleted the panel, so the token is tested before IsSourceSide reads it.
      if (*alive && !IsSourceSide() && app != nullptr) app->SetEffectMuted(0);
      break;
    case kPrevious:
    case kNext:
      // Also runs on each repeat while the button is held, so the conditions are tested afresh for
      // every step.
      if (!current || (pcFiles && !hasTracks())) break;
      if (button == kPrevious) deck->Previous();
      else deck->Next();
      break;
    case kFastReverse:
    case kFastForward: StartSearch(button); break;
    default: break;
  }
  return *alive;
}

void CPlayTransportPanel::StartSearch(int button) {
  if ((Button(button).GetState() & CSkinButton::kDisabled) != 0 || m_pDevice == nullptr) return;
  // Set before the remaining checks, so that EndSearch still lifts the button and sends its hint
  // when no search could start. Whether one did start is told by m_nSearchDir, which becomes -2 or
  // 2.
  m_nSearchPressed = 1;
  if (m_nSourceType == slot::kAudioFile && m_pDevice->GetTrackCount(m_nCurrentItem) < 1) return;
  if (!IsCurrentItem()) return;
  if (button == kFastReverse) {
    m_nSearchDir = -2;
    m_pDevice->FastReverse();
  } else {
    m_nSearchDir = 2;
    m_pDevice->FastForward();
  }
}

void CPlayTransportPanel::EndSearch(int button) {
  if (m_nSearchPressed == 0) return;
  const std::shared_ptr<bool> alive = LifeToken();
  // Cleared before any call that may handle messages, so a second end, such as a key-up hint after
  // the mouse release, returns at once.
  m_nSearchPressed = 0;
  // The PC sources (the music library too, which the easy view opens on)
  // end their search in the PC's player: they take no search request of
  // the unit.
  const bool pcSearch = ::Facts(Host(), m_nSourceType).searchesOnPc;
  if (!pcSearch && m_pDevice != nullptr) {
    m_pDevice->EndSearch();
    if (!*alive) return;
  }
  SetButtonPressed(button, false);
  // Sent while m_nSearchDir still holds the direction, so a receiver that asks GetSearchDirection
  // during the hint reads -2 or 2, not 0.
  SendHint(kHintSearchEnded, 0);
  if (!*alive) return;
  if (m_nSearchDir != 0) {
    m_nSearchDir = 0;
    // The PC sources leave their own search mode.
    if (pcSearch)
      if (auto* pc = dynamic_cast<CPcSearchApi*>(m_pDevice)) pc->SetSearchMode(0);
  }
}

void CPlayTransportPanel::ReleaseAction(int button) {
  if (button == kFastReverse || button == kFastForward) EndSearch(button);
  else SetButtonPressed(button, false);
}

void CPlayTransportPanel::OnLButtonDown(unsigned, POINT pt) {
  const int button = PressableAt(pt);
  if (button < 0) return;
  SetButtonPressed(button, true);
  // False means that the panel was deleted during the action, so even the button's release must be
  // skipped.
  if (!PressAction(button)) return;
  const bool repeats = button == kPrevious || button == kNext;
  // Taken after the first action, so a slow deck call doesn't use up the first repeat interval.
  std::uint32_t last = GetTickCount();
  const bool alive = HoldPressed([&] {
    // The unsigned difference survives a wrap of the tick counter: from 0xFFFFFF00 to 0x100 gives
    // 512 ms, which is over 500, so the step repeats.
    if (!repeats || GetTickCount() - last <= kRepeatMs) return;
    last = GetTickCount();
    PressAction(button);
  });
  if (!alive) return;
  ReleaseAction(button);
  RepaintFocus(-5);
}

void CPlayTransportPanel::OnUpdate(CView*, std::intptr_t kind, const CUpdateHint* h) {
  if (kind != hint::kHintNumber || h == nullptr) return;
  switch (h->m_nCode) {
    case kHintStartSearch: {
      // The right arrow searches forward and any other key backward. The end hint is decoded by
      // the same rule, so both act on the same button.
      const int button = h->As<hintdata::HoldBegins>()->key == kRightArrow ? kFastForward : kFastReverse;
      SetButtonPressed(button, true);
      StartSearch(button);
      break;
    }
    case kHintEndSearch: EndSearch(h->As<hintdata::HoldEnds>()->key == kRightArrow ? kFastForward : kFastReverse); break;
    default: HandleCommonHint(*h, {HintCode::kUnitState, HintCode::kCurrentDisc, HintCode::kRecordingMode, HintCode::kTracksReloaded, HintCode::kTracksRefreshed, HintCode::kTracksRebuilt, HintCode::kRefreshButtons, HintCode::kSelectionCleared}, {HintCode::kPlayModes, HintCode::kFunctionChanged, HintCode::kDiscKind, HintCode::kRowDoubleClick}); break;
  }
}

// --- CDiscTransportPanel ----------------------------------------------------------

CDiscTransportPanel::CDiscTransportPanel(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags, Dc* backBuffer)
    : CPlayTransportPanel(host, sourceType, view, flags, backBuffer, kTransportRows, kToolIdBase) {
  m_recTableTypes = kDiscRecTypes;
  m_mdFormTypes = kDiscMdTypes;
}

void CDiscTransportPanel::Layout(std::span<const RECT> rects, bool redraw) {
  RECT area{0, 0, 0, 0};
  // Without rectangles the client area of the owner window is used, and without an owner the
  // origin.
  if (!rects.empty()) area = rects.front();
  else if (OwnerHwnd() != nullptr) GetClientRect(OwnerHwnd(), &area);
  int k = 0;
  for (int i = 0; i < ButtonCount(); ++i) {
    const bool shown = IsButtonShown(i);
    // Every button gets a place, but k advances only for a shown one. From area.left 0 the shown
    // buttons stand at 15, 43, 71 and so on, and a hidden one shares the place of the next shown.
    const int moved = MoveButton(i, area.left + 15 + 28 * k, area.top + 50);
    if (shown) ++k;
    if (shown && moved == 0 && redraw) RedrawButton(i);
  }
}

// REC needs a main unit with a non-zero link class as well as its entry in the visibility row; the
// other buttons follow the plain panel's rules.
bool CDiscTransportPanel::IsButtonShown(int button) {
  if (button != kRec) return CPlayTransportPanel::IsButtonShown(button);
  CQuendayDoc* doc = PanelDocument();
  CSystemUnit* unit = doc != nullptr ? doc->GetMainUnit() : nullptr;
  if (unit == nullptr || unit->GetLinkClass() == 0) return false;
  const int kind = GetPanelKind();
  if (kind < 0 || kind >= panelkind::kCount || kShowRec[static_cast<std::size_t>(kind)] == 0) return false;
  // With capability 0x40 and a source other than MD, the disc in the DVD changer decides too: it
  // must be in state 2 and of a kind other than 2, 3 or 255. Without that deck the test is
  // skipped.
  if ((unit->GetCapabilities() & 0x40) != 0 && m_nSourceType != slot::kMd) {
    auto* dvd = dynamic_cast<CDvdDeck*>(doc->GetDeck(SourceId::kDvdChanger));
    if (dvd != nullptr) {
      const int disc = dvd->GetCurrentDisc();
      const int media = dvd->GetDiscKind(disc);
      if (dvd->GetDiscState(disc) != 2 || media == 2 || media == 3 || media == 255) return false;
    }
  }
  return true;
}

int CDiscTransportPanel::FilterByDisc(int code) {
  std::string title;
  const FunctionSlot t = m_nSourceType;
  const bool first = t == slot::kCd || t == slot::kPcCd || t == slot::kAudioFile || t == slot::kDvdChanger;
  m_pDevice->GetDiscTitle(first ? 0 : 1, &title, m_nCurrentItem);
  // An empty slot or open tray is recognised by the title text, so these strings must match the
  // deck's exactly.
  if (!IsCurrentItem() || title == "-No Disc-" || title == "-Tray Open-") return funcstate::kDisabled;
  if (t == slot::kDvdChanger) {
    auto* dvd = dynamic_cast<CDvdDeck*>(m_pDevice);
    // A deck that isn't a CDvdDeck gives kind 0, which disables reload like kinds 2, 3 and 255.
    const int media = dvd != nullptr ? dvd->GetDiscKind(dvd->GetCurrentDisc()) : 0;
    if (media == 0 || media == 2 || media == 3 || media == 255) return funcstate::kDisabled;
  }
  return code;
}

void CDiscTransportPanel::UpdateButtons() {
  if (m_pDevice == nullptr) return;
  const int recState = GetRecordingStateOfJob();
  const PlayState playState = PanelPlayState();
  RefreshButtons([&](int n) {
    const int code = TableCode(n, recState, playState);
    // Only reload depends on the disc; the other buttons take their table code as it is.
    const int result = n == kReload ? FilterByDisc(code) : code;
    if (n == kPause && result == funcstate::kDisabled) {
      if (Dc* dc = GetDrawDC()) {
        Button(n).LightOff(*dc);
        EndDrawRect(dc, Button(n).GetRect());
      }
    }
    return result;
  });
  RepaintFocus(-5);
}

// Handles the keys whose easy-view rules differ and leaves previous, next and the fast keys to the
// plain panel. Play ignores the selection and starts another item at track 1.
bool CDiscTransportPanel::PressAction(int button) {
  const std::shared_ptr<bool> alive = LifeToken();
  CDiscDeck* deck = m_pDevice;
  if (deck == nullptr) return true;
  const bool current = IsCurrentItem();
  const int item = m_nCurrentItem;
  switch (button) {
    // False leaves out the closing hint that the plain panel sends after a reload.
    case kReload: return Reload(false);
    case kEject: deck->Eject(item); break;
    case kPlay:
      if (GetRecordingStateOfJob() > 1) break;
      if (current) deck->Play();
      else deck->PlayDisc(item, 1);
      break;
    case kPause: {
      if (!current) break;
      if (StereoFunction() == slot::kTuner || (m_nSourceType == slot::kMd && GetRecordingStateOfJob() < 0)) {
        deck->Pause();
        break;
      }
      const int first = FirstSelectedTrack(deck, item);
      if (first > 0) deck->PauseAt(item, first);
      else deck->Pause();
      break;
    }
    case kStop:
      if (!current) break;
      if (GetRecordingStateOfJob() < 1) deck->Stop();
      else if (CQuendayDoc* doc = PanelDocument(); doc != nullptr && doc->GetRecJob() != nullptr) doc->GetRecJob()->Stop();
      break;
    case kRec: break;  // acts at the release
    default: return CPlayTransportPanel::PressAction(button);
  }
  return *alive;
}

void CDiscTransportPanel::ReleaseAction(int button) {
  if (button == kRec) {
    SetButtonPressed(button, false);
    SendHint(kHintEasyRecord, 0);
    return;
  }
  CPlayTransportPanel::ReleaseAction(button);
}

void CDiscTransportPanel::OnUpdate(CView* sender, std::intptr_t kind, const CUpdateHint* h) {
  if (kind != hint::kHintNumber || h == nullptr) return;
  switch (h->m_nCode) {
    // Taken here without action, so the plain panel's common handling never sees it.
    case HintCode::kRowDoubleClick: break;
    case HintCode::kDiscKind: UpdateButtons(); break;
    case HintCode::kFunctionChanged: {
      // The stereo tells of one change more than once: a report of the
      // source the panel already follows keeps the disc it acts on, the
      // disc the easy bar shows (its parts keep theirs alike).
      const FunctionSlot slot = h->As<hintdata::FunctionChanged>()->slot;
      if (slot != m_nSourceType || m_pDevice == nullptr) {
        Rebind(slot);
        // The new source may have left the panel without a deck, so the pointer is tested again
        // after the rebind.
        if (IsDiscSource(m_nSourceType) && m_pDevice != nullptr) SetCurrentItem(m_pDevice->GetCurrentDisc());
      }
      UpdateButtons();
      Redraw();
      break;
    }
    default: CPlayTransportPanel::OnUpdate(sender, kind, h); break;
  }
}
