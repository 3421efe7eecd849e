#include "panes/source_panel.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <typeinfo>

#include "app/api/app_host.h"
#include "app/api/recording.h"
#include "app/part_registry.h"
#include "app/quenday_doc.h"
#include "panes/group_list.h"
#include "panes/group_list_ctrl.h"
#include "panes/hit_rect.h"
#include "panes/source_draw_part.h"
#include "panes/source_label.h"
#include "panes/track_list.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "skin/mode_button.h"
#include "skin/skin_button.h"
#include "skin/skin_list.h"
#include "units/hint_payloads.h"
#include "units/hint_routes.h"
#include "units/md_deck.h"
#include "units/system_unit.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

// The short names drawn on the input icons, by icon index.
constexpr const char* kIconNames[] = {"TAPE", "ANALOG", "DIGITAL", "DIGITAL 3", "DVD",
                                      "VIDEO", "DIGITAL 1", "DIGITAL 2", "USB", "PC"};
static_assert(std::size(kIconNames) == static_cast<std::size_t>(InputIcon::kPc) + 1, "a name for every input icon");

// The caption parts' normal widths by place (0 to 5).
constexpr int kPlaceWidths[CSourcePanel::kCaptionPlaces] = {40, 40, 52, 36, 56, 40};
// How far the frame's and the backgrounds' right edges and corners reach
// in from the panel's right side: the list background's edge inside the
// four-pixel margin, the list frame's edge beside it.
constexpr int kRightEdgesWidth = 4 + CSourcePanel::kListEdgeWidth + 3;
// How far the music files' caption reaches left of the mode area.
constexpr int kCaptionTextReach = 12;

}  // namespace

std::unique_ptr<CPaneButtons> MakePaneButtons(CAppHost* host, int kind, FunctionSlot sourceType, Window* view,
                                              std::uint32_t flags, Dc* backBuffer) {
  if (host == nullptr) return nullptr;
  PartContext context;
  context.host = host;
  context.document = PaneDocument(host);
  const auto factory = host->Parts().Make<CPaneButtonsFactory>(context);
  return factory ? factory->NewPaneButtons(kind, sourceType, view, flags, backBuffer) : nullptr;
}

bool ConfirmRecordingAbort(CAppObjects* host) {
  const int state = GetRecordingState(host);
  if (state == 0) return true;
  if (!sourcelist::Ask(CSourcePanel::kIdsAbortRecording, MB_ICONWARNING | MB_OKCANCEL)) return false;
  CQuendayDoc* doc = PaneDocument(host);
  if (state > 0) {
    if (CAppRecJob* job = doc != nullptr ? doc->GetRecJob() : nullptr) job->Abort();
  } else if (CDiscDeck* md = GetSourceDevice(host, slot::kMd)) {
    md->Stop();
  } else if (CDiscDeck* hd = GetSourceDevice(host, slot::kHd)) {
    hd->Stop();
  }
  return true;
}

CSourcePanel::CSourcePanel(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags, Dc* backBuffer)
    : CSourcePart(host, host, sourceType, view, flags),
      CDrawElement(view, backBuffer),
      m_font(Font::Create(-12, 700, "Sans")),
      m_pHost(host) {
  m_nRememberedDisc = m_nCurrentItem;
  if (GetDisplayMode() != dispmode::kInfo) InitSkins();
}

CSourcePanel::~CSourcePanel() = default;

void CSourcePanel::MakeTrackList(TitleMode titleMode) {
  Dc* back = GetBackBuffer();
  if (m_bGroupMode) m_pTrackList = std::make_unique<CGroupListCtrl>(Host(), Host(), m_nSourceType, m_pView, m_dwFlags, kPaneColour, back);
  else m_pTrackList = std::make_unique<CTrackList>(Host(), Host(), m_nSourceType, m_pView, m_dwFlags, kPaneColour, back);
  m_pTrackList->SetModeWord(titleMode);
  const RECT place = ListPlace(m_pTrackList.get());
  m_pTrackList->SetListRectEx(place.left, place.top, place.right, place.bottom);
  m_pTrackList->Initialize();
  m_pTrackList->SetScrollTag(kSourceListScrollTag);
  if (auto* groups = dynamic_cast<CGroupListCtrl*>(m_pTrackList.get())) groups->SetDisc(m_nCurrentItem, false);
  else m_pTrackList->SetDisc(m_nCurrentItem, false);
}

void CSourcePanel::Create(TitleMode titleMode, int listMode) {
  m_nListMode = listMode;
  m_titleMode = titleMode;
  // The music files' label and group lists show the title.
  const TitleMode sideMode = m_nSourceType == slot::kAudioFile ? listmode::kTitle : titleMode;
  Dc* back = GetBackBuffer();
  if (CDiscDeck* deck = GetDevice()) {
    m_nCurrentItem = deck->GetCurrentDisc();
    // The disc's presence as it is now: a presence report that finds it
    // unchanged changes nothing.
    m_nRememberedDisc = m_nCurrentItem;
    m_nRememberedPresence = deck->IsDiscPresent(m_nRememberedDisc);
  }
  if (IsListedSource(m_nSourceType)) {
    // A pane opened on an MD already in Group Mode shows the group list at
    // once: the pane switches a panel into group mode only when the deck
    // reports a change, so a panel made later would wait for that report.
    if (auto* md = sourcelist::AsMd(GetDevice()); md != nullptr && m_nSourceType == slot::kMd)
      m_bGroupMode = md->IsGroupMode();
    if (!m_pTrackList) MakeTrackList(m_bGroupMode ? kGroupTitleMode : titleMode);
    if (!m_pGroupList) {
      m_pGroupList = std::make_unique<CGroupList>(Host(), m_nSourceType, m_pView, m_dwFlags, kPaneColour, back);
      m_pGroupList->SetModeWord(sideMode);
      m_pGroupList->SetSelection(m_selection[0], m_selection[1], m_selection[2]);
      m_pGroupList->Initialize();
      m_pGroupList->SetScrollTag(kSourceListScrollTag);
    }
    if (!m_pGroupVariant) {
      m_pGroupVariant = std::make_unique<CGroupListVariant>(Host(), m_nSourceType, m_pView, m_dwFlags, kPaneColour, back);
      m_pGroupVariant->SetModeWord(sideMode);
      m_pGroupVariant->SetSelection(m_selection[0], m_selection[1], m_selection[2]);
      m_pGroupVariant->Initialize();
      m_pGroupVariant->SetScrollTag(kSourceListScrollTag);
    }
  }
  if (IsDiscSource(m_nSourceType)) {
    if (!m_pLabel) {
      m_pLabel = std::make_unique<CSourceLabel>(Host(), Host(), m_nSourceType, m_pView, m_dwFlags, back);
      m_pLabel->SetTitleMode(sideMode);
      m_pLabel->SetFileContext(m_selection[0], m_selection[1], m_selection[2]);
      m_pLabel->SetGroupMode(m_bGroupMode);
      m_pLabel->SetCurrentItem(m_nCurrentItem);
    }
    if (!m_pTimePart) {
      m_pTimePart = std::make_unique<CTimeDisplayPart>(Host(), Host(), m_nSourceType, m_pView, m_dwFlags, back);
      m_pTimePart->SetCurrentItem(m_nCurrentItem);
    }
    if (!m_pFileEditPanel)
      m_pFileEditPanel = MakePaneButtons(Host(), CPaneButtons::kFileEdit, m_nSourceType, m_pView, m_dwFlags, back);
    if (!m_pMdEditPanel)
      m_pMdEditPanel = MakePaneButtons(Host(), CPaneButtons::kMdEdit, m_nSourceType, m_pView, m_dwFlags, back);
  } else if (!IsListedSource(m_nSourceType)) {
    // The PC library lists its two functions; the sources without discs
    // keep the file-edit panel only (its More and BGMD buttons).
    if (m_nSourceType == slot::kPcLibrary && !m_pGroupVariant) {
      m_pGroupVariant = std::make_unique<CGroupListVariant>(Host(), m_nSourceType, m_pView, m_dwFlags, kPaneColour, back);
      m_pGroupVariant->SetModeWord(sideMode);
      m_pGroupVariant->SetSelection(m_selection[0], m_selection[1], m_selection[2]);
      m_pGroupVariant->Initialize();
      m_pGroupVariant->SetScrollTag(kSourceListScrollTag);
    }
    if (!m_pFileEditPanel)
      m_pFileEditPanel = MakePaneButtons(Host(), CPaneButtons::kFileEdit, m_nSourceType, m_pView, m_dwFlags, back);
  }
  ForPanels([&](CPaneButtons& p) {
    p.SetCurrentItem(m_nCurrentItem);
    p.SetSelectionKind(m_nListMode);
    p.SetSelection(m_selection[0], m_selection[1], m_selection[2]);
  });
  Layout(m_record);
  // The pane makes the mode button afresh for the panel's source.
  m_pModeButton.reset();
  sourcelist::Send(Host(), CUpdateHint(GetSourceFunctionCode(m_nSourceType),
                                       hintdata::ListMode{.mode = m_nListMode, .flags = static_cast<int>(m_dwFlags)}));
}

void CSourcePanel::KeepRecord(PanelRecord record) {
  // Through a copy: a re-layout hands the panel its own record.
  std::array<RECT, panelrec::kCount> given{};
  for (std::size_t i = 0; i < given.size() && i < record.size(); ++i) given[i] = record[i];
  m_record = given;
}

void CSourcePanel::Layout(PanelRecord record) {
  KeepRecord(record);
  const RECT& rc = m_record[panelrec::kPanel];
  const RECT& label = m_record[panelrec::kLabel];
  const RECT& tracks = m_record[panelrec::kTrackList];
  const RECT& band = m_record[panelrec::kBand];
  m_rcPane = rc;
  m_rcArea[2] = rc;
  m_rcArea[1] = RECT{rc.left, rc.top, rc.right, rc.bottom - kFrameBottomHeight};
  const RECT& a1 = m_rcArea[1];
  // Area 3 carries the list's column captions between the label and the
  // list; area 4 is the band above the time part.
  m_rcArea[3] = RECT{tracks.left, label.bottom + 5, tracks.right, tracks.top - 1};
  m_rcArea[4] = RECT{band.left, band.top - 1 - kListFrameHeight, band.right, band.top - 1};
  m_rcStripRow = RECT{};
  if (!IsListedSource(m_nSourceType) && m_nSourceType != slot::kPcLibrary) {
    // The sources without discs: the input strip from area 1's top left.
    m_rcStripRow = RECT{a1.left + kStripLeft, a1.top + kStripTop, a1.left + kStripLeft + kStripIconWidth,
                        a1.top + kStripTop + kStripIconHeight};
    m_rcLabel = m_rcTime = m_rcList = RECT{};
    return;
  }
  m_rcLabel = label;
  m_rcList = tracks;
  // The time part in the band below the lists, down to above the list
  // background's foot. The hard-disk unit's lists reach further down: its
  // time part keeps to the last 20 pixels above area 1's bottom.
  const int timeBottom = a1.bottom - kTimeBottomGap - kListBackParts[2].nHeight;
  const int timeTop = m_nSourceType == slot::kHd ? a1.bottom - kHdTimeHeight : m_rcArea[4].bottom;
  m_rcTime = RECT{a1.left + kTimeInset, timeTop, a1.right - kTimeInset, timeBottom};
  // The title-column mode button at area 1's top right; the mode area from
  // caption part 2's right side to 2 pixels left of the button.
  m_rcModeButton = RECT{a1.right - kModeButtonFromRight, a1.top + kModeButtonTop, a1.right - kModeButtonRightInset,
                        a1.top + kModeButtonBottom};
  m_rcModeArea = RECT{ModeAreaLeft(a1), a1.top + kModeAreaTop, m_rcModeButton.left - kModeAreaGap,
                      a1.top + kModeButtonBottom};
  if (m_pModeButton) m_pModeButton->Move(m_rcModeArea);
  if (m_pTimePart) m_pTimePart->SetRect(m_rcTime.left, m_rcTime.top, m_rcTime.right, m_rcTime.bottom);
  PlaceLists();
}

// Each list takes its rectangle of the record. The lists redraw themselves
// on the hints they are told, shown or not, and the group variant's
// rectangle reaches over the label: a list that is not shown gets its
// rectangle without height, where no row fits and nothing is drawn.
RECT CSourcePanel::ListPlace(const CSkinListBase* list) {
  int index = panelrec::kTrackList;
  if (list == m_pGroupList.get()) index = panelrec::kGroupList;
  else if (list == m_pGroupVariant.get()) index = panelrec::kGroupVariant;
  RECT r = m_record[static_cast<std::size_t>(index)];
  if (list != GetShownList()) r.bottom = r.top;
  return r;
}

void CSourcePanel::PlaceLists() {
  if (!IsListedSource(m_nSourceType) && m_nSourceType != slot::kPcLibrary) return;
  // The album list of list mode 1 stands over the label's place: the label
  // then has no height and draws nothing over the list's first row.
  if (m_pLabel) {
    const RECT& label = m_record[panelrec::kLabel];
    m_pLabel->SetRect(label.left, label.top, label.right, m_nListMode == kListVariant ? label.top : label.bottom);
  }
  if (m_pTrackList) {
    const RECT r = ListPlace(m_pTrackList.get());
    m_pTrackList->SetListRectEx(r.left, r.top, r.right, r.bottom);
  }
  for (CGroupList* g : {m_pGroupList.get(), m_pGroupVariant.get()}) {
    if (g == nullptr) continue;
    const RECT r = ListPlace(g);
    g->SetListRect(r.left, r.top, r.right, r.bottom);
  }
}

int CSourcePanel::ModeAreaLeft(const RECT& rc) {
  const int width = std::clamp(static_cast<int>(rc.right - rc.left) - kCaptionsWidth, kModeAreaMinWidth, kModeAreaWidth);
  return rc.right - kModeButtonFromRight - kModeAreaGap - width;
}

bool CSourcePanel::AddWidthChanges(const RECT& was, std::vector<RECT>* changed) {
  // The panels of other kinds draw their own way; the input strip's arrow
  // reaches to the right side.
  if (typeid(*this) != typeid(CSourcePanel) || !IsListedSource(m_nSourceType)) return false;
  const RECT& rc = m_rcPane;
  if (was.left != rc.left || was.top != rc.top || was.bottom != rc.bottom) return false;
  const int narrow = std::min(was.right, rc.right), wide = std::max(was.right, rc.right);
  // How far the right side moved: each part's right side was as far left.
  const int moved = rc.right - was.right;
  // A band of the panel's height range, from `from` to the right side.
  auto band = [&](int top, int bottom, int from) {
    if (bottom > top) changed->push_back(RECT{std::max<int>(rc.left, std::min(from, narrow)), top, wide, bottom});
  };
  // The frame's and the backgrounds' right edges and corners; the parts
  // between them are tiled from the left or filled.
  band(rc.top, rc.bottom, narrow - kRightEdgesWidth);
  // The mode area with its button, and a disc source's caption row with
  // part 2, stand from the right, the mode area as wide as the panel
  // leaves it.
  // Caption part 2, the mode area with its button and the music files'
  // caption stand from the right along the top of area 1.
  if (IsDiscSource(m_nSourceType) || m_pModeButton) {
    const RECT part2 = GetPartRect(2, kPlaceWidths[2]);
    const int modeLeft = std::min(ModeAreaLeft(was), static_cast<int>(m_rcModeArea.left));
    band(std::min<int>(m_rcModeArea.top - 1, part2.top), std::max<int>(m_rcModeArea.bottom + 1, part2.bottom),
         modeLeft - kPlaceWidths[2] - kCaptionTextReach);
  }
  // The label's title follows the panel's width.
  if (m_pLabel && m_nListMode != kListVariant) {
    const RECT focus = m_pLabel->GetHitRect();
    band(std::min(m_rcLabel.top, focus.top), std::max(m_rcLabel.bottom, focus.bottom),
         m_pLabel->WidthChangeLeft(m_rcLabel.right - moved));
  }
  if (m_pTimePart) band(m_rcTime.top, m_rcTime.bottom, m_pTimePart->WidthChangeLeft(m_rcTime.right - moved) - 1);
  // The list's column captions: the last stands from the right.
  const RECT& upper = m_rcArea[3];
  band(upper.top, upper.bottom, narrow - (rc.right - upper.right) - kTimeCaptionFromRight - 1);
  // The list knows which of its columns stand from the right and whether
  // its texts are cut.
  if (CSkinListBase* list = GetShownList()) {
    const RECT r = list->GetListRect();
    band(r.top - 1, r.bottom + 1, list->WidthChangeLeft(r.right - moved) - 1);
  }
  return true;
}

CSkinListBase* CSourcePanel::GetShownList() {
  switch (m_nListMode) {
    case kListTracks: return m_pTrackList.get();
    case kListVariant: return m_pGroupVariant ? static_cast<CSkinListBase*>(m_pGroupVariant.get()) : m_pTrackList.get();
    case kListGroups: return m_pGroupList.get();
    default: return nullptr;
  }
}

int CSourcePanel::HitTest(POINT pt) {
  if (m_nSourceType == slot::kPcLibrary)
    return m_nListMode == kListVariant && m_pGroupVariant && InRect(m_pGroupVariant->GetListRect(), pt.x, pt.y)
               ? kHitList
               : kHitNothing;
  if (!m_pLabel || !m_pTrackList || !m_pTimePart) return kHitNothing;
  // The track list's rectangle of the record, which the group list shares
  // (the track list keeps no height there while another list is shown).
  const RECT label = m_pLabel->GetRect(), list = m_rcList;
  if (InRect(label, pt.x, pt.y)) return m_nListMode == kListVariant ? kHitList : kHitLabel;
  if (InRect(list, pt.x, pt.y)) return kHitList;
  if (InRect(m_pTimePart->GetRect(), pt.x, pt.y)) return kHitTime;
  // The group variant stands in the label's place too.
  if (m_nListMode == kListVariant && InRect(RECT{label.left, label.bottom, list.right, list.top}, pt.x, pt.y))
    return kHitList;
  bool erase = false;
  ForPanels([&](CPaneButtons& p) {
    const int button = p.HitTest(pt) - 1;
    erase = erase || button == CPaneButtons::kEraseButton || button == CPaneButtons::kDeleteRegistrationButton;
  });
  return erase ? kHitEraseButtons : kHitElsewhere;
}

bool CSourcePanel::IsOnStripRow(POINT pt) const {
  if (!HasStrip()) return false;
  for (int row = 0; row < m_nStripRows; ++row)
    if (InRect(GetStripRowRect(row), pt.x, pt.y)) return true;
  return false;
}

void CSourcePanel::OnLButtonDown(UINT flags, int x, int y) {
  const POINT pt{x, y};
  // A button of a function panel: the edit boxes close, the panels take
  // the press.
  int onButton = 0;
  ForPanels([&](CPaneButtons& p) { onButton = std::max(onButton, p.HitTest(pt)); });
  if (onButton > 0) {
    CloseEditBoxes();
    ForPanels([&](CPaneButtons& p) { p.OnLButtonDown(flags, pt); });
    return;
  }
  if (m_pTimePart) m_pTimePart->OnModeButtonDown(x, y);
  if (HasStrip()) {
    SelectInputFunction(x, y);
    return;
  }
  CSkinListBase* list = GetShownList();
  bool labelTook = false;
  if (m_pLabel && m_nListMode != kListVariant && InRect(m_pLabel->GetRect(), x, y)) {
    if (InRect(m_pLabel->GetTitleRect(), x, y)) {
      // The title counts only on a loaded disc (any album of the music
      // files) while no recording runs.
      const bool loaded = m_nSourceType == slot::kAudioFile ||
                          (m_pDevice != nullptr && m_pDevice->GetDiscState(m_nCurrentItem) == discstate::kLoaded);
      const int recording = GetRecordingState();
      if (!loaded || (recording != 0 && recording != 1)) return;
      if (list != nullptr) list->ClickOutside();
      m_pLabel->OnLButtonDown(flags, x, y);
      return;
    }
    if (list != nullptr) list->ClickOutside();
    m_pLabel->OnLButtonDown(flags, x, y);
    labelTook = true;
  }
  if (list != nullptr && InRect(list->GetListRect(), x, y)) {
    list->OnLButtonDown(flags, x, y);
    RedrawModeButtonArea();
    if (m_pLabel && m_nListMode != kListVariant) m_pLabel->RedrawNow();
  } else if (!labelTook) {
    ClickOutside();
  }
  TellPanelsSelectionFlag();
  RefreshPanels();
  if (HasModeButtonShown()) m_pModeButton->OnLButtonDown(pt);
}

void CSourcePanel::OnMouseMove(UINT flags, int x, int y) {
  if (HasModeButtonShown()) m_pModeButton->OnMouseMove(POINT{x, y});
  if (m_pTimePart) m_pTimePart->OnModeButtonMove(flags, x, y);
  if (CSkinListBase* list = GetShownList()) list->OnMouseMove(flags, x, y);
}

void CSourcePanel::OnLButtonUp(UINT flags, int x, int y) {
  if (CSkinListBase* list = GetShownList()) list->OnLButtonUp(flags, x, y);
  TellPanelsSelectionFlag();
  RefreshPanels();
}

void CSourcePanel::OnLButtonDblClk(UINT flags, int x, int y) {
  if (!IsListedSource(m_nSourceType) && m_nSourceType != slot::kPcLibrary) return;
  if (HitTest(POINT{x, y}) != kHitList) return;
  CSkinListBase* list = GetShownList();
  if (list == m_pTrackList.get()) m_pTrackList->OnLButtonDblClk(flags, x, y);
  else if (auto* g = dynamic_cast<CGroupList*>(list)) g->OnLButtonDblClk(flags, x, y);
  if (m_nSourceType == slot::kPcLibrary) return;
  TellPanelsSelectionFlag();
  RefreshPanels();
}

void CSourcePanel::OnTimer(UINT_PTR id) {
  const bool shownListTimer = id == kTimerDragUp || id == kTimerDragDown || (id >= 5000 && id <= 5002);
  CSkinListBase* list = shownListTimer ? GetShownList() : m_pTrackList.get();
  if (list != nullptr) list->OnTimer(id);
}

bool CSourcePanel::SetGroupMode(int on) {
  if (m_nSourceType != slot::kMd || (on != 0) == m_bGroupMode) return false;
  m_bGroupMode = on != 0;
  m_pTrackList.reset();
  MakeTrackList(kGroupTitleMode);
  if (m_pLabel) m_pLabel->SetGroupMode(m_bGroupMode);
  UpdateModeButton();
  RefreshPanels();
  Repaint();
  return true;
}

void CSourcePanel::SetCurrentDisc(int item, int /*ignored*/) {
  CommitEdit(1, 0);
  m_nCurrentItem = item;
  if (auto* groups = dynamic_cast<CGroupListCtrl*>(m_pTrackList.get())) groups->SetDisc(item, false);
  else if (m_pTrackList) m_pTrackList->SetDisc(item, false);
  if (m_pLabel) m_pLabel->SetCurrentItem(item);
  if (m_pTimePart) m_pTimePart->SetCurrentItem(item);
  for (CGroupList* g : {m_pGroupList.get(), m_pGroupVariant.get()})
    if (g != nullptr) g->SetDisc(item, false);
  ForPanels([&](CPaneButtons& p) { p.SetCurrentItem(item); });
}

void CSourcePanel::RefreshPanels() {
  ForPanels([](CPaneButtons& p) { p.Refresh(); });
}

void CSourcePanel::TellPanelsSelectionFlag() {
  const int count = GetGroupSelectionCount();
  ForPanels([&](CPaneButtons& p) { p.SetSelectionFlag(count); });
}

void CSourcePanel::RedrawModeButtonArea() {
  if (!m_pModeButton) return;
  if (Dc* dc = GetDrawDC()) {
    DrawModeButtonArea(*dc);
    EndDraw(dc);
  }
}

void CSourcePanel::LayoutButtons(std::span<const RECT> rects, bool redraw) {
  ForPanels([&](CPaneButtons& p) { p.Layout(rects, redraw); });
}

CSkinListBase* CSourcePanel::EditedTrackList() { return m_pTrackList.get(); }

CSkinListBase* CSourcePanel::EditedGroupVariant() { return m_pGroupVariant.get(); }

void CSourcePanel::EndListEdits() {
  if (m_nSourceType == slot::kTuner) {
    if (CSkinListBase* list = EditedTrackList()) list->CloseEditBox();
    if (CSkinListBase* variant = EditedGroupVariant()) variant->EndEdit(1, 0);
    return;
  }
  if (m_pTrackList) m_pTrackList->EndEdit(1, 0);
  if (m_pLabel) m_pLabel->EndTitleEdit(true, false);
  for (CGroupList* g : {m_pGroupList.get(), m_pGroupVariant.get()})
    if (g != nullptr) g->EndEdit(1, 0);
}

void CSourcePanel::ClickOutside() {
  if (m_nListMode != kListVariant && m_pLabel) m_pLabel->RedrawNow();
  if (CSkinListBase* list = GetShownList()) list->ClickOutside();
  TellPanelsSelectionFlag();
  RefreshPanels();
}

int CSourcePanel::GetCurrentRow() {
  CSkinListBase* list = GetShownList();
  return list != nullptr ? list->GetFocusRow() : 0;
}

// The rows of the list on show (the library's panel shows its own).
int CSourcePanel::GetTrackCount() {
  CSkinListBase* list = GetShownList();
  return list != nullptr ? list->GetRowCount() : 0;
}

int CSourcePanel::GetSelectedTrackCount() {
  CSkinListBase* list = GetShownList();
  return list != nullptr ? list->GetSelectedCount() : 0;
}

int CSourcePanel::GetGroupSelectionCount() {
  const CGroupList* g = m_nListMode == kListGroups ? m_pGroupList.get()
                        : m_nListMode == kListVariant ? m_pGroupVariant.get()
                                                       : nullptr;
  return g != nullptr ? std::max(0, g->GetSelectedCount()) : 0;
}

void CSourcePanel::SetSourceType(FunctionSlot sourceType) {
  const bool wasListed = IsListedSource(m_nSourceType);
  if (IsDiscSource(m_nSourceType)) {
    if (m_pTrackList) m_pTrackList->SetSource(sourceType);
    for (CGroupList* g : {m_pGroupList.get(), m_pGroupVariant.get()})
      if (g != nullptr) g->SetSource(sourceType);
    if (m_pLabel) m_pLabel->SetSource(sourceType);
    if (m_pTimePart) m_pTimePart->BindSource(sourceType);
    ForPanels([&](CPaneButtons& p) { p.Rebind(sourceType); });
    RedrawModeButtonArea();
  }
  m_nSourceType = sourceType;
  m_pDevice = GetSourceDevice(sourceType);
  if (!wasListed && !IsListedSource(sourceType)) Repaint();
  if (GetDisplayMode() != dispmode::kInfo) SetDisplayMode(sourceType == slot::kAudioFile ? dispmode::kFiles : dispmode::kDevice);
}

void CSourcePanel::SetListMode(int mode) {
  const int old = m_nListMode;
  m_nListMode = mode;
  const int count = GetGroupSelectionCount();
  ForPanels([&](CPaneButtons& p) {
    p.SetSelectionKind(mode);
    p.SetSelectionFlag(count);
    p.Refresh();
  });
  if (old != mode) {
    PlaceLists();
    Repaint();
  }
  sourcelist::Send(Host(), CUpdateHint(GetSourceFunctionCode(m_nSourceType),
                                       hintdata::ListMode{.mode = m_nListMode, .flags = static_cast<int>(m_dwFlags)}));
}

void CSourcePanel::SetTitleColumnMode(int a, int b, int c, bool notify) {
  if (m_pTrackList) {
    m_pTrackList->SetNameMode(a != 0, b != 0, c != 0);
    m_pTrackList->Redraw();
  }
  UpdateModeButton();
  if (m_pLabel) m_pLabel->SetNameMode(a, b, c);
  for (CGroupList* g : {m_pGroupList.get(), m_pGroupVariant.get()})
    if (g != nullptr) g->SetNameMode(a != 0, b != 0, c != 0);
  if (notify) OnUpdate(nullptr, 0, CUpdateHint(hint::kCategoryAll, GetDisplayMode() == dispmode::kInfo ? HintCode::kTitleColumnMode : HintCode::kTextsChanged));
}

void CSourcePanel::SetTitleColumnModeEx(int a, int b, int c, bool notify) {
  if (m_pTrackList) {
    m_pTrackList->SetNameModeEx(a != 0, b != 0, c != 0);
    m_pTrackList->Redraw();
  }
  UpdateModeButton();
  if (m_pLabel) m_pLabel->SetNameModeEx(a, b, c);
  for (CGroupList* g : {m_pGroupList.get(), m_pGroupVariant.get()})
    if (g != nullptr) g->SetNameModeEx(a != 0, b != 0, c != 0);
  if (notify) OnUpdate(nullptr, 0, CUpdateHint(hint::kCategoryAll, HintCode::kTextsChanged));
}

void CSourcePanel::SetMediaSelection(int node, int kind, int position) {
  m_selection[0] = node;
  m_selection[1] = kind;
  m_selection[2] = position;
  for (CGroupList* g : {m_pGroupList.get(), m_pGroupVariant.get()})
    if (g != nullptr) g->SetSelection(node, kind, position);
  if (m_pLabel) {
    m_pLabel->SetFileContext(node, kind, position);
    m_pLabel->SetCurrentItem(m_nCurrentItem);
  }
  ForPanels([&](CPaneButtons& p) { p.SetSelection(node, kind, position); });
}

int CSourcePanel::SetMediaRows(const MediaRowEntry* entries, int count) {
  m_rows.assign(entries, entries + std::max(0, count));
  m_nFirstStrip = -1;
  m_nStripRows = 0;
  for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
    if (m_rows[static_cast<std::size_t>(i)].item != 0) continue;
    if (m_nFirstStrip < 0) m_nFirstStrip = i;
    ++m_nStripRows;
  }
  return count;
}

RECT CSourcePanel::GetStripRowRect(int row) const {
  RECT r = m_rcStripRow;
  r.top += kStripRowStep * row;
  r.bottom += kStripRowStep * row;
  return r;
}

bool CSourcePanel::HasStrip() const {
  return !IsListedSource(m_nSourceType) && m_nSourceType != slot::kDvdChanger && m_nSourceType != slot::kPcLibrary &&
         m_nFirstStrip >= 0;
}

int CSourcePanel::StripIconOf(FunctionSlot sourceType) const {
  auto shown = [&](FunctionSlot type) {
    for (const MediaRowEntry& e : m_rows)
      if (e.item == 0 && e.sourceType == type) return true;
    return false;
  };
  const InputFunctionRow* input = FindInputFunction(sourceType);
  if (input == nullptr) return -1;
  const InputIcon icon = input->partner != slot::kNone && shown(input->partner) ? input->withPartner : input->icon;
  return static_cast<int>(icon);
}

// The shown rows in order: only entries with item 0, from the first on.
int CSourcePanel::SelectInputFunction(int x, int y) {
  if (!HasStrip()) return 0;
  int row = 0;
  for (const MediaRowEntry& e : m_rows) {
    if (e.item != 0) continue;
    if (!InRect(GetStripRowRect(row++), x, y)) continue;
    if (CanSwitchSource(slot::kMd, e.sourceType) == 0) return 1;
    if (!ConfirmRecordingAbort(Host())) return 1;
    CQuendayDoc* doc = PaneDocument();
    CSystemUnit* unit = doc != nullptr ? doc->GetMainUnit() : nullptr;
    CMdDeck* md = sourcelist::AsMd(GetSourceDevice(slot::kMd));
    const bool mdShown = m_nSourceType == slot::kMd;
    if (unit != nullptr && ((mdShown && md != nullptr && md->CanSelectInput()) || (!mdShown && m_nSourceType != slot::kHd))) {
      FunctionSlot before = slot::kNone;
      unit->GetFunction(&before);
      unit->SelectFunction(e.sourceType);
      if (before != m_nSourceType) SetSourceType(m_nSourceType);
    } else {
      sourcelist::Send(Host(), CUpdateHint(hint::kCategoryAll, hintdata::FunctionChanged{.slot = e.sourceType}));
    }
    return 1;
  }
  return 0;
}

bool CSourcePanel::ChildrenReady() const {
  return m_pTrackList && m_pTimePart && m_pLabel && m_pGroupList && m_pGroupVariant;
}

void CSourcePanel::TellList(const CUpdateHint& hint) {
  if (CSkinListBase* list = GetShownList()) list->OnListEvent(hint, 0, 0);
}

namespace {

// What a source panel does for a hint, step by step in the order given.
enum class PanelStep : std::uint8_t {
  kNone,
  kSetCurrentDisc,      // value 1 becomes the current disc
  kLabel,               // hand the hint to the label
  kLabelUnlessVariant,  // the same, unless the variant list is shown
  kList,                // hand it to the shown list
  kTime,                // hand it to the time part
  kPanels,              // hand it to every button panel
  kPanelsSelection,     // the same, each panel first taking the selection
  kRefreshPanels,       // refresh the button panels
  kRepaint,             // repaint the panel
  kModeArea,            // redraw the mode-button area
  kHotSpots,            // ask the views to rebuild their keyboard hot spots
  kCaptions,            // repaint the captions (the DVD's upper background too)
};

using PanelRoute = hintroute::Route<PanelStep, 7>;

using P = PanelStep;
constexpr PanelRoute kPanelRoutes[] = {
    {HintCode::kTime, 0, {P::kTime}},
    {HintCode::kTimeRefresh, 0, {P::kTime}},
    {HintCode::kGroupMode, 0, {P::kTime}},
    {HintCode::kCurrentDisc, 0, {P::kModeArea, P::kList, P::kTime, P::kPanelsSelection}},
    {HintCode::kDiscContents, 0, {P::kModeArea, P::kList, P::kTime, P::kPanelsSelection}},
    {HintCode::kPressEnded, 0, {P::kModeArea, P::kList, P::kTime, P::kPanelsSelection}},
    {HintCode::kTracksRebuilt, 0, {P::kModeArea, P::kList, P::kTime, P::kPanelsSelection}},
    {HintCode::kDiscGone, 0, {P::kLabel, P::kModeArea, P::kList, P::kTime, P::kPanelsSelection}},
    {HintCode::kAlbumLoaded, 0, {P::kLabelUnlessVariant, P::kModeArea, P::kList, P::kTime, P::kPanelsSelection}},
    // The DVD's and the hard-disk unit's captions show the item: it is set
    // before they are repainted, else they would show the old one.
    {HintCode::kItemSelected, 0,
     {P::kSetCurrentDisc, P::kCaptions, P::kLabelUnlessVariant, P::kModeArea, P::kList, P::kTime, P::kPanelsSelection}},
    {HintCode::kRowDoubleClick, 0,
     {P::kSetCurrentDisc, P::kLabelUnlessVariant, P::kModeArea, P::kList, P::kTime, P::kPanelsSelection}},
    {HintCode::kCurrentTrack, 0, {P::kList}},
    {HintCode::kPanelLists, 0, {P::kList}},
    {HintCode::kPanelListsAgain, 0, {P::kList}},
    {HintCode::kDiscInfo, 0, {P::kList}},
    {HintCode::kTitleWrites, 0, {P::kList}},
    {HintCode::kOpenRequest, 0, {P::kList}},
    {HintCode::kListScrolled, 0, {P::kList}},
    {HintCode::kGroupInfo, 0, {P::kList}},
    {HintCode::kGroupRow, 0, {P::kList}},
    {HintCode::kFocusLeavesBack, 0, {P::kList}},
    {HintCode::kFocusLeavesForward, 0, {P::kList}},
    {HintCode::kFocusEnters, 0, {P::kList}},
    {HintCode::kKeyNext, 0, {P::kList}},
    {HintCode::kKeyPrevious, 0, {P::kList}},
    {HintCode::kPagePressed, 0, {P::kList}},
    {HintCode::kPageReleased, 0, {P::kList}},
    {HintCode::kTracksReloaded, 0, {P::kList, P::kTime, P::kPanels}},
    {HintCode::kTracksRefreshed, 0, {P::kList, P::kTime, P::kPanels}},
    {HintCode::kTextsChanged, 0, {P::kLabel, P::kList, P::kModeArea, P::kHotSpots}},
    {HintCode::kFunctionChanged, 0, {P::kRepaint, P::kLabelUnlessVariant, P::kModeArea, P::kList, P::kTime, P::kPanels}},
    {HintCode::kBusy, 0, {P::kList, P::kPanels}},
    {HintCode::kDiscKind, 0, {P::kList, P::kLabel, P::kTime}},
    {HintCode::kSelectionChanged, 0, {P::kRefreshPanels}},
};

static_assert(hint::OneRouteEach(kPanelRoutes), "a hint has one route");

// A new source with its title-column mode is then taken as a change of
// function.
constexpr const PanelRoute* kFunctionChangedRoute = hint::FindRoute(kPanelRoutes, HintCode::kFunctionChanged);

}  // namespace

void CSourcePanel::OnUpdate(void* /*sender*/, int /*kind*/, const CUpdateHint& h) {
  if (!ChildrenReady()) return;
  auto tellLabel = [&] { m_pLabel->OnUpdate(h); };
  auto tellTime = [&] { m_pTimePart->OnUpdate(h); };
  auto tellPanels = [&] { ForPanels([&](CPaneButtons& p) { p.OnUpdate(h); }); };
  auto tellPanelsSelection = [&] {
    const int count = GetGroupSelectionCount();
    ForPanels([&](CPaneButtons& p) {
      p.SetSelectionFlag(count);
      p.OnUpdate(h);
    });
  };
  auto step = [&](PanelStep s) {
    switch (s) {
      case P::kNone: break;
      case P::kSetCurrentDisc: SetCurrentDisc(*hintdata::ChosenItem(h)); break;
      case P::kLabel: tellLabel(); break;
      case P::kLabelUnlessVariant:
        if (m_nListMode != kListVariant) tellLabel();
        break;
      case P::kList: TellList(h); break;
      case P::kTime: tellTime(); break;
      case P::kPanels: tellPanels(); break;
      case P::kPanelsSelection: tellPanelsSelection(); break;
      case P::kRefreshPanels: RefreshPanels(); break;
      case P::kRepaint: Repaint(); break;
      case P::kModeArea: RedrawModeButtonArea(); break;
      case P::kHotSpots: RequestHotSpotRefresh(); break;
      case P::kCaptions: RepaintCaptions(); break;
    }
  };
  if (hintroute::Dispatch(kPanelRoutes, h, 0, step)) return;

  // The hints whose handling reads their values or the panel's state.
  auto ownFlags = [&](int flags) { return (m_dwFlags & static_cast<std::uint32_t>(flags)) == m_dwFlags; };
  switch (h.m_nCode) {
    case HintCode::kUnitState: {
      const PlayState state = h.As<hintdata::UnitState>()->state;
      if (state == PlayState::kTrayOpen) {
        CDiscDeck* deck = GetDevice();
        const int presence = deck != nullptr ? deck->IsDiscPresent(m_nRememberedDisc) : 0;
        if (presence == m_nRememberedPresence && presence != 0) return;
        m_nRememberedPresence = presence;
        tellLabel();
      } else if (state == PlayState::kRecordStandby) {
        tellLabel();
        RedrawModeButtonArea();
      }
      TellList(h);
      tellTime();
      tellPanels();
      return;
    }
    case HintCode::kSourceChanged: {
      // With notice: the label and the list take the new mode, and the
      // views rebuild their keyboard spots for the mode button.
      if (const auto changed = h.As<hintdata::SourceChanged>()) {
        const std::optional<TitleMode> mode = changed->titleColumnMode;
        if (mode == listmode::kTitle) SetTitleColumnMode(1, 0, 0, true);
        else if (mode == listmode::kFileName) SetTitleColumnMode(0, 1, 0, true);
        else if (mode == listmode::kTitleOverFile) SetTitleColumnModeEx(1, 1, 0, true);
      }
      // Then as a change of function: the caption row shows the new source.
      hintroute::Run(*kFunctionChangedRoute, h, 0, step);
      return;
    }
    case HintCode::kStructureChanged:
      if (m_nSourceType == slot::kMd && h.As<hintdata::StructureChanged>()->scope == slot::kMd) m_pTrackList->StopPlayAnimation();
      m_pTrackList->OnListEvent(h, 0, 0);
      m_pGroupList->OnListEvent(h, 0, 0);
      m_pGroupVariant->OnListEvent(h, 0, 0);
      // The file-edit panel first, the shown list redrawn; then as a busy
      // notice: the list and both panels.
      if (m_pFileEditPanel) m_pFileEditPanel->OnUpdate(h);
      if (CSkinListBase* list = GetShownList()) list->Redraw();
      TellList(h);
      tellPanels();
      return;
    case HintCode::kBeginTitleEdit: {
      const auto edit = h.As<hintdata::BeginTitleEdit>();
      if (!ownFlags(edit->flags)) return;
      CSkinListBase* list = GetShownList();
      if (list == nullptr) return;
      list->EndEdit(1, 0);
      const int row = edit->row + (m_nListMode == kListVariant ? 1 : 0);
      list->SelectRows(row, 1);
      list->BeginEdit(row, 0, 2);
      tellPanels();
      return;
    }
    case HintCode::kEraseToList:
      if (!ownFlags(h.As<hintdata::EraseToList>()->flags)) return;
      TellList(h);
      tellPanelsSelection();
      return;
    case HintCode::kSelectAll:
      if (ownFlags(h.As<hintdata::SelectAll>()->flags) && m_nListMode == kListTracks)
        if (CSkinListBase* list = GetShownList())
          for (int row = 1; row <= list->GetRowCount(); ++row) list->SelectRows(row, 1);
      return;
    case HintCode::kActivate:
      if (h.As<hintdata::Activate>()->key == 'L' && HasModeButtonShown()) m_pModeButton->PopupMenu();
      tellTime();
      TellList(h);
      return;
    case HintCode::kSpaceOnRow:
      TellList(h);
      if (m_nListMode != kListVariant) m_pLabel->RedrawNow();
      return;
    case HintCode::kHdMove:
      // MOVE on the hard-disk unit's album list: the album of the list.
      if (m_nListMode == kListGroups && m_pFileEditPanel) m_pFileEditPanel->OpenMoveDialog(m_pGroupList->GetFirstSelectedItem());
      return;
    default: return;
  }
}

void CSourcePanel::Repaint() { Redraw(); }

// The DVD changer's captions (and its upper background) and the hard-disk
// unit's follow the item.
void CSourcePanel::RepaintCaptions() {
  const bool dvd = m_nSourceType == slot::kDvdChanger;
  if (!dvd && m_nSourceType != slot::kHd) return;
  Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  if (dvd && m_nListMode != kListVariant) {
    m_nPaintPhase = kPhaseUpper;
    DrawUpperBackground(*dc, false);
    m_nPaintPhase = kPhaseList;
  }
  DrawDecorations(*dc);
  EndDraw(dc);
}

void CSourcePanel::Paint(Dc& dc) {
  m_nPaintPhase = kPhaseList;
  DrawListBackground(dc);
  m_nPaintPhase = kPhasePanel;
  DrawBackground(dc);
  m_nPaintPhase = kPhaseList;
  if (!IsListedSource(m_nSourceType) && m_nSourceType != slot::kPcLibrary) {
    if (HasStrip()) DrawMediaStrip(dc);
    ForPanels([&](CPaneButtons& p) { p.Paint(dc); });
    return;
  }
  CSkinListBase* list = GetShownList();
  m_nPaintPhase = kPhaseUpper;
  if (m_nListMode != kListVariant) DrawUpperBackground(dc, false);
  DrawListFrame(dc);
  m_nPaintPhase = kPhaseList;
  DrawDecorations(dc);
  if (list != nullptr) list->Paint(dc);
  if (m_pLabel && m_nListMode != kListVariant) m_pLabel->Paint(dc);
  if (m_pTimePart) m_pTimePart->PaintPart(dc);
  ForPanels([&](CPaneButtons& p) { p.Paint(dc); });
  DrawModeButtonArea(dc);
}

// ------------------------------------------------------------- the panel's art

namespace {

constexpr int kCaptionHeight = 12;

}  // namespace

// The captions on the glyph atlas (drawn by the skin generator at these
// places), each copied once to its place.
const SkinPart CSourcePanel::kCaptionTable[kCaptionParts] = {
    {408, 0, 0, CSkinPartPainter::kCopy, 3660, 0, 40, 12},   // 0 DISC
    {408, 0, 0, CSkinPartPainter::kCopy, 3702, 0, 40, 12},   // 1 TITLE
    {408, 0, 0, CSkinPartPainter::kCopy, 3744, 0, 52, 12},   // 2 DISPLAY (beside the mode area)
    {408, 0, 0, CSkinPartPainter::kCopy, 3798, 0, 36, 12},   // 3 No.
    {408, 0, 0, CSkinPartPainter::kCopy, 3836, 0, 56, 12},   // 4 TITLE (the list's column)
    {408, 0, 0, CSkinPartPainter::kCopy, 3894, 0, 40, 12},   // 5 TIME
    {408, 0, 0, CSkinPartPainter::kCopy, 3936, 0, 40, 12},   // 6 FILES (PC music files)
    {408, 0, 0, CSkinPartPainter::kCopy, 3660, 14, 40, 12},  // 7 ALBUM
    {408, 0, 0, CSkinPartPainter::kCopy, 3702, 14, 40, 12},  // 8 DVD (a title of a video disc)
    {408, 0, 0, CSkinPartPainter::kCopy, 3744, 14, 40, 12},  // 9 TITLE
    {408, 0, 0, CSkinPartPainter::kCopy, 3786, 14, 36, 12},  // 10 No.
    {408, 0, 0, CSkinPartPainter::kCopy, 3824, 14, 60, 12},  // 11 CHAPTER
    {408, 0, 0, CSkinPartPainter::kCopy, 3886, 14, 40, 12},  // 12 HDD
    {408, 0, 0, CSkinPartPainter::kCopy, 3928, 14, 40, 12},  // 13 ALBUM
    {408, 0, 0, CSkinPartPainter::kCopy, 3660, 28, 36, 12},  // 14 No.
};

void CSourcePanel::InitSkins() {
  m_atlas = LoadBitmap(CSkinButton::kAtlasId);
  InitListBackground();
  m_panelFrameShort.Init(this, kPanelFrameShortParts, static_cast<int>(std::size(kPanelFrameShortParts)), &m_atlas,
                         nullptr);
  m_panelFrame.Init(this, kPanelFrameParts, static_cast<int>(std::size(kPanelFrameParts)), &m_atlas, nullptr);
  InitUpperBackground();
  m_listFrame.Init(this, kListFrameParts, static_cast<int>(std::size(kListFrameParts)), &m_atlas, nullptr);
  m_caption.Init(this, kCaptionTable, kCaptionParts, &m_atlas, nullptr);
}

void CSourcePanel::BindCaptionParts(int parts) {
  if (m_atlas.IsNull()) m_atlas = LoadBitmap(CSkinButton::kAtlasId);
  m_caption.Init(this, kCaptionTable, std::min(parts, kCaptionParts), &m_atlas, nullptr);
}

void CSourcePanel::InitListBackground() {
  m_listBack.Init(this, kListBackParts, static_cast<int>(std::size(kListBackParts)), &m_atlas, nullptr);
}

void CSourcePanel::InitUpperBackground() {
  m_upperBack.Init(this, kUpperBackParts, static_cast<int>(std::size(kUpperBackParts)), &m_atlas, nullptr);
}

RECT CSourcePanel::GetPartRect(int place, int width) const {
  const RECT& a1 = m_rcArea[1];
  const RECT& upper = m_rcArea[3];
  // The column captions stand 6 pixels above area 3's bottom.
  const int upperBottom = upper.bottom - 6;
  switch (place) {
    case 0: return RECT{a1.left + 6, a1.top, a1.left + 6 + width, a1.top + kCaptionHeight};
    case 1: return RECT{a1.left + 49, a1.top, a1.left + 49 + width, a1.top + kCaptionHeight};
    case 2: return RECT{m_rcModeArea.left - width, a1.top + kPart2Top, m_rcModeArea.left, a1.top + kPart2Top + kCaptionHeight};
    case 3: return RECT{upper.left + 6, upperBottom - kCaptionHeight, upper.left + 6 + width, upperBottom};
    case 4: return RECT{upper.left + 48, upperBottom - kCaptionHeight, upper.left + 48 + width, upperBottom};
    case 5: {
      const int left = upper.right - kTimeCaptionFromRight;
      return RECT{left, upperBottom - kCaptionHeight, left + width, upperBottom};
    }
    default: return RECT{};
  }
}

void CSourcePanel::FillGap(Dc& dc, int place, int drawnWidth) {
  if (place < 0 || place >= kCaptionPlaces || drawnWidth >= kPlaceWidths[place]) return;
  const RECT whole = GetPartRect(place, kPlaceWidths[place]);
  RECT gap = whole;
  if (place == 2) gap.right -= drawnWidth;  // the place ends at the mode area
  else gap.left += drawnWidth;
  dc.FillSolidRect(gap, kPaneColour);
}

void CSourcePanel::DrawCaptionPart(Dc& dc, int part, int place) {
  const int width = m_caption.GetPartSize(part, 2);
  if (width <= 0) return;
  m_caption.Draw(dc, GetPartRect(place, width), part, true);
  FillGap(dc, place, width);
}

void CSourcePanel::TileSkinBitmap(Dc& dc, const Bitmap& bitmap, const RECT& src, int y, int x, int mode) {
  if (bitmap.IsNull()) return;
  RECT bound{};
  switch (m_nPaintPhase) {
    case kPhaseList: bound = m_rcArea[1]; break;
    case kPhasePanel: bound = m_rcArea[2]; break;
    case kPhaseUpper:
      bound = m_nFrameArea == 0 ? m_rcArea[3] : m_nFrameArea == 2 ? m_rcArea[4] : m_nFrameArea == 3 ? m_rcArea[5]
                                                                                                 : RECT{};
      break;
    default: break;
  }
  Dc mem = Dc::CreateCompatible(&dc);
  mem.SelectBitmap(bitmap);
  RECT piece = src;
  OffsetRect(&piece, x, y);
  const int w = src.right - src.left, h = src.bottom - src.top;
  if (w <= 0 || h <= 0) return;
  if (mode == 3) {
    dc.BitBlt(piece.left, piece.top, w, h, &mem, src.left, src.top, SRCCOPY);
    return;
  }
  if (bound.right <= bound.left || bound.bottom <= bound.top) return;
  if (mode == 1)
    for (; piece.bottom <= bound.bottom; OffsetRect(&piece, 0, h)) dc.BitBlt(piece.left, piece.top, w, h, &mem, src.left, src.top, SRCCOPY);
  else if (mode == 2)
    for (; piece.right <= bound.right; OffsetRect(&piece, w, 0)) dc.BitBlt(piece.left, piece.top, w, h, &mem, src.left, src.top, SRCCOPY);
}

void CSourcePanel::DrawListBackground(Dc& dc) {
  const RECT& r = m_rcArea[1];
  dc.FillSolidRect(r, kPaneColour);
  if (r.right - r.left >= 2 && r.bottom - r.top >= 2) m_listBack.Draw(dc, r, -1, false);
}

void CSourcePanel::DrawBackground(Dc& dc) {
  if (m_rcArea[2].right - m_rcArea[2].left < 2) return;
  const bool shortForm = (m_dwFlags & dispflag::kSourceWindow) != 0 ||
                         m_dwFlags == (dispflag::kDubbingWindow | dispflag::kDubbingTarget);
  (shortForm ? m_panelFrameShort : m_panelFrame).Draw(dc, m_rcArea[2], -1, false);
}

void CSourcePanel::DrawUpperBackground(Dc& dc, bool keep) {
  const RECT& r = m_rcArea[3];
  if (r.right - r.left < 2) {
    if (!keep) dc.FillSolidRect(m_rcLabel, kPaneColour);
    return;
  }
  if (!keep) dc.FillSolidRect(r, kUpperColour);
  m_nFrameArea = 0;
  m_upperBack.Draw(dc, r, -1, false);
}

// The frame above and beside the list; the hard-disk unit's list has none.
void CSourcePanel::DrawListFrame(Dc& dc) {
  CSkinListBase* list = GetShownList();
  const RECT r = list != nullptr ? list->GetListRect() : m_rcList;
  if (m_nSourceType == slot::kHd || r.right <= r.left) return;
  m_listFrame.Draw(dc, RECT{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}, -1, false);
}

void CSourcePanel::DrawDecorations(Dc& dc) {
  if (!IsDiscSource(m_nSourceType) || m_rcArea[1].bottom <= m_rcArea[1].top) return;
  // The caption row: the source's two captions.
  int first = 0, second = 1;
  bool drawn = true;
  const SourceRow* row = SourceRowOfSlot(m_nSourceType);
  const pane::Captions captions = row != nullptr ? row->panes.captions : pane::Captions::kDisc;
  switch (captions) {
    case pane::Captions::kFiles: first = 6; second = 7; break;
    case pane::Captions::kDvdDiscOrTitle:
      if (m_nCurrentItem > 999) first = 8, second = 9;
      break;
    case pane::Captions::kHdTracks:
      if (m_nListMode == kListTracks) first = 12, second = 13;
      else drawn = false;
      break;
    case pane::Captions::kNone: first = second = -1; break;
    case pane::Captions::kDisc: break;
  }
  if (!drawn) {
    FillGap(dc, 0, 0);
    FillGap(dc, 1, 0);
  } else if (first >= 0) {
    DrawCaptionPart(dc, first, 0);
    DrawCaptionPart(dc, second, 1);
  }
  if (row != nullptr && row->editsTracks) DrawCaptionPart(dc, 2, 2);
  else FillGap(dc, 2, 0);
  // The list's column captions.
  if (m_nListMode == kListVariant || m_rcArea[3].right <= m_rcArea[3].left) return;
  if (captions == pane::Captions::kDvdDiscOrTitle && m_nCurrentItem > 999) {
    DrawCaptionPart(dc, 10, 3);
    DrawCaptionPart(dc, 11, 4);
  } else if (captions == pane::Captions::kHdTracks && m_nListMode == kListGroups) {
    DrawCaptionPart(dc, 14, 3);
    DrawCaptionPart(dc, 13, 4);
  } else {
    DrawCaptionPart(dc, 3, 3);
    DrawCaptionPart(dc, 4, 4);
    if (m_nListMode == kListTracks) DrawCaptionPart(dc, 5, 5);
  }
}

// The caption of the PC music files: what the track list names, in the mode
// area; the button beside it in its neutral look.
void CSourcePanel::DrawCaption(Dc& dc) {
  if (m_nSourceType != slot::kAudioFile || m_nListMode != kListTracks || !m_pTrackList) return;
  const char* text = nullptr;
  switch (m_pTrackList->GetModeWord()) {
    case listmode::kTitle: text = "TitleName"; break;
    case listmode::kFileName: text = "FileName"; break;
    case listmode::kTitleOverFile: text = "TitleName/FileName"; break;
    default: break;
  }
  if (text != nullptr) {
    const Font font = Font::Create(12, FW_NORMAL, "Arial");
    const Font old = dc.SelectFont(font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0xFF, 0xFF, 0xFF));
    RECT r{m_rcModeArea.left - 12, m_rcModeArea.top, m_rcModeArea.right, m_rcModeArea.bottom};
    dc.DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectFont(old);
  }
  if (m_pModeButton) m_pModeButton->DrawFace(dc);
}

void CSourcePanel::DrawModeButtonArea(Dc& dc) {
  if (!m_pModeButton) return;
  dc.FillSolidRect(RECT{m_rcModeArea.left - 3, m_rcModeArea.top - 1, m_rcModeArea.right + 16, m_rcModeArea.bottom + 1},
                   kPaneColour);
  if (m_nSourceType == slot::kAudioFile) {
    DrawCaption(dc);
    return;
  }
  if (HasModeButtonShown()) m_pModeButton->Draw(dc, GetTitleModePosition() & 7);
}

void CSourcePanel::DrawMediaStrip(Dc& dc) {
  if (GetDisplayMode() == dispmode::kInfo || m_nSourceType <= slot::kTuner) return;
  Font old = dc.SelectFont(m_font);
  dc.SetBkMode(TRANSPARENT);
  int row = 0;
  for (const MediaRowEntry& e : m_rows) {
    if (e.item != 0) continue;
    RECT icon = GetStripRowRect(row++);
    const bool own = e.sourceType == m_nSourceType;
    dc.FillSolidRect(icon, own ? RGB(0x45, 0x56, 0xA9) : RGB(0x64, 0x5C, 0x7B));
    dc.SetTextColor(RGB(0xFF, 0xFF, 0xFF));
    const int index = StripIconOf(e.sourceType);
    RECT text = icon;
    dc.DrawText(index >= 0 ? kIconNames[index] : "", &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const COLORREF frame = own ? kOwnRowFrame : kRowFrame;
    for (int ring = 1; ring <= 2; ++ring) {
      const RECT r{icon.left - ring, icon.top - ring, icon.right + ring, icon.bottom + ring};
      dc.FillSolidRect(RECT{r.left, r.top, r.right, r.top + 1}, frame);
      dc.FillSolidRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, frame);
      dc.FillSolidRect(RECT{r.left, r.top, r.left + 1, r.bottom}, frame);
      dc.FillSolidRect(RECT{r.right - 1, r.top, r.right, r.bottom}, frame);
    }
    // The corner parts at the outer ring's corners.
    const RECT outer{icon.left - 2, icon.top - 2, icon.right + 2, icon.bottom + 2};
    const POINT at[4] = {{outer.left, outer.top}, {outer.right - kCornerSize, outer.top},
                         {outer.left, outer.bottom - kCornerSize}, {outer.right - kCornerSize, outer.bottom - kCornerSize}};
    Dc mem = Dc::CreateCompatible(&dc);
    mem.SelectBitmap(m_atlas);
    for (int corner = 0; corner < 4; ++corner) {
      const RECT& src = kStripCorners[own ? 0 : 1][corner];
      dc.BitBlt(at[corner].x, at[corner].y, kCornerSize, kCornerSize, &mem, src.left, src.top, SRCCOPY);
    }
    // On the dubbing window's source side an arrow leads from the row to
    // the destination.
    const std::uint32_t sourceSide = dispflag::kDubbingWindow | dispflag::kDubbingSource;
    if ((m_dwFlags & sourceSide) == sourceSide) {
      const RECT& arrow = kStripArrows[own ? 0 : 1];
      // From 5 pixels right of the row to 15 left of area 1's right side,
      // its top 2 pixels above the row's middle, as high as the first arrow.
      const int left = icon.right + 5, right = m_rcArea[1].right - 15;
      const int top = (icon.top + icon.bottom) / 2 - 2;
      const int height = kStripArrows[0].Height();
      if (right > left)
        dc.StretchBlt(left, top, right - left, height, &mem, arrow.left, arrow.top, arrow.Width(), arrow.Height(),
                      SRCCOPY);
    }
  }
  dc.SelectFont(old);
}


