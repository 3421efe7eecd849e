/*
 * Implements the shared behaviour of the skinned button panels. A constant row table gives each
 * button its place, faces, tip and key, and the virtual IsButtonShown and IsButtonEnabled plus a
 * state code decide how it looks. Create places the buttons and settles the tool-id base before
 * tools are registered. Afterwards hints from the document change the current item or display mode
 * and call UpdateButtons, while a press runs through PressAndHold, which pumps messages until the
 * release. Sending hints and pumping can both end in the panel's deletion, so code that continues
 * after them first tests the shared life flag.
 */
#include "sourcewin/func_panel.h"

#include "app/api/md_edit.h"
#include "app/part_registry.h"
#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "platform/ui/app.h"
#include "platform/ui/resources.h"
#include "units/disc_deck.h"
#include "units/md_deck.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

// Tool ids of the target side of the dubbing window lie this far above the
// source side's, so the two sides never share one.
constexpr int kTargetSideIdOffset = 200;

// Right and bottom edges lie outside: a button at x 10 with width 20 holds 10 to 29, and a
// neighbour starting at 30 takes 30. Touching buttons therefore cannot both claim a point.
bool Holds(const RECT& rc, POINT pt) { return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom; }

}  // namespace

// The display mode is tested before the source is looked up, so the information mode gives 20 even
// for a slot that has no source row.
int EditFunctionCode(CAppObjects* host, DisplayMode displayMode, FunctionSlot sourceType) {
  if (displayMode == dispmode::kInfo) return 20;
  // The function code of a source whose tracks are edited is its hint
  // category (3 MD-A, 11 audio files, 13 hard-disk unit, 16 music library).
  const SourceRow* row = SourceRowOfSlot(host, sourceType);
  return row != nullptr && row->editsTracks ? row->hintCategory : 0;
}

bool IsOneOf(std::span<const FunctionSlot> types, FunctionSlot sourceType) {
  for (FunctionSlot x : types)
    if (x == sourceType) return true;
  return false;
}

// Picks one cell by button and by either play class or recording state. For example, with recState
// 3 a source in recTypes reads recording[button][3], unless it is the pause button in kPause,
// which reads pauseRow by play class. The button must be a valid row of the tables, as nothing
// here checks it.
int StateTableCode(const FuncStateTables& t, FunctionSlot sourceType, int button, int recState, PlayState playState) {
  const std::size_t n = static_cast<std::size_t>(button);
  const std::size_t cls = static_cast<std::size_t>(ClassOf(playState));
  auto in = [sourceType](std::span<const FunctionSlot> types) { return IsOneOf(types, sourceType); };
  // This test also keeps the column in range: a row has six cells, and only 1 to 5 go on to index
  // the recording tables.
  if (recState < 1 || recState > 5) return t.idle[n][cls];
  const std::size_t rec = static_cast<std::size_t>(recState);
  if (in(t.recTypes)) {
    // kPlayStateOtherDisc is the same value as kStop, so in state 1 both a stopped deck and an
    // item that is not the current disc stay with the recording table. Other play states fall back
    // to the idle one.
    if (recState == 1 && playState != kPlayStateOtherDisc) return t.idle[n][cls];
    if (playState == PlayState::kPause && button == t.pauseButton) return t.pauseRow[cls];
    return t.recording[n][rec];
  }
  // Reached only when recTypes does not hold the source, so a source listed in both takes the
  // plain form. Here the pause row answers to kRecordStandby instead of kPause, and only from
  // state 2 on.
  if (in(t.mdTypes)) {
    if (recState >= 2 && playState == PlayState::kRecordStandby && button == t.pauseButton) return t.pauseRow[cls];
    return t.recordingMd[n][rec];
  }
  // No table names this source: the idle table.
  return t.idle[n][cls];
}

bool FuncPanelPumpTurn(CAppHost* host) {
  return host != nullptr ? host->PumpOneMessage() : plat::PumpOneMessage();
}

// The row table is kept as a span and not copied, so it must outlive the panel. One button is
// allocated per row, which lets a single index serve both.
CFuncPanel::CFuncPanel(CAppHost* host, FunctionSlot sourceType, Window* view, std::uint32_t flags, Dc* backBuffer,
                       std::span<const FuncButtonRow> rows, int toolIdBase)
    : CSourcePart(host, host, sourceType, view, flags),
      CDrawElement(view, backBuffer),
      m_buttons(std::make_unique<CSkinButton[]>(rows.size())),
      m_rows(rows),
      m_nCreateIdBase(toolIdBase),
      m_pHost(host) {}

// Handlers further up the stack hold their own reference to this flag, so it can still be read
// after the panel's memory is gone. It tells them to return without touching a member.
CFuncPanel::~CFuncPanel() {
  *m_life = false;
  m_toolTip.DestroyWindow();
}

void CFuncPanel::Create() {
  for (int i = 0; i < ButtonCount(); ++i) {
    const FuncButtonRow& r = Row(i);
    Button(i).Place(RECT{r.x, r.y, r.x + r.width, r.y + r.height}, RECT{r.atlasX, 0, r.atlasX + r.width, r.height},
                    CSkinButton::kSharedAtlas, CSkinButton::kNoMask);
  }
  LoadBackgrounds();
  // Without an owner window no tip control is made here; CreateToolTips tries again later.
  if (!m_toolTip.IsWindow() && OwnerHwnd() != nullptr) m_toolTip.Create(OwnerHwnd(), TTS_ALWAYSTIP);
  // With kFixedToolIds the base stays 0. The base has to be set before tools are added, because
  // AddTool and RemoveTool compute ids from its current value and would miss tools registered
  // under an older one.
  if (m_nCreateIdBase != kFixedToolIds) SetIdBase(m_nCreateIdBase);
}

// Frees each old background before setting the new one, so it can be called again to reload them.
// As elsewhere in the panel, a drawing context that was obtained is given back through
// EndDrawRect.
void CFuncPanel::LoadBackgrounds() {
  Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  for (int i = 0; i < ButtonCount(); ++i) {
    const FuncButtonRow& r = Row(i);
    Button(i).FreeBackground();
    Button(i).SetBackground(*dc, r.background, RECT{0, 0, r.width, r.height}, false);
  }
  EndDrawRect(dc, RECT{0, 0, 0, 0});
}

int CFuncPanel::HitTest(POINT pt) {
  for (int i = 0; i < ButtonCount(); ++i)
    if (IsButtonShown(i) && Holds(Button(i).GetRect(), pt)) return Row(i).number + 1;
  return 0;
}

int CFuncPanel::HitTestButton(POINT pt, int button) {
  if (button < 0 || button >= ButtonCount()) return 0;
  return IsButtonShown(button) && Holds(Button(button).GetRect(), pt) ? 1 : 0;
}

// Unlike HitTest, this returns a zero-based position and passes over disabled and hidden buttons.
// The hidden test matters for two buttons in one place: IsButtonShown may accept both, but only
// the one actually drawn can be pressed.
int CFuncPanel::PressableAt(POINT pt) {
  for (int i = 0; i < ButtonCount(); ++i) {
    if (!IsButtonShown(i)) continue;
    const CSkinButton& b = Button(i);
    if ((b.GetState() & (CSkinButton::kDisabled | CSkinButton::kHidden)) != 0) continue;
    if (Holds(b.GetRect(), pt)) return i;
  }
  return -1;
}

void CFuncPanel::OnLButtonDown(unsigned, POINT) {}
void CFuncPanel::Layout(std::span<const RECT>, bool) {}
void CFuncPanel::OnUpdate(CView*, std::intptr_t kind, const CUpdateHint* h) {
  if (kind != hint::kHintNumber || h == nullptr) return;
  HandleCommonHint(*h, m_refreshHints, m_repaintHints);
}

// The source is bound first because UpdateButtons works out the states from it.
int CFuncPanel::Rebind(FunctionSlot sourceType) {
  BindSource(sourceType);
  UpdateButtons();
  return 0;
}

void CFuncPanel::SetSelection(int node, int kind, int flag) {
  m_nSelNode = node;
  m_nSelKind = kind;
  m_nSelFlag = flag;
}

// With base 8, button 0 has id 9 on the source side and 8 + 200 + 1 = 209 on the target side.
void CFuncPanel::SetIdBase(int base) { m_nToolIdBase = IsSourceSide() ? base : base + kTargetSideIdOffset; }

bool CFuncPanel::GetToolTipText(ToolTipText* request) {
  if (request == nullptr) return false;
  // Reverses the id made in AddTool: with base 208, id 209 gives row 0. Ids belonging to another
  // panel fall outside the row range and are refused, so the owner can ask its panels in turn.
  const int index = static_cast<int>(request->hdr.idFrom) - m_nToolIdBase - 1;
  if (index < 0 || index >= ButtonCount()) return false;
  request->text = LoadString(Row(index).tipId);
  return true;
}

void CFuncPanel::RelayEvent(const MSG& msg) {
  if (m_toolTip.IsWindow()) m_toolTip.RelayEvent(&msg);
}

void CFuncPanel::AddTool(int button) {
  if (!m_toolTip.IsWindow()) return;
  const UINT_PTR id = static_cast<UINT_PTR>(m_nToolIdBase + button + 1);
  // Removing the old entry first lets every refresh call this for a shown button without piling up
  // duplicates, and renews the tool's rectangle.
  m_toolTip.DelTool(id);
  m_toolTip.AddTool(id, Button(button).GetRect());
}

void CFuncPanel::RemoveTool(int button) {
  if (m_toolTip.IsWindow()) m_toolTip.DelTool(static_cast<UINT_PTR>(m_nToolIdBase + button + 1));
}

void CFuncPanel::CreateToolTips() {
  if (!m_toolTip.IsWindow() && OwnerHwnd() != nullptr) m_toolTip.Create(OwnerHwnd(), TTS_ALWAYSTIP);
  for (int i = 0; i < ButtonCount(); ++i) AddTool(i);
}

int CFuncPanel::AddNavigatorItems(KeyHotSpot* table, int first, int group) {
  return AddNavigatorItemRange(table, first, group, 0, ButtonCount() - 1);
}

// The index advances only for shown buttons, so the records have no gaps: from first 5 with three
// buttons, the middle one not shown, entries 5 and 6 are filled and 7 is returned. The caller's
// table must have room for them, and firstButton must not be negative.
int CFuncPanel::AddNavigatorItemRange(KeyHotSpot* table, int first, int group, int firstButton, int lastButton) {
  int index = first;
  for (int i = firstButton; i <= lastButton && i < ButtonCount(); ++i) {
    if (!IsButtonShown(i)) continue;
    const RECT rc = Button(i).GetRect();
    SetKeyHotSpot(table, index++, group, rc.left, rc.top, rc.right, rc.bottom, 2, 0xCCCCCC, 0, Row(i).key);
  }
  return index;
}

std::uint32_t CFuncPanel::GetButtonStateByIndex(int number) const {
  for (int i = 0; i < ButtonCount(); ++i)
    if (Row(i).number == number) return Button(i).GetState();
  return CSkinButton::kHidden;
}

void CFuncPanel::SetButtonPressed(int button, bool pressed) {
  Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  Button(button).SetPressed(*dc, pressed ? 1 : 0);
  EndDrawRect(dc, Button(button).GetRect());
}

int CFuncPanel::GetButtonRecord(int button, int field) const {
  if (button < 0 || button >= ButtonCount()) return 0;
  const FuncButtonRow& r = Row(button);
  switch (field) {
    case 0: return r.number;
    case 1: return r.x;
    case 2: return r.y;
    case 3: return r.atlasX;
    default: return 0;
  }
}

// The information mode outranks the dubbing target, and both outrank the source's own row. A slot
// without a row counts as kOther.
int CFuncPanel::GetPanelKind() const {
  if (GetDisplayMode() == dispmode::kInfo) return panelkind::kDatabase;
  if (!IsSourceSide() && (m_dwFlags & dispflag::kDubbingTarget) != 0) return panelkind::kDubbingTarget;
  const SourceRow* row = SourceRowOfSlot(m_nSourceType);
  switch (row != nullptr ? row->panes.funcPanel : pane::FuncPanel::kOther) {
    case pane::FuncPanel::kCd: return panelkind::kCd;
    case pane::FuncPanel::kMd: return panelkind::kMd;
    case pane::FuncPanel::kPcFiles: return panelkind::kPcFiles;
    case pane::FuncPanel::kHd: {
      const int albums = m_pDevice != nullptr ? m_pDevice->GetDiscSlotCount() : 0;
      // Albums come first in the numbering and play lists follow: with 10 albums, item 9 is an
      // album and item 10 a play list. Without a device the album count is 0, so item 0 already
      // counts as a play list.
      return m_nCurrentItem < albums ? panelkind::kHdAlbum : panelkind::kHdPlayList;
    }
    case pane::FuncPanel::kDvd: return panelkind::kDvd;
    case pane::FuncPanel::kMusicLibrary: return panelkind::kMusicLibrary;
    case pane::FuncPanel::kOther: return panelkind::kOther;
  }
  return panelkind::kOther;
}

RECT CFuncPanel::GetButtonRect(int button) const { return Button(button).GetRect(); }

// After a button moved from `from`: a shown one has its old and new places
// painted again (a resize that repaints only what it changes learns of
// them so) and its tip follows it. 0 when shown, else -1.
int CFuncPanel::FollowMove(int button, const RECT& from) {
  if (!IsButtonShown(button)) return -1;
  const RECT to = Button(button).GetRect();
  if (HWND owner = OwnerHwnd()) {
    InvalidateRect(owner, &from, false);
    InvalidateRect(owner, &to, false);
  }
  if (m_toolTip.IsWindow()) m_toolTip.SetToolRect(static_cast<UINT_PTR>(m_nToolIdBase + button + 1), to);
  return 0;
}

int CFuncPanel::MoveButton(int button, int x, int y) {
  CSkinButton& b = Button(button);
  const RECT rc = b.GetRect();
  if (rc.left == x && rc.top == y) return -1;
  if (Dc* dc = GetDrawDC()) {
    if (!b.IsHidden()) {
      // Hiding must come before MoveTo, while the button still has its old rectangle, so that the
      // ground is restored at the place it leaves. The button then stays hidden until a later
      // paint or refresh draws it.
      b.Hide(*dc);
      BlitRect(rc);
    }
    EndDrawRect(dc, RECT{0, 0, 0, 0});
  }
  b.MoveTo(x, y);
  return FollowMove(button, rc);
}

// Draws nothing itself; the old and new places change on screen only through the repaint that
// FollowMove requests for a shown button.
int CFuncPanel::MoveButtonQuiet(int button, int x, int y) {
  CSkinButton& b = Button(button);
  const RECT rc = b.GetRect();
  if (rc.left == x && rc.top == y) return -1;
  b.MoveTo(x, y);
  return FollowMove(button, rc);
}

void CFuncPanel::RedrawButton(int button) {
  Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  Button(button).Draw(*dc);
  EndDrawRect(dc, Button(button).GetRect());
}

void CFuncPanel::DisableButton(int button, Dc& dc) { Button(button).Disable(dc); }
void CFuncPanel::EnableButton(int button, Dc& dc) { Button(button).Enable(dc); }

// A lit code enables the button without asking IsButtonEnabled; any code other than keep, lit or
// disabled leaves the choice to that rule. The caller supplies dc and ends the drawing.
void CFuncPanel::ApplyCode(int button, int code, Dc& dc) {
  CSkinButton& b = Button(button);
  if (code == funcstate::kKeep) {
    // keeps its state
  } else if (code == funcstate::kLit) {
    EnableButton(button, dc);
    b.LightOn(dc);
  } else if (code == funcstate::kDisabled) {
    DisableButton(button, dc);
  } else if (IsButtonEnabled(button)) {
    EnableButton(button, dc);
    b.LightOff(dc);
  } else {
    DisableButton(button, dc);
  }
  // A button that was hidden is drawn here, in every panel: left to the
  // next paint, one shown by a refresh that no paint follows (a selection
  // change) would stay blank.
  if (b.IsHidden()) b.Draw(dc);
  BlitRect(b.GetRect());
}

void CFuncPanel::Paint(Dc& dc) {
  for (int i = 0; i < ButtonCount(); ++i)
    if (IsButtonShown(i)) Button(i).Draw(dc);
}

void CFuncPanel::PaintShownHideOthers(Dc& dc) {
  for (int i = 0; i < ButtonCount(); ++i) {
    if (IsButtonShown(i)) Button(i).Draw(dc);
    else Button(i).Hide(dc);
  }
}

void CFuncPanel::BlitAll() {
  for (int i = 0; i < ButtonCount(); ++i) BlitRect(Button(i).GetRect());
}

void CFuncPanel::SendHint(HintCode code, int value) const { SendHintTo(GetSourceFunctionCode(m_nSourceType), code, value); }

void CFuncPanel::SendHintTo(int category, HintCode code, int value, int value2) const {
  if (CQuendayDoc* doc = PanelDocument()) doc->Broadcast(CUpdateHint(category, code, value, value2));
}

void CFuncPanel::RepaintFocus(int id) const {
  CQuendayDoc* doc = PaneDocument();
  if (doc == nullptr) return;
  CFocusHighlight& focus = doc->GetFocusHighlight();
  if (focus.GetId() == id && OwnerHwnd() != nullptr) focus.Repaint(OwnerHwnd());
}

// Both numbers go through ItemAsDisc, so they are compared on the same scale. With an override
// counting modulo 1000, items 1005 and 5 would match.
bool CFuncPanel::IsCurrentItem() const {
  if (m_pDevice == nullptr) return false;
  return ItemAsDisc(m_nCurrentItem) == ItemAsDisc(m_pDevice->GetCurrentDisc());
}

PlayState CFuncPanel::PanelPlayState() const {
  if (m_pDevice == nullptr || !IsCurrentItem()) return kPlayStateOtherDisc;
  return m_pDevice->CurrentPlayState();
}

FunctionSlot CFuncPanel::StereoFunction() const {
  CQuendayDoc* doc = PaneDocument();
  CSystemUnit* unit = doc != nullptr ? doc->GetMainUnit() : nullptr;
  return unit != nullptr ? unit->GetCurrentSlot() : slot::kNone;
}

int CFuncPanel::PressAndHold(POINT pt) {
  const int button = PressableAt(pt);
  if (button < 0) return -1;
  SetButtonPressed(button, true);
  // On false the panel is already deleted, so not even the pressed look may be reset. On a normal
  // release the button is returned wherever the pointer is by then.
  if (!HoldPressed()) return -1;
  SetButtonPressed(button, false);
  return button;
}

// A failed attempt leaves the pointer null, so the next call tries again; callers must allow for
// null.
CMdEditDialogsApi* CFuncPanel::EditDialogs() {
  if (!m_pEditDialogs) {
    if (CAppHost* host = Host()) m_pEditDialogs = host->Parts().Make<CMdEditDialogsApi>(PartContext{.host = host});
  }
  return m_pEditDialogs.get();
}

bool CFuncPanel::HandleCommonHint(const CUpdateHint& h, std::initializer_list<HintCode> refresh,
                                  std::initializer_list<HintCode> repaint) {
  return HandleCommonHint(h, std::span(refresh.begin(), refresh.size()), std::span(repaint.begin(), repaint.size()));
}

// The two payload hints are tried before the code lists, and repaint before refresh, so a code in
// both lists also redraws. The item or mode is stored before UpdateButtons because the panel kind
// and play state are derived from it.
bool CFuncPanel::HandleCommonHint(const CUpdateHint& h, std::span<const HintCode> refresh, std::span<const HintCode> repaint) {
  auto in = [&h](std::span<const HintCode> codes) { return std::find(codes.begin(), codes.end(), h.m_nCode) != codes.end(); };
  if (const auto chosen = h.As<hintdata::ItemChosen>()) {
    SetCurrentItem(chosen->item < 0 ? 0 : chosen->item);
    UpdateButtons();
    Redraw();
  } else if (const auto request = h.As<hintdata::DisplayModeRequest>()) {
    SetDisplayMode(request->mode);
    UpdateButtons();
  } else if (in(repaint)) {
    UpdateButtons();
    Redraw();
  } else if (in(refresh)) {
    UpdateButtons();
  } else {
    return false;
  }
  return true;
}

void CFuncPanel::PressWhileDraggedOver(int button, int x, int y) {
  if (button < 0 || button >= ButtonCount() || !IsButtonShown(button)) return;
  const bool over = HitTestButton(POINT{x, y}, button) != 0;
  // Redraws only when the pressed look differs from what the point calls for, so a drag moving
  // within one button does not draw it again at each step.
  if (((Button(button).GetState() & CSkinButton::kPressed) != 0) != over) SetButtonPressed(button, over);
}

void CFuncPanel::SetMoreState(int state) {
  m_nMore = state != 0 ? 1 : 0;
  ShowMorePair();
}

void CFuncPanel::ShowMorePair() {
  if (m_nMoreFirst >= 0) ShowPair(m_nMoreFirst, m_nMore);
}

// Any page other than 0 means the second button. For a pair starting at 8, page 0 shows 8 and
// hides 9, and page 1 does the reverse.
void CFuncPanel::ShowPair(int first, int page) {
  if (!IsButtonShown(first) && !IsButtonShown(first + 1)) return;
  ShowOneOf(page == 0 ? first : first + 1, page == 0 ? first + 1 : first);
}

bool CFuncPanel::ToggleMore(HintCode hintCode) {
  // Taken before the hint goes out, since a view may rebuild its panels in response. m_nMore is
  // read only after the test, so a state set during the hint is the one that gets flipped.
  const std::shared_ptr<bool> alive = LifeToken();
  SendHint(hintCode, 0);
  if (!*alive) return false;
  SetMoreState(m_nMore == 0 ? 1 : 0);
  return true;
}

// The hidden button goes first: both share one place, and hiding restores the ground there, which
// would wipe out the shown button if it had been drawn already.
void CFuncPanel::ShowOneOf(int shown, int hidden) {
  Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  Button(hidden).SetPressed(*dc, 0);
  Button(hidden).Hide(*dc);
  RemoveTool(hidden);
  BlitRect(Button(hidden).GetRect());
  Button(shown).SetPressed(*dc, 0);
  Button(shown).Draw(*dc);
  AddTool(shown);
  EndDrawRect(dc, Button(shown).GetRect());
}
