/*
 * Runs a source panel that shows one of two lists, the tracks of a disc or the discs, chosen by
 * m_nListMode. Create builds the parts once and Layout places them; after that, mouse, key and
 * paint calls go to whatever GetShownList or the mode selects, with the header and the item taking
 * part mainly while tracks are listed. OnUpdate sends most hints through a table of steps and
 * treats those that choose a list or need an answer in a switch. A change of mode has to be
 * followed by a refresh of m_pShown and of the file edit panel's selection.
 */
#include "panes/header_source_panel.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <tuple>

#include "discdb/disc_database.h"
#include "panes/db_track_lists.h"
#include "panes/hit_rect.h"
#include "panes/pane_header.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "skin/skin_button.h"
#include "skin/mode_button.h"
#include "units/hint_routes.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

// Indexed by the button's look; DrawModeButtonArea clamps m_nLook to 0..2 before it reads here, so
// a fourth look needs both a new entry and a wider clamp.
constexpr int kButtonBitmaps[3] = {2471, 2472, 2473};

// Draws four one-pixel strips inside r. The right and bottom edges are exclusive, so a rectangle
// from 10 to 20 gets its right strip at 19..20.
void FrameRect(Dc& dc, const RECT& r, COLORREF c) {
  dc.FillSolidRect(RECT{r.left, r.top, r.right, r.top + 1}, c);
  dc.FillSolidRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, c);
  dc.FillSolidRect(RECT{r.left, r.top, r.left + 1, r.bottom}, c);
  dc.FillSolidRect(RECT{r.right - 1, r.top, r.right, r.bottom}, c);
}

// The title mode's command in menu 429.
UINT CommandOfMode(TitleMode mode) {
  switch (mode) {
    case listmode::kTitle: return 32774;
    case listmode::kFileName: return 32778;
    case listmode::kTitleOverFile: return 32780;
    // A mode without a menu entry gives 0, which PopupModeMenu takes as "tick nothing".
    default: return 0;
  }
}

}  // namespace

CHeaderSourcePanel::CHeaderSourcePanel(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags, int dbIndex,
                                       Dc* backBuffer)
    : CSourcePanel(host, sourceType, view, flags, backBuffer), CMediaSourceBinding(host, dbIndex) {
  // Node -1 stands until SetMediaSelection stores another; Create hands this triple to the parts
  // it builds.
  m_selection[0] = -1;
  // Its own art (the base binds none in the information pane's mode).
  InitSkins();
}

CHeaderSourcePanel::~CHeaderSourcePanel() {
  // Both pointers only refer to parts owned elsewhere: the item belongs to m_pLabel, the shown
  // list to m_pTracks or m_pDiscs. They are cleared before the members, and then the base, destroy
  // those owners.
  m_pItem = nullptr;
  m_pShown = nullptr;
}

// Each part is built only if it is missing, so a second call keeps the existing parts and changes
// just the stored modes, the layout and the shown list. Within each list the mode word and the
// selection are set before Initialize, which therefore starts with both in place.
void CHeaderSourcePanel::Create(TitleMode titleMode, int listMode) {
  m_nListMode = listMode;
  m_titleMode = titleMode;
  Dc* back = GetBackBuffer();
  const int index = GetIndex();
  const auto [node, kind, position] = std::tuple{m_selection[0], m_selection[1], m_selection[2]};
  if (!m_pTracks) {
    m_pTracks = std::make_unique<CMdTrackListPart>(Host(), Host(), m_nSourceType, m_pView, m_dwFlags, kListBackground, index, back);
    m_pTracks->SetModeWord(titleMode);
    m_pTracks->SetSelection(node, kind, position);
    // The list then takes the mode word of its database.
    m_pTracks->Initialize();
  }
  if (!m_pDiscs) {
    m_pDiscs = std::make_unique<CTrackListPart>(Host(), m_nSourceType, m_pView, m_dwFlags, kListBackground, index, back);
    m_pDiscs->SetModeWord(titleMode);
    m_pDiscs->SetSelection(node, kind, position);
    m_pDiscs->Initialize();
  }
  if (!m_pPaneHeader) {
    m_pPaneHeader = std::make_unique<CPaneHeader>(Host(), Host(), Host(), m_nSourceType, m_pView, m_dwFlags, index, back);
    m_pPaneHeader->SetMediaSelection(node, kind, position);
    m_pPaneHeader->Refresh();
  }
  if (m_pItem == nullptr) {
    auto item = std::make_unique<CPccdPaneItem>(Host(), Host(), m_nSourceType, m_pView, m_dwFlags, index, back);
    item->SetTitleMode(titleMode);
    item->SetFileContext(node, kind, position);
    // The raw pointer is taken before the move, which leaves item empty. m_pLabel owns the object
    // from here on; m_pItem keeps the derived type for calls the label's type may not offer, and
    // must never be deleted.
    m_pItem = item.get();
    m_pLabel = std::move(item);
  }
  if (!m_pFileEditPanel) {
    m_pFileEditPanel = MakePaneButtons(Host(), CPaneButtons::kFileEdit, m_nSourceType, m_pView, m_dwFlags, back);
    // MakePaneButtons can return null, so the uses of this panel elsewhere are guarded as well.
    if (m_pFileEditPanel) {
      m_pFileEditPanel->SetSelection(node, kind, position);
      TellFileEditSelection();
    }
  }
  // Comes after the parts are made, because Layout skips a missing part and would leave a new one
  // without its rectangle.
  Layout(m_record);
  m_pShown = GetShownList();
}

// Any mode other than kListTracks selects the discs. The result is null until Create has built
// that list, so callers test it.
CSkinListBase* CHeaderSourcePanel::GetShownList() {
  return m_nListMode != kListTracks ? static_cast<CSkinListBase*>(m_pDiscs.get()) : m_pTracks.get();
}

void CHeaderSourcePanel::Layout(PanelRecord record) {
  // The rectangles are read back from m_record after this call, not from the argument. Later lines
  // build on earlier ones: area 1 must be set before the disc list and the mode area, and the mode
  // area before the button.
  KeepRecord(record);
  const auto& given = m_record;
  const RECT& panel = given[panelrec::kPanel];
  const RECT& header = given[panelrec::kHeader];
  const RECT& tracks = given[panelrec::kInfoTrackList];
  const RECT& label = given[panelrec::kLabel];
  const RECT& discs = given[panelrec::kGroupVariant];
  m_rcPane = panel;
  m_rcArea2 = panel;
  m_rcArea1 = RECT{panel.left, panel.top, panel.right, panel.bottom - kFrameBottomHeight};
  // Area 3 carries the tracks' column captions between the header and the
  // tracks.
  m_rcArea3 = RECT{tracks.left, header.bottom + 1, tracks.right, tracks.top - 1};
  m_rcArea[1] = m_rcArea1;
  m_rcArea[2] = m_rcArea2;
  m_rcArea[3] = m_rcArea3;
  m_rcList = tracks;
  m_rcLabel = label;
  if (m_pTracks) m_pTracks->SetListRect(tracks.left, tracks.top, tracks.right, tracks.bottom);
  if (m_pItem != nullptr) m_pItem->SetRect(label.left, label.top, label.right, label.bottom);
  // Three sides come from the record, but the bottom follows area 1, so the disc list reaches down
  // to 9 pixels above the bottom frame whatever height the record gives.
  if (m_pDiscs) m_pDiscs->SetListRect(discs.left, discs.top, discs.right, m_rcArea1.bottom - 9);
  if (m_pPaneHeader) m_pPaneHeader->SetRect(header.left, header.top, header.right, header.bottom);
  // Placed from the top right corner of area 1. With right 500 and top 100 the mode area starts at
  // (429, 108); the button then starts 6 pixels to the right of its end, at top 105.
  m_rcModeArea = RECT{m_rcArea1.right - 71, m_rcArea1.top + 8, m_rcArea1.right - 71 + kModeAreaWidth,
                      m_rcArea1.top + 8 + kModeAreaHeight};
  m_rcButton = RECT{m_rcModeArea.right + 6, m_rcModeArea.top - 3, m_rcModeArea.right + 6 + kButtonWidth,
                    m_rcModeArea.top - 3 + kButtonHeight};
  m_rcModeButton = m_rcButton;
  if (m_pModeButton)
    m_pModeButton->Move(RECT{m_rcModeArea.left - 10, m_rcModeArea.top, m_rcModeArea.right, m_rcModeArea.bottom});
}

int CHeaderSourcePanel::HitTest(POINT pt) {
  // Answers -1 until both the item and the track list exist. The label is tested first and so wins
  // where the two rectangles overlap.
  if (m_pItem == nullptr || !m_pTracks) return -1;
  if (InRect(m_pItem->GetRect(), pt.x, pt.y)) return kHitLabelArea;
  if (InRect(m_pTracks->GetListRect(), pt.x, pt.y)) return kHitTrackList;
  return kHitElsewhere;
}

void CHeaderSourcePanel::OnLButtonDown(UINT flags, int x, int y) {
  // The file edit panel gets the first chance at a press, even before the Ready test, and a press
  // it takes goes no further.
  if (m_pFileEditPanel && m_pFileEditPanel->HitTest(POINT{x, y}) != 0) {
    m_pFileEditPanel->OnLButtonDown(flags, POINT{x, y});
    return;
  }
  if (!Ready()) return;
  if (InRect(m_rcButton, x, y)) {
    // TrackPopupMenu returns only when the menu closes, so the pressed look lasts as long as the
    // menu is open. The chosen command is posted, not sent, and is handled after the normal look
    // is back.
    SetButtonLook(kLookPressed);
    PopupModeMenu();
    SetButtonLook(kLookNormal);
    return;
  }
  bool taken = false;
  if (m_nListMode != kListTracks) {
    if (InRect(m_pDiscs->GetListRect(), x, y)) {
      m_pDiscs->OnLButtonDown(flags, x, y);
      taken = true;
    }
  } else if (InRect(m_pTracks->GetListRect(), x, y)) {
    m_pTracks->OnLButtonDown(flags, x, y);
    RedrawModeArea();
    taken = true;
  } else if (InRect(m_pItem->GetRect(), x, y)) {
    m_pItem->OnLButtonDown(flags, x, y);
    taken = true;
    // A press on the title leaves at once, so the file edit panel is not refreshed for it; presses
    // elsewhere on the item go on to the lines below.
    if (InRect(m_pItem->GetTitleRect(), x, y)) return;
  } else if (m_pPaneHeader && InRect(m_pPaneHeader->GetClickRows(), x, y)) {
    m_pPaneHeader->OnClick(x, y);
    taken = true;
  }
  // A press inside the shown list reached it above, once.
  m_pShown = GetShownList();
  if (!taken && m_pShown != nullptr && !InRect(m_pShown->GetListRect(), x, y)) ClickOutside();
  TellFileEditSelection();
}

void CHeaderSourcePanel::OnMouseMove(UINT flags, int x, int y) {
  const int look = InRect(m_rcButton, x, y) ? kLookHover : kLookNormal;
  // Mouse moves arrive in quick succession; comparing the look first limits the redraw to entering
  // and leaving the button.
  if (look != m_nLook) SetButtonLook(look);
  if (CSkinListBase* list = GetShownList()) list->OnMouseMove(flags, x, y);
}

void CHeaderSourcePanel::OnLButtonUp(UINT flags, int x, int y) {
  if (CSkinListBase* list = GetShownList()) list->OnLButtonUp(flags, x, y);
  // Runs after the list has handled the release, because the number of selected discs it passes on
  // is read from the list.
  TellFileEditSelection();
}

void CHeaderSourcePanel::OnLButtonDblClk(UINT flags, int x, int y) {
  if (m_nListMode != kListTracks && m_pDiscs) m_pDiscs->OnLButtonDblClk(flags, x, y);
  else if (m_pTracks) m_pTracks->OnLButtonDblClk(flags, x, y);
  if (m_pFileEditPanel) m_pFileEditPanel->Refresh();
}

void CHeaderSourcePanel::SetListMode(int mode) {
  // Choosing the current mode again leaves a running edit alone. A real change ends the edits in
  // both lists and in the item, shown or not, so none stays open in a part that is no longer
  // painted. The method calls no Repaint itself.
  if (mode == m_nListMode) return;
  m_nListMode = mode;
  m_pShown = GetShownList();
  if (m_pDiscs) m_pDiscs->EndEdit(1, 0);
  if (m_pTracks) m_pTracks->EndEdit(1, 0);
  if (m_pItem != nullptr) m_pItem->EndTitleEdit(true, false);
  TellFileEditSelection();
}

void CHeaderSourcePanel::SetMediaSelection(int node, int kind, int position) {
  // The triple is stored even when no part exists yet, since Create reads it later. Existing parts
  // are told at once; the track list takes only the node, as its disc.
  m_selection[0] = node;
  m_selection[1] = kind;
  m_selection[2] = position;
  if (m_pTracks) m_pTracks->SetDisc(node, false);
  if (m_pDiscs) {
    m_pDiscs->SetSelection(node, kind, position);
    m_pDiscs->Reload(false);
  }
  if (m_pPaneHeader) m_pPaneHeader->SetMediaSelection(node, kind, position);
  if (m_pItem != nullptr) m_pItem->SetFileContext(node, kind, position);
}

void CHeaderSourcePanel::SetDatabaseIndex(int index) {
  SetIndex(index);
  if (m_pTracks) m_pTracks->SetIndex(index);
  if (m_pDiscs) m_pDiscs->SetIndex(index);
  if (m_pItem != nullptr) m_pItem->SetIndex(index);
  if (m_pPaneHeader) m_pPaneHeader->SetIndex(index);
}

void CHeaderSourcePanel::TellShownList(const CUpdateHint& hint) {
  if (CSkinListBase* list = GetShownList()) list->OnListEvent(hint, 0, 0);
}

namespace {

// What a panel with a header does for a hint, step by step in the order given.
enum class HeaderPanelStep : std::uint8_t {
  kNone,
  kItem,             // hand the hint to the item
  kList,             // hand it to the shown list
  kListIfCurrent,    // the same, while an item is current
  kHeader,           // hand it to the header
  kHeaderIfTracks,   // the same, while the tracks are listed
  kModeArea,         // redraw the mode area
  kRepaint,          // repaint the panel
  kTracksAndDiscs,   // hand it to the track list, then to the disc list
  kFileEditRefresh,  // the file edit panel takes the selection and refreshes
};

using HeaderPanelRoute = hintroute::Route<HeaderPanelStep, 4>;

using H = HeaderPanelStep;
// Steps run from left to right, and places left out stay kNone, which the callback in OnUpdate
// ignores. The order matters for kSpaceOnRow: the list handles the key first, so that the file
// edit panel then reads the new selected count.
constexpr HeaderPanelRoute kHeaderPanelRoutes[] = {
    {HintCode::kTextsChanged, 0, {H::kItem, H::kListIfCurrent, H::kHeaderIfTracks, H::kModeArea}},
    {HintCode::kTitleColumnMode, 0, {H::kItem, H::kList, H::kHeaderIfTracks, H::kModeArea}},
    {HintCode::kRowDoubleClick, 0, {H::kRepaint}},
    {HintCode::kBusy, 0, {H::kTracksAndDiscs}},
    {HintCode::kRecordChanged, 0, {H::kHeader}},
    {HintCode::kRecordsDeleted, 0, {H::kList}},
    {HintCode::kFocusLeavesBack, 0, {H::kList}},
    {HintCode::kFocusLeavesForward, 0, {H::kList}},
    {HintCode::kFocusEnters, 0, {H::kList}},
    {HintCode::kKeyNext, 0, {H::kList}},
    {HintCode::kKeyPrevious, 0, {H::kList}},
    {HintCode::kPagePressed, 0, {H::kList}},
    {HintCode::kPageReleased, 0, {H::kList}},
    {HintCode::kSpaceOnRow, 0, {H::kList, H::kFileEditRefresh}},
};

static_assert(hint::OneRouteEach(kHeaderPanelRoutes), "a hint has one route");

}  // namespace

void CHeaderSourcePanel::OnUpdate(void* sender, int kind, const CUpdateHint& h) {
  // m_pItem, m_pTracks and m_pDiscs are used below without null tests of their own and rely on
  // this return; only the header is tested again.
  if (!Ready()) return;
  auto tellHeader = [&] {
    if (m_pPaneHeader) m_pPaneHeader->OnUpdate(sender, kind, h);
  };
  // When Dispatch returns true the switch below is skipped, so a code handled there must not also
  // get a row in the table.
  if (hintroute::Dispatch(kHeaderPanelRoutes, h, 0, [&](HeaderPanelStep step) {
        switch (step) {
          case H::kNone: break;
          case H::kItem: m_pItem->OnUpdate(h); break;
          case H::kList: TellShownList(h); break;
          case H::kListIfCurrent:
            if (m_nCurrentItem >= 0) TellShownList(h);
            break;
          case H::kHeader: tellHeader(); break;
          case H::kHeaderIfTracks:
            if (m_nListMode == kListTracks) tellHeader();
            break;
          case H::kModeArea: RedrawModeArea(); break;
          case H::kRepaint: Repaint(); break;
          case H::kTracksAndDiscs:
            m_pTracks->OnListEvent(h, 0, 0);
            m_pDiscs->OnListEvent(h, 0, 0);
            break;
          case H::kFileEditRefresh: TellFileEditSelection(); break;
        }
      }))
    return;

  // The hints that choose a database or list, or answer through the hint.
  switch (h.m_nCode) {
    case HintCode::kInfoRecordChosen: {
      // Every part follows the new database, shown or not, so that a later
      // switch of the list mode shows no part of the old one.
      const auto chosen = h.As<hintdata::InfoRecordChosen>();
      SetDatabaseIndex(chosen->database);
      // Record -1 means a database without a chosen disc and brings up the disc list; record 5,
      // say, brings up the tracks. The mode is set before TellShownList, which uses it to pick the
      // list that receives the hint.
      m_nListMode = chosen->record == -1 ? kListVariant : kListTracks;
      m_pShown = GetShownList();
      TellShownList(h);
      tellHeader();
      if (m_nListMode == kListTracks) m_pItem->OnUpdate(h);
      TellFileEditSelection();
      Repaint();
      return;
    }
    case HintCode::kRecordDoubleClick: {
      const int record = h.As<hintdata::RecordDoubleClick>()->record;
      // The test for -1 comes first, so IsFolderRecord is never asked about it. A folder opens in
      // the disc list, another record in the track list.
      m_nListMode = record == -1 || IsFolderRecord(GetDatabase(), record) ? kListVariant : kListTracks;
      m_pShown = GetShownList();
      TellShownList(h);
      if (m_nListMode == kListTracks) {
        m_pItem->OnUpdate(h);
        tellHeader();
      }
      TellFileEditSelection();
      Repaint();
      return;
    }
    // The sender learns showsDiscs by reading its own hint after the call, so it has to pass an
    // object that may be modified. The record is copied from the old payload into the new hint
    // before the assignment replaces it.
    case HintCode::kDatabaseChanged: {
      m_pShown = GetShownList();
      // The query is answered through the hint itself.
      const_cast<CUpdateHint&>(h) = CUpdateHint(
          h.m_nCategory, hintdata::DatabaseChanged{.record = h.As<hintdata::DatabaseChanged>()->record,
                                                   .showsDiscs = m_nListMode != kListTracks});
      m_pDiscs->OnListEvent(h, 0, 0);
      return;
    }
    case HintCode::kEraseToList:
      if (m_nListMode == kListVariant || m_nListMode == kListGroups) m_pDiscs->DeleteSelectedItems();
      if (m_pFileEditPanel) {
        // The count is taken after the deletion, so the panel receives the hint with the selection
        // that is left, not with the deleted discs.
        m_pFileEditPanel->SetSelectionFlag(SelectedDiscs());
        m_pFileEditPanel->OnUpdate(h);
      }
      return;
    default: return;
  }
}

void CHeaderSourcePanel::TellFileEditSelection() {
  if (!m_pFileEditPanel) return;
  m_pFileEditPanel->SetSelectionKind(m_nListMode);
  m_pFileEditPanel->SetSelectionFlag(SelectedDiscs());
  m_pFileEditPanel->Refresh();
}

// The file edit panel counts discs only: with tracks listed the answer is 0 whatever is selected,
// and a negative count from the list also becomes 0.
int CHeaderSourcePanel::SelectedDiscs() const {
  return m_nListMode != kListTracks && m_pDiscs ? std::max(0, m_pDiscs->GetSelectedCount()) : 0;
}

void CHeaderSourcePanel::CopyTitles() {
  CDiscDatabase* db = GetDatabase();
  const int field = TitleCopyField(GetIndex());
  // All conditions are checked before anything is stored, so a refused copy leaves the earlier one
  // in place. A negative field means this database index has no title to copy.
  if (db == nullptr || field < 0 || !m_pTracks || m_nListMode != kListTracks) return;
  StoreTitleCopy(ComposeTitleCopy(*db, m_pTracks->GetDiscRecord(), field, HasTrackArtists(Host())));
}

// --------------------------------------------------------------- keyboard

int CHeaderSourcePanel::AddKeyHotSpots(KeyHotSpot* table, int index, bool /*reset*/) {
  // Writes at most two entries from index on and returns the next free place. The caller's table
  // needs room for them; a missing part adds nothing.
  if (m_pModeButton) {
    const RECT r = m_rcModeArea;
    SetKeyHotSpot(table, index++, -4, r.left, r.top, r.right, r.bottom, 1, kListBackground, 0, 76);
  }
  if (m_nListMode == kListVariant && m_pDiscs) {
    const RECT r = m_pDiscs->GetRowArea();
    SetKeyHotSpot(table, index++, kFocusIdListRow, r.left, r.top, r.right, r.bottom, 1, kRowAreaColour, 1, 0);
  }
  return index;
}

int CHeaderSourcePanel::AddFileEditHotSpots(KeyHotSpot* table, int index) {
  return m_pFileEditPanel ? m_pFileEditPanel->AddHotSpots(table, index, -2) : index;
}

int CHeaderSourcePanel::AddPartHotSpot(KeyHotSpot* table, int index, int kind, bool /*reset*/) {
  switch (kind) {
    case 9:
      // The same entry that AddKeyHotSpots writes for the rows, so a change to one belongs in the
      // other too.
      if (m_nListMode == kListVariant && m_pDiscs) {
        const RECT r = m_pDiscs->GetRowArea();
        SetKeyHotSpot(table, index++, kFocusIdListRow, r.left, r.top, r.right, r.bottom, 1, kRowAreaColour, 1, 0);
      }
      return index;
    case 12: return AddFileEditHotSpots(table, index);
    case 13: return m_pMdEditPanel ? m_pMdEditPanel->AddHotSpots(table, index, -1) : index;
    default: return index;
  }
}

// ------------------------------------------------------------- mode menu

int CHeaderSourcePanel::PopupModeMenu() {
  // In Win32 a submenu belongs to its parent, so menu has to stay alive until TrackPopupMenu has
  // returned.
  const Menu menu = LoadMenu(kModeMenu);
  Menu popup = menu.GetSubMenu(kModeMenuPopup);
  if (popup.IsNull() || m_pView == nullptr) return 0;
  // The tick follows the track list's own mode word, not m_titleMode, because the list may have
  // taken another mode from its database.
  if (const UINT command = m_pTracks ? CommandOfMode(m_pTracks->GetModeWord()) : 0; command != 0)
    popup.CheckMenuItem(command, MF_BYCOMMAND | MF_CHECKED);
  // TPM_RIGHTALIGN makes this the menu's right edge: a button with right 500 and bottom 125 gives
  // client point (500, 128), and the menu opens to the left. TrackPopupMenu expects screen
  // coordinates, hence the conversion.
  POINT pt{m_rcButton.right, m_rcButton.bottom + 3};
  ClientToScreen(m_pView->GetSafeHwnd(), &pt);
  const auto chosen = static_cast<int>(
      popup.TrackPopupMenu(TPM_RIGHTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD, pt.x, pt.y, m_pView->GetSafeHwnd()));
  // TPM_RETURNCMD makes the call return the command instead of sending it, so it is posted here; 0
  // means the menu was dismissed.
  if (chosen != 0) PostMessage(m_pView->GetSafeHwnd(), WM_COMMAND, static_cast<WPARAM>(chosen), 0);
  return chosen;
}

void CHeaderSourcePanel::SetButtonLook(int look) {
  m_nLook = look;
  RedrawModeArea();
}

void CHeaderSourcePanel::RedrawModeArea() {
  Dc* dc = GetDrawDC();
  // Without a device context nothing is drawn now, but m_nLook is already stored and the next
  // Paint uses it.
  if (dc == nullptr) return;
  DrawModeButtonArea(*dc);
  // Starts at the left edge of the background fill and one line above the button face, which
  // itself begins 3 lines above the mode area. Keep it in step with DrawModeButtonArea.
  const RECT r{m_rcModeArea.left - 12, m_rcModeArea.top - 4, m_rcButton.right + 16, m_rcButton.bottom + 1};
  EndDrawRect(dc, r);
}

// ---------------------------------------------------------------- drawing

namespace {

// A table of 8 frame parts cut at another place of the atlas.
std::array<SkinPart, 8> MovedParts(const SkinPart (&parts)[8], int fromX, int toX) {
  std::array<SkinPart, 8> moved{};
  for (std::size_t i = 0; i < moved.size(); ++i) {
    moved[i] = parts[i];
    // Only x moves, by the distance between the two places: from 3660 to 3700, a part at 3665
    // would land at 3705. The parameter's array bound rejects tables that do not have 8 parts.
    moved[i].x += toX - fromX;
  }
  return moved;
}

// These must match the x at which the base class's tables start in the atlas; otherwise every
// moved part is cut off its place by the difference.
constexpr int kBaseListBackX = 3660;
constexpr int kBaseUpperBackX = 3672;
// Both tables live as long as the program, so the pointers handed to the painters stay valid for
// every panel.
const std::array<SkinPart, 8> kListBackTable =
    MovedParts(CSourcePanel::kListBackParts, kBaseListBackX, CHeaderSourcePanel::kInfoListBackX);
const std::array<SkinPart, 8> kUpperBackTable =
    MovedParts(CSourcePanel::kUpperBackParts, kBaseUpperBackX, CHeaderSourcePanel::kInfoUpperBackX);

}  // namespace

void CHeaderSourcePanel::InitListBackground() {
  m_listBack.Init(this, kListBackTable.data(), static_cast<int>(kListBackTable.size()), &m_atlas, nullptr);
}

void CHeaderSourcePanel::InitUpperBackground() {
  m_upperBack.Init(this, kUpperBackTable.data(), static_cast<int>(kUpperBackTable.size()), &m_atlas, nullptr);
}

void CHeaderSourcePanel::InitSkins() {
  // A loaded atlas is kept, so a repeated call binds the parts again without loading the bitmap
  // twice. The painters are given the address of m_atlas, not a bitmap of their own.
  if (m_atlas.IsNull()) m_atlas = LoadBitmap(CSkinButton::kAtlasId);
  InitListBackground();
  InitUpperBackground();
  m_panelFrameShort.Init(this, kPanelFrameShortParts, static_cast<int>(std::size(kPanelFrameShortParts)), &m_atlas,
                         nullptr);
  m_panelFrame.Init(this, kPanelFrameParts, static_cast<int>(std::size(kPanelFrameParts)), &m_atlas, nullptr);
  BindCaptionParts(kInfoCaptionParts);
}

void CHeaderSourcePanel::DrawListBackground(Dc& dc) {
  dc.FillSolidRect(m_rcArea1, kListBackground);
  if (m_rcArea1.right - m_rcArea1.left >= 2 && m_rcArea1.bottom - m_rcArea1.top >= 2)
    m_listBack.Draw(dc, m_rcArea1, -1, false);
}

void CHeaderSourcePanel::DrawUpperBackground(Dc& dc, bool keep) {
  // With keep set, what is already in area 3 stays and only the frame parts are drawn over it.
  if (!keep) dc.FillSolidRect(m_rcArea3, kUpperBackground);
  if (m_rcArea3.right - m_rcArea3.left >= 2 && m_rcArea3.bottom - m_rcArea3.top >= 2)
    m_upperBack.Draw(dc, m_rcArea3, -1, false);
}

void CHeaderSourcePanel::DrawListFrame(Dc& dc) {
  if (!m_pTracks) return;
  const RECT r = m_pTracks->GetListRect();
  if (r.right <= r.left) return;
  // The frame lies one pixel outside the list: for columns 10 to 100 it draws at 9 and at 100, the
  // first column past the exclusive right edge, so rows painted inside the list do not cover it.
  FrameRect(dc, RECT{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}, kListFrame);
}

// Caption part 1 in the top row; in list mode 0 the tracks' column
// captions (parts 3, 4 and 5) above them.
void CHeaderSourcePanel::DrawDecorations(Dc& dc) {
  DrawCaptionPart(dc, 1, 1);
  if (m_nListMode == kListVariant) return;
  for (int place = 3; place <= 5; ++place) DrawCaptionPart(dc, place, place);
}

void CHeaderSourcePanel::DrawModeButtonArea(Dc& dc) {
  const RECT wide{m_rcModeArea.left - 12, m_rcModeArea.top - 1, m_rcModeArea.right + 16, m_rcModeArea.bottom - 1};
  dc.FillSolidRect(wide, kListBackground);
  const Bitmap face = LoadBitmap(kButtonBitmaps[std::clamp(m_nLook, 0, 2)]);
  if (face.IsNull()) return;
  // Declared after face and therefore destroyed before it; GDI does not delete a bitmap while it
  // is still selected into a device context.
  Dc mem = Dc::CreateCompatible();
  mem.SelectBitmap(face);
  dc.BitBlt(m_rcButton.left, m_rcButton.top, kButtonWidth, kButtonHeight, &mem, 0, 0, SRCCOPY);
}

// Paints from back to front. The background fill covers all of area 1 and has to come first; the
// mode button's own fill comes after the list, and the file edit panel last. The upper background,
// list frame, header and item belong to the track list and are left out while discs are shown.
void CHeaderSourcePanel::Paint(Dc& dc) {
  DrawListBackground(dc);
  DrawBackground(dc);
  if (m_nListMode == kListTracks) {
    DrawUpperBackground(dc, false);
    DrawListFrame(dc);
  }
  DrawDecorations(dc);
  if (CSkinListBase* list = GetShownList()) list->Paint(dc);
  DrawModeButtonArea(dc);
  if (m_nListMode == kListTracks) {
    if (m_pPaneHeader) m_pPaneHeader->Paint(dc);
    if (m_pItem != nullptr) m_pItem->Paint(dc);
  }
  if (m_pFileEditPanel) m_pFileEditPanel->Paint(dc);
}
