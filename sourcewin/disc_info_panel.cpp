/*
 * Implements two rows of function buttons for the disc windows: one for clips, web address,
 * lookup, search and properties, the other for printing and the MD seamless setting. Hints reach
 * OnUpdate, and UpdateButtons then gives RefreshButtons a rule that returns a state code for a
 * button, funcstate::D meaning disabled. A click goes through PressAndHold to learn the button,
 * and its action then reads the deck or database again. Both paths depend on the same selection
 * fields, and in the database display (dispmode::kInfo) the record in m_nSelNode takes the place
 * of the deck. Actions that may run dialogs or send hints hold a life token and test it before
 * they touch the panel again.
 */
#include "sourcewin/disc_info_panel.h"

#include <vector>

#include "app/api/cddb.h"
#include "app/api/hd_unit.h"
#include "app/api/pc_sources.h"
#include "app/pccd_drive_api.h"
#include "app/api/radio.h"
#include "app/desktop_open.h"
#include "app/part_registry.h"
#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "discdb/disc_database.h"
#include "platform/core/trace.h"
#include "platform/ui/msgbox.h"
#include "sourcewin/sub_window_view.h"
#include "units/cddb_deck.h"
#include "units/disc_deck.h"
#include "units/dvd_deck.h"
#include "units/md_deck.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

constexpr int kInfoBack = 2239;
constexpr int kPrintBack = 2244;

constexpr FuncButtonRow kInfoRows[] = {
    {0, 14, 350, 1703, 21, 19, 63357, funckey::kNone, kInfoBack},
    {1, 36, 352, 1679, 23, 15, 63358, funckey::kNone, kInfoBack},
    {2, 65, 352, 1725, 22, 19, 63359, funckey::kNone, kInfoBack},
    {3, 86, 350, 437, 22, 19, 63360, funckey::kNone, kInfoBack},
    {4, 111, 352, 1748, 18, 15, 2235, funckey::kNone, kInfoBack},
};
constexpr FuncButtonRow kPrintRows[] = {
    {0, 23, 371, 1533, 18, 20, 61257, funckey::kNone, kPrintBack},
    {1, 23, 371, 1955, 22, 19, 61271, funckey::kNone, kPrintBack},
    {2, 23, 371, 1978, 19, 20, 61271, funckey::kNone, kPrintBack},
};

// Visibility by panel kind (MD, CD, other, PC files, database, HD album,
// HD play list, DVD, dubbing target, music library).
using Kinds = std::array<bool, panelkind::kCount>;
// Indexed as [button][panel kind], so the row order has to follow the button numbers and the
// column order the panelkind values. For example, row 2, column 3 is 0: the CDDB button is hidden
// for PC files.
constexpr Kinds kInfoShown[] = {
    {1, 1, 0, 1, 0, 0, 0, 1, 0, 0},  // CLIP Editor
    {1, 1, 0, 1, 1, 0, 0, 1, 0, 1},  // URL
    {1, 1, 0, 0, 1, 1, 1, 1, 0, 0},  // CDDB search
    {1, 1, 0, 1, 1, 1, 1, 1, 0, 1},  // Integrated search
    {1, 1, 0, 1, 1, 0, 0, 1, 0, 1},  // Disc properties
};
// The two seamless rows count only outside the source window; there CPrintPanel::IsButtonShown
// asks the deck instead.
constexpr Kinds kPrintShown[] = {
    {1, 1, 0, 0, 1, 0, 0, 1, 0, 0},  // Print
    {1, 1, 0, 0, 0, 0, 0, 0, 0, 0},  // Seamless on
    {1, 1, 0, 0, 0, 0, 0, 0, 0, 0},  // Seamless off
};

// Button numbers serve directly as indexes into the visibility tables above, so a row out of place
// would pair a button with another one's rules.
static_assert(NumbersArePositions(kInfoRows) && NumbersArePositions(kPrintRows));
using funcstate::D;
constexpr FuncStateRow kPrintIdle[] = {{0, 0, 0, D, D, D}, {0, D, D, D, D, D}, {0, D, D, D, D, D}};
// Differs from the idle table only in the print row, whose last three entries are 0 here instead
// of D.
constexpr FuncStateRow kPrintRecording[] = {{0, 0, 0, 0, 0, 0}, {0, D, D, D, D, D}, {0, D, D, D, D, D}};
constexpr FunctionSlot kPrintRecTypes[] = {slot::kCd, slot::kPcCd, slot::kAudioFile, slot::kDvdChanger};
constexpr FunctionSlot kPrintMdTypes[] = {slot::kMd};
const FuncStateTables kPrintTables{kPrintIdle, kPrintRecording, kPrintRecording, {0, 0, 0, 0, 0, 0}, -1,
                                   kPrintRecTypes, kPrintMdTypes};

// A null deck or one that is not a DVD deck gives -1. Tests for kinds to refuse (2, 3, 255)
// therefore let it pass, while a test for kinds to accept (1, 16) refuses it.
int DvdKind(CDiscDeck* deck, int item) {
  auto* dvd = dynamic_cast<CDvdDeck*>(deck);
  return dvd != nullptr ? dvd->GetDiscKind(item) : -1;
}

// A null deck gives an empty list, the same as no selection, so callers still have to test the
// pointer before they use the deck itself.
std::vector<int> SelectedTrackList(CDiscDeck* deck, int disc) {
  std::vector<int> tracks;
  if (deck != nullptr) deck->GetSelectedTracks(&tracks, disc);
  return tracks;
}

// A kind outside the table hides the button. The row is not checked here, so callers test the
// button number before they index the table.
bool Shown(const Kinds& row, int kind) { return kind >= 0 && kind < panelkind::kCount && row[static_cast<std::size_t>(kind)]; }

// Places buttons side by side from x, each shown one moving x on by its
// width and the gap.
void PlaceRow(CFuncPanel& panel, int x, int gap, std::span<const int> ys, bool redraw) {
  // Hidden buttons are moved too, to the place the next shown one will take, but they use up no
  // width. With a gap of 3, a shown button 20 wide at x 100 puts the next at 123; a hidden one
  // leaves it at 100. ys needs an entry for each button.
  for (int i = 0; i < panel.ButtonCount(); ++i) {
    const bool shown = panel.IsButtonShown(i);
    const int moved = panel.MoveButton(i, x, ys[static_cast<std::size_t>(i)]);
    if (shown) x += panel.Row(i).width + gap;
    if (shown && moved == 0 && redraw) panel.RedrawButton(i);
  }
}

}  // namespace

// --- CDiscInfoPanel ---------------------------------------------------------------

CDiscInfoPanel::CDiscInfoPanel(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags, Dc* backBuffer)
    : CFuncPanel(host, sourceType, view, flags, backBuffer, kInfoRows, kToolIdBase) {}

// Only the pointer changes: the buttons keep their state until the next UpdateButtons, and
// m_nDbIndex is set separately in OnUpdate.
void CDiscInfoPanel::SetDatabase(int index) { m_pDatabase = GetDiscDatabase(index); }

void CDiscInfoPanel::Layout(std::span<const RECT> rects, bool redraw) {
  // Entries 8 and 13 are read below; with a shorter list the buttons stay where they are.
  if (rects.size() < 14) return;
  std::array<int, 5> ys{};
  // 350 is the smallest y in kInfoRows, so it acts as the row's top edge: a button with y 350
  // lands on rects[8].bottom and one with 352 lands 2 below it. The array has room for five
  // buttons and must grow with the table.
  for (int i = 0; i < ButtonCount(); ++i) ys[static_cast<std::size_t>(i)] = rects[8].bottom + Row(i).y - 350;
  PlaceRow(*this, rects[13].left + 14, 3, ys, redraw);
}

bool CDiscInfoPanel::IsButtonShown(int button) {
  return button >= 0 && button < ButtonCount() && Shown(kInfoShown[button], GetPanelKind());
}

// The track for the clip editor, 0 for none. A single selected track wins, several give 0 because
// the choice is unclear, and with no selection the deck's current track is used if it is positive.
// With track 4 selected while 7 is current the result is 4; with nothing selected it is 7.
int CDiscInfoPanel::ClipTrack() {
  const std::vector<int> tracks = SelectedTrackList(m_pDevice, m_nCurrentItem);
  if (tracks.size() > 1 || m_pDevice == nullptr) return 0;
  if (tracks.size() == 1) return tracks.front();
  return m_pDevice->GetCurrentTrack() > 0 ? m_pDevice->GetCurrentTrack() : 0;
}

// Tests a single selected track only. With several, ClipTrack already gives 0, and a current track
// used for want of a selection is accepted as it is.
bool CDiscInfoPanel::ClipTrackUsable() {
  const std::vector<int> tracks = SelectedTrackList(m_pDevice, m_nCurrentItem);
  if (tracks.size() != 1) return true;
  if (m_nSourceType == slot::kPcCd)
    if (auto* pccd = dynamic_cast<CPccdDriveApi*>(m_pDevice)) return pccd->IsDataTrack(tracks.front()) == 0;
  // The file query is given the track number less one: track 1 asks for index 0.
  if (m_nSourceType == slot::kAudioFile)
    if (auto* files = dynamic_cast<CFileMediaApi*>(m_pDevice))
      return files->IsTrackFileMissing(tracks.front() - 1, m_nCurrentItem) == 0;
  return true;
}

// Returns 0 unless exactly one track is selected and the unit says it can be looked up. The album
// index is compared with the album count before the unit is asked about a track.
int CDiscInfoPanel::HdLookupTrack() {
  auto* hd = m_nSourceType == slot::kHd ? dynamic_cast<CHdUnitApi*>(m_pDevice) : nullptr;
  if (hd == nullptr || m_nSelNode < 0 || m_nCurrentItem >= hd->GetAlbumCount()) return 0;
  const std::vector<int> tracks = SelectedTrackList(m_pDevice, m_nCurrentItem);
  if (tracks.size() != 1 || !hd->CanLookUpTrack(m_nCurrentItem, tracks.front())) return 0;
  return tracks.front();
}

// An empty result means there is no address to open, and UpdateButtons disables the button on it.
// The database display is tested first, then the tuner, whose address comes from the station
// database and needs no deck.
std::string CDiscInfoPanel::UrlText() {
  std::string url;
  if (GetDisplayMode() == dispmode::kInfo) {
    if (m_pDatabase != nullptr && m_nSelNode >= 0) m_pDatabase->GetUrl(m_nSelNode, url);
    return url;
  }
  if (m_nSourceType == slot::kTuner) {
    const CStationDatabaseApi* stations = GetStationDatabase();
    return stations != nullptr ? stations->GetCurrentPresetUrl() : std::string();
  }
  if (m_pDevice == nullptr) return url;
  const std::vector<int> tracks = SelectedTrackList(m_pDevice, m_nCurrentItem);
  // Several tracks have no single address, so the disc's is not offered either. One track without
  // an address falls back to the disc's.
  if (tracks.size() > 1) return url;
  if (tracks.size() == 1) m_pDevice->GetTrackUrl(&url, m_nCurrentItem, tracks.front());
  if (url.empty()) m_pDevice->GetUrl(&url, m_nCurrentItem);
  return url;
}

// Returns D when the current selection has no single disc to describe, otherwise the code passed
// in, unchanged.
int CDiscInfoPanel::FilterByDiscState(int code) {
  const bool database = GetDisplayMode() == dispmode::kInfo;
  // m_nSelFlag 1 blocks the button in the database display and on decks with more than one slot; a
  // deck with a single slot goes on to the other tests.
  if (m_nSelFlag == 1 && (database || (m_pDevice != nullptr && m_pDevice->GetDiscSlotCount() > 1))) return D;
  if (m_nSourceType == slot::kAudioFile && !database && (m_nSelKind == 3 || m_nSelNode == -1)) return D;
  if (m_nSourceType == slot::kDvdChanger) {
    const int kind = DvdKind(m_pDevice, m_nCurrentItem);
    if (kind == 3 || kind == 255) return D;
  }
  // In group mode, selected groups block the button, even when the tests above passed.
  if (auto* md = dynamic_cast<CMdDeck*>(m_pDevice); md != nullptr && md->IsGroupMode()) {
    std::vector<int> groups;
    if (md->GetSelectedGroupTracks(&groups, m_nCurrentItem) > 0) return D;
  }
  return code;
}

void CDiscInfoPanel::UpdateButtons() {
  const bool database = GetDisplayMode() == dispmode::kInfo;
  // Without a deck the buttons keep their last state, except in the database display, which works
  // from the record alone.
  if (!database && m_pDevice == nullptr) return;
  CQuendayDoc* doc = PanelDocument();
  CSystemUnit* unit = doc != nullptr ? doc->GetMainUnit() : nullptr;
  const int rec = GetRecordingStateOfJob();
  RefreshButtons([&](int n) {
    switch (n) {
      case kClipEditor: {
        if (!::Facts(Host(), m_nSourceType).trackClips) return D;
        int bgmd = 0;
        if ((m_dwFlags & dispflag::kDubbingWindow) != 0) return D;
        // The mode counts only if the unit's call returned 0; after a failure the clip editor is
        // not blocked by it.
        if (unit != nullptr && unit->GetBgmdMode(&bgmd) == 0 && bgmd == 1) return D;
        // Recording states -2, -1 and 1 to 6 disable the clip editor; 0, for one, lets the later
        // tests decide.
        if (rec == -2 || rec == -1 || (rec >= 1 && rec <= 6)) return D;
        if (m_nSourceType == slot::kDvdChanger) {
          const int kind = DvdKind(m_pDevice, m_nCurrentItem);
          if (kind == 2 || kind == 3 || kind == 255) return D;
        }
        return ClipTrack() > 0 && ClipTrackUsable() ? funcstate::kByRule : D;
      }
      case kUrl:
        if (m_nSourceType == slot::kDvdChanger && DvdKind(m_pDevice, m_nCurrentItem) == 3) return D;
        if (m_nSelNode == -1 || UrlText().empty()) return D;
        return funcstate::kByRule;
      case kCddb:
        // The lookup needs stored offsets in the record; LookUpDatabaseDisc repeats these
        // conditions at the click.
        if (database)
          return m_nSelNode >= 0 && m_pDatabase != nullptr && m_pDatabase->HasStoredOffsets(m_nSelNode) ? funcstate::kByRule
                                                                                                        : D;
        return HdLookupTrack() > 0 ? funcstate::kByRule : D;
      case kProperties: return FilterByDiscState(funcstate::kByRule);
      default: return funcstate::kByRule;
    }
  });
}

void CDiscInfoPanel::RunCommand(int button) {
  // Only the properties are handled here; the other buttons do their work in OnLButtonDown.
  if (button != kProperties) return;
  // Sent before the early returns below. The matching kHintDialogClosed comes from OnLButtonDown,
  // so it follows even if no dialog was opened, provided the panel still exists.
  SendHint(kHintDialog, 0);
  // The record the properties belong to, and its kind for the dialog.
  int record = -1, kind = 0;
  if (GetDisplayMode() == dispmode::kInfo) {
    record = m_nSelNode;
  } else if (m_pDevice != nullptr) {
    const bool files = ::Facts(Host(), m_nSourceType).fileCollection;
    // File collections skip the loaded test, which other sources must pass. A selection leads to
    // the first selected track's record, with kind 2 for files and 1 otherwise; without one the
    // disc's own record is used and kind stays 0.
    if (files || m_pDevice->GetDiscState(m_nCurrentItem) == discstate::kLoaded) {
      const std::vector<int> tracks = SelectedTrackList(m_pDevice, m_nCurrentItem);
      if (!tracks.empty()) {
        record = m_pDevice->FindTrackRecord(m_nCurrentItem, tracks.front());
        kind = files ? 2 : 1;
      } else {
        record = m_pDevice->GetDiscRecord(m_nCurrentItem, 1);
      }
    }
  }
  CDiscDatabase* database = GetDisplayMode() == dispmode::kInfo ? m_pDatabase
                            : m_pDevice != nullptr ? m_pDevice->GetDatabase()
                                                   : nullptr;
  // A record still at -1 means nothing was found above, for example because the disc is not
  // loaded.
  if (database == nullptr || record < 0) return;
  CAppHost* host = Host();
  std::unique_ptr<CDiscPropertyApi> dialog =
      host != nullptr ? host->Parts().Make<CDiscPropertyApi>(PartContext{.host = host}) : nullptr;
  if (dialog == nullptr) {
    plat::Trace("disc information panel: no property dialog");
    return;
  }
  DiscRecord rec;
  if (database->ReadRecord(record, rec) != 0) return;
  // The panel may be destroyed while the dialog runs. The local copy keeps the flag readable after
  // that, so it is tested before any member is used. The dialog works on the local rec, so a
  // cancel, or the loss of the panel, leaves the database unwritten.
  const std::shared_ptr<bool> alive = LifeToken();
  if (dialog->Run(rec, m_pView, kind) != IDOK || !*alive) return;
  database->WriteRecord(record, rec);
  SendHintTo(hint::kCategoryAll, kHintPropertiesChanged, 0);
  // Tested again because receivers of the hint run in between.
  if (*alive) UpdateButtons();
}

// The disc-database view's CD-information lookup: the answer is written to
// the selected record by the document (client 4).
void CDiscInfoPanel::LookUpDatabaseDisc() {
  CQuendayDoc* doc = PanelDocument();
  if (doc == nullptr || m_pDatabase == nullptr || m_nSelNode < 0 || !m_pDatabase->HasStoredOffsets(m_nSelNode))
    return;
  // The target has to be set before the lookup starts, since the document needs it to know which
  // record the answer belongs to.
  doc->SetLookupTarget(m_pDatabase, m_nSelNode);
  TocKey key{};
  m_pDatabase->GetTocKey(m_nSelNode, key);
  const int rc = StartCddbLookup(doc->GetCddbManager(), *m_pDatabase, m_nSelNode, key, kLookupClient, 1);
  if (rc != 0) plat::Trace("disc information panel: lookup of record %d not started (%d)", m_nSelNode, rc);
}

void CDiscInfoPanel::OnLButtonDown(unsigned, POINT pt) {
  // Taken before the press is handled, so that each later step can tell whether the panel still
  // exists.
  const std::shared_ptr<bool> alive = LifeToken();
  const int button = PressAndHold(pt);
  if (button < 0) return;
  CAppHost* app = Host();
  switch (button) {
    case kClipEditor: {
      // Worked out afresh at the click, so the clip window gets the track selected now and not the
      // one from the last button update.
      const int track = ClipTrack();
      if (track <= 0 || app == nullptr || m_pDevice == nullptr) break;
      app->OpenClipWindow(m_nSourceType, m_pDevice->GetDiscRecord(m_nCurrentItem, 1), track, m_nCurrentItem, 1);
      if (*alive) SendHintTo(hint::kCategoryAll, kHintClipOpened, 0);
      break;
    }
    case kUrl: {
      const std::string url = UrlText();
      // Only web addresses leave the program; a failure says why.
      if (!url.empty()) desktop::OpenWebAddress(url);
      break;
    }
    case kCddb:
      if (GetDisplayMode() == dispmode::kInfo) {
        LookUpDatabaseDisc();
      } else if (auto* hd = m_nSourceType == slot::kHd ? dynamic_cast<CHdUnitApi*>(m_pDevice) : nullptr) {
        const std::vector<int> tracks = SelectedTrackList(m_pDevice, m_nCurrentItem);
        hd->StartCddbLookup(m_nCurrentItem, tracks.empty() ? 0 : tracks.front());
      }
      if (*alive) UpdateButtons();
      break;
    case kSearch:
      SendHint(kHintDialog, 0);
      if (*alive && app != nullptr &&
          app->Parts().RunDialog(DialogKind::kDiscSearch, SlotNumber(m_nSourceType), m_pView, -1) == -1)
        plat::Trace("disc information panel: no search dialog");
      break;
    case kProperties:
      RunCommand(kProperties);
      if (*alive) SendHint(kHintDialogClosed, 0);
      break;
    default: break;
  }
  if (*alive) RepaintFocus(-8);
}

void CDiscInfoPanel::OnUpdate(CView*, std::intptr_t kind, const CUpdateHint* h) {
  // Other kinds of update and calls without a payload are ignored. A chosen database record is
  // dealt with here completely; the remaining hints go to the shared handler.
  if (kind != hint::kHintNumber || h == nullptr) return;
  if (const auto chosen = h->As<hintdata::InfoRecordChosen>()) {
    m_nDbIndex = chosen->database;
    UpdateButtons();
    return;
  }
  HandleCommonHint(*h, {HintCode::kUnitState, HintCode::kCurrentDisc, HintCode::kRecordingMode, HintCode::kTracksReloaded, HintCode::kTracksRefreshed, HintCode::kTracksRebuilt, HintCode::kDiscKind, HintCode::kOpenRequest, HintCode::kRecordDoubleClick, HintCode::kSelectionCleared}, {HintCode::kPlayModes, HintCode::kFunctionChanged});
}

// --- CPrintPanel ------------------------------------------------------------------

CPrintPanel::CPrintPanel(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags, Dc* backBuffer)
    : CFuncPanel(host, sourceType, view, flags, backBuffer, kPrintRows, kToolIdBase) {}

void CPrintPanel::Layout(std::span<const RECT> rects, bool redraw) {
  if (rects.size() < 14) return;
  const int x = rects[13].left + 14;
  const int y = rects[8].bottom + 28;
  // The two seamless buttons share one place, directly right of the print button, or in its place
  // when it is hidden. With x 100 and a print button 20 wide they stand at 120, otherwise at 100.
  const int shift = IsButtonShown(kPrint) ? Row(kPrint).width : 0;
  for (int i = 0; i < ButtonCount(); ++i) {
    const int moved = MoveButton(i, i == kPrint ? x : x + shift, y);
    if (IsButtonShown(i) && moved == 0 && redraw) RedrawButton(i);
  }
}

bool CPrintPanel::IsSeamlessOn() const {
  const auto* md = dynamic_cast<const CMdDeck*>(m_pDevice);
  // kSeamlessBit is a bit number: it is shifted into a mask here, while SetOptionBit takes the
  // number itself. Without an MD deck the setting reads as off.
  return md != nullptr && (md->GetOptionBits() & (1 << kSeamlessBit)) != 0;
}

void CPrintPanel::SetSeamless(bool on) {
  if (auto* md = dynamic_cast<CMdDeck*>(m_pDevice)) md->SetOptionBit(kSeamlessBit, on ? 1 : 0);
}

bool CPrintPanel::IsButtonShown(int button) {
  if (button < 0 || button >= ButtonCount()) return false;
  // In the source window the seamless buttons need an MD deck with feature bit 0, and exactly one
  // of them passes: with the setting on, kSeamlessOn compares true with true and is shown,
  // kSeamlessOff compares false with true and is hidden.
  if (button != kPrint && (m_dwFlags & dispflag::kSourceWindow) != 0) {
    auto* md = dynamic_cast<CMdDeck*>(m_pDevice);
    if (m_nSourceType != slot::kMd || md == nullptr || md->HasFeatureBit(0) == 0) return false;
    return (button == kSeamlessOn) == IsSeamlessOn();
  }
  return Shown(kPrintShown[button], GetPanelKind());
}

bool CPrintPanel::LabelProgramReady() const {
  CQuendayDoc* doc = PanelDocument();
  if (doc == nullptr) return false;
  // Of the export kinds only 8 and 9 count, and their program must be present as well.
  const int kind = doc->GetLabelExportKind();
  return (kind == 8 || kind == 9) && doc->IsLabelProgramPresent(kind);
}

void CPrintPanel::UpdateButtons() {
  // Also protects the rule below, which uses the deck without a test outside the database display.
  if (m_pDevice == nullptr && GetDisplayMode() != dispmode::kInfo) return;
  const int recState = GetRecordingStateOfJob();
  // A database record is not tied to what the deck is playing, so a fixed play state stands in for
  // the deck's.
  const PlayState playState = GetDisplayMode() == dispmode::kInfo ? kPlayStateOtherDisc : PanelPlayState();
  RefreshButtons([&](int n) {
    // The state table answers first; for the print button the tests below can only turn its code
    // into D.
    int code = StateTableCode(kPrintTables, m_nSourceType, n, recState, playState);
    if (n != kPrint) return code;
    if (GetDisplayMode() == dispmode::kInfo) {
      // Only databases 1 and 2 can be printed from, and database 1 also needs the label program.
      if ((m_nDbIndex != 1 && m_nDbIndex != 2) || m_nSelFlag == 1) return D;
      return m_nDbIndex == 1 && !LabelProgramReady() ? D : code;
    }
    if (m_pDevice->GetTrackCount(m_nCurrentItem) == 0) return D;
    if (m_nSelFlag == 1 && m_pDevice->GetDiscSlotCount() > 1) return D;
    if (m_nSourceType == slot::kDvdChanger) {
      const int kind = DvdKind(m_pDevice, m_nCurrentItem);
      // Only kinds 1 and 16 can be printed; the -1 of a failed cast is refused too.
      if (kind != 1 && kind != 16) return D;
    }
    if (::Facts(Host(), m_nSourceType).discChanger && !LabelProgramReady()) return D;
    return code;
  });
  // Of the two seamless buttons in one place the deck's setting shows.
  if (m_nSourceType == slot::kMd && (IsButtonShown(kSeamlessOn) || IsButtonShown(kSeamlessOff))) ShowSeamlessButton();
}

void CPrintPanel::ShowSeamlessButton() {
  const bool on = IsSeamlessOn();
  ShowOneOf(on ? kSeamlessOn : kSeamlessOff, on ? kSeamlessOff : kSeamlessOn);
}

void CPrintPanel::OnLButtonDown(unsigned, POINT pt) {
  const std::shared_ptr<bool> alive = LifeToken();
  const int button = PressAndHold(pt);
  if (button < 0) return;
  if (button == kPrint) {
    // Printing is not done here: the click only broadcasts a hint to the source window category
    // worked out from the source type and flags.
    if (CQuendayDoc* doc = PaneDocument())
      doc->Broadcast(CUpdateHint(CSubWindowView::SourceWindowCategory(m_nSourceType, m_dwFlags), kHintPrint, 0,
                                 static_cast<int>(m_dwFlags)));
  } else {
    // Either seamless button flips the setting, whichever was pressed. ShowSeamlessButton then
    // reads it back from the deck, so the button shows what the deck holds and not what was asked
    // for.
    SetSeamless(!IsSeamlessOn());
    if (!*alive) return;
    ShowSeamlessButton();
  }
  if (*alive) RepaintFocus(-9);
}

void CPrintPanel::OnUpdate(CView*, std::intptr_t kind, const CUpdateHint* h) {
  if (kind != hint::kHintNumber || h == nullptr) return;
  if (const auto chosen = h->As<hintdata::InfoRecordChosen>()) {
    // The print rule in UpdateButtons depends on this index, so the buttons are refreshed at once.
    m_nDbIndex = chosen->database;
    UpdateButtons();
    return;
  }
  HandleCommonHint(*h, {HintCode::kUnitState, HintCode::kCurrentDisc, HintCode::kRecordingMode, HintCode::kTracksReloaded, HintCode::kTracksRefreshed, HintCode::kTracksRebuilt, HintCode::kRecordDoubleClick, HintCode::kSelectionCleared, HintCode::kPrintSettings}, {HintCode::kPlayModes, HintCode::kFunctionChanged});
}
