/*
 * Presents the hard-disk unit to the program as a disc deck. Questions are answered from the
 * manager's state and album copy, while the recording job answers for entries that it has
 * registered but the unit does not hold yet; Classify draws that line for texts, times, flags and
 * counts. Commands go to the unit directly or through the manager. Device reports and longer
 * requests are posted to two hidden windows, so that they run in message order on the window's
 * thread. An album number of 0 generally means the current album.
 */
#include "hdunit/hd_deck.h"

#include <algorithm>
#include <iterator>

#include "app/api/app_host.h"
#include "app/api/cddb.h"
#include "app/api/frames.h"
#include "app/api/recording.h"
#include "app/busy_dialogs.h"
#include "app/error_message.h"
#include "app/quenday_doc.h"
#include "platform/ui/msgbox.h"
#include "hdunit/hd_dialogs.h"
#include "hdunit/hd_rec_job.h"
#include "link/comm_driver.h"
#include "link/program_messages.h"
#include "platform/ui/app.h"
#include "platform/ui/message.h"
#include "units/deck_overrides.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/update_hint.h"

// The deck declares every operation that its column of the override table
// makes its own.
static_assert(deckop::FirstMissing<CHdDeck>(deckop::kHd) == deckop::Op::kCount);

using namespace hddeck;

namespace {

// Reports of the unit that never reach the program, by address byte.
constexpr std::uint8_t kFilter60[] = {0x99, 0x9A, 0xBF, 0xC5, 0xD4, 0xE0, 0xE1, 0xE8, 0xEC, 0xF1, 0xFD, 0xFE, 0xFF};
constexpr std::uint8_t kFilter68[] = {0x99, 0xC0, 0xC1, 0xC3, 0xC5, 0xD4, 0xE0, 0xE4, 0xE8, 0xF1, 0xFC, 0xFD, 0xFE, 0xFF};
static_assert(std::size(kFilter60) == 13 && std::size(kFilter68) == 14);

// The time the unit gets after a stop before its play mode is changed.
constexpr std::uint32_t kPrepareWaitMs = 500;
constexpr int kStatusPopupMs = 180000;
// Said once when the unit's albums show and their texts and times cannot
// be known (the unit gives no copy of its album database).
constexpr const char* kUnknownTextsNotice =
    "The hard-disk unit's album and track titles and its track times cannot be read from the unit: "
    "they show empty or as dashes. A title typed here is written to the unit and shown until the program ends "
    "or the album is edited.";
// The notice's text area in dialog units: room for its lines.
constexpr plat::SIZE kUnknownTextsSize{230, 44};
constexpr unsigned kLevelReport = appmsg::hd::kLevelReport;

// A static inside the function exists from its first use, so the factory can be set during program
// start without depending on the order of initialisation.
UnitFilesFactory& FilesFactory() {
  static UnitFilesFactory factory;
  return factory;
}

// Without a factory, or with an empty one, the deck works over the data channel.
std::unique_ptr<CHdUnitFiles> NewUnitFiles() {
  if (FilesFactory()) return FilesFactory()();
  return std::make_unique<CHdDataChannelFiles>();
}

}  // namespace

// Read once, when a deck is constructed; a factory set later does not reach a deck that already
// exists.
void hddeck::SetUnitFilesFactory(UnitFilesFactory factory) { FilesFactory() = std::move(factory); }

// ---------------------------------------------------------------- window

CHdHiddenWnd::~CHdHiddenWnd() {
  // Does nothing when the owner has already destroyed the window.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

plat::LRESULT CHdManagerWnd::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  // The manager is taken unchecked for every message. It must therefore exist before this window
  // is created and outlive it, which the deck's constructor and destructor see to by their order.
  CHdManager& mgr = *m_deck.m_mgr;
  switch (msg) {
    case appmsg::kDeviceReport:
      mgr.StatusChannel()->OnDeviceEvent(static_cast<std::uint16_t>(wParam), static_cast<std::uint32_t>(lParam));
      return 0;
    case hdmgr::kStartApp:
      // The job first: the manager's start pumps messages.
      m_deck.OnJobNotice(msg, wParam);
      mgr.OnMessage(msg, wParam);
      return 0;
    case kCddbAnswer:
      // wParam is 1 for a failure, as CHdDeck::OnCddbAnswer posts it. An answer for another client
      // is swallowed here.
      if (lParam == cddb::kClientHdUnit) mgr.OnCddbAnswer(wParam != 0);
      return 0;
    case kCdInfoTrack:
    case kCdInfoSameCd:
      // wParam is the album and lParam the track, as RequestCdInfo posts them.
      mgr.RequestCdInfo(static_cast<int>(wParam), static_cast<int>(lParam), msg == kCdInfoTrack ? 1 : 3);
      return 0;
    case kMarkTrack:
    case kMarkSameCd:
      m_deck.MarkScope(static_cast<int>(wParam), static_cast<int>(lParam), msg == kMarkSameCd);
      return 0;
    case hddb::kMsgDone:
    case hddb::kMsgFailed:
    case hdmgr::kReloadAlbum: mgr.OnMessage(msg, wParam); return 0;
    default: break;
  }
  return Window::WindowProc(msg, wParam, lParam);
}

plat::LRESULT CHdDbWnd::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  // Runs the copy inside the handler, long after PostToDatabase returned to its caller. Unlike the
  // manager's window, this one checks that the manager is there.
  if (msg == hddb::kMsgResync && m_deck.m_mgr) {
    m_deck.m_mgr->OnDatabaseRequest(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
  }
  return Window::WindowProc(msg, wParam, lParam);
}

// ---------------------------------------------------------------- deck

CHdDeck::CHdDeck(int address, CCommDriver* link, CUnitDocument* document, plat::HWND mainWindow,
                 CSystemUnit* mainUnit, CAppRecJob* recJob, CFileSystem& fs, std::string folder, CAppHost* host)
    : CDiscDeck(), m_hMain(mainWindow), m_pHost(host), m_pJob(recJob), m_flags(kMaxAlbum + 1) {
  m_nUnitAddress = address;
  m_pLink = link;
  m_pDocument = document;
  m_pMainUnit = mainUnit;
  // Each slot starts as not loaded and without a record.
  for (int s = 0; s < kSlots; ++s) {
    m_discStates[static_cast<std::size_t>(s)] = discstate::kNotLoaded;
    m_records[static_cast<std::size_t>(s)] = -1;
  }
  // A deck may be built without a link; the filters are then left out, and the manager is given
  // the null link.
  if (link != nullptr) {
    link->SetReportFilter(0x60, kFilter60, static_cast<int>(std::size(kFilter60)));
    link->SetReportFilter(0x68, kFilter68, static_cast<int>(std::size(kFilter68)));
  }
  m_files = NewUnitFiles();
  // Made before the windows, whose procedure dereferences m_mgr.
  m_mgr = std::make_unique<CHdManager>(static_cast<CHdManagerHost&>(*this), link, fs, std::move(folder), m_files.get(), nullptr);
  // The callback holds a bare pointer to the deck, which is good because the deck owns the manager
  // and ends it in its destructor.
  m_mgr->SetJobNotice([this](unsigned m, std::uintptr_t w) { OnJobNotice(m, w); });
  // The lookup service is known only to this kind of document; with another one the manager is not
  // given any.
  if (auto* doc = dynamic_cast<CQuendayDoc*>(document)) m_mgr->SetCddbService(doc->GetCddbManager());
  m_wnd.CreateEx(0, "HDManager", plat::WS_CHILD | plat::WS_VISIBLE, 0, 0, 0, 0, mainWindow, 0);
  m_dbWnd.CreateEx(0, "HDDBManager", plat::WS_CHILD | plat::WS_VISIBLE, 0, 0, 0, 0, m_wnd.GetSafeHwnd(), 0);
  // The job needs the deck as much as the deck needs the job, and only a hard-disk job has this
  // link.
  if (auto* job = dynamic_cast<CHdRecJob*>(recJob)) job->SetDeck(this);
}

// The document deletes the recording job before the models: the job is not
// touched here.
CHdDeck::~CHdDeck() {
  // The notice goes first, then the database window, which is a child of the manager window, then
  // its parent. The manager goes last, because messages handled while the windows are destroyed
  // may still use it.
  m_pNotice.reset();
  if (m_dbWnd.GetSafeHwnd() != nullptr) m_dbWnd.DestroyWindow();
  if (m_wnd.GetSafeHwnd() != nullptr) m_wnd.DestroyWindow();
  m_mgr.reset();
}

// Null without a job and also when the job belongs to another kind of unit, so callers test the
// result.
CHdRecJob* CHdDeck::GetHdRecJob() const { return dynamic_cast<CHdRecJob*>(m_pJob); }

// Takes the common text and, only when a hard-disk job could not write its titles, adds lines for
// those left untitled.
void CHdDeck::GetErrorText(int code, std::string* out) const {
  CDiscDeck::GetErrorText(code, out);
  const CHdRecJob* job = GetHdRecJob();
  if (code != deckres::kTitlesNotWritten || job == nullptr) return;
  constexpr int kAlbumTextsLine = 63967, kTrackLine = 63968;
  AppendUntitledLines(*job, kAlbumTextsLine, kTrackLine, out);
}

// Reached from the manager's callback and from the window's start message. The start is noted even
// when there is no job to tell.
void CHdDeck::OnJobNotice(unsigned message, std::uintptr_t wParam) {
  if (message == hdmgr::kStartApp) m_bStartSignalled = true;
  if (CHdRecJob* job = GetHdRecJob()) job->OnNotice(message, wParam);
}

// --- Host ---------------------------------------------------------------------------

void CHdDeck::Hint(int category, HintCode kind, std::intptr_t value) {
  Broadcast(CUpdateHint(category, kind, static_cast<int>(value)));
}

// Does nothing unless the main window offers the status popup.
void CHdDeck::ShowReading(bool shown) {
  CAppHost* app = m_pHost;
  auto* popup = app != nullptr ? dynamic_cast<CStatusPopupApi*>(app->GetMainWnd()) : nullptr;
  if (popup == nullptr) return;
  if (shown) popup->ShowStatusPopupText(5, "Reading...", kStatusPopupMs, 0);
  else popup->ShowStatusPopupText(0, {}, 0, 0);
}

// True only for OK, so closing or cancelling the box counts as a no.
bool CHdDeck::Ask(const std::string& text, bool withCancel) {
  return CStackMarker().ShowErrorMessage(text, withCancel ? plat::MB_OKCANCEL : plat::MB_OK) == plat::IDOK;
}

// Posted, so the caller goes on at once; SendToMain waits until the main window has handled the
// message.
void CHdDeck::PostToMain(unsigned message) { plat::PostMessage(m_hMain, message, 0, 0); }
bool CHdDeck::IsRecordingWindowShown() {
  const CDiscWinApi* window = m_pHost != nullptr ? m_pHost->GetRecordingWindow() : nullptr;
  return window != nullptr && window->IsHidden() == 0;
}
// Any state other than 0 is busy, including the negative ones in which Classify sees entries being
// registered.
bool CHdDeck::IsJobBusy() { return m_pJob != nullptr && m_pJob->GetState() != 0; }
int CHdDeck::JobState() { return m_pJob != nullptr ? m_pJob->GetState() : 0; }
int CHdDeck::JobAlbum() {
  const CHdRecJob* hd = GetHdRecJob();
  return hd != nullptr ? hd->GetTargetAlbum() : 0;
}
void CHdDeck::SendToMain(unsigned message) { plat::SendMessage(m_hMain, message, 0, 0); }

void CHdDeck::Hint2(int category, HintCode kind, std::intptr_t value, std::intptr_t value2) {
  Broadcast(CUpdateHint(category, kind, static_cast<int>(value), static_cast<int>(value2)));
}

void CHdDeck::Hint4(int category, HintCode kind, int value, int value2, int value3, int value4) {
  Broadcast(CUpdateHint(category, kind, value, value2, value3, value4));
}

void CHdDeck::ToLevelWindow() {
  if (m_hLevelWnd != nullptr) plat::SendMessage(m_hLevelWnd, kLevelReport, 0, 0);
}

// False means that there is no window to post to. True says only that the message was posted, not
// that it has been handled.
bool CHdDeck::PostToManager(unsigned message, std::uintptr_t wParam) {
  if (m_wnd.GetSafeHwnd() == nullptr) return false;
  plat::PostMessage(m_wnd.GetSafeHwnd(), message, static_cast<plat::WPARAM>(wParam), 0);
  return true;
}

bool CHdDeck::PostToDatabase(int album, int how) {
  if (m_dbWnd.GetSafeHwnd() == nullptr) return false;
  // The album travels in wParam and how in lParam; CHdDbWnd unpacks them in that order.
  plat::PostMessage(m_dbWnd.GetSafeHwnd(), hddb::kMsgResync, static_cast<plat::WPARAM>(album), how);
  return true;
}

// Waits for the dialog to handle the message, where PostToModalDialog does not. Without a modal
// dialog the message is dropped.
void CHdDeck::ToModalDialog(unsigned message, std::uintptr_t wParam) {
  CAppHost* app = m_pHost;
  if (app != nullptr && app->ModalDialog() != nullptr)
    plat::SendMessage(app->ModalDialog(), message, static_cast<plat::WPARAM>(wParam), 0);
}

void CHdDeck::PostToModalDialog(unsigned message, std::uintptr_t wParam) {
  CAppHost* app = m_pHost;
  if (app != nullptr && app->ModalDialog() != nullptr)
    plat::PostMessage(app->ModalDialog(), message, static_cast<plat::WPARAM>(wParam), 0);
}

bool CHdDeck::IsEnding() {
  CAppHost* app = m_pHost;
  return app != nullptr && app->IsExitRequested();
}

void CHdDeck::PumpOne() { plat::PumpPending(); }

// --- Defaulting -------------------------------------------------------------------------

int CHdDeck::ResolveAlbum(int album) const {
  // A number out of range is treated as 0, the current album. The result can still be 0 when the
  // unit stands on no album, so callers have to check it.
  if (album < 0 || album > kMaxAlbum) album = 0;
  return album == 0 ? State().position.album : album;
}

// Fills in the defaults in place. With the unit on album 5, track 3, the pair 0, 0 becomes 5, 3,
// but 7, 0 is refused, because the current track says nothing about another album. A null track
// asks for the album alone.
bool CHdDeck::Resolve(int* album, int* track) {
  // Worked out before the album is overwritten, since it depends on what the caller passed.
  const bool current = *album < 1 || *album > kMaxAlbum || *album == State().position.album;
  *album = ResolveAlbum(*album);
  if (*album == 0) return false;
  if (track != nullptr && *track == 0) {
    if (!current || State().position.track == 0) return false;
    *track = State().position.track;
  }
  return true;
}

// Tells whether the unit or the job answers for an album (track 0) or a track. The album must be
// resolved already, as it is compared with the job's target as it stands.
int CHdDeck::Classify(int album, int track) const {
  const CAppRecJob* job = m_pJob;
  const CHdRecJob* hd = dynamic_cast<const CHdRecJob*>(job);
  if (hd == nullptr || hd->GetTargetAlbum() != album) return kUnit;
  const int state = hd->GetState();
  // Tracks up to this count are on the unit, later ones exist only in the job. With 4 stored,
  // track 4 is the unit's and track 5 the job's.
  const int stored = hd->StoredCount();
  if (state >= 1 && state <= 5) {
    if (track == 0) return kJobAlbum;
    return track <= stored ? kUnitDirect : kJobEntry;
  }
  // The same division before a recording runs, except that an album without stored tracks is told
  // apart, because its own texts then still belong to the job.
  if (state == -1 || state == -2) {
    if (track == 0) return stored == 0 ? kRegisteringNewAlbum : kRegisteringAlbum;
    return track <= stored ? kUnitDirect : kRegisteringEntry;
  }
  // Reached for job state 0 and any state not named above: the unit answers alone.
  return kUnit;
}

// --- Load and reports -----------------------------------------------------------------

int CHdDeck::Load() { return m_mgr->CreateChildren(); }

bool CHdDeck::OnDeviceEvent(DeviceEventCode code, std::uint32_t param) {
  // The base class decides first whether the report concerns this deck.
  if (!CUnitComponent::OnDeviceEvent(code, param)) return false;
  if ((code & 0xFF) == 0x57 && m_hLevelWnd != nullptr) {
    // The level report reaches the status channel at once; the manager
    // tells the level window.
    m_mgr->StatusChannel()->OnDeviceEvent(static_cast<std::uint16_t>(code), param);
    return true;
  }
  // Handled later by CHdManagerWnd, in the order of arrival, so that the sender is not held up by
  // what a report sets off.
  plat::PostMessage(m_wnd.GetSafeHwnd(), appmsg::kDeviceReport, code, static_cast<plat::LPARAM>(param));
  return true;
}

// --- Transport -------------------------------------------------------------------------

int CHdDeck::FirstTrackToPlay() {
  int track = State().position.track;
  // The current track wins. Without one, select mode gives the first selected track or track 1;
  // otherwise 0 is returned and Play leaves the choice to the unit.
  if (track == 0 && m_bSelectPlay) {
    std::vector<int> selected;
    track = GetSelectedTracks(&selected, 0) > 0 ? selected.front() : 1;
  }
  return track;
}

int CHdDeck::Stop() { return UnitCommand()->Stop(); }

// Already playing, it sends nothing and returns the state's byte. A paused unit gets the pause
// command and not a play command.
int CHdDeck::Play() {
  const PlayState state = State().state;
  if (state == PlayState::kPlay) return PlayStateByte(state);
  if (state == PlayState::kPause) return UnitCommand()->Pause();
  const int track = FirstTrackToPlay();
  if (track == 0) return UnitCommand()->Play();
  return PlayDisc(0, track);
}

// The last argument tells the manager how to begin: 0 to play, 1 to stand paused as PauseAt asks.
int CHdDeck::PlayDisc(int album, int track) { return m_mgr->PlayItem(ResolveAlbum(album), track, 0); }

int CHdDeck::Pause() {
  if (State().state == PlayState::kStop) return PauseAt(0, FirstTrackToPlay());
  const CAppRecJob* job = m_pJob;
  // In this job state no pause is sent, and the state number is the answer.
  if (job != nullptr && job->GetState() == 5) return 5;
  return UnitCommand()->Pause();
}

int CHdDeck::PauseAt(int album, int track) {
  album = ResolveAlbum(album);
  const PlayState state = State().state;
  // The track is ignored here: an album already playing or paused is paused where it stands.
  if (album == State().position.album && (state == PlayState::kPlay || state == PlayState::kPause)) return UnitCommand()->Pause();
  return m_mgr->PlayItem(album, track, 1);
}

int CHdDeck::Next() { return UnitCommand()->Next(); }
int CHdDeck::Previous() { return UnitCommand()->Prev(); }
int CHdDeck::FastForward() { return UnitCommand()->FastForward(); }
int CHdDeck::FastReverse() { return UnitCommand()->FastReverse(); }
int CHdDeck::EndSearch() { return UnitCommand()->EndSearch(); }
int CHdDeck::Record() { return UnitCommand()->Record(); }

int CHdDeck::SendC0Sequence() {
  CDeviceCommand* c = UnitCommand();
  const int rc = c->CmdC0(19);
  // The second command goes out only when the first was accepted, and the first error is what the
  // caller sees.
  return rc != 0 ? rc : c->CmdC0(0);
}

void CHdDeck::StopForModeReset() {
  const PlayState state = State().state;
  if (state == PlayState::kPlay || state == PlayState::kPause) {
    Stop();
    // Messages are handled during the wait, so that the unit's reports of the stop can come in
    // before the mode is set.
    WaitPumping(kPrepareWaitMs);
  }
  SetPlayMode(1, 0);
}

int CHdDeck::RecordIntoAlbum(int album) {
  constexpr int kNoTrack = -1;
  // A given album is chosen through the status channel, without a track. With album 0, or while
  // recording already, the plain record command is sent.
  if (album != 0 && State().state != PlayState::kRecord) return m_mgr->StatusChannel()->PlayItem(album, kNoTrack, 17);
  return UnitCommand()->Record();
}

// --- Albums and tracks --------------------------------------------------------------------

int CHdDeck::UnitTrackCount(int album) {
  album = ResolveAlbum(album);
  if (album == 0) return 0;
  // An album loaded into the manager answers without a request.
  if (m_mgr->Album(std::min(album, kMaxAlbum)).loaded == 2) return m_mgr->Album(album).trackCount;
  HdItemRecord item{};
  // Asks the unit, which takes an exchange on the link; code that runs during a paint uses
  // KnownTrackCount instead. If the request fails, the last known count is given.
  if (m_mgr->StatusChannel()->AskAlbumRecord(album, &item) != 0) return KnownTrackCount(album);
  // Kept for KnownTrackCount, which may not ask.
  m_counts[album] = item.w7;
  return item.w7;
}

// What is known without asking the unit (the getters run while windows
// paint, and a request there would cut into a running exchange).
int CHdDeck::KnownTrackCount(int album) const {
  // Takes the best source first: the loaded album, then the unit's record of its current track,
  // then the last count it gave on request, and 0 when none of them knows.
  if (album >= 1 && album <= kMaxAlbum && m_mgr->Album(album).loaded == 2) return m_mgr->TrackCount(album);
  const HdTrackRecord& t = State().track;
  if (t.album == album && t.trackCount > 0) return t.trackCount;
  const auto it = m_counts.find(album);
  return it != m_counts.end() ? it->second : 0;
}

// An album a recording is being registered into, which holds no track yet,
// is ready as the albums with tracks are.
int CHdDeck::GetDiscState(int album) {
  album = ResolveAlbum(album);
  if (album >= 1 && Classify(album, 0) == kRegisteringNewAlbum) return hdmgr::kStatePresentLoaded;
  return m_mgr->AlbumState(album);
}

// A time the program does not know is negative (shown as dashes), never 0.
int CHdDeck::GetTrackTime(int album, int track) {
  // Works through the sources in turn: the job for entries not stored yet, the unit's record for
  // the current track, then the manager.
  if (!Resolve(&album, &track)) return kNoTrack;
  if (Classify(album, track) == kJobEntry) return m_pJob->GetRegisteredTime(album, track);
  // The unit's own record of the track it stands on gives that track's time.
  const HdTrackRecord& t = State().track;
  if (t.album == album && t.track == track && t.time.m_nCount > 0) return static_cast<int>(t.time.m_nWholeSeconds);
  const int seconds = m_mgr->TrackTime(album, track);
  // Asking for a time that cannot be known is what brings up the notice about missing texts and
  // times.
  if (seconds == hdmgr::kTimeUnknown) NoteUnknownTexts();
  return seconds;
}

// Kind 0 the album's time; the other kinds the unit's counter, when it
// counts what they ask for, in the current album.
int CHdDeck::GetDiscTime(int album, int kind) {
  album = ResolveAlbum(album);
  if (kind == 0) {
    // Without any album the time is a plain 0; an album whose time is not known gives the unknown
    // value instead.
    if (album < 1) return 0;
    const HdAlbumEntry& e = m_mgr->Album(album);
    return e.timeKnown ? static_cast<int>(e.time.m_nWholeSeconds) : hdmgr::kTimeUnknown;
  }
  struct CounterOfKind {
    int kind;
    std::uint8_t counter;
  };
  // Each kind can be answered only while the unit runs the counter beside it. Asking for kind 4
  // while the counter is 16 gives kNoCounter, as does any question about an album other than the
  // current one.
  static constexpr CounterOfKind kCounters[] = {{1, 16}, {4, 1}, {5, 4}};
  const auto* row = std::find_if(std::begin(kCounters), std::end(kCounters),
                                 [kind](const CounterOfKind& c) { return c.kind == kind; });
  if (album != State().position.album || row == std::end(kCounters) || State().counter.kind != row->counter)
    return kNoCounter;
  return RunningValue();
}

int CHdDeck::RunningValue() const {
  const HdCounter& c = State().counter;
  // The high byte counts hundreds and the low byte units, taken down from 10000: word 0x0105 gives
  // 10000 - 100 - 5 = 9895.
  if (c.kind == 16) return 10000 - (c.word >> 8) * 100 - (c.word & 0xFF);
  return c.RunningSeconds();
}

// Serves all four text getters; track and artist choose which one. The text is empty after any
// early return, and only the first variant holds one.
void CHdDeck::GetText(bool track, bool artist, int variant, int trackNo, std::string* out, int album) {
  out->clear();
  if (variant != kTextFirst) return;
  // For an album text no track is passed, so that a missing current track does not make it fail.
  if (!Resolve(&album, track ? &trackNo : nullptr)) return;
  const int cls = Classify(album, track ? trackNo : 0);
  if (CHdRecJob* job = GetHdRecJob()) {
    // Texts of an album or entry that so far exists only in the job come from the job; everything
    // else falls through to the manager.
    if (!track && (cls == kJobAlbum || cls == kRegisteringNewAlbum)) {
      artist ? job->GetArtist(variant, out, album) : job->GetTitle(variant, out, album);
      return;
    }
    if (track && (cls == kJobEntry || cls == kRegisteringEntry)) {
      artist ? job->GetEntryArtist(variant, trackNo, out) : job->GetEntryTitle(variant, trackNo, out);
      return;
    }
  }
  if (cls == kEmptyEntry) return;
  if (!m_mgr->KnownText(album, track ? trackNo : 0, artist ? 2 : 0, out)) NoteUnknownTexts();
}

// Says once that texts and times cannot be read. It stays silent while the copy exists, before the
// manager's start has reached state 3, and when the user is looking at another unit or a job is
// busy. Those cases do not use up the one notice.
void CHdDeck::NoteUnknownTexts() {
  if (m_bUnknownNoted || m_mgr->HasCopy() || m_mgr->StartState() != 3) return;
  // Only while the unit's albums are what the user looks at, never in the
  // middle of a recording.
  if (m_pMainUnit == nullptr || m_pMainUnit->GetCurrentSlot() != slot::kHd || IsJobBusy()) return;
  // Set before the notice opens, because a repaint can ask many times before the posted task runs.
  m_bUnknownNoted = true;
  // Asked from a paint: the notice opens after it. It leaves the windows
  // free: a title the user starts to type meanwhile goes into its cell,
  // not into the notice.
  plat::PostTask([this, alive = std::weak_ptr<bool>(m_alive)] {
    // The deck may be gone by the time the task runs; the weak pointer shows that without touching
    // the deck.
    if (alive.expired()) return;
    if (!ShowUnknownTextsNotice()) m_bUnknownNoted = false;  // another notice was open: said at the next ask
  });
}

bool CHdDeck::IsUnknownTextsNoticeShown() const {
  return m_pNotice && m_pNotice->GetSafeHwnd() != nullptr && plat::IsWindowVisible(m_pNotice->GetSafeHwnd());
}

// Replaces an earlier notice object. False means that the notice could not be shown, and the
// caller then allows a later try.
bool CHdDeck::ShowUnknownTextsNotice() {
  plat::Window* main = m_pHost != nullptr ? m_pHost->GetMainWnd() : nullptr;
  m_pNotice = std::make_unique<CErrorMsgDlg>(main, kUnknownTextsSize);
  if (m_pNotice->Show(kUnknownTextsNotice) != 0) {
    m_pNotice.reset();
    return false;
  }
  // Over the window the user works in (one taller than the notice), as the
  // program's boxes open, but at its foot, clear of the first rows of its
  // lists.
  const plat::HWND over = plat::GetActiveWindow();
  plat::RECT area{}, own{};
  if (over != nullptr && over != m_pNotice->GetSafeHwnd() && plat::GetWindowRect(over, &area) &&
      plat::GetWindowRect(m_pNotice->GetSafeHwnd(), &own) && area.bottom - area.top > own.bottom - own.top) {
    const int w = own.right - own.left, h = own.bottom - own.top;
    // Centres the notice across the window and sets it on the lower edge. For a window from 100 to
    // 700 and a notice 150 high, the top is at 550; the maximum keeps it from rising above the
    // window.
    plat::MoveWindow(m_pNotice->GetSafeHwnd(), area.left + (area.right - area.left - w) / 2,
                     std::max(area.top, area.bottom - h), w, h);
  }
  return true;
}

void CHdDeck::GetDiscTitle(int variant, std::string* out, int album) { GetText(false, false, variant, 0, out, album); }
void CHdDeck::GetDiscArtist(int variant, std::string* out, int album) { GetText(false, true, variant, 0, out, album); }
void CHdDeck::GetTrackTitle(int variant, int track, std::string* out, int album) {
  GetText(true, false, variant, track, out, album);
}
void CHdDeck::GetTrackArtist(int variant, int track, std::string* out, int album) {
  GetText(true, true, variant, track, out, album);
}

// Decides who takes a typed text. Texts of entries being registered go to the job, those a running
// recording owns are refused, and the rest go to the manager.
int CHdDeck::SetText(bool track, bool artist, int variant, int trackNo, std::string_view text, int album, bool direct) {
  if (variant != kTextFirst) return deckres::kDoubleByteText;
  if (!Resolve(&album, track ? &trackNo : nullptr)) return kNoTrack;
  // Only track texts are refused for a play list; its own title can still be edited.
  if (track && IsPlayList(album)) return deckres::kEditPlayList;
  const CAppRecJob* job = m_pJob;
  const int jobState = job != nullptr ? job->GetState() : 0;
  // In this state every edit is refused, also for albums that the job does not concern.
  if (jobState == -2) return -1;
  const int cls = Classify(album, track ? trackNo : 0);
  CHdRecJob* hd = GetHdRecJob();
  if (!track) {
    if (cls == kRegisteringNewAlbum && hd != nullptr)
      return artist ? hd->SetArtist(variant, text, album) : hd->SetTitle(variant, text, album);
    if (cls == kJobAlbum) return -1;
    // The album is on the unit already although the job works on it, so the text is marked to be
    // written directly. Stored tracks get the same treatment below.
    if (cls == kRegisteringAlbum) direct = true;
  } else {
    if (jobState >= 1 && jobState <= 5 && cls == kJobEntry) return -1;
    if (cls == kRegisteringEntry && hd != nullptr)
      return artist ? hd->SetEntryArtist(variant, trackNo, text, album) : hd->SetEntryTitle(variant, trackNo, text, album);
    if (cls == kJobEntry || cls == kEmptyEntry) return -1;
    if (cls == kUnitDirect) direct = true;
  }
  // The text kind is 0 for a title and 2 for an artist, the same numbers that KnownText is asked
  // with.
  return m_mgr->WriteText(std::string(text), album, track ? trackNo : 0, artist ? 2 : 0, 1, direct);
}

int CHdDeck::SetDiscArtist(int variant, std::string_view text, int album) {
  return SetText(false, true, variant, 0, text, album, false);
}
int CHdDeck::SetDiscTitle(int variant, std::string_view text, int album) {
  return SetText(false, false, variant, 0, text, album, false);
}
int CHdDeck::SetTrackTitle(int variant, int track, std::string_view text, int album) {
  return SetText(true, false, variant, track, text, album, false);
}
int CHdDeck::SetTrackArtist(int variant, int track, std::string_view text, int album) {
  return SetText(true, true, variant, track, text, album, false);
}

int CHdDeck::SendText(const std::string& text, int album, int track, int kind) {
  // An empty text is not sent and counts as done.
  if (text.empty()) return 0;
  return m_mgr->StatusChannel()->WriteText(text, album, track, kind, 1);
}

int CHdDeck::GetTrackCount(int album) {
  album = ResolveAlbum(album);
  if (album == 0) return 0;
  int count = KnownTrackCount(album);
  if (m_pJob != nullptr && Classify(album, 0) != kUnit) {
    // The registered entries follow the tracks the album held when they
    // were registered; the tracks a running recording adds take their
    // places rather than adding rows.
    const int registered = m_pJob->GetRegisteredCount(album);
    const auto* hd = dynamic_cast<const CHdRecJob*>(m_pJob);
    // With 4 stored tracks and 3 registered the album shows 7 rows. When the recording has brought
    // the unit's own count to 5, the result is still max(5, 4 + 3) = 7, so no row is counted
    // twice.
    if (registered > 0) count = std::max(count, (hd != nullptr ? hd->StoredCount() : count) + registered);
  }
  return count;
}

int CHdDeck::GetCurrentDisc() { return State().position.album; }
int CHdDeck::GetCurrentTrack() { return State().position.track; }
int CHdDeck::GetDiscSlotCount() { return State().range.total; }

// Flag words: the manager's for albums in the copy, the deck's own for the
// rest (sized by the unit's track count when first asked).
int CHdDeck::GetTrackFlags(int track, int album) {
  // The job, the manager and the deck each keep flags for some tracks. SetTrackFlags must choose
  // among them by the same tests in the same order, or a flag would be written where it is never
  // read.
  album = ResolveAlbum(album);
  if (album < 1 || track < 1) return 0;
  if (Classify(album, track) == kJobEntry && m_pJob != nullptr) return m_pJob->GetRegisteredFlags(track, album);
  if (m_mgr->Album(album).loaded == 2) return m_mgr->TrackFlags(track, album);
  auto& flags = m_flags[static_cast<std::size_t>(album)];
  // A track beyond the stored words has never had a flag set and reads as 0.
  return track < static_cast<int>(flags.size()) ? flags[static_cast<std::size_t>(track)] : 0;
}

void CHdDeck::SetTrackFlags(int track, int flags, int album) {
  album = ResolveAlbum(album);
  if (album < 1 || track < 1) return;
  if (Classify(album, track) == kJobEntry && m_pJob != nullptr) {
    m_pJob->SetRegisteredFlags(track, flags, album);
    return;
  }
  if (m_mgr->Album(album).loaded == 2) {
    m_mgr->SetTrackFlags(track, static_cast<std::uint16_t>(flags), album);
    return;
  }
  auto& words = m_flags[static_cast<std::size_t>(album)];
  // Grows just far enough: setting track 7 makes 8 words, with index 0 unused, so that track
  // numbers serve as indexes.
  if (static_cast<int>(words.size()) <= track) words.resize(static_cast<std::size_t>(track) + 1, 0);
  if (track < static_cast<int>(words.size())) words[static_cast<std::size_t>(track)] = static_cast<std::uint16_t>(flags);
}

// Gives the tracks in ascending order and at most kMaxTracks of them, which makes the front
// element the first to play.
int CHdDeck::GetSelectedTracks(std::vector<int>* out, int album) {
  out->clear();
  album = ResolveAlbum(album);
  const int count = GetTrackCount(album);
  for (int t = 1; t <= count && out->size() < static_cast<std::size_t>(hdmgr::kMaxTracks); ++t)
    if (GetTrackFlags(t, album) & trackflag::kSelected) out->push_back(t);
  return static_cast<int>(out->size());
}

// Keeps one cursor per album: the old one is taken away before the new one is set. With on 0 it
// only removes. The cursor and the mark share the bits of kMarkBits, so setting one replaces the
// other, while the selection stays.
void CHdDeck::SetCursorTrack(int track, int on, int album) {
  for (int t = 1; t <= GetTrackCount(album); ++t) {
    const int w = GetTrackFlags(t, album);
    if (w & trackflag::kCursor) SetTrackFlags(t, w & ~trackflag::kMarkBits, album);
  }
  if (on != 0 && track > 0) SetTrackFlags(track, (GetTrackFlags(track, album) & ~trackflag::kMarkBits) | trackflag::kCursor, album);
}

void CHdDeck::MarkTracks(int track, int on, int album) {
  for (int t = 1; t <= GetTrackCount(album); ++t) {
    const int w = GetTrackFlags(t, album);
    // Compares the whole field, so a cursor is left alone when a new mark is set. With on 0, track
    // 0 clears the field on every track, and any other number clears that track's as well.
    if ((w & trackflag::kMarkBits) == trackflag::kMark || (on == 0 && (track == 0 || t == track)))
      SetTrackFlags(t, w & ~trackflag::kMarkBits, album);
  }
  if (on != 0 && track > 0) SetTrackFlags(track, (GetTrackFlags(track, album) & ~trackflag::kMarkBits) | trackflag::kMark, album);
}

int CHdDeck::GetElapsedSeconds() {
  const int s = RunningValue();
  // Counter 16 may be returned even when negative, as it does not count seconds. For the other
  // counters a negative value means no usable count.
  if (s >= 0 || State().counter.kind == 16) return s;
  const HdPosition& p = State().position;
  // Falls back on the position the unit last reported: 1 hour, 2 minutes, 3 seconds give 3723.
  return p.hours * 3600 + p.minutes * 60 + p.seconds;
}

int CHdDeck::GetDisplaySeconds() { return GetElapsedSeconds(); }

void CHdDeck::Reload() {
  const int album = State().position.album;
  if (album > 0) m_mgr->ReReadAlbum(album);
}

int CHdDeck::ReadStatus() {
  HdStatus status{};
  const int rc = UnitCommand()->HdGetStatus(&status);
  // The cached state takes the answer only after a successful request, so an error leaves the last
  // good status in place.
  if (rc == 0) m_mgr->StatusChannel()->TakeStatus(status);
  return rc;
}

PlayState CHdDeck::CurrentPlayState() { return State().state; }
int CHdDeck::GetPlayMode2() { return State().statusFlag != 0 ? 1 : 0; }
int CHdDeck::GetPlayMode1() { return State().errorByte; }
int CHdDeck::GetPlayMode0() { return State().modeByte; }
int CHdDeck::SetTimeMode(int mode) { return m_mgr->StatusChannel()->QueryCounter(mode); }
int CHdDeck::GetTimeMode() { return State().counter.kind; }
// Also true for an empty album that a recording is being registered into, since GetDiscState
// reports that one as loaded.
int CHdDeck::HasDiscText(int album) { return GetDiscState(album) == hdmgr::kStatePresentLoaded ? 1 : 0; }

int CHdDeck::IsDiscPresent(int album) { return State().IsAlbumPresent(ResolveAlbum(album)) == 1 ? 1 : 0; }

int CHdDeck::SetPlayMode(int kind, int value) {
  HdStatus out{};
  if (kind < 0 || kind > 2) return -1;
  // Kinds 1 and 2 each raise one switch of the command and kind 0 neither. Only the low three bits
  // of the value are sent, so 9 goes out as 1.
  const int rc = UnitCommand()->HdCmdA1(kind == 1, kind == 2, value & 7, &out);
  if (rc == 0) m_mgr->StatusChannel()->TakeStatus(out);
  return rc;
}

int CHdDeck::SetSelectMode(int flag) {
  // Remembered here because FirstTrackToPlay looks at it when the unit has no current track.
  m_bSelectPlay = flag != 0;
  return CDiscDeck::SetSelectMode(flag);
}

// --- Options ----------------------------------------------------------------------------

void CHdDeck::GetRecordingOptions(int out[5]) const {
  for (int i = 0; i < 5; ++i) out[i] = 0;
  out[0] = State().firstRecOption;
  out[1] = State().secondRecOption;
  out[2] = State().levelSync;
  out[3] = State().smartSpace;
  out[4] = State().fifthRecOption;
}

int CHdDeck::GetOptionByte() const { return State().fifthRecOption & 0xFF; }

int CHdDeck::GetSourceKind() const {
  // Translates the unit's source number into the program's kind: 3 gives 8 and 4 gives 16. The
  // number 255 gives -1, and one not listed gives 0.
  switch (State().source) {
    case 0: return 4;
    case 1: return 1;
    case 2: return 2;
    case 3: return 8;
    case 4: return 16;
    case 255: return -1;
    default: return 0;
  }
}

void CHdDeck::OnSourceActivated() {
  m_bSelectPlay = true;
  EnterEditMode();
}

// The unit leaves a notice it shows and stops recording.
int CHdDeck::EnterEditMode() {
  // Only the low byte tells whether a notice is showing; the rest of the word does not count.
  if ((State().notice & 0xFF) != 0) UnitCommand()->SendE4();
  if (IsRecordOrStandby(State().state)) Stop();
  return 0;
}

int CHdDeck::BeginDivide(std::uint32_t* position) {
  *position = 0;
  // The position is 0 beforehand, so the caller has a defined value even if the query fails
  // without setting one.
  return m_mgr->QueryCurrentTrack(position);
}

// The rehearsal runs on the current album; another album is refused.
int CHdDeck::BeginCombine(int first, int second, int album) {
  if (album != 0 && ResolveAlbum(album) != State().position.album) return deckres::kCannotEdit;
  // A track number of 0 is refused here and does not stand for the current track.
  if (first == 0 || second == 0) return deckres::kCannotEdit;
  return m_mgr->SetCurrentRange(first, second);
}

int CHdDeck::SetUnitOption(int kind, int value) {
  if (kind != 0 && kind != 1) return -1;
  HdStatus out{};
  // The kind picks one of the two switches. The unit's answer carries its new status, which is
  // taken over as after ReadStatus.
  const int rc = UnitCommand()->HdCmdA0(kind == 0, kind == 1, 0, 0, value, &out);
  if (rc == 0) m_mgr->StatusChannel()->TakeStatus(out);
  return rc;
}

namespace {
// Shared by both senders of level options, so that they accept the same kinds.
bool IsLevelOptionKind(int kind) { return kind >= 1 && kind <= 3; }
}  // namespace

int CHdDeck::SetLevelOption(int kind, int value) {
  if (!IsLevelOptionKind(kind)) return -1;
  return UnitCommand()->HdSend57(kind, value);
}
int CHdDeck::SetLevelOptionAlt(int kind, int value) {
  if (!IsLevelOptionKind(kind)) return -1;
  return UnitCommand()->HdSendCE(kind, static_cast<std::uint32_t>(value));
}

int CHdDeck::MoveWithinAlbum(int from, int to, int album) {
  if (from == 0 || to == 0) return deckres::kCannotEdit;
  return m_mgr->MoveWithinAlbum(album, from, to);
}

bool CHdDeck::SwitchFunction(int input) {
  // False both when the unit is on this input already and when it refuses, so true means that the
  // input really changed.
  if (State().input == input) return false;
  return UnitCommand()->SendCD(input, 0) == 0;
}

int CHdDeck::SelectAlbum(int album) {
  // An album that is not there is passed over with 0, the same as success, and no command is sent.
  if (State().IsAlbumPresent(album) != 1) return 0;
  return m_mgr->SelectAlbum(album);
}

int CHdDeck::StopForEdit() {
  // Besides stopping a recording, this turns select play on, as activating the source does.
  OnSourceActivated();
  return 0;
}

// --- Edits ----------------------------------------------------------------------------------

int CHdDeck::CheckDivide(int album) {
  if (album == 0) album = GetCurrentDisc();
  // Dividing makes two tracks of one, so the album needs room for one more and the unit needs a
  // free entry. The count may be asked of the unit and so needs the link to be idle.
  if (UnitTrackCount(album) + 1 > hdmgr::kMaxTracks) return deckres::kOver400;
  if (FreeEntries() <= 0) return deckres::kOver20000;
  return 0;
}

int CHdDeck::MoveTrack(int fromAlbum, int fromTrack, int toAlbum, int toTrack) {
  // Only a move to another album adds a track there; within one album the count stays the same and
  // a full album is no obstacle.
  if (toAlbum != fromAlbum && UnitTrackCount(toAlbum) >= hdmgr::kMaxTracks) return deckres::kOver400;
  return m_mgr->MoveTrack(fromAlbum, fromTrack, toAlbum, toTrack);
}

int CHdDeck::EraseTracks(const HdTrackSet& set) { return m_mgr->EraseSelection(set, set.count); }

int CHdDeck::EraseTrack(int track, int album) {
  album = ResolveAlbum(album);
  if (Classify(album, track) == kJobEntry && m_pJob != nullptr) {
    const int rc = m_pJob->EraseRegistered(track, album);
    // Erasing the last registered entry can drop the whole registration. For the caller that is a
    // successful erase, so the special code becomes 0.
    return rc == deckres::kRegistrationDropped ? 0 : rc;
  }
  return m_mgr->EraseTrack(album, track);
}

int CHdDeck::CopyTrack(int album, int track, int toAlbum, int position) {
  // The target must be named: 0 is refused and does not mean the current album, which guards
  // against copying into the wrong one.
  if (toAlbum == 0) return deckres::kCannotEdit;
  return m_mgr->CopyIntoPlayList(album, track, toAlbum, position);
}

int CHdDeck::CopyTrackSet(const HdTrackSet& set, int toAlbum) {
  if (toAlbum == 0) return deckres::kCannotEdit;
  return m_mgr->CopySelection(set, toAlbum);
}

std::uint32_t CHdDeck::SecondsToUnits(int seconds) {
  std::uint32_t units = 0;
  // A negative time counts as 0, since the conversion takes an unsigned number.
  return hdtime::SecondsToUnits(static_cast<std::uint32_t>(std::max(seconds, 0)), &units);
}

int CHdDeck::UnitsToTime(std::uint32_t units, int* frames, int* seconds, int* minutes, int* hours) {
  HdTime t;
  const int overLimit = hdtime::UnitsToTime(units, &t);
  *frames = t.remainder;
  *seconds = t.second;
  *minutes = t.minute;
  *hours = t.hours;
  return overLimit;
}

// --- Start ----------------------------------------------------------------------------------

int CHdDeck::CheckRecordingAtStart() {
  if (!m_mgr) return -1;
  // A unit found recording is left alone unless the user cancels the box; -1 tells the caller that
  // the start must not go on.
  if (IsRecordOrStandby(State().state)) {
    CRecordingBusyDlg dlg(m_pHost != nullptr ? m_pHost->GetMainWnd() : nullptr);
    if (dlg.DoModal() != plat::IDCANCEL) return -1;  // "Continue recording"
  }
  m_mgr->SetAccessMode(1);
  // The mode is switched on and at once off again, so it stands at 0 afterwards.
  m_mgr->SetAccessMode(0);
  return 0;
}

// The search needs the copy's files; without them the unit has none.
CHdAlbumSearchApi* CHdDeck::GetAlbumSearch() {
  return m_mgr->Database()->IsOpen() ? m_mgr->AlbumSearch() : nullptr;
}

// --- The recording level -----------------------------------------------------------------

void CHdDeck::GetRecLevelRange(bool digital, int* steps, int* maximum, int* resetStep) {
  // Index 1 holds the digital range and index 0 the other one.
  const CHdState::LevelRange& r = State().recRange[digital ? 1 : 0];
  *steps = r.steps;
  *maximum = r.maximum;
  *resetStep = r.resetStep;
}

int CHdDeck::SetRecLevelStep(int step) {
  m_mgr->StatusChannel()->SetRecLevelStep(step);
  return 0;
}

void CHdDeck::EnableLevelReport(int on) { m_mgr->StatusChannel()->EnableLevelReport(on); }

// Posted, so the start runs from the message loop after the caller has returned; the window then
// tells the job before the manager.
void CHdDeck::PostStartSignal() { plat::PostMessage(m_wnd.GetSafeHwnd(), hdmgr::kStartApp, 0, 0); }

// --- CD information --------------------------------------------------------------------------

int CHdDeck::CountTrackInAlbum(int album, int track, int otherAlbum) {
  // Counts the tracks of the other album that come from the same CD as the given track. A given
  // track without a CD key, or a copy that is not open, gives 0.
  album = ResolveAlbum(album);
  if (album == 0 || m_mgr->Database()->TrackCount(otherAlbum) <= 0) return 0;
  const int key = m_mgr->Database()->CdKey(album, track);
  if (key < 0) return 0;
  int n = 0;
  for (int t = 1; t <= m_mgr->Database()->TrackCount(otherAlbum); ++t) {
    const int k = m_mgr->Database()->CdKey(otherAlbum, t);
    // Only the CD half is compared: 196613 and 196615 are tracks 5 and 7 of CD 3 and count as the
    // same CD.
    if (k >= 0 && (k >> 16) == (key >> 16)) ++n;
  }
  return n;
}

bool CHdDeck::CanRequestCdInfo(int album, int track) {
  // Resolve works on this method's own copies of the arguments, so the caller's numbers are not
  // changed.
  if (m_mgr->CdInfoPending() || !Resolve(&album, &track)) return false;
  return m_mgr->Database()->CdKey(album, track) >= 0;
}

void CHdDeck::MarkScope(int album, int track, bool sameCd) {
  const int key = m_mgr->Database()->CdKey(album, track);
  for (int t = 1; t <= GetTrackCount(album); ++t) {
    const int k = m_mgr->Database()->CdKey(album, t);
    // The chosen track is always included. Others join only when both have a key and the same CD,
    // since a track without a key cannot be compared.
    const bool on = t == track || (sameCd && key >= 0 && k >= 0 && (k >> 16) == (key >> 16));
    const int w = GetTrackFlags(t, album);
    // Rewrites the selection of the whole album: tracks outside the scope lose the flag.
    SetTrackFlags(t, on ? (w | trackflag::kSelected) : (w & ~trackflag::kSelected), album);
  }
  Broadcast(CUpdateHint(hint::kCategoryHdUnit, HintCode::kTextsChanged, 0));
}

// The main window offers every answer of the lookup manager to each client.
// A result (0x8011, a code other than 0 a failure) is the manager's; the
// manager's wish to register a disc it found nothing for (0x8013) ends the
// request as a failure, so that the lookup manager is let go.
void CHdDeck::OnCddbAnswer(int message, int code, int client) {
  if (client != cddb::kClientHdUnit) return;
  bool failed = false;
  if (message == static_cast<int>(kCddbAnswer)) failed = code != 0;
  else if (message == static_cast<int>(appmsg::kCddbNeedDiscInfo)) failed = true;
  else return;
  // The manager takes it in message order, after the lookup manager's turn.
  plat::PostMessage(m_wnd.GetSafeHwnd(), kCddbAnswer, failed ? 1 : 0, cddb::kClientHdUnit);
}

int CHdDeck::RequestCdInfo(int album, int track) {
  // One lookup at a time: a second request is refused while the first is open.
  if (m_mgr->CdInfoPending()) return -1;
  album = ResolveAlbum(album);
  if (album == 0) return -1;
  // Takes the current track if the album is the current one and it has a track, and track 1
  // otherwise.
  if (track == 0) track = album == State().position.album && State().position.track > 0 ? State().position.track : 1;
  // Comes before the check of the CD key, so the track stays selected even when the request ends
  // in -1.
  SetTrackFlags(track, GetTrackFlags(track, album) | trackflag::kSelected, album);
  const int key = m_mgr->Database()->CdKey(album, track);
  if (key < 0) return -1;
  // The tracks of the album from the same CD, the chosen one among them.
  int sameCd = 0;
  for (int t = 1; t <= m_mgr->Database()->TrackCount(album); ++t) {
    const int k = m_mgr->Database()->CdKey(album, t);
    if (k >= 0 && (k >> 16) == (key >> 16)) ++sameCd;
  }
  // Posted to the manager window, so the lookup begins after this method has returned and its
  // dialog is gone.
  const auto post = [&](unsigned m) { plat::PostMessage(m_wnd.GetSafeHwnd(), m, static_cast<plat::WPARAM>(album), track); };
  if (sameCd == 0) {
    post(kCdInfoTrack);
    return 0;
  }
  CHdCddbDlg dlg(m_pHost, album, track, m_wnd.GetSafeHwnd());
  if (dlg.DoModal() != plat::IDOK) return -1;
  // Choice 1 asks for all tracks of the same CD, and any other choice for the one track.
  post(dlg.GetChoice() == 1 ? kCdInfoSameCd : kCdInfoTrack);
  return 0;
}
