/*
 * Builds, lays out, paints and drives the source panels of the tuner and the web radio. A panel
 * owns a preset list, a band list and a lower text part: Create makes them, Layout places them,
 * and m_nListMode decides which list is shown. Hints arrive at OnUpdate, which passes them to the
 * shown list and the lower part; changes made here go out through sourcelist::Send with the
 * source's function code and the panel's flags. The web-radio panel reuses this with its own
 * children and its own answer to playback hints.
 */
#include "radio/source_panels.h"

#include <array>

#include "app/part_registry.h"
#include "panes/source_panel_maker.h"
#include "platform/ui/resources.h"
#include "radio/station_database.h"
#include "radio/tuner_panel.h"
#include "radio/web_radio_deck.h"
#include "skin/skin_list.h"
#include "units/tuner.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

// The right and bottom edges count as outside, as in Win32 rectangles, so two areas that share an
// edge never both claim a point.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

constexpr COLORREF kPartBack = CSourcePanel::kPaneColour;

void Blit(Dc& dc, int id, int x, int y) {
  Bitmap picture = LoadBitmap(id);
  if (picture.IsNull()) return;
  // The memory context is declared after the bitmap and so is destroyed first, while the bitmap
  // selected into it still exists.
  Dc mem = Dc::CreateCompatible(&dc);
  mem.SelectBitmap(picture);
  dc.BitBlt(x, y, picture.Width(), picture.Height(), &mem, 0, 0, SRCCOPY);
}

void Frame(Dc& dc, RECT r, COLORREF c) {
  dc.FillSolidRect(RECT{r.left, r.top, r.right, r.top + 2}, c);
  dc.FillSolidRect(RECT{r.left, r.bottom - 2, r.right, r.bottom}, c);
  dc.FillSolidRect(RECT{r.left, r.top, r.left + 2, r.bottom}, c);
  dc.FillSolidRect(RECT{r.right - 2, r.top, r.right, r.bottom}, c);
}

}  // namespace

// --- CTunerBandList ----------------------------------------------------------------

int CTunerBandList::BandOfRow(int row) const {
  // Rows count from 1 and the array from 0, so row 1 reads bands[0]. kNoPreset doubles as the
  // answer for no band.
  if (m_pTuner == nullptr) return CTuner::kNoPreset;
  std::array<CTuner::BandListEntry, 3> bands;
  int count = 0;
  m_pTuner->GetBandList(&bands, &count);
  return row >= 1 && row <= count ? bands[static_cast<std::size_t>(row - 1)].band : CTuner::kNoPreset;
}

void CTunerBandList::CountRows() {
  int count = 0;
  if (m_pTuner != nullptr) {
    std::array<CTuner::BandListEntry, 3> bands;
    m_pTuner->GetBandList(&bands, &count);
  }
  // The count is kept until the next call, and the double click checks rows against it. Without a
  // tuner it becomes 0, so no row is accepted.
  m_nRowCount = count;
}

void CTunerBandList::GetRowTexts(int row, std::string* first, std::string* second) {
  // Both texts are emptied first, so a row outside 1..count or an absent tuner leaves no text from
  // an earlier call. Bands have no second text.
  second->clear();
  first->clear();
  if (m_pTuner == nullptr) return;
  std::array<CTuner::BandListEntry, 3> bands;
  int count = 0;
  m_pTuner->GetBandList(&bands, &count);
  if (row >= 1 && row <= count) *first = bands[static_cast<std::size_t>(row - 1)].name;
}

void CTunerBandList::GetRowPicture(int, Bitmap* picture) { *picture = LoadBitmap(kBandPicture); }

void CTunerBandList::OnLButtonDblClk(UINT, int x, int y) {
  if (!Inside(GetListRect(), x, y)) return;
  const int row = HitTest(x, y);
  // The row is checked before anything is changed or sent, so a double click on empty list space
  // has no effect.
  if (row < 1 || row > m_nRowCount || m_pTuner == nullptr) return;
  // The qualified name calls the base version directly, without virtual dispatch.
  CSkinListBase::ClickOutside();
  const int code = GetSourceFunctionCode(m_nSourceType);
  const int flags = static_cast<int>(m_dwFlags);
  if (m_selection[1] == 0 || m_selection[1] == 3)
    sourcelist::Send(Host(), CUpdateHint(code, listhint::kSelectionNode, m_selection[0], flags));
  // The band changes before the open-item hint goes out; the other way round, a receiver that asks
  // the tuner could still read the old band.
  m_pTuner->SelectBand(BandOfRow(row));
  sourcelist::Send(Host(), CUpdateHint(code, listhint::kOpenItem, row, flags));
}

void CTunerBandList::OnListEvent(const CUpdateHint& hint, int arg1, int arg2) {
  if (hint.m_nCode == HintCode::kTunerStation) Reload(true, false);
  else if (hint.m_nCode == HintCode::kFunctionChanged) RedrawList();
  // Both handled codes also go on to the base. The call names CSourceList, so an override in the
  // direct base CGroupListVariant would be passed over.
  CSourceList::OnListEvent(hint, arg1, arg2);
}

// --- the lower parts -----------------------------------------------------------------

CRadioLinePart::CRadioLinePart(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, Window* view,
                               std::uint32_t flags, Dc* backBuffer, int leftInset, int rightInset)
    : CSourceDrawPart(objects, frames, sourceType, view, flags, backBuffer), m_nLeftInset(leftInset), m_nRightInset(rightInset) {}

void CRadioLinePart::SetRect(int left, int top, int right, int bottom) {
  m_rc = RECT{left, top, right, bottom};
  // The text line is 17 high. With a lower rectangle of 5,340,295,396 and the insets 16 and 24 of
  // CPresetUrlPart, the text gets 21,351,271,368.
  m_rcText = RECT{left + m_nLeftInset, top + 11, right - m_nRightInset, top + 28};
}

void CRadioLinePart::RedrawNow() {
  Dc* dc = m_draw.GetDrawDC();
  // Without a drawing context nothing is painted now. The return comes before EndDrawRect, which
  // needs the context that GetDrawDC gave.
  if (dc == nullptr) return;
  PaintPart(*dc);
  m_draw.EndDrawRect(dc, m_rc);
}

void CRadioLinePart::OnUpdate(const CUpdateHint& h) {
  // A chosen item redraws the part whatever RedrawsOn says; that test only filters the other
  // hints.
  if (const auto chosen = h.As<hintdata::ItemChosen>()) SetCurrentItem(chosen->item);
  else if (!RedrawsOn(h.m_nCode)) return;
  RedrawNow();
}

std::string CPresetUrlPart::Text() const {
  CStationDatabaseApi* db = GetStationDatabase();
  return db != nullptr ? db->GetCurrentPresetUrl() : std::string();
}

void CPresetUrlPart::PaintPart(Dc& dc) {
  // The text is drawn with a transparent background, so the old address must be wiped first or a
  // shorter one would leave its tail visible.
  dc.FillSolidRect(m_rcText, kPartBack);
  const Font old = dc.SelectFont(m_font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0xFF, 0xFF, 0xFF));
  RECT text = m_rcText;
  dc.DrawText(Text(), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  // The caller's context gets its former font back, so later drawing does not go on with m_font.
  dc.SelectFont(old);
}

std::string CElapsedTimePart::TimeText() const {
  CDiscDeck* deck = GetDevice();
  // Without a deck the formatter gets -1 in place of a number of elapsed time.
  const int s = deck != nullptr ? deck->GetDiscTime(0, 3) : -1;
  return CTimeDisplayPart::FormatTime(CTimeDisplayPart::kModeElapsed, s, false);
}

std::string CElapsedTimePart::Url() const {
  std::string url;
  // The address stays empty unless the device is a web-radio deck with a current track; tracks
  // count from 1 here, so 0 means none.
  if (CWebRadioDeck* deck = dynamic_cast<CWebRadioDeck*>(GetDevice()); deck != nullptr && deck->GetCurrentTrack() > 0)
    deck->GetPresetUrl(deck->GetCurrentTrack(), &url);
  return url;
}

void CElapsedTimePart::PaintPart(Dc& dc) {
  if (GetDevice() == nullptr) return;
  // The address takes the line under the time: on the time's line it
  // would run into the caption.
  RECT url = m_rcText;
  OffsetRect(&url, 0, kUrlLineOffset);
  // One fill covers both lines: the time is drawn 2 pixels above m_rcText and the address 17 below
  // it. With a text rectangle from 351 to 368 the fill runs from 349 to 387.
  dc.FillSolidRect(RECT{m_rcText.left, m_rcText.top - 2, m_rcText.right, url.bottom + 2}, kPartBack);
  const Font old = dc.SelectFont(m_font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0xFF, 0xFF, 0xFF));
  const UINT line = DT_SINGLELINE | DT_NOPREFIX;
  RECT time = m_rcText;
  OffsetRect(&time, -15, -2);
  dc.DrawText(TimeText(), &time, DT_RIGHT | line);
  // Both texts are right-aligned and the caption ends 70 pixels left of the time's right edge, so
  // a time wider than 70 pixels would run into it.
  RECT caption = time;
  OffsetRect(&caption, -70, 0);
  dc.DrawText("Elapsed Time:", &caption, DT_RIGHT | line);
  dc.DrawText(Url(), &url, DT_LEFT | DT_END_ELLIPSIS | line);
  dc.SelectFont(old);
}

// --- CTunerSourcePanel ---------------------------------------------------------------

CTunerSourcePanel::CTunerSourcePanel(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags,
                                     Dc* backBuffer)
    : CSourcePanel(host, sourceType, view, flags, backBuffer) {}

CTunerSourcePanel::~CTunerSourcePanel() = default;

void CTunerSourcePanel::ResetRowMarks() {
  if (m_pTuner == nullptr) return;
  const int count = m_pTuner->GetPresetCount(m_pTuner->GetBand());
  for (int n = 1; n <= count; ++n) m_pTuner->SetPresetValue(n, 0);
  // The current preset is marked after the loop, which would otherwise wipe it. With 5 presets and
  // number 3 current, 1 to 5 become 0 and then 3 gets the mark bits; with kNoPreset all stay 0.
  const int current = m_pTuner->GetPresetNo();
  if (current != CTuner::kNoPreset) m_pTuner->SetPresetValue(current, CTunerPresetList::kMarkBits);
}

// A child is made only if it does not exist yet, so a second Create keeps the lists and their
// state. Create calls this virtually, which is how the web-radio panel gets its own kinds.
void CTunerSourcePanel::MakeChildren() {
  Dc* back = GetBackBuffer();
  if (!m_pPresets) m_pPresets = std::make_unique<CTunerPresetList>(Host(), Host(), Host(), m_nSourceType, m_pView, m_dwFlags, kPaneColour, back);
  if (!m_pBands) m_pBands = std::make_unique<CTunerBandList>(Host(), m_nSourceType, m_pView, m_dwFlags, kPaneColour, back);
  if (!m_pLower) m_pLower = std::make_unique<CPresetUrlPart>(Host(), Host(), m_nSourceType, m_pView, m_dwFlags, back);
}

void CTunerSourcePanel::Create(TitleMode, int listMode) {
  m_nListMode = listMode;
  if (MarksRows()) ResetRowMarks();
  MakeChildren();
  m_pPresets->SetListRectEx(m_rcList.left, m_rcList.top, m_rcList.right, m_rcList.bottom);
  m_pPresets->Initialize();
  m_pPresets->SetScrollTag(kSourceListScrollTag);
  m_pBands->SetModeWord(listmode::kTitle);
  m_pBands->SetListRect(m_rcList.left, m_rcList.top, m_rcList.right, m_rcList.bottom);
  m_pBands->Initialize();
  m_pBands->SetScrollTag(kSourceListScrollTag);
  // Layout may have run before the children existed and could then only store the record.
  // Replaying it gives the lower part its rectangle, which the lines above do not set.
  Layout(m_record);
  sourcelist::Send(Host(), CUpdateHint(GetSourceFunctionCode(m_nSourceType), HintCode::kListMode, m_nListMode, static_cast<int>(m_dwFlags)));
}

void CTunerSourcePanel::Layout(PanelRecord record) {
  std::array<RECT, panelrec::kCount> given{};
  // A record shorter than kCount leaves the remaining rectangles zero, and surplus entries are
  // ignored.
  for (std::size_t i = 0; i < given.size() && i < record.size(); ++i) given[i] = record[i];
  m_record = given;
  const RECT rc = given[panelrec::kPanel];
  m_rcPane = rc;
  // For a panel of 0,0,300,400 the list gets 6,60,294,336 and the lower part 5,340,295,396, which
  // is kLowerHeight high with 4 pixels free above and below it.
  m_rcList = RECT{rc.left + 6, rc.top + 60, rc.right - 6, rc.bottom - kLowerHeight - 8};
  m_rcLower = RECT{rc.left + 5, m_rcList.bottom + 4, rc.right - 5, rc.bottom - 4};
  if (m_pPresets) m_pPresets->SetListRectEx(m_rcList.left, m_rcList.top, m_rcList.right, m_rcList.bottom);
  if (m_pBands) m_pBands->SetListRect(m_rcList.left, m_rcList.top, m_rcList.right, m_rcList.bottom);
  if (m_pLower) m_pLower->SetRect(m_rcLower.left, m_rcLower.top, m_rcLower.right, m_rcLower.bottom);
}

CSkinListBase* CTunerSourcePanel::EditedTrackList() { return m_pPresets.get(); }

CSkinListBase* CTunerSourcePanel::EditedGroupVariant() { return m_pBands.get(); }

CSkinListBase* CTunerSourcePanel::GetShownList() {
  // Any mode other than kListBands means the presets. The result is null until MakeChildren has
  // run, so callers check it or test Ready first.
  if (m_nListMode == kListBands) return m_pBands.get();
  return m_pPresets.get();
}

int CTunerSourcePanel::HitTest(POINT pt) {
  if (!m_pPresets) return -1;
  // The preset list's rectangle is tested even while the bands are shown; both lists are given the
  // same m_rcList.
  return Inside(m_pPresets->GetListRect(), pt.x, pt.y) ? kHitPresets : kHitElsewhere;
}

void CTunerSourcePanel::OnLButtonDown(UINT flags, int x, int y) {
  CSkinListBase* list = GetShownList();
  if (list != nullptr && Inside(list->GetListRect(), x, y)) list->OnLButtonDown(flags, x, y);
  else if (m_pPresets) m_pPresets->ClickOutside();
}

void CTunerSourcePanel::OnLButtonUp(UINT flags, int x, int y) {
  // There is no rectangle test here, so a list that took the press also gets the release when the
  // mouse has left it meanwhile.
  if (CSkinListBase* list = GetShownList()) list->OnLButtonUp(flags, x, y);
}

void CTunerSourcePanel::OnLButtonDblClk(UINT flags, int x, int y) {
  // Only the band list answers double clicks here; the web-radio panel overrides this to let its
  // stations take them too.
  if (m_nListMode == kListPresets || !m_pBands || !Inside(m_pBands->GetListRect(), x, y)) return;
  m_pBands->OnLButtonDblClk(flags, x, y);
}

void CTunerSourcePanel::OnTimer(UINT_PTR id) {
  // The drag timers and ids 5000 to 5002 belong to whichever list is shown. Other ids go to the
  // preset list, even while the bands are shown.
  const bool shownListTimer = id == kTimerDragUp || id == kTimerDragDown || (id >= 5000 && id <= 5002);
  if (shownListTimer) {
    if (CSkinListBase* list = GetShownList()) list->OnTimer(id);
  } else if (m_pPresets) {
    m_pPresets->OnTimer(id);
  }
}

void CTunerSourcePanel::SetSourceType(FunctionSlot sourceType) {
  BindSource(sourceType);
  if (m_pLower) m_pLower->BindSource(sourceType);
}

void CTunerSourcePanel::RepaintPanel() { Redraw(); }

void CTunerSourcePanel::RedrawShownList() {
  // The cast tells the two lists apart and also holds for the web radio's stations, whose list
  // derives from CTunerPresetList.
  if (auto* presets = dynamic_cast<CTunerPresetList*>(GetShownList())) {
    presets->RedrawList();
  } else if (m_pBands) {
    // The band list is painted directly, so its rows are counted again first; otherwise it would
    // paint with the old count.
    m_pBands->CountRows();
    Dc* dc = GetDrawDC();
    if (dc == nullptr) return;
    m_pBands->Paint(*dc);
    EndDraw(dc);
  }
}

void CTunerSourcePanel::SetListMode(int mode) {
  const int old = m_nListMode;
  // The mode is stored before the repaint because GetShownList reads it. The hint goes out even if
  // the mode is unchanged.
  m_nListMode = mode;
  if (old != mode) RepaintPanel();
  sourcelist::Send(Host(), CUpdateHint(GetSourceFunctionCode(m_nSourceType), HintCode::kListMode, m_nListMode, static_cast<int>(m_dwFlags)));
}

void CTunerSourcePanel::CloseEdit() {
  if (m_pPresets) m_pPresets->EndEdit(1, 0);
  if (m_pBands) m_pBands->EndEdit(1, 0);
}

void CTunerSourcePanel::OnUpdate(void*, int, const CUpdateHint& h) {
  // Past this test all three children exist, so the list and the lower part are used below without
  // null checks.
  if (!Ready()) return;
  CSkinListBase* list = GetShownList();
  switch (h.m_nCode) {
    case HintCode::kItemSelected:
      CloseEdit();
      // The payload is used unchecked, so a kItemSelected hint has to carry an ItemChosen.
      m_nCurrentItem = h.As<hintdata::ItemChosen>()->item;
      RedrawShownList();
      break;
    case HintCode::kPanelListsAgain: RedrawShownList(); break;
    case HintCode::kFunctionChanged: break;
    case HintCode::kTunerStation:
    case HintCode::kRowDoubleClick:
      CloseEdit();
      if (MarksRows()) ResetRowMarks();
      // The double-click code is tested first, so the TunerStation payload is read only from a
      // kTunerStation hint. A new station on the same band skips the list's own handling and just
      // redraws it with the new marks.
      if (h.m_nCode == HintCode::kRowDoubleClick || h.As<hintdata::TunerStation>()->bandChanged) list->OnListEvent(h, 0, 0);
      RedrawShownList();
      break;
    case HintCode::kFocusLeavesBack: case HintCode::kFocusLeavesForward: case HintCode::kFocusEnters: case HintCode::kKeyNext: case HintCode::kKeyPrevious: case HintCode::kActivate: case HintCode::kSpaceOnRow:
      list->OnListEvent(h, 0, 0);
      break;
    default: break;
  }
  // The lower part sees every hint code, also those ignored above, but only while the presets are
  // shown. Paint follows the same rule, so the address does not appear under the bands.
  if (m_nListMode == kListPresets) m_pLower->OnUpdate(h);
}

int CTunerSourcePanel::AddFocusItems(KeyHotSpot* table, int first, int flag) {
  CSkinListBase* list = GetShownList();
  // Returning the index unchanged tells the caller that no table entry was used.
  if (list == nullptr) return first;
  const RECT r = list->GetListRect();
  SetKeyHotSpot(table, first, kFocusIdListRow, r.left, r.top, r.right, r.bottom, 1, kFocusOutline, 1, 0);
  if (flag == 1) list->LeaveFocus();
  return first + 1;
}

void CTunerSourcePanel::Paint(Dc& dc) {
  dc.FillSolidRect(m_rcPane, kPaneColour);
  // The frame is 2 pixels thick inside a rectangle 3 larger on each side, which leaves one pixel
  // of pane colour around the list.
  Frame(dc, RECT{m_rcList.left - 3, m_rcList.top - 3, m_rcList.right + 3, m_rcList.bottom + 3}, kFrameColour);
  Blit(dc, kCaptionSource, m_rcPane.left + 8, m_rcPane.top + 6);
  Blit(dc, kCaptionList, m_rcPane.left + 8, m_rcPane.top + 49);
  // In a panel 400 high this caption starts at 342 and, being 9 high, ends at 351, where the
  // address text begins.
  if (CaptionCount() > 2) Blit(dc, kCaptionUrl, m_rcPane.left + 8, m_rcPane.bottom - 58);
  if (CSkinListBase* list = GetShownList()) list->Paint(dc);
  if (m_nListMode == kListPresets && m_pLower) m_pLower->PaintPart(dc);
}

// --- CWebRadioSourcePanel ------------------------------------------------------------

void CWebRadioSourcePanel::MakeChildren() {
  Dc* back = GetBackBuffer();
  if (!m_pPresets)
    m_pPresets = std::make_unique<CWebRadioPresetList>(Host(), Host(), Host(), m_nSourceType, m_pView, m_dwFlags, kPaneColour, back);
  // The band list is needed even though the panel starts on the stations, because Ready demands
  // all three children and would otherwise block every hint.
  if (!m_pBands) m_pBands = std::make_unique<CTunerBandList>(Host(), m_nSourceType, m_pView, m_dwFlags, kPaneColour, back);
  if (!m_pLower) m_pLower = std::make_unique<CElapsedTimePart>(Host(), Host(), m_nSourceType, m_pView, m_dwFlags, back);
}

void CWebRadioSourcePanel::Create(TitleMode titleMode, int) { CTunerSourcePanel::Create(titleMode, kListPresets); }

void CWebRadioSourcePanel::OnLButtonDblClk(UINT flags, int x, int y) {
  CSkinListBase* list = GetShownList();
  if (list == nullptr || !Inside(list->GetListRect(), x, y)) return;
  if (list != m_pPresets.get()) m_pBands->OnLButtonDblClk(flags, x, y);
  else if (Inside(m_pPresets->GetDoubleClickArea(), x, y)) m_pPresets->OnLButtonDblClk(flags, x, y);
}

void CWebRadioSourcePanel::OnUpdate(void* sender, int kind, const CUpdateHint& h) {
  if (!Ready()) return;
  switch (h.m_nCode) {
    case HintCode::kUnitState: case HintCode::kCurrentTrack: case HintCode::kTextsChanged:
      // These codes are finished here and do not reach the base class, whose OnUpdate would ignore
      // the first two for the list.
      GetShownList()->OnListEvent(h, 0, 0);
      m_pLower->RedrawNow();
      return;
    case HintCode::kTime: case HintCode::kTimeRefresh: case HintCode::kPressEnded:
      // Time hints redraw only the lower part, which spares the station list a redraw on each
      // tick; the end of a press concerns both.
      if (h.m_nCode == HintCode::kPressEnded) GetShownList()->OnListEvent(h, 0, 0);
      m_pLower->RedrawNow();
      return;
    default: CTunerSourcePanel::OnUpdate(sender, kind, h); return;
  }
}

// --- registration --------------------------------------------------------------------

namespace {

class RadioPanelFactory : public CSourcePanelFactory {
 public:
  explicit RadioPanelFactory(CAppHost* host) : m_pHost(host) {}
  std::unique_ptr<CSourcePanel> NewSourcePanel(FunctionSlot sourceType, Window* view, std::uint32_t flags,
                                               Dc* backBuffer) override {
    if (sourceType == slot::kTuner)
      return std::make_unique<CTunerSourcePanel>(m_pHost, sourceType, view, flags, backBuffer);
    if (sourceType == slot::kWebRadio)
      return std::make_unique<CWebRadioSourcePanel>(m_pHost, sourceType, view, flags, backBuffer);
    return nullptr;
  }
  std::unique_ptr<CFuncPanel> NewFuncPanel(FunctionSlot sourceType, Window* view, std::uint32_t flags,
                                           Dc* backBuffer) override {
    if (sourceType != slot::kTuner) return nullptr;
    return std::make_unique<CTunerPanel>(m_pHost, sourceType, view, flags, backBuffer);
  }

 private:
  // Not owned; it is handed to each panel made here, so the host must outlive them.
  CAppHost* m_pHost;
};

}  // namespace

// One factory is provided for each of the two slots. The host is asked for when a factory is made,
// not at registration, so the registry captured by reference must still exist then.
void RegisterRadioPanels(CPartRegistry& registry) {
  for (FunctionSlot type : {slot::kTuner, slot::kWebRadio})
    registry.ProvideKind<CSourcePanelFactory>(
        SlotNumber(type), [&registry](const PartContext&) -> std::unique_ptr<CSourcePanelFactory> {
          return std::make_unique<RadioPanelFactory>(registry.Host());
        });
}
