/*
 * Draws a strip with one button, keeps the button's greying in step with playback and the chosen
 * item, and turns a press into a hint for the document's views. Hints enter through OnUpdate,
 * which stores the chosen item or the new source before it calls the virtual UpdateButtonState, so
 * the greying rule sees the new values. State 2 links the two halves: the rule sets it, and
 * OnLButtonDown ignores presses while it is set. Create needs the view's window to exist, or the
 * bar stays without a tool tip.
 */
#include "pcaudio/pcm_tool_bar.h"

#include "app/api/hd_unit.h"
#include "app/quenday_doc.h"
#include "discdb/disc_database.h"
#include "panes/list_services.h"
#include "pcaudio/pcm_pane_support.h"
#include "platform/ui/resources.h"
#include "skin/skin_context.h"
#include "units/disc_deck.h"
#include "units/source_type.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace toolbar {
const ToolBarTable kLibrary{43, 3358, 1, false, 63480, true};
const ToolBarTable kPlayList{26, 2576, 0, true, 63392, false};
}  // namespace toolbar

namespace {

constexpr int kHeight = 30;

// The strip: a tiled middle between its top and bottom ends.
constexpr SkinPart kToolBarStrip[] = {
    {1154, 0, 0, CSkinPartPainter::kTileDown, 943, 87, 43, 5},
    {1155, 0, 0, CSkinPartPainter::kCopy, 943, 80, 43, 6},
    {1156, 1, 0, CSkinPartPainter::kCopy, 943, 93, 43, 6},
};

// Whether a record of the music files is a File Album.
bool IsFileAlbum(const CAppObjects* host, int record) {
  // A missing database, a negative record number and a failed read all count as "not a File
  // Album". The type is tested last because rec is filled only by the read.
  CDiscDatabase* db = GetDiscDatabase(host, pcmpane::kDbAudioFiles);
  DiscRecord rec;
  return db != nullptr && record >= 0 && db->ReadRecord(record, rec) >= 0 && rec.type == dbfmt::kAlbum;
}

}  // namespace

CPcmToolBar::CPcmToolBar(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, Window* view, std::uint32_t flags)
    : CPcmToolBar(objects, frames, toolbar::kLibrary, sourceType, view, flags) {}

// The bar keeps a reference to the table, not a copy, so the table must outlive it; the two tables
// above last for the whole program.
CPcmToolBar::CPcmToolBar(CAppObjects* objects, CAppFrames* frames, const ToolBarTable& table, FunctionSlot sourceType,
                         Window* view, std::uint32_t flags)
    : CSourcePart(objects, frames, sourceType, view, flags), m_table(table) {
  // Only the size matters here: Create places the button with this rectangle, and SetRect then
  // moves it to its real position.
  m_rcButton = RECT{0, 0, table.width, kHeight};
}

CPcmToolBar::~CPcmToolBar() { m_toolTip.DestroyWindow(); }

void CPcmToolBar::Create(int left, int top, int right, int bottom) {
  // The tip window comes before the SetRect call below, which registers the button as a tool only
  // if that window exists.
  if (m_pView != nullptr && m_pView->GetSafeHwnd()) m_toolTip.Create(m_pView->GetSafeHwnd(), TTS_ALWAYSTIP);
  m_strip.Init(this, kToolBarStrip, static_cast<int>(std::size(kToolBarStrip)),
               pcmpane::FramesSheet(), nullptr);
  CSkinButton::LoadSharedBitmaps();
  m_button.Place(m_rcButton, RECT{m_table.glyphX, m_table.glyphY, m_table.glyphX + m_table.width, m_table.glyphY + kHeight},
                 CSkinButton::kSharedAtlas, CSkinButton::kNoMask);
  SetRect(left, top, right, bottom);
}

// The button's top is 16 above the bar's middle line. A bar from 0 to 400 has its middle at 200,
// so the button covers rows 184 to 214. A centred button starts 14 left of the middle: a bar from
// 300 to 343 has its middle at 321, which puts a 26 wide button at 307 to 333.
void CPcmToolBar::SetRect(int left, int top, int right, int bottom) {
  m_rcBar = RECT{left, top, right, bottom};
  const int cy = (top + bottom) / 2;
  const int x = m_table.centred ? (left + right) / 2 - 14 : left;
  // The tool and focus rectangle is the button's own, 30 pixels high on
  // both bars (the button draws 30 rows), not one row shorter.
  m_rcButton = RECT{x, cy - 16, x + m_table.width, cy - 16 + kHeight};
  m_button.MoveTo(m_rcButton.left, m_rcButton.top);
  if (m_toolTip.IsWindow()) {
    // The tool holds the old rectangle, so it is removed and added again at each move.
    m_toolTip.DelTool(toolbar::kToolId);
    m_toolTip.AddTool(toolbar::kToolId, m_rcButton);
  }
}

void CPcmToolBar::Draw(Dc& dc) {
  dc.FillSolidRect(m_rcBar, toolbar::kFill);
  m_strip.Draw(dc, m_rcBar, -1, false);
  m_button.Draw(dc);
}

HWND CPcmToolBar::OwnerWindow() const { return m_pView != nullptr ? m_pView->GetSafeHwnd() : nullptr; }

void CPcmToolBar::DrawNow() {
  if (OwnerWindow() == nullptr) return;
  ClientDc dc(OwnerWindow());
  Draw(dc);
}

// Only a bar that follows its source updates m_nAlbum; for the other it keeps its initial 0.
int CPcmToolBar::SetCurrentItem(int item) {
  m_nCurrentItem = item;
  if (m_table.followsSource) m_nAlbum = item;
  return item;
}

void CPcmToolBar::SetCurrentItem(int item, int redraw) {
  SetCurrentItem(item);
  if (redraw == 1) DrawNow();
}

void CPcmToolBar::SetButtonState(std::uint32_t state) {
  WindowOrScratchDc dc(OwnerWindow());
  m_button.SetState(dc.dc(), state);
}

// Views' updates with a status other than 1 are ignored. A chosen item takes precedence over a
// function change, and the latter rebinds only a bar that follows its source.
void CPcmToolBar::OnUpdate(void*, int status, const CUpdateHint& hint) {
  if (status != 1) return;
  const HintCode code = hint.m_nCode;
  const std::optional<int> item = hintdata::ChosenItem(hint);
  if (item) SetCurrentItem(*item);
  else if (const auto change = hint.As<hintdata::FunctionChanged>(); change && m_table.followsSource) m_nSourceType = change->slot;
  UpdateButtonState(hint);
}

// Playback greys the button only while the bar stands on the music library; when it ends, the
// button returns only if the stored album is a File Album. Choosing an item that is no File Album
// greys it at once. Choosing a File Album frees it only if the library is stopped, otherwise the
// state stays as it was.
void CPcmToolBar::UpdateButtonState(const CUpdateHint& hint) {
  if (const auto state = hint.As<hintdata::UnitState>()) {
    if (pcmpane::IsPlaying(state->state)) {
      if (m_nSourceType == slot::kMusicLibrary) SetButtonState(2);
    } else if (IsFileAlbum(Objects(), m_nAlbum)) {
      SetButtonState(0);
    }
  } else if (const std::optional<int> item = hintdata::ChosenItem(hint)) {
    CDiscDeck* library = GetSourceDevice(slot::kMusicLibrary);
    if (!IsFileAlbum(Objects(), *item)) SetButtonState(2);
    else if (library != nullptr && library->CurrentPlayState() == PlayState::kStop) SetButtonState(0);
  }
}

int CPcmToolBar::OnLButtonDown(UINT, int x, int y) {
  if ((m_button.GetState() & 0x2) != 0) return 0;
  if (!PtInRect(m_rcButton, POINT{x, y})) return 0;
  {
    // The DC lives in its own block so that it is gone before the hint makes the views work; the
    // released face below gets a fresh one.
    WindowOrScratchDc dc(OwnerWindow());
    m_button.SetPressed(dc.dc(), 1);
  }
  // The bar that follows its source addresses all categories, the other only the category of its
  // own source.
  const int category = m_table.followsSource ? hint::kCategoryAll : GetSourceFunctionCode(m_nSourceType);
  if (CQuendayDoc* doc = PaneDocument()) {
    CUpdateHint hint(category, toolbar::kHintRegister);
    doc->UpdateAllViews(nullptr, 1, &hint);
  }
  {
    WindowOrScratchDc dc(OwnerWindow());
    m_button.SetPressed(dc.dc(), 0);
  }
  return 1;
}

// The frame stands 2 pixels outside the button on each side. The return value is the next free
// index of the table.
int CPcmToolBar::AddFocusStop(KeyHotSpot* table, int index) const {
  SetKeyHotSpot(table, index, toolbar::kFocusId, m_rcButton.left - 2, m_rcButton.top - 2, m_rcButton.right + 2,
                m_rcButton.bottom + 2, 2, toolbar::kFill, 0, toolbar::kFocusKey);
  return index + 1;
}

int CPcmToolBar::RelayToolTipEvent(const MSG* msg) {
  if (m_toolTip.IsWindow()) m_toolTip.RelayEvent(msg);
  return 1;
}

bool CPcmToolBar::OnToolTipNeedText(ToolTipText* request) const {
  if (request == nullptr || request->hdr.idFrom != static_cast<UINT_PTR>(toolbar::kToolId)) return false;
  request->text = LoadString(m_table.tipText);
  return true;
}

// ---------------------------------------------------------------------------

CPlayToolBar::CPlayToolBar(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, Window* view, std::uint32_t flags)
    : CPcmToolBar(objects, frames, toolbar::kPlayList, sourceType, view, flags) {}

// Greys the button only while the hard disk plays or pauses the very list shown and that list's
// number is at least firstList. With firstList 100 and list 105 playing, showing 105 gives state 2
// and showing 106 gives 0. If the shown disc plays but lies below firstList, the state is left
// alone.
void CPlayToolBar::UpdateButtonState(const CUpdateHint& hint) {
  if (hint.m_nCode != HintCode::kUnitState && !hintdata::ChosenItem(hint)) return;
  CDiscDeck* hd = GetSourceDevice(slot::kHd);
  if (m_nSourceType != slot::kHd || hd == nullptr) return;
  auto* api = dynamic_cast<CHdUnitApi*>(hd);
  const int firstList = api != nullptr ? api->GetFirstPlayList() : 0;
  const int current = hd->GetCurrentDisc();
  if (pcmpane::IsPlaying(hd->CurrentPlayState()) && current == m_nCurrentItem) {
    if (current >= firstList) SetButtonState(2);
    return;
  }
  SetButtonState(0);
}
