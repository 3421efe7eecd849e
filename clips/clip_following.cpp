// The clip editor view follows the playing track for the whole program:
// the main frame offers it every unit report; play, pause and stop reports
// set its lamps or clear the picture, reports that show the clip's source
// no longer plays the clip's track close the editor, and time reports show
// the picture of the last mark not after the elapsed time in the clip viewer
// or on the full screen.
#include <algorithm>
#include <iterator>

#include "app/api/app_host.h"
#include "app/api/app_names.h"
#include "app/quenday_doc.h"
#include "clips/clip_tool_wnd.h"
#include "clips/clip_viewer.h"
#include "clips/clip_win.h"
#include "panes/source_part.h"
#include "platform/core/profile.h"
#include "units/disc_deck.h"
#include "units/system_unit.h"

using namespace plat;

namespace {

enum class Follow { kNone, kPlayLamps, kPauseLamps, kPlayMd, kStopped, kTrackCheck, kTime, kClose, kCloseWhenVisible };

constexpr unsigned kAnySource = ~0u;
// One bit for each source type, so a row can name several. The slot number must be a valid shift
// count, which is why OnDeviceEvent asks SlotHasIndex before it uses the clip's type here.
constexpr unsigned Src(FunctionSlot type) { return 1u << SlotNumber(type); }

// What a report does: `ifSource` when the clip's source type is one of
// `sources`, else `otherwise`.
struct FollowRow {
  std::uint16_t code;
  unsigned sources;
  Follow ifSource;
  Follow otherwise;
};

constexpr FunctionSlot kPcCd = slot::kPcCd, kFiles = slot::kAudioFile, kDvd = slot::kDvdChanger, kCd = slot::kCd,
                       kMd = slot::kMd;

// Rows for any source carry the same action twice, so they also hold for a source type without an
// index, which is never matched. A row such as 0x3800 splits: a clip of the PC CD lights its play
// lamp, a clip of any other source closes the editor because something else is playing.
constexpr FollowRow kFollowRows[] = {
    {0x3800, Src(kPcCd), Follow::kPlayLamps, Follow::kClose},
    {0x3801, kAnySource, Follow::kStopped, Follow::kStopped},
    {0x3802, Src(kPcCd), Follow::kPauseLamps, Follow::kClose},
    {0x3850, kAnySource, Follow::kTrackCheck, Follow::kTrackCheck},
    {0x3851, kAnySource, Follow::kTime, Follow::kTime},
    {0x3870, Src(kPcCd), Follow::kTrackCheck, Follow::kClose},
    {0x3900, Src(kFiles), Follow::kPlayLamps, Follow::kClose},
    {0x3901, kAnySource, Follow::kStopped, Follow::kStopped},
    {0x3902, Src(kFiles), Follow::kPauseLamps, Follow::kClose},
    {0x3950, kAnySource, Follow::kTrackCheck, Follow::kTrackCheck},
    {0x3951, kAnySource, Follow::kTime, Follow::kTime},
    {0x3970, Src(kFiles), Follow::kNone, Follow::kClose},
    {0x4800, Src(kDvd), Follow::kPlayLamps, Follow::kClose},
    {0x4801, kAnySource, Follow::kStopped, Follow::kStopped},
    {0x4802, Src(kDvd), Follow::kPauseLamps, Follow::kClose},
    {0x4803, Src(kDvd), Follow::kClose, Follow::kNone},
    {0x4851, kAnySource, Follow::kTime, Follow::kTime},
    {0x4854, kAnySource, Follow::kCloseWhenVisible, Follow::kCloseWhenVisible},
    {0x9800, Src(kCd), Follow::kPlayLamps, Follow::kClose},
    {0x9801, kAnySource, Follow::kStopped, Follow::kStopped},
    {0x9802, Src(kCd), Follow::kPauseLamps, Follow::kClose},
    {0x9803, Src(kCd), Follow::kClose, Follow::kNone},
    {0x9851, kAnySource, Follow::kTime, Follow::kTime},
    {0x9854, kAnySource, Follow::kCloseWhenVisible, Follow::kCloseWhenVisible},
    {0x9870, Src(kCd), Follow::kTrackCheck, Follow::kClose},
    {0xB800, Src(kMd), Follow::kPlayMd, Follow::kClose},
    {0xB801, kAnySource, Follow::kStopped, Follow::kStopped},
    {0xB802, Src(kMd), Follow::kPauseLamps, Follow::kClose},
    {0xB803, Src(kMd), Follow::kClose, Follow::kNone},
    {0xB851, kAnySource, Follow::kTime, Follow::kTime},
    {0xB870, Src(kMd) | Src(kDvd), Follow::kTrackCheck, Follow::kClose},
};

// Evaluated while compiling. The strict comparison rejects a repeated code too, which matters
// because the search takes the first match and would never reach a second row.
constexpr bool RowsSortedAndUnique() {
  for (std::size_t i = 1; i < std::size(kFollowRows); ++i)
    if (kFollowRows[i - 1].code >= kFollowRows[i].code) return false;
  return true;
}
static_assert(RowsSortedAndUnique(), "follow rows are sorted by code, one row a code");

// Kept out of the table because its action depends on the parameter and on the system unit's
// current function, not on the code alone.
constexpr std::uint16_t kFunctionReport = 0xC870;

CClipViewerView* ProgramViewerView(CAppHost* host) {
  // The cast gives null for a missing window as well as for one of another type, so callers have a
  // single test to make.
  auto* viewer = host != nullptr ? dynamic_cast<CClipViewerWin*>(host->GetClipViewer()) : nullptr;
  return viewer != nullptr ? viewer->View() : nullptr;
}

CSystemUnit* MainUnit(CAppHost* host) {
  return host != nullptr && host->Document() != nullptr ? host->Document()->GetMainUnit() : nullptr;
}

bool BgmdOn(CAppHost* host) {
  const CSystemUnit* unit = MainUnit(host);
  int flag = 0;
  // GetBgmdMode reports success with 0, unlike the deck access calls in this class, which report
  // it with 1. A missing unit or a failed call counts as off.
  return unit != nullptr && unit->GetBgmdMode(&flag) == 0 && flag == 1;
}

bool RecordingWindowShown(CAppHost* host) {
  const CDiscWinApi* record = host != nullptr ? host->GetRecordingWindow() : nullptr;
  return record != nullptr && record->IsHidden() == 0;
}

}  // namespace

bool CClipView::HasFullScreen() const { return m_pFullScreen != nullptr && m_pFullScreen->IsWindow(); }

// Returns true when the report led to an action, even if that action found nothing to do, such as
// closing an editor that is not visible. Unknown codes and kNone return false.
bool CClipView::OnDeviceEvent(unsigned code, std::uint32_t param) {
  // With neither a full screen nor a viewer there is nowhere to show a picture, so even lamp and
  // close reports are passed over.
  if (!HasFullScreen() && ProgramViewerView(m_pHost) == nullptr) return false;
  if (RecordingWindowShown(m_pHost) || BgmdOn(m_pHost)) return false;
  const bool visible = IsWindowVisible(GetSafeHwnd());
  Follow action = Follow::kNone;
  if (code == kFunctionReport) {
    FunctionSlot function = slot::kNone;
    const CSystemUnit* unit = MainUnit(m_pHost);
    // The second lowest byte must be 0xFE: a parameter of 0xFE00 passes, 0x0100 does not. If the
    // unit is missing or cannot name its function, the source counts as changed and a visible
    // editor closes.
    const bool sameSource = ((param >> 8) & 0xFF) == 0xFE && unit != nullptr && unit->GetFunction(&function) == 0 &&
                            function == m_nSourceType;
    action = sameSource ? Follow::kNone : Follow::kCloseWhenVisible;
  } else {
    const auto* row = std::find_if(std::begin(kFollowRows), std::end(kFollowRows),
                                   [code](const FollowRow& r) { return r.code == code; });
    if (row == std::end(kFollowRows)) return false;
    const bool ours = SlotHasIndex(m_nSourceType) && (row->sources & Src(m_nSourceType)) != 0;
    action = ours ? row->ifSource : row->otherwise;
  }
  switch (action) {
    case Follow::kNone: return false;
    case Follow::kClose: CloseEditor(); break;
    case Follow::kCloseWhenVisible:
      if (visible) CloseEditor();
      break;
    case Follow::kPlayLamps: SetTransportLamps(PlayState::kPlay); break;
    case Follow::kPauseLamps: SetTransportLamps(PlayState::kPause); break;
    case Follow::kPlayMd:
      // The picture comes first here because an MD that has just started may not report a time
      // yet; ShowPictureAt then looks up the picture for second 0.
      ShowPictureAt();
      SetTransportLamps(PlayState::kPlay);
      break;
    case Follow::kStopped: {
      // Here -1 stands for no known position, while the Stop button sets 0.
      m_nPosition = -1;
      if (CClipViewerView* viewer = ProgramViewerView(m_pHost)) viewer->ClearPicture();
      if (HasFullScreen()) m_pFullScreen->Clear();
      WindowOrScratchDc dc(GetSafeHwnd());
      m_pStrip->Reset(dc.dc());
      SetTransportLamps(PlayState::kStop);
      break;
    }
    case Follow::kTrackCheck:
      // The deck is stopped only while the editor is visible. With the editor hidden, a change of
      // track or disc is left to go on.
      if (visible && (IsOtherTrackCurrent() || IsOtherDiscCurrent()) && m_pAccess) {
        SetTransportLamps(PlayState::kStop);
        m_pAccess->Stop();
      }
      break;
    case Follow::kTime: {
      // Must come first: it reads the deck and sets m_nPosition, which the strip calls below use.
      ShowPictureAt();
      WindowOrScratchDc dc(GetSafeHwnd());
      m_pStrip->SetPosition(m_nPosition);
      m_pStrip->ScrollTo(m_nPosition);
      m_pStrip->DrawPositionMarker(dc.dc(), true);
      if (m_nMarkCount > 0) {
        // The deck's state once for the tick: it orders the pins too.
        const PlayState state = DeckState();
        // The flag is true past 15 seconds or when the deck searches backwards, so at second 10 it
        // is true only during such a search.
        m_pStrip->DrawPins(dc.dc(), m_nPosition > 15 || CClipSildeView::SearchesBack(state), state);
      }
      break;
    }
  }
  return true;
}

bool CClipView::IsOtherTrackCurrent() {
  int current = 0;
  // Track 0 is taken as not known rather than as another track, so it does not stop the deck.
  // IsOtherDiscCurrent treats disc numbers of 0 and below in the same way.
  return m_pAccess && m_pAccess->GetCurrentTrack(&current) == 1 && current != 0 && current != m_nTrack;
}

bool CClipView::IsOtherDiscCurrent() {
  if (!m_pAccess) return false;
  const int disc = m_pAccess->GetCurrentDisc();
  return disc > 0 && disc != m_nDisc;
}

void CClipView::ShowPictureAt() {
  if (!m_pAccess) {
    m_nPosition = -1;
    return;
  }
  int position = -1;
  if (m_pAccess->GetPlayPosition(&position) != 1) position = -1;
  m_nPosition = position;
  {
    WindowOrScratchDc dc(GetSafeHwnd());
    DrawElapsedLine(dc.dc(), m_nPosition);
  }
  // Only the local position becomes 0 for the picture lookup. m_nPosition stays -1, so the elapsed
  // line and the strip still know that no time was reported.
  if (m_nSourceType == slot::kMd && position < 0) {
    PlayState state = PlayState::kStop;
    m_pAccess->GetPlayState(&state);
    if (state != PlayState::kStop) position = 0;
  }
  const std::int32_t picture = m_pClipDb && m_nClipIndex >= 0 ? m_pClipDb->PictureAt(m_nClipIndex, position) : -1;
  const int display = GetProfileInt(appsec::kOption, "ClipDisplay", 0);
  const bool editorHidden = !IsWindowVisible(GetSafeHwnd());
  // A request for the full screen holds when the editor is hidden or a full screen is already
  // open. Without a request the option decides: 0 gives the viewer, 1 gives the full screen under
  // the same two conditions, and any other value gives the full screen outright.
  const bool fullScreen = m_bFullScreenRequested != 0
                              ? (editorHidden || HasFullScreen())
                              : (display != 0 && (display != 1 || editorHidden || HasFullScreen()));
  if (fullScreen) {
    // A full screen that is wanted but not open shows nothing; the picture does not go to the
    // viewer instead.
    if (!HasFullScreen()) return;
    if (picture == -1) m_pFullScreen->Clear();
    else m_pFullScreen->ShowPicture(picture);
    return;
  }
  if (CClipViewerView* viewer = ProgramViewerView(m_pHost)) {
    if (picture == -1) viewer->ClearPicture();
    else viewer->ShowPicture(picture);
  }
}

void CClipView::ClearShownPicture() {
  if (HasFullScreen()) m_pFullScreen->Clear();
  if (CClipViewerView* viewer = ProgramViewerView(m_pHost)) viewer->ClearPicture();
}

void CClipView::SelectTrackClip(FunctionSlot sourceType, int discKey, int track, int disc, int toViewer) {
  if (!m_pAccess) return;
  // A visible editor stays on the track it was opened for, so that a track change does not swap
  // the clip under the user's hands.
  if (IsWindowVisible(GetSafeHwnd()) && track != m_nTrackAtOpen) return;
  m_nSourceType = sourceType;
  m_nDiscKey = discKey;
  m_nTrack = track;
  m_nDisc = disc;
  m_nPosition = -1;
  // The access object gets the new source, disc key, track and disc before it is bound to the
  // database and the deck.
  m_pAccess->SetSourceType(sourceType);
  m_pAccess->SetDiscKey(discKey);
  m_pAccess->SetTrack(track);
  m_pAccess->SetDisc(disc);
  m_pAccess->BindDatabase(sourceType);
  m_pAccess->BindDeck(sourceType);
  // The view is bound to the new track now: the last track's clip goes, so
  // that a track without a clip shows no picture of another and is never
  // linked to that clip when the view finishes.
  m_nClipRecordNo = -1;
  m_nClipIndex = -1;
  std::int32_t number = -1;
  // A track without a clip leaves through here with both clip numbers at -1, and the picture still
  // on show is cleared.
  if (m_pAccess->GetTrackClipOf(&number, discKey, track) != 1 || number < 0 || !m_pClipDb) {
    RefreshMarkPictures();
    ClearShownPicture();
    return;
  }
  m_nClipRecordNo = number;
  m_nClipIndex = m_pClipDb->FindRecord(number);
  // The access object takes over the disc now current, so the disc number passed in may be
  // replaced by it.
  m_pAccess->TakeCurrentDisc();
  m_nDisc = m_pAccess->Disc();
  RefreshMarkPictures();
  // A clip without marks has no picture to show, so no window is opened for it; the same holds
  // while BGMD mode is on.
  if (m_pClipDb->GetClipCount(SlotNumber(sourceType), number) <= 0 || BgmdOn(m_pHost)) return;
  const int display = GetProfileInt(appsec::kOption, "ClipDisplay", 0);
  if (toViewer == 1 || display == 0) {
    if (m_nClipIndex != -1) m_pAccess->RefreshPlayTime();
    if (CAppHost* app = m_pHost) app->OpenClipViewer();
  } else if (!HasFullScreen() && !IsWindowVisible(GetSafeHwnd()) && m_nClipIndex != -1) {
    m_pAccess->RefreshPlayTime();
    OpenFullScreen();
  }
}
