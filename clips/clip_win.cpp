/*
 * Runs the clip editor as a frame window with one child view, which paints the editor and edits
 * the clip of one track. The frame stores the requested track before it makes the view, because
 * the view's constructor reads it back; later tracks go to the same view through LoadTrackClip.
 * The view keeps a picture database and a clip database, and reaches the deck through an access
 * object that holds the clip database and is dropped along with it. Closing hides the windows,
 * gives the deck its saved settings back, and saves and closes the databases, which the next load
 * opens again.
 */
#include "clips/clip_win.h"

#include <algorithm>
#include <cstdio>

#include "app/api/app_host.h"
#include "app/database_files.h"
#include "app/part_registry.h"
#include "app/quenday_doc.h"
#include "clips/clip_frame.h"
#include "clips/clip_paint.h"
#include "clips/clip_tool_wnd.h"
#include "clips/clip_viewer.h"
#include "clips/jacket_part.h"
#include "panes/source_part.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/shell.h"
#include "units/disc_deck.h"
#include "platform/ui/resources.h"
#include "units/update_hint.h"

using namespace plat;
using clippaint::Blit;
using clippaint::WriteText;

namespace {

constexpr int kButtonSheet = 24080;  // the editor's transport and erase faces
constexpr int kBmpGrip = 469, kBmpTitle = 2260, kBmpStockHeader = 2262, kBmpStockBottom = 2261;
// Top left, top right, bottom left, bottom right: DrawPanelFrame picks the corners by this order.
constexpr int kBmpCorners[4] = {2265, 2266, 2263, 2264};
constexpr int kHintCategory = hint::kCategoryAll;
constexpr HintCode kHintClosed = HintCode::kClipEditorClosed;
constexpr int kStockTop = 66, kStockLeft = 14, kStockRight = 108;
constexpr int kPanelTop = 185, kPanelLeft = 129, kPanelRight = 562;
// Both lists end this far above the client's bottom edge; a client 328 high ends them at 280.
constexpr int kListBottomGap = 48;
constexpr RECT kStripRect{121, 114, 577, 168};

// Describes a button's face but not its place. The place comes from ButtonRect, whose widths and
// heights have to match w and h here, or the face is cut to another size than the button.
struct ButtonSpec {
  // Serves as the index into m_buttons and as the id of the tool tip.
  int tool;
  int w, h;
  // Top left corner of the face within its sheet; LayoutButtons adds w and h, so the erase face
  // spans 414,0 to 437,20.
  int srcX, srcY;
  int sheet;     // CSkinButton::kSharedAtlas or the editor's own sheet
  int tipId;
};

// Columns of the faces; the tool-tip texts by string id.
constexpr ButtonSpec kEditorButtons[] = {
    {CClipView::kClose, 12, 12, 1587, 0, CSkinButton::kSharedAtlas, 61272},
    {CClipView::kMinimize, 11, 8, 1657, 1, CSkinButton::kSharedAtlas, 61349},
    {CClipView::kErase, 23, 20, 414, 0, kButtonSheet, 61265},
    {CClipView::kImageFile, 21, 19, 2695, 0, CSkinButton::kSharedAtlas, 2243},
    {CClipView::kAddMark, 158, 26, 2806, 0, CSkinButton::kSharedAtlas, 2245},
    {CClipView::kViewer, 44, 16, 3311, 0, CSkinButton::kSharedAtlas, 2244},
    {CClipView::kPlay, 23, 16, 0, 0, kButtonSheet, 61250},
    {CClipView::kPause, 18, 16, 184, 0, kButtonSheet, 61251},
    {CClipView::kStop, 18, 16, 207, 0, kButtonSheet, 61252},
    {CClipView::kRewind, 23, 16, 138, 0, kButtonSheet, 61255},
    {CClipView::kForward, 23, 16, 160, 0, kButtonSheet, 61256},
};

// Writes minutes with at least three digits and no hours: 125 seconds become 002':05", and 3600
// become 060':00". A negative time means unknown and gives dashes. The spaces after the dashes
// widen the text, so that painted opaque it also covers the end of a wider time drawn before.
std::string ClockText(const char* label, int seconds) {
  char text[64];
  if (seconds < 0) {
    std::snprintf(text, sizeof text, "%s---':--\"    ", label);
  } else {
    std::snprintf(text, sizeof text, "%s%03d':%02d\"", label, seconds / 60, seconds % 60);
  }
  return text;
}

void PenLine(Dc& dc, int x1, int y1, int x2, int y2, COLORREF c) {
  dc.SelectPen(Pen::Solid(1, c));
  dc.MoveTo(x1, y1);
  dc.LineTo(x2, y2);
}

}  // namespace

// ================================================================ the view

CClipView::CClipView(CAppHost* host, CClipWin* frame, const ClipEditorEnv& env)
    : m_pHost(host),
      m_pFrame(frame),
      m_env(env),
      m_font(Font::Create(12, FW_NORMAL, "MS UI Gothic")),
      m_nSourceType(frame->RequestSourceType()),
      m_nDiscKey(frame->RequestDiscKey()),
      m_nTrack(frame->RequestTrack()),
      m_nTrackAtOpen(frame->RequestTrack()) {
  // -1 stands for a mark without a time; GetMarkPictureName hands it out as 0.
  m_markTimes.fill(-1);
}

// The full-screen show holds callbacks that capture this view, so it must not outlive the view.
CClipView::~CClipView() {
  FinishClip();
  if (m_pFullScreen != nullptr && m_pFullScreen->IsWindow()) m_pFullScreen->DestroyWindow();
}

// Called from WM_DESTROY and again from the destructor; the flag makes the second call do nothing.
// The track's link is written before the databases are saved and closed.
void CClipView::FinishClip() {
  if (m_bFinished) return;
  m_bFinished = true;
  if (m_pAccess && m_nClipRecordNo >= 0) m_pAccess->SetTrackClip(m_nClipRecordNo);
  SaveClipDatabases();
}

// Gives the view a clip number. A track that has one keeps it; for a track with -1 a free number
// is taken and linked to the track at once. False means that no number was free, and the callers
// then show a message and clear m_bReady. Both m_pAccess and m_pClipDb must exist here.
bool CClipView::TakeClipRecord() {
  std::int32_t number = -1;
  m_pAccess->GetTrackClip(&number);
  if (number == -1) {
    number = m_pClipDb->FindFreeRecordNo();
    if (number == -1) {
      m_nClipRecordNo = -1;
      return false;
    }
    m_pAccess->SetTrackClip(number);
  }
  m_nClipRecordNo = number;
  return true;
}

// Turns the clip number into a place in the database. The number names the record for good, while
// the place can shift when another record is deleted. A number without a record yet gets a free
// slot; if there is none, m_nClipIndex stays negative, which the painting and mark code tests for.
void CClipView::BindClipRecord() {
  if (!m_pClipDb || !m_pAccess) return;
  m_nClipIndex = m_pClipDb->FindRecord(m_nClipRecordNo);
  if (m_nClipIndex < 0) m_nClipIndex = m_pClipDb->FindFreeSlot();
  if (m_nClipIndex < 0) return;
  m_pClipDb->SetRecordHeader(m_nClipIndex, m_nClipRecordNo, SlotNumber(m_nSourceType));
  m_pAccess->Rebind(m_nSourceType, m_nClipRecordNo);
  int length = 0;
  // The stored length is replaced only when the deck reports one, so a failed query does not
  // overwrite it with 0.
  if (m_pAccess->GetTrackLength(&length) == 1) m_pClipDb->SetTrackTime(m_nClipIndex, length);
}

// Rebuilds the marks from the clip record. Everything is cleared first, so entries past the new
// count keep nothing from the clip shown before.
void CClipView::RefreshMarkPictures() {
  m_markTimes.fill(-1);
  for (std::string& n : m_markNames) n.clear();
  m_nMarkCount = 0;
  if (!m_pClipDb || m_nClipIndex < 0) return;
  const ClipRecord record = m_pClipDb->SlotAt(m_nClipIndex);
  // The count comes from the stored record and is used to index arrays of kMaxMarks entries, so it
  // is forced into their range.
  m_nMarkCount = std::clamp<int>(record.clipCount, 0, kMaxMarks);
  for (int i = 0; i < m_nMarkCount; ++i) {
    m_markTimes[i] = record.marks[i].time;
    // A negative picture number means a mark without a picture; its name stays empty while its
    // time still counts.
    if (m_pBmpDb && record.marks[i].picture >= 0)
      m_markNames[i] = ClipBaseName(m_pBmpDb->GetFileName(clipbmp::kMainOriginal, record.marks[i].picture));
  }
  if (m_pStrip) m_pStrip->SetMarkTimes(m_markTimes.data(), m_nMarkCount);
}

std::string CClipView::StockFileName(int index) const {
  return m_pBmpDb ? ClipBaseName(m_pBmpDb->GetFileNameAt(clipbmp::kStockOriginal, index)) : std::string();
}

// Marks are numbered from 1, the arrays from 0: mark 3 reads entry 2. A mark within kMaxMarks but
// past the current count still returns true, with an empty name and 0 seconds. On false the
// outputs are left untouched.
bool CClipView::GetMarkPictureName(int mark, std::string* name, int* seconds) const {
  if (mark < 1 || mark > kMaxMarks) return false;
  *name = m_markNames[mark - 1];
  *seconds = std::max(0, m_markTimes[mark - 1]);
  return true;
}

// Draws nothing when a database, the record, the picture or the panel's area is missing, so it can
// be called for a mark that has no picture. The limit here is the current mark count, not
// kMaxMarks.
void CClipView::DrawPlatePicture(int mark, Dc& dc) {
  if (!m_pClipDb || !m_pBmpDb || !m_pImage || m_nClipIndex < 0 || mark < 1 || mark > m_nMarkCount) return;
  const ClipRecord record = m_pClipDb->SlotAt(m_nClipIndex);
  const std::int32_t picture = record.marks[mark - 1].picture;
  if (picture < 0) return;
  // The register holds the sample's name in the clip folder.
  const std::string sample = m_pImage->FindInClipFolder(m_pBmpDb->GetFileName(clipbmp::kMainSample, picture));
  RECT area{};
  if (sample.empty() || !m_pPanel->GetPicturePanelRect(mark, &area)) return;
  m_pImage->DrawPicture(dc, sample, area.left, area.top);
}

// The one source of button positions, for the faces, the tips and the focus frames alike. The
// transport buttons stand at fixed places, while the others hang off the client's edges and move
// with its size: in a client 588 wide, Close spans 564 to 576. An unknown tool gets an empty
// rectangle.
RECT CClipView::ButtonRect(int tool) const {
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  const int R = client.right, B = client.bottom, L = client.left, T = client.top;
  auto at = [](int x, int y, int w, int h) { return RECT{x, y, x + w, y + h}; };
  switch (tool) {
    case kClose: return at(R - 24, T + 9, 12, 12);
    case kMinimize: return at(R - 38, T + 12, 11, 8);
    case kErase: return at(R - 43, B - 41, 23, 20);
    case kImageFile: return at(L + 91, B - 40, 21, 19);
    case kAddMark: return at(R - 179, T + 47, 158, 26);
    case kViewer: return at(R - 91, B - 38, 44, 16);
    case kPlay: return at(127, 52, 23, 16);
    case kPause: return at(160, 52, 18, 16);
    case kStop: return at(190, 52, 18, 16);
    case kRewind: return at(224, 52, 23, 16);
    case kForward: return at(254, 52, 23, 16);
    default: return RECT{};
  }
}

// Places the buttons whose rectangle has changed. It runs on each paint as well as at creation, so
// a button already in place is skipped and keeps its state and tip.
void CClipView::LayoutButtons() {
  for (const ButtonSpec& b : kEditorButtons) {
    const RECT rc = ButtonRect(b.tool);
    const RECT src{b.srcX, b.srcY, b.srcX + b.w, b.srcY + b.h};
    CSkinButton& button = m_buttons[b.tool];
    if (button.GetRect() == rc) continue;
    // Read before Place and set again afterwards, so that a disabled button stays disabled when
    // the window is resized. The hidden bit is left out, which makes a placed button visible.
    const std::uint32_t state = button.GetState();
    button.Place(rc, src, b.sheet, CSkinButton::kNoMask);
    button.SetValue(b.tool);
    WindowOrScratchDc dc(nullptr);
    button.SetState(dc.dc(), state & ~CSkinButton::kHidden);
    // The tool areas follow the buttons; the erase and Add Mark buttons'
    // are a little smaller than their faces.
    RECT tip = rc;
    if (b.tool == kErase) tip = RECT{rc.left, rc.top, rc.left + 20, rc.top + 16};
    if (b.tool == kAddMark) tip = RECT{rc.left, rc.top, rc.left + 158, rc.top + 25};
    if (m_toolTip.HasTool(b.tool)) m_toolTip.SetToolRect(b.tool, tip);
    else if (m_toolTip.IsWindow()) m_toolTip.AddTool(b.tool, tip, LoadString(b.tipId));
  }
}

// Builds the view's parts in the order they depend on each other. It returns 0 even when no clip
// record could be had: that case is kept in m_bReady, and Draw closes the editor on seeing it.
int CClipView::OnCreate() {
  SetAutoDelete(true);
  // 1-2: the importer, the registers and the clip database.
  m_bReady = true;
  m_pImage = std::make_unique<CClipImage>(0, 0, 41, 33, m_env.clipFolder);
  m_pBmpDb = std::make_unique<CClipBmpDB>(m_env.clipFolder);
  const bool bmpLoaded = m_pBmpDb->Init() != 0 && m_pBmpDb->Load() != 0;
  // Taken before the database may be dropped on the next line, so the user hears about files set
  // aside even when loading failed.
  auto setAside = m_pBmpDb->TakeFilesSetAside();
  // From here on a null pointer means that the database is not available, and the code using it
  // tests for that.
  if (!bmpLoaded) m_pBmpDb.reset();
  m_pClipDb = std::make_unique<CClipDB>(m_env.clipFolder);
  const bool clipsLoaded = m_pClipDb->Init() != 0 && m_pClipDb->Load() != 0;
  if (auto aside = m_pClipDb->TakeFileSetAside(); !aside.first.empty()) setAside.push_back(std::move(aside));
  if (!clipsLoaded) m_pClipDb.reset();
  ShowFilesSetAside(setAside);
  m_pStock = std::make_unique<CClipFileListItem>(this);
  m_pPanel = std::make_unique<CClipSlidePanel>(this);
  m_pStrip = std::make_unique<CClipSildeView>();
  // 3-4: the track's deck and its clip record.
  if (m_pClipDb) {
    m_pAccess = std::make_unique<CClipSourceAccess>(m_pClipDb.get(), m_nSourceType, m_nDiscKey, m_nTrack, m_env.decks);
    // Kept for CloseEditor, which hands it back to the deck; -1 there means that nothing is left
    // to restore.
    m_nSavedTimeTrack = m_pAccess->GetTimeTrack();
    m_pAccess->RefreshPlayTime();
    m_nDisc = m_pFrame->RequestDisc();
    m_pAccess->SetDisc(m_nDisc);
    // Made hidden for the clip store alone (no track named), the view takes
    // no clip record.
    const bool forTrack = m_nTrack > 0 && m_nDiscKey >= 0;
    if (forTrack && !TakeClipRecord()) {
      MessageBox(nullptr, LoadString(kIdsNoFreeClip), "", MB_OK | MB_ICONEXCLAMATION);
      m_bReady = false;
    }
    if (m_bReady && forTrack) BindClipRecord();
  }
  // 5-7: the strip, the marks and the two lists.
  m_pStrip->SetLayout(kStripRect, this);
  m_pStrip->SetStateSource([this] { return DeckState(); });
  m_pStrip->ScrollTo(-1);
  if (m_bReady) RefreshMarkPictures();
  DragAcceptFiles(GetSafeHwnd(), true);
  m_nStockCount = m_pBmpDb ? m_pBmpDb->GetCount(clipbmp::kStockOriginal) : 0;
  RECT client{};
  // The frame's client area is used because the view is made to fill it and is kept at that size
  // by the frame's OnSize.
  GetClientRect(m_pFrame->GetSafeHwnd(), &client);
  m_pStock->Create(RECT{kStockLeft, kStockTop, kStockRight, client.bottom - kListBottomGap}, this, kListColour,
                   CClipFileListItem::kRowHeight, m_nStockCount);
  m_pPanel->Create(RECT{kPanelLeft, kPanelTop, kPanelRight, client.bottom - kListBottomGap}, this, kListColour,
                   CClipSlidePanel::kRowHeight, CClipSlidePanel::RowsForMarks(m_nMarkCount));
  if (m_bReady) m_pPanel->SetMarkCount(m_nMarkCount);
  // 9: buttons, pictures, tool tips.
  m_toolTip.Create(GetSafeHwnd());
  LayoutButtons();
  {
    WindowOrScratchDc dc(nullptr);
    // Nothing is selected yet, so there is nothing to erase.
    m_buttons[kErase].Disable(dc.dc());
  }
  m_bmGrip = LoadBitmap(kBmpGrip);
  m_bmTitle = LoadBitmap(kBmpTitle);
  m_bmStockHeader = LoadBitmap(kBmpStockHeader);
  m_bmStockBottom = LoadBitmap(kBmpStockBottom);
  for (int i = 0; i < 4; ++i) m_bmCorners[i] = LoadBitmap(kBmpCorners[i]);
  return 0;
}

// Points the existing view at another track. It returns 0 when no clip number is free; ShowEditor
// then calls CloseEditor, which gives the deck its settings back.
int CClipView::LoadTrackClip(FunctionSlot sourceType, int discKey, int track, int disc) {
  m_nSourceType = sourceType;
  m_nDiscKey = discKey;
  m_nTrack = m_nTrackAtOpen = track;
  m_nDisc = disc;
  m_bReady = true;
  m_pStock->ResetSelection();
  m_pPanel->ResetSelection();
  // The last close left the databases closed. One that cannot be opened again is dropped, and the
  // view goes on without it.
  if (m_pBmpDb && m_pBmpDb->Open() == 0) m_pBmpDb.reset();
  if (m_pClipDb && m_pClipDb->Open() == 0) {
    m_pClipDb.reset();
    m_pAccess.reset();  // it holds the clip database
  }
  std::int32_t number = -1;
  if (m_pAccess) {
    // Source, track and disc key are set before BindDatabase, and the track's clip is read only
    // after that binding, the same order as in DeleteTrackClip.
    m_pAccess->SetSourceType(sourceType);
    m_pAccess->SetTrack(track);
    m_pAccess->SetDiscKey(discKey);
    m_pAccess->BindDatabase(sourceType);
    m_pAccess->GetTrackClip(&number);
    m_pAccess->BindDeck(sourceType);
    m_nSavedTimeTrack = m_pAccess->GetTimeTrack();
    m_pAccess->RefreshPlayTime();
    // Has to be read before the reset on the next line, or CloseEditor would give the deck the
    // reset mode instead of its own.
    m_nSavedPlayMode = m_pAccess->GetPlayMode();
    m_pAccess->ResetPlayMode();
    StopIfOtherTrack();
    m_pAccess->SetDisc(disc);
  }
  if (m_pClipDb && m_pAccess && track > 0 && discKey >= 0) {
    if (!TakeClipRecord()) {
      // ShowEditor may have shown the frame already, so both windows are hidden before the message
      // comes up.
      ShowWindow(m_pFrame->GetSafeHwnd(), SW_HIDE);
      ShowWindow(GetSafeHwnd(), SW_HIDE);
      MessageBox(nullptr, LoadString(kIdsNoFreeClip), "", MB_OK | MB_ICONEXCLAMATION);
      m_bReady = false;
      return 0;
    }
    BindClipRecord();
  }
  m_pStrip->ScrollTo(-1);
  ReloadClip();
  // The selection belonged to the clip shown before, so it is dropped and Erase goes off with it.
  m_nSelKind = clipsel::kNone;
  m_nSelIndex = m_nSelRow = -1;
  {
    WindowOrScratchDc dc(nullptr);
    m_buttons[kErase].Disable(dc.dc());
  }
  LampsFromDeck();
  ShowWindow(GetSafeHwnd(), SW_SHOW);
  InvalidateRect(GetSafeHwnd(), nullptr, true);
  return 1;
}

void CClipView::ReloadClip() {
  // The counts are brought up to date first, because the row counts of both lists are worked out
  // from them.
  m_nStockCount = m_pBmpDb ? m_pBmpDb->GetCount(clipbmp::kStockOriginal) : 0;
  RefreshMarkPictures();
  m_pPanel->SetMarkCount(m_nMarkCount);
  m_pStock->SetRowCount(nullptr, m_nStockCount, false);
  m_pPanel->SetRowCount(nullptr, CClipSlidePanel::RowsForMarks(m_nMarkCount), false);
}

// Stops the deck unless it is on the editor's own track and disc. Track 3 of disc 2 is stopped
// when the editor has track 3 of disc 1. m_nTrack and m_nDisc must therefore be set before the
// call. A paused deck counts as running here.
void CClipView::StopIfOtherTrack() {
  if (!m_pAccess) return;
  PlayState state = PlayState::kStop;
  m_pAccess->GetPlayState(&state);
  if (state == PlayState::kStop) return;
  int current = 0;
  m_pAccess->GetCurrentTrack(&current);
  if (current != m_nTrack || m_pAccess->GetCurrentDisc() != m_nDisc) m_pAccess->Stop();
}

// Does for a newly created, visible editor what LoadTrackClip does for later tracks. A second call
// before CloseEditor would remember the reset mode and lose the deck's own.
void CClipView::SavePlayMode() {
  if (!m_pAccess) return;
  m_nSavedPlayMode = m_pAccess->GetPlayMode();
  m_pAccess->ResetPlayMode();
}

// The strip asks for this through the callback set in OnCreate. Sources with pcInput answer with
// their search state, the others with their play state; without an access the answer is kNone.
PlayState CClipView::DeckState() {
  PlayState state = PlayState::kNone;
  if (!m_pAccess) return state;
  if (::Facts(nullptr, m_nSourceType).pcInput) m_pAccess->GetSearchState(&state);
  else m_pAccess->GetPlayState(&state);
  return state;
}

void CClipView::LampsFromDeck() {
  if (!m_pAccess) return;
  PlayState state = PlayState::kStop;
  m_pAccess->GetPlayState(&state);
  // The lamps know play, pause and stop here; any other state of the deck shows as stop.
  SetTransportLamps(state == PlayState::kPlay || state == PlayState::kPause ? state : PlayState::kStop);
}

// Leaves the databases closed but keeps the objects, so they have to be opened again before
// further use, as LoadTrackClip does.
void CClipView::SaveClipDatabases() {
  if (m_pBmpDb) {
    m_pBmpDb->Save();
    m_pBmpDb->Close();
  }
  if (m_pClipDb) {
    m_pClipDb->Save();
    m_pClipDb->Close();
  }
}

void CClipView::CloseEditor() {
  // A hidden editor has been closed already. With m_bReady false the close runs all the same,
  // because LoadTrackClip hides the windows itself when it finds no clip number, and the deck's
  // settings still have to go back.
  if (!IsWindowVisible(GetSafeHwnd()) && m_bReady && !IsWindowVisible(m_pFrame->GetSafeHwnd())) return;
  ShowWindow(m_pFrame->GetSafeHwnd(), SW_HIDE);
  ShowWindow(GetSafeHwnd(), SW_HIDE);
  if (m_pAccess) {
    if (m_nClipRecordNo >= 0) m_pAccess->SetTrackClip(m_nClipRecordNo);
    // The saved time track is not given back while the viewer is on screen and the deck plays or
    // pauses; in that case the deck keeps its present one.
    if (m_nSavedTimeTrack != -1) {
      PlayState state = PlayState::kStop;
      m_pAccess->GetPlayState(&state);
      CAppHost* app = m_pHost;
      const CClipViewerApi* viewer = app != nullptr ? app->GetClipViewer() : nullptr;
      const bool viewerShows = viewer != nullptr && IsWindowVisible(const_cast<CClipViewerApi*>(viewer)->GetFrameWindow()->GetSafeHwnd());
      if (!(viewerShows && (state == PlayState::kPlay || state == PlayState::kPause)))
        m_pAccess->UpdatePlayTime(m_nSavedTimeTrack);
    }
    if (m_nSavedPlayMode != -1) m_pAccess->SetPlayMode(m_nSavedPlayMode);
  }
  // Cleared so that another close cannot give the deck these old settings a second time.
  m_nSavedTimeTrack = -1;
  m_nSavedPlayMode = -1;
  SaveClipDatabases();
  // Sent last, when the windows are hidden and the databases are saved, so whoever receives the
  // hint finds the close complete.
  if (CAppHost* app = m_pHost; app != nullptr && app->Document() != nullptr)
    app->Document()->Broadcast(CUpdateHint(kHintCategory, kHintClosed));
}

// The access goes back to the view's own track after it served another:
// the transport, the edits and the link written at close stay with it.
void CClipView::BindAccessToOwnTrack() {
  // Only the source, track, key and database are set back; DeleteTrackClip does not bind another
  // deck, so there is no deck to restore.
  m_pAccess->SetSourceType(m_nSourceType);
  m_pAccess->SetTrack(m_nTrack);
  m_pAccess->SetDiscKey(m_nDiscKey);
  m_pAccess->BindDatabase(m_nSourceType);
}

// Deletes the clip of any track, not just the editor's. It borrows the view's access for that
// track and points it back before returning. The result is 0 when the track has no clip, when the
// delete fails or when a database cannot be opened afterwards.
int CClipView::DeleteTrackClip(FunctionSlot sourceType, int discKey, int track) {
  if (!m_pBmpDb || !m_pClipDb || !m_pAccess) return 0;
  m_pAccess->SetSourceType(sourceType);
  m_pAccess->SetTrack(track);
  m_pAccess->SetDiscKey(discKey);
  m_pAccess->BindDatabase(sourceType);
  std::int32_t number = -1;
  m_pAccess->GetTrackClip(&number);
  if (number < 0) {
    BindAccessToOwnTrack();
    return 0;
  }
  ClipRecord copy;
  // Looked up before the delete, since the number cannot be found afterwards; the place is needed
  // below to correct the view's own index.
  const int deletedIndex = m_pClipDb->FindRecord(number);
  const bool deleted = m_pClipDb->CopyRecord(number, &copy) != 0 && m_pClipDb->DeleteRecord(number) != 0;
  if (deleted) {
    // The pictures are released from the copy, because the record that listed them is gone by now.
    for (int i = 0; i < std::clamp<int>(copy.clipCount, 0, kMaxMarks); ++i)
      if (copy.marks[i].picture >= 0) m_pBmpDb->ReleaseRecord(clipbmp::kMainOriginal, copy.marks[i].picture);
    // Must come before BindAccessToOwnTrack, while the access still points at the track whose clip
    // was deleted.
    m_pAccess->SetTrackClip(-1);
    // CloseEditor and FinishClip write the link back for numbers from 0 up, so without this reset
    // they would link the track to the deleted clip again.
    if (number == m_nClipRecordNo) {
      // The view's own clip went away with it.
      m_nClipRecordNo = -1;
      m_nClipIndex = -1;
    } else if (m_nClipIndex >= 0 && deletedIndex >= 0 && deletedIndex < m_nClipIndex) {
      // With the view's clip at place 5 and the deleted one at 2, the view's clip now stands at 4.
      --m_nClipIndex;  // the records behind the deleted one moved up a place
    }
  }
  BindAccessToOwnTrack();
  if (!deleted) return 0;
  bool opened = true;
  // The editor may be hidden with its databases closed, so both are opened before the save, which
  // closes them again.
  if (m_pBmpDb->Open() == 0) {
    m_pBmpDb.reset();
    opened = false;
  }
  if (m_pClipDb->Open() == 0) {
    m_pClipDb.reset();
    m_pAccess.reset();
    opened = false;
  }
  if (!opened) return 0;
  SaveClipDatabases();
  m_pClipDb->DecrementCount();
  return 1;
}

void CClipView::MinimizeEditor() {
  if (m_bMinimized) return;
  // Set before the window is minimised, so that OnSize ignores any size message that arrives on
  // the way. The frame's OnSize clears it once the window is back.
  m_bMinimized = true;
  clipframe::MinimizeToTaskBar(m_pFrame->GetSafeHwnd());
}

int CClipView::OpenFullScreen() {
  // A show that is open already is brought back; a second one would stack
  // over it and the view would lose the first.
  if (m_pFullScreen != nullptr && m_pFullScreen->IsWindow()) {
    ShowWindow(m_pFullScreen->GetSafeHwnd(), SW_SHOW);
    BringWindowToTop(m_pFullScreen->GetSafeHwnd());
    return 1;
  }
  // The show gets a function that fetches the picture database, not the pointer itself, because
  // the view may drop the database while the show is open.
  auto* show = new CClipToolWnd([this] { return m_pBmpDb.get(); }, m_env.clipFolder, [this] { ForgetFullScreen(); });
  if (!show->Create()) {
    delete show;
    return 0;
  }
  // Stored only once the window exists, so a show that could not be made leaves no pointer behind.
  m_pFullScreen = show;
  return 1;
}

void CClipView::OpenViewer() {
  if (CAppHost* app = m_pHost) app->OpenClipViewer();
  WindowOrScratchDc dc(GetSafeHwnd());
  // Off while the viewer is open; OnViewerClosed turns it on again, and Draw sets it anew from
  // what is on screen.
  m_buttons[kViewer].Disable(dc.dc());
}

void CClipView::OnViewerClosed() {
  WindowOrScratchDc dc(GetSafeHwnd());
  m_buttons[kViewer].Enable(dc.dc());
}

// Called by the show itself, so only the pointer is dropped here and nothing is deleted.
void CClipView::ForgetFullScreen() {
  m_pFullScreen = nullptr;
  m_bFullScreenRequested = 0;
}

// ---- painting

void CClipView::DrawTimeLines(Dc& dc) {
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  // Without a clip, or with a negative stored length, the total reads 000':00"; the dashes are
  // left to the elapsed time.
  int total = 0;
  if (m_pClipDb && m_nClipIndex >= 0) total = std::max(0, m_pClipDb->SlotAt(m_nClipIndex).trackTotalTime);
  WriteText(dc, m_font, kTimeColour, client.right - 141, client.top + 78, ClockText("Track Time    : ", total));
  // Every paint here redraws the whole window: the time last reported
  // stays, or a repaint would wipe each time report as it came.
  DrawElapsedLine(dc, m_nPosition);
}

// Draws on an opaque face-coloured ground, so a new time replaces the old one without the window
// being erased first. A negative position shows as dashes.
void CClipView::DrawElapsedLine(Dc& dc, int position) {
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  WriteText(dc, m_font, kTimeColour, client.right - 141, client.top + 92, ClockText("Elapsed Time : ", position),
            OPAQUE, kFaceColour);
}

// Takes its measures from the list itself, so the frame follows the list's bottom edge. The rows
// come last, since the fill would cover them.
void CClipView::DrawStockFrame(Dc& dc) {
  const RECT list = m_pStock->GetPartRect();
  Blit(dc, 11, 46, m_bmStockHeader);
  Blit(dc, 11, list.bottom, m_bmStockBottom);
  dc.FillSolidRect(RECT{list.left - 2, list.top, list.right + 2, list.bottom}, kListColour);
  PenLine(dc, list.left - 3, list.top, list.left - 3, list.bottom, RGB(112, 117, 165));
  PenLine(dc, list.left - 2, list.top, list.left - 2, list.bottom, RGB(133, 140, 186));
  PenLine(dc, list.right + 2, list.top, list.right + 2, list.bottom, RGB(135, 141, 188));
  PenLine(dc, list.right + 3, list.top, list.right + 3, list.bottom, RGB(83, 90, 141));
  m_pStock->DrawRows(dc);
}

void CClipView::DrawPanelFrame(Dc& dc) {
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  const int bottom = client.bottom - kListBottomGap;
  Blit(dc, 126, 180, m_bmCorners[0]);
  Blit(dc, 560, 180, m_bmCorners[1]);
  Blit(dc, 126, bottom, m_bmCorners[2]);
  Blit(dc, 560, bottom, m_bmCorners[3]);
  // The three fills leave a square of 6 by 6 pixels free at each corner, for example 126,180 to
  // 132,186, so they do not paint over the corner pictures drawn just before.
  dc.FillSolidRect(RECT{132, 180, 560, 186}, kListColour);
  dc.FillSolidRect(RECT{126, 186, 566, bottom}, kListColour);
  dc.FillSolidRect(RECT{132, bottom, 560, bottom + 6}, kListColour);
  PenLine(dc, 132, 180, 560, 180, RGB(83, 90, 141));
  PenLine(dc, 126, 186, 126, bottom, RGB(83, 90, 141));
  // The panel's scroll bar stands on its right edge as far as its rows go;
  // the edge's line runs on below it.
  PenLine(dc, 565, std::max(186, static_cast<int>(m_pPanel->GetPartRect().bottom)), 565, bottom, RGB(116, 122, 169));
  PenLine(dc, 132, bottom + 5, 560, bottom + 5, RGB(133, 140, 186));
  m_pPanel->DrawRows(dc);
}

void CClipView::Draw(Dc& dc) {
  // OnCreate lets the window come up even without a clip record; this is where such an editor is
  // closed, before anything is painted.
  if (!m_bReady) {
    CloseEditor();
    return;
  }
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  if (CAppHost* app = m_pHost) app->PaintSkinFrame(dc, client);
  else dc.FillSolidRect(client, kFaceColour);
  Blit(dc, client.left + 14, client.top + 20, m_bmTitle);
  m_rcGrip = RECT{client.right - 6 - m_bmGrip.Width(), client.bottom - 6 - m_bmGrip.Height(), client.right - 6,
                  client.bottom - 6};
  Blit(dc, m_rcGrip.left, m_rcGrip.top, m_bmGrip);
  // OnSize moves the lists but not the buttons, so buttons tied to the right or bottom edge get
  // their new places here.
  LayoutButtons();
  // The Viewer button is enabled whenever the viewer is not on screen, also
  // while it exists hidden: the button is what shows it again.
  if (CAppHost* app = m_pHost) {
    CClipViewerApi* viewer = app->GetClipViewer();
    if (viewer != nullptr && IsWindowVisible(viewer->GetFrameWindow()->GetSafeHwnd())) m_buttons[kViewer].Disable(dc);
    else m_buttons[kViewer].Enable(dc);
  }
  // Relies on the tool ids from kClose to kForward being consecutive and all valid indexes into
  // m_buttons; WM_DESTROY walks the same range.
  for (int tool = kClose; tool <= kForward; ++tool) m_buttons[tool].Draw(dc);
  DrawTimeLines(dc);
  DrawStockFrame(dc);
  DrawPanelFrame(dc);
  m_pStrip->DrawStrip(dc);
  // The focus frames go on top of the finished picture; drawn earlier, they would be covered by
  // it.
  for (int i = 0; i < m_pFrame->GetCount(); ++i) m_pFrame->DrawItemFrame(dc, i, i == m_pFrame->GetCurrent());
  // A whole repaint (a restore, an uncovering) would otherwise lose the
  // active mark until the next change of activation.
  m_pFrame->PaintIndicator(dc);
}

void CClipView::OnSize() {
  // A size message can arrive before OnCreate has built the lists, and while minimised there is no
  // useful size to lay them out in.
  if (m_bMinimized || !m_pStock) return;
  RECT frameClient{};
  GetClientRect(m_pFrame->GetSafeHwnd(), &frameClient);
  const int bottom = frameClient.bottom - kListBottomGap;
  m_pPanel->OnSize(RECT{kPanelLeft, kPanelTop, kPanelRight, bottom}, false);
  m_pStock->OnSize(RECT{kStockLeft, kStockTop, kStockRight, bottom}, false);
  m_pStock->SetRowCount(nullptr, m_nStockCount, false);
}

bool CClipView::PreTranslateMessage(MSG* msg) {
  // The tips see the mouse messages before they are dispatched; otherwise they would not notice
  // the pointer resting on a button.
  clipframe::RelayToTips(GetSafeHwnd(), m_toolTip, msg);
  return Window::PreTranslateMessage(msg);
}

LRESULT CClipView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      // The base class goes first, and its -1 is passed on to give up the creation; OnCreate runs
      // only for a window that came up properly.
      if (Window::WindowProc(msg, wParam, lParam) == -1) return -1;
      return OnCreate();
    case WM_ERASEBKGND:
      // In this framework wParam carries a pointer to a Dc. The whole view is painted here, and
      // the 1 tells the system that the background is done.
      if (auto* dc = reinterpret_cast<Dc*>(wParam)) Draw(*dc);
      return 1;
    case WM_SIZE:
      OnSize();
      break;
    case WM_LBUTTONDOWN:
      OnLButtonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_LBUTTONDBLCLK:
      // HitTestPin answers with a mark number from 1 up, so 0 or less means that no pin was hit.
      if (const int pin = m_pStrip->HitTestPin(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); pin > 0)
        AdjustMarkTime(pin);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      break;
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wParam));
      return 0;
    case kMarkTimeMessage:
      OnMarkTimeAdjusted(static_cast<int>(wParam));
      return 0;
    case WM_KEYDOWN:
      // Passes the upper half of lParam, with the scan code and key flags. The bit telling that
      // the key was already down, bit 30 of lParam, arrives as bit 14.
      OnKeyDown(static_cast<int>(wParam), static_cast<std::uint32_t>(lParam >> 16));
      return 0;
    case WM_KEYUP:
      OnKeyUp(static_cast<int>(wParam), static_cast<std::uint32_t>(lParam >> 16));
      return 0;
    case WM_SETCURSOR: {
      POINT p{};
      GetCursorPos(&p);
      ScreenToClient(GetSafeHwnd(), &p);
      RECT client{};
      GetClientRect(GetSafeHwnd(), &client);
      // The bands along the top and bottom show the sizing cursor; returning 1 keeps the default
      // handling from setting another one.
      if (p.y < client.top + kBandHeight || p.y >= client.bottom - kBandHeight) {
        SetCursor(Cursor::Standard(IDC_SIZENS));
        return 1;
      }
      break;
    }
    case WM_DESTROY:
      for (int tool = kClose; tool <= kForward; ++tool) m_toolTip.DelTool(tool);
      m_toolTip.DestroyWindow();
      // Done while the window is still there; the destructor's later call finds the work finished.
      FinishClip();
      break;
    default: break;
  }
  return Window::WindowProc(msg, wParam, lParam);
}

// ================================================================ the frame

CClipWin::CClipWin(CAppHost* host) : m_pHost(host) {
  m_env.clipFolder = clipframe::ProgramClipFolder(host);
  // m_env.decks is a plain pointer into m_ownDecks, so the frame has to keep that object as long
  // as the environment is in use.
  m_ownDecks = std::make_unique<CDocumentClipDecks>(host != nullptr ? host->Document() : nullptr);
  m_env.decks = m_ownDecks.get();
}

// Here the decks belong to the caller and have to outlive the frame; m_ownDecks stays empty.
CClipWin::CClipWin(CAppHost* host, const ClipEditorEnv& env) : m_pHost(host), m_env(env) {}

CClipWin::~CClipWin() = default;

RECT CClipWin::ChooseRect(const std::string& stored, int screenWidth, int screenHeight) {
  return ChooseClipRect(stored, RECT{100, 100, 688, 428}, screenWidth, screenHeight);
}

// Takes the stored text whole or not at all: nothing is moved or trimmed to fit. On a screen 1920
// by 1080, "100,100,688,428" is used, but on one 640 wide its right edge of 688 is too far and the
// fallback is returned. A rectangle touching the left or top edge, such as "0,0,600,400", falls
// back too, as does text without four numbers.
RECT ChooseClipRect(const std::string& stored, const RECT& fallback, int screenWidth, int screenHeight) {
  RECT rc{};
  if (std::sscanf(stored.c_str(), "%d,%d,%d,%d", &rc.left, &rc.top, &rc.right, &rc.bottom) != 4) return fallback;
  if (rc.bottom < rc.top || rc.right < rc.left) return fallback;
  if (rc.left <= 0 || rc.top <= 0 || rc.right <= 0 || rc.bottom <= 0) return fallback;
  if (rc.top >= screenHeight || rc.bottom >= screenHeight) return fallback;
  if (rc.left >= screenWidth || rc.right >= screenWidth) return fallback;
  return rc;
}

bool CClipWin::PreCreateWindow(CreateStruct& cs) {
  // Reads the place that WM_DESTROY stores under the same entry.
  m_rect = clipframe::PlaceFromProfile(cs, kRectEntry, RECT{100, 100, 688, 428});
  return true;
}

int CClipWin::CreateEditorView(FunctionSlot sourceType, int discKey, int track, int disc, int show) {
  // The request has to be complete before the view is made: its constructor reads these fields,
  // and its OnCreate runs inside CreateEx.
  m_nReqDisc = disc;
  m_nReqSourceType = sourceType;
  m_nReqDiscKey = discKey;
  m_nReqTrack = track;
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  m_pView = new CClipView(m_pHost, this, m_env);
  if (!m_pView->CreateEx(0, "", WS_CHILD, 0, 0, client.Width(), client.Height(), this, CClipView::kViewId)) {
    delete m_pView;
    m_pView = nullptr;
    return 0;
  }
  ShowWindow(GetSafeHwnd(), show == 1 ? SW_SHOW : SW_HIDE);
  ShowWindow(m_pView->GetSafeHwnd(), show == 1 ? SW_SHOW : SW_HIDE);
  SetWindowExStyle(GetSafeHwnd(), GetWindowExStyle(GetSafeHwnd()) & ~WS_EX_CLIENTEDGE);
  SetOwner(m_pView);
  // Has to come before OnSize below, which registers the focus items only when there is room for
  // them.
  Init(kFocusCapacity);
  Rebuild();  // plain pen frames in the face and focus colours
  // An editor made hidden leaves the deck's playing and mode alone; LoadTrackClip takes these
  // steps when it is shown. The lamps come last, so they show the state after a possible stop.
  if (show == 1) {
    m_pView->StopIfOtherTrack();
    m_pView->SavePlayMode();
    m_pView->LampsFromDeck();
  }
  OnSize();
  return 1;
}

// Shows the editor for a track, once CreateEditorView has made the view. The result is 1 even when
// the track could not be loaded, or when an open editor kept its own track; 0 means that there is
// no view.
int CClipWin::ShowEditor(FunctionSlot sourceType, int discKey, int track, int disc, int foreground) {
  if (m_pView == nullptr) return 0;
  // While the editor is open it keeps its track.
  if (IsWindowVisible(GetSafeHwnd())) return 1;
  ShowWindow(GetSafeHwnd(), foreground == 1 ? SW_SHOW : SW_HIDE);
  if (foreground == 1) SetForegroundWindow(GetSafeHwnd());
  if (m_pView->LoadTrackClip(sourceType, discKey, track, disc) == 1) {
    if (CAppHost* app = m_pHost) app->OpenClipViewer();
  } else {
    // The failed load left m_bReady false, which lets CloseEditor run although the windows are
    // already hidden.
    m_pView->CloseEditor();
  }
  return 1;
}

bool CClipWin::IsViewVisible() const { return m_pView != nullptr && IsWindowVisible(m_pView->GetSafeHwnd()); }

void CClipWin::SaveClipDatabases() {
  if (m_pView != nullptr) m_pView->SaveClipDatabases();
}

void CClipWin::SelectTrackClip(FunctionSlot sourceType, int discKey, int track, int disc, int toViewer) {
  if (m_pView != nullptr) m_pView->SelectTrackClip(sourceType, discKey, track, disc, toViewer);
}

bool CClipWin::OnDeviceEvent(unsigned code, std::uint32_t param) {
  return m_pView != nullptr && m_pView->OnDeviceEvent(code, param);
}

int CClipWin::DeleteTrackClip(FunctionSlot sourceType, int discKey, int track) {
  return m_pView != nullptr ? m_pView->DeleteTrackClip(sourceType, discKey, track) : 0;
}

int CClipWin::GetClipCount(FunctionSlot sourceType, int clip) const {
  const CClipDB* db = m_pView != nullptr ? m_pView->ClipDb() : nullptr;
  return db != nullptr ? db->GetClipCount(SlotNumber(sourceType), clip) : 0;
}

// Takes the focus areas from ButtonRect, so they match the faces. As many of those hang off the
// client's edges, this has to run again after each change of size.
void CClipWin::RegisterItems() {
  if (m_pView == nullptr || !m_pView->IsWindow()) return;
  auto item = [&](int index, int group, RECT rc) {
    SetItem(index, group, rc.left, rc.top, rc.right, rc.bottom, 0, CClipView::kFaceColour, FocusItem::kArea);
  };
  const int transport[] = {CClipView::kPlay, CClipView::kPause, CClipView::kStop, CClipView::kRewind,
                           CClipView::kForward};
  // The item numbers from kItemPlay on must follow the order of the transport array above.
  for (int i = 0; i < 5; ++i) item(kItemPlay + i, kGroupTransport, m_pView->ButtonRect(transport[i]));
  RECT mark = m_pView->ButtonRect(CClipView::kAddMark);
  // Growing by 4 and moving by -2 leaves 6 pixels of room on the left and top and 2 on the right
  // and bottom: 409,47 to 567,73 becomes 403,41 to 569,75.
  InflateRect(&mark, 4, 4);
  OffsetRect(&mark, -2, -2);
  item(kItemAddMark, kGroupAddMark, mark);
  item(kItemImageFile, kGroupButtons, m_pView->ButtonRect(CClipView::kImageFile));
  item(kItemViewer, kGroupButtons, m_pView->ButtonRect(CClipView::kViewer));
  RECT erase = m_pView->ButtonRect(CClipView::kErase);
  // Gives 2 pixels of room at the sides and above, and 6 below.
  InflateRect(&erase, 2, 4);
  OffsetRect(&erase, 0, 2);
  item(kItemErase, kGroupButtons, erase);
  item(kItemMinimize, kGroupWindow, m_pView->ButtonRect(CClipView::kMinimize));
  item(kItemClose, kGroupWindow, m_pView->ButtonRect(CClipView::kClose));
  SetCount(kFocusItems);
}

void CClipWin::RegisterFocusItems() {
  if (GetCapacity() == 0) return;
  // Read before the items are registered anew, so the focus stays where it was; if that item no
  // longer exists, it goes to the first.
  const int current = GetCurrent();
  RegisterItems();
  SetCurrent(current < GetCount() ? current : 0);
  RedrawFocus();
}

// Paints straight to the view, outside its normal painting. Items without the focus are drawn too,
// which wipes the frame from the one that had it.
void CClipWin::RedrawFocus() {
  if (m_pView == nullptr || !m_pView->IsWindow() || GetCount() == 0) return;
  ClientDc dc(m_pView->GetSafeHwnd());
  for (int i = 0; i < GetCount(); ++i) DrawItemFrame(dc, i, i == GetCurrent());
}

void CClipWin::OnSize() {
  RECT rc{};
  GetWindowRect(GetSafeHwnd(), &rc);
  m_rect = rc;
  // The window is back from the editor's own minimise button. The flag has to be cleared before
  // MoveWindow below, because the view ignores size messages while it is set.
  if (m_pView != nullptr && m_pView->IsMinimizedByButton() && !IsIconic(GetSafeHwnd())) {
    clipframe::LeaveTaskBar(GetSafeHwnd());
    m_pView->ClearMinimized();
  }
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  if (m_pView != nullptr && m_pView->IsWindow())
    MoveWindow(m_pView->GetSafeHwnd(), 0, 0, client.Width(), client.Height(), true);
  // One pixel more than the window's size, as round regions in GDI leave out their right and
  // bottom edge: a window of 588 by 328 gets a region reaching 589 by 329.
  const Region round = Region::RoundRect(0, 0, rc.Width() + 1, rc.Height() + 1, kCorner, kCorner);
  SetWindowRgn(GetSafeHwnd(), &round, true);
  if (GetCapacity() > 0) RegisterItems();
}

LRESULT CClipWin::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      SetAutoDelete(true);
      break;
    case WM_GETMINMAXINFO:
      if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam)) info->ptMinTrackSize = POINT{kMinWidth, kMinHeight};
      return 0;
    case WM_SIZE:
      // A minimised window has no client area worth laying out, so the view keeps its size until
      // the window returns.
      if (wParam != SIZE_MINIMIZED) {
        const LRESULT r = Window::WindowProc(msg, wParam, lParam);
        OnSize();
        return r;
      }
      break;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of wParam itself, so they are masked off before the
      // comparison. Closing hides the editor and does not destroy it, which lets ShowEditor use
      // the same view again.
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        if (m_pView != nullptr) m_pView->CloseEditor();
        return 0;
      }
      break;
    case WM_SETFOCUS:
      // The view takes the keys, as the frame's active view.
      if (m_pView != nullptr && m_pView->IsWindow()) {
        SetFocus(m_pView->GetSafeHwnd());
        return 0;
      }
      break;
    case WM_ACTIVATE:
      OnActivate(static_cast<int>(wParam & 0xFFFF));
      // Switching away ends a search the deck runs, as letting its key go does.
      if ((wParam & 0xFFFF) == WA_INACTIVE && m_pView != nullptr) m_pView->EndRunningSearch();
      // The hidden editor passes an activation on at once.
      if ((wParam & 0xFFFF) != WA_INACTIVE && !IsWindowVisible(GetSafeHwnd())) LeaveEditor();
      break;
    case WM_DESTROY:
      // Saved here because the window, and with it its position, still exists at this point.
      clipframe::SaveRect(GetSafeHwnd(), kRectEntry);
      // The host's entry is cleared only if it still names this frame, so another frame registered
      // since then is left in place.
      if (CAppHost* app = m_pHost; app != nullptr && app->GetFrame(WindowKind::kClipEditor) == this)
        app->SetFrame(WindowKind::kClipEditor, nullptr);
      break;
    default: break;
  }
  return Window::WindowProc(msg, wParam, lParam);
}

// The factories keep a reference to the registry, which therefore has to outlive them, and ask it
// for the host when a window is made, not at registration. The frame is returned as a plain
// pointer; a clip editor frame sets itself to auto-delete on WM_CREATE.
void RegisterClipParts(CPartRegistry& registry) {
  registry.RegisterWindow(WindowKind::kClipEditor,
                          [&registry](int) -> CAppFrameApi* { return new CClipWin(registry.Host()); });
  registry.RegisterWindow(WindowKind::kClipViewer,
                          [&registry](int) -> CAppFrameApi* { return new CClipViewerWin(registry.Host()); });
  RegisterJacketPart(registry);
}
