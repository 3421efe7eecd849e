#pragma once
// The function-button panels: a window-less row of skinned buttons that a
// pane draws into its owner view (transport, recording, edit, disc
// information, print...). CFuncPanel owns the buttons, draws them from the
// shared glyph atlas over their backgrounds, tests the mouse against them,
// keeps one tool tip per shown button, hands each button's short-cut to the
// view's key navigation, and gives the owner one way to drive every panel:
// create, lay out, react to update hints, take a press, refresh the states.
//
// A concrete panel supplies one table of FuncButtonRow (declarative: place,
// face, size, tip, key, background) and the rules that decide which buttons
// are shown, enabled, lit or disabled, and what a press does.
//
// User-interface thread only. A press handler turns the message pump while
// the button is held; a panel deleted meanwhile (an owner rebuilding its
// panels on a hint) is never touched again by that handler.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "panes/source_part.h"
#include "platform/ui/tooltip.h"
#include "skin/draw_element.h"
#include "skin/skin_button.h"
#include "units/update_hint.h"

class CSkinListBase;
class CAppHost;
class CAppObjects;
class CMdEditDialogsApi;
class CPartRegistry;
class CQuendayDoc;
class CUpdateHint;
namespace plat {
class CView;
}

// One button of a panel: number (equal to its position), top-left corner in
// the owner view, x of its faces in the glyph atlas, size, tool-tip text,
// key code (0 none) and the bitmap under it.
struct FuncButtonRow {
  int number;
  int x, y;
  int atlasX;
  int width, height;
  int tipId;
  int key;
  int background;
};

// Key codes of the short-cuts (Ctrl+letter is the letter's code).
namespace funckey {
inline constexpr int kNone = 0;
inline constexpr int kCtrlShiftP = 0x3F;
inline constexpr int kLeft = 0x25;
inline constexpr int kUp = 0x26;
inline constexpr int kRight = 0x27;
inline constexpr int kDown = 0x28;
inline constexpr int kDelete = 0x2E;
inline constexpr int kF5 = 0x74;
}  // namespace funckey

// State codes of the panels' state tables.
namespace funcstate {
inline constexpr int kByRule = 0;    // IsButtonEnabled decides; lit look off
inline constexpr int kLit = 1;       // enabled and lit
inline constexpr int kDisabled = 16;
inline constexpr int kKeep = -1;  // the button keeps its state (a page pair)
// The one-letter forms the panels' state tables are written with.
inline constexpr int D = kDisabled;
inline constexpr int L = kLit;
}  // namespace funcstate

// Columns of the visibility tables (GetPanelKind).
namespace panelkind {
inline constexpr int kMd = 0;
inline constexpr int kCd = 1;
inline constexpr int kOther = 2;
inline constexpr int kPcFiles = 3;
inline constexpr int kDatabase = 4;
inline constexpr int kHdAlbum = 5;
inline constexpr int kHdPlayList = 6;
inline constexpr int kDvd = 7;
inline constexpr int kDubbingTarget = 8;
inline constexpr int kMusicLibrary = 9;
inline constexpr int kCount = 10;
}  // namespace panelkind

// The play state a panel uses when its item is not the unit's current disc.
inline constexpr PlayState kPlayStateOtherDisc = PlayState::kStop;

// A panel's three state tables (rows by button; idle by play class, the
// recording tables by recording state 0 to 5), the pause row that replaces
// one button's code while a recording deck pauses, and the source types
// that use the plain and the MD form of the recording table.
using FuncStateRow = std::array<int, 6>;
struct FuncStateTables {
  std::span<const FuncStateRow> idle;
  std::span<const FuncStateRow> recording;
  std::span<const FuncStateRow> recordingMd;
  FuncStateRow pauseRow;
  int pauseButton;
  std::span<const FunctionSlot> recTypes;
  std::span<const FunctionSlot> mdTypes;
};
// The code of a button: recording state outside 1 to 5 (or a source that
// no recording table names) the idle table; with the plain form, state 1
// while the deck plays the idle table too; the pause row for the pause
// button while recording with the deck paused (18, or 22 for the MD form).
// The edit dialogs' function code of a source: 20 in the database mode,
// else 3 MD, 11 PC music files, 13 hard-disk unit, 16 music library; 0 for
// a source without edit dialogs (the host's source table tells).
int EditFunctionCode(CAppObjects* host, DisplayMode displayMode, FunctionSlot sourceType);
// Whether the numbers of a button table are its positions (every panel's
// rules switch on the number).
constexpr bool NumbersArePositions(std::span<const FuncButtonRow> rows) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].number != static_cast<int>(i)) return false;
  return true;
}
// Whether a source type is one of a list.
bool IsOneOf(std::span<const FunctionSlot> types, FunctionSlot sourceType);
int StateTableCode(const FuncStateTables& t, FunctionSlot sourceType, int button, int recState, PlayState playState);

class CFuncPanel : public CSourcePart, public CDrawElement {
 public:
  // A tool-id base that leaves the ids at button + 1 on both sides.
  static constexpr int kFixedToolIds = -1;
  // Hints the edit and information panels send (category of the source):
  // an edit starts, a dialog opens, a dialog closed.
  static constexpr HintCode kHintEditStart = HintCode::kEditStarts;
  static constexpr HintCode kHintDialog = HintCode::kEndEdits;
  static constexpr HintCode kHintDialogClosed = HintCode::kPressEnded;
  // The common hints of the list and MD edit panels: those that refresh
  // the buttons, and those that also repaint them.
  static constexpr HintCode kEditRefreshHints[] = {HintCode::kUnitState, HintCode::kCurrentDisc, HintCode::kRecordingMode, HintCode::kTracksReloaded, HintCode::kTracksRefreshed, HintCode::kTracksRebuilt, HintCode::kRefreshButtons, HintCode::kEraseToList, HintCode::kSelectionCleared};
  static constexpr HintCode kEditRepaintHints[] = {HintCode::kPlayModes, HintCode::kFunctionChanged};

  // The panel's button table and the base of its tool ids.
  CFuncPanel(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::Dc* backBuffer,
             std::span<const FuncButtonRow> rows, int toolIdBase);
  ~CFuncPanel() override;
  // The whole host: the panel makes the MD edit dialogs of the part registry, which are handed it.
  CAppHost* Host() const { return m_pHost; }

  // --- What the owner calls --------------------------------------------------
  // Places the buttons, loads their backgrounds, makes the tool-tip control.
  virtual void Create();
  // Button number + 1 of the first shown button under the point (a disabled
  // one counts), 0 for none.
  virtual int HitTest(plat::POINT pt);
  virtual void OnLButtonDown(unsigned keyFlags, plat::POINT pt);
  // The owner's layout rectangles (or one rectangle, or none for the view's
  // client area); redraw: moved shown buttons are redrawn.
  virtual void Layout(std::span<const plat::RECT> rects, bool redraw);
  // The update hints of the document: by default the common ones of the
  // panel's codes (SetCommonHints, HandleCommonHint).
  virtual void OnUpdate(plat::CView* sender, std::intptr_t kind, const CUpdateHint* hint);
  virtual void RunCommand(int /*button*/) {}
  // Binds another source type, then refreshes. Returns 0.
  int Rebind(FunctionSlot sourceType);
  virtual void UpdateButtons() = 0;
  // Fills the request's text when its id is one of this panel's tools;
  // true then.
  virtual bool GetToolTipText(plat::ToolTipText* request);
  // The owner relays its mouse messages to the tip control.
  void RelayEvent(const plat::MSG& msg);
  virtual void EraseSelection(int /*all*/, CSkinListBase* /*trackList*/) {}
  virtual int HitTestButton(plat::POINT pt, int button);
  virtual void TrackDragOver(int /*x*/, int /*y*/) {}
  // While tracks are dragged: the button shows pressed exactly while the
  // point is over it (nothing for a button not shown or -1).
  void PressWhileDraggedOver(int button, int x, int y);

  // The owner's current media-tree node, its record kind and the tree's
  // third value (-1 node: none). Does not refresh.
  void SetSelection(int node, int kind, int flag);
  // The base of the tool ids; +200 on the target side of the dubbing window.
  void SetIdBase(int base);
  int GetIdBase() const { return m_nToolIdBase; }
  // Keyboard-focus records of the shown buttons; the next free index.
  int AddNavigatorItems(KeyHotSpot* table, int first, int group);
  int AddNavigatorItemRange(KeyHotSpot* table, int first, int group, int firstButton, int lastButton);
  // The state word of the button whose record carries the number; 0x8000
  // when none does.
  std::uint32_t GetButtonStateByIndex(int number) const;
  // The More pair of a panel that has one: two buttons in one place, the
  // first shown in state 0, the second in state 1.
  void SetMoreState(int state);
  int GetMoreState() const { return m_nMore; }

  // --- What the panels use -----------------------------------------------------
  virtual void RemoveTool(int button);
  virtual void SetButtonPressed(int button, bool pressed);
  virtual int GetButtonRecord(int button, int field) const;
  virtual void AddTool(int button);
  virtual void CreateToolTips();
  virtual int GetPanelKind() const;
  // -1 when the button already stands there; else 0 when shown, -1 when not.
  virtual int MoveButton(int button, int x, int y);
  virtual int MoveButtonQuiet(int button, int x, int y);
  virtual bool IsButtonEnabled(int /*button*/) { return true; }
  virtual plat::RECT GetButtonRect(int button) const;
  virtual void RedrawButton(int button);
  virtual int GetRecordingStateOfJob() const { return GetRecordingState(); }
  virtual void DisableButton(int button, plat::Dc& dc);
  virtual void EnableButton(int button, plat::Dc& dc);
  virtual void RestoreTunerStation() {}
  virtual void LoadBackgrounds();
  virtual bool IsButtonShown(int /*button*/) { return true; }

  void Paint(plat::Dc& dc) override;
  void BlitAll() override;

  int ButtonCount() const { return static_cast<int>(m_rows.size()); }
  CSkinButton& Button(int i) { return m_buttons[static_cast<std::size_t>(i)]; }
  const CSkinButton& Button(int i) const { return m_buttons[static_cast<std::size_t>(i)]; }
  const FuncButtonRow& Row(int i) const { return m_rows[static_cast<std::size_t>(i)]; }
  plat::ToolTip& ToolTips() { return m_toolTip; }
  int SelNode() const { return m_nSelNode; }
  int SelKind() const { return m_nSelKind; }
  int SelFlag() const { return m_nSelFlag; }

 protected:
  // Draws the shown buttons and hides the others.
  void PaintShownHideOthers(plat::Dc& dc);
  // Applies a state code to a button in dc (see funcstate), draws a button
  // still hidden from before and blits it.
  void ApplyCode(int button, int code, plat::Dc& dc);
  // A shown button takes its tool and code; others are hidden, blitted and
  // lose their tool. code(n) gives the state code of a shown button.
  template <class CodeFn>
  void RefreshButtons(CodeFn code);
  // The first shown, enabled button under the point, -1 for none.
  int PressableAt(plat::POINT pt);
  // Turns the pump until the left mouse button is up; each turn calls
  // whileHeld (may be empty). False when the panel was deleted meanwhile:
  // the caller must not touch it then.
  template <class Fn>
  bool HoldPressed(Fn whileHeld);
  bool HoldPressed() {
    return HoldPressed([] {});
  }
  // The hints every panel takes alike: 7 takes the value as current item
  // (negative as 0), refreshes and repaints; a code of `repaint` refreshes
  // and repaints; 100 sets the display mode and refreshes; a code of
  // `refresh` refreshes. False for any other code.
  bool HandleCommonHint(const CUpdateHint& hint, std::initializer_list<HintCode> refresh,
                        std::initializer_list<HintCode> repaint);
  bool HandleCommonHint(const CUpdateHint& hint, std::span<const HintCode> refresh, std::span<const HintCode> repaint);
  // The codes the default OnUpdate hands to HandleCommonHint (the arrays
  // outlive the panel).
  void SetCommonHints(std::span<const HintCode> refresh, std::span<const HintCode> repaint) {
    m_refreshHints = refresh;
    m_repaintHints = repaint;
  }
  // Of two buttons sharing a place: the one loses its pressed look, is
  // hidden and loses its tool; the other loses its pressed look, is drawn
  // and gets its tool.
  void ShowOneOf(int shown, int hidden);
  // The More pair starts at button `first` (the second is first + 1).
  void SetMorePair(int first) { m_nMoreFirst = first; }
  // Shows the pair's button of the current state (when either shows).
  void ShowMorePair();
  // Of two buttons in one place (first and first + 1), when either shows:
  // the one of the page (0 the first) is shown, the other hidden.
  void ShowPair(int first, int page);
  // A press on the pair: the hint, then the other state; false when the
  // panel was deleted meanwhile.
  bool ToggleMore(HintCode hintCode);
  // Sends a hint (category of the panel's source) to every view.
  void SendHint(HintCode code, int value = 0) const;
  void SendHintTo(int category, HintCode code, int value = 0, int value2 = 0) const;
  // Repaints the document's focus highlight when it stands on the group id.
  void RepaintFocus(int id) const;
  // The stereo's current function slot (255 without a main unit).
  FunctionSlot StereoFunction() const;
  // The host's document, null without one.
  CQuendayDoc* PanelDocument() const { return PaneDocument(); }
  // Presses the first shown, enabled button under the point and holds it
  // until the release; the button, or -1 for none or a deleted panel.
  int PressAndHold(plat::POINT pt);
  // The play state for the state tables (16 when the item is not current)
  // and the "current" test; the DVD changer's numbers count modulo 1000.
  virtual int ItemAsDisc(int item) const { return item; }
  bool IsCurrentItem() const;
  PlayState PanelPlayState() const;
  // A handle that turns false when the panel is deleted.
  std::shared_ptr<bool> LifeToken() const { return m_life; }
  // The MD editing subsystem's dialogs, made at the first use; null when
  // the program has none.
  CMdEditDialogsApi* EditDialogs();

  std::unique_ptr<CSkinButton[]> m_buttons;
  int m_nToolIdBase = 0;
  int m_nSelNode = -1;
  int m_nSelKind = 0;
  int m_nSelFlag = 0;
  int m_nMore = 0;

 private:
  // After a move from `from`: repaints and the tip (func_panel.cpp).
  int FollowMove(int button, const plat::RECT& from);

  int m_nMoreFirst = -1;
  plat::ToolTip m_toolTip;
  std::span<const FuncButtonRow> m_rows;
  std::span<const HintCode> m_refreshHints;
  std::span<const HintCode> m_repaintHints;
  int m_nCreateIdBase = 0;
  std::shared_ptr<bool> m_life = std::make_shared<bool>(true);
  std::unique_ptr<CMdEditDialogsApi> m_pEditDialogs;

 private:
  CAppHost* m_pHost;
};

// One turn of the host's pump (the platform's without a host); whether the
// left mouse button is down.
bool FuncPanelPumpTurn(CAppHost* host);

template <class CodeFn>
void CFuncPanel::RefreshButtons(CodeFn code) {
  plat::Dc* dc = GetDrawDC();
  if (dc == nullptr) return;
  for (int n = 0; n < ButtonCount(); ++n) {
    if (IsButtonShown(n)) {
      AddTool(n);
      ApplyCode(n, code(n), *dc);
    } else {
      Button(n).Hide(*dc);
      BlitRect(Button(n).GetRect());
      RemoveTool(n);
    }
  }
  // A hidden button restored the ground under it: a shown button sharing
  // its place is drawn again.
  for (int h = 0; h < ButtonCount(); ++h) {
    if (!Button(h).IsHidden()) continue;
    for (int n = 0; n < ButtonCount(); ++n) {
      if (n == h || Button(n).IsHidden()) continue;
      plat::RECT both;
      if (plat::IntersectRect(&both, Button(h).GetRect(), Button(n).GetRect())) {
        Button(n).Draw(*dc);
        BlitRect(Button(n).GetRect());
      }
    }
  }
  EndDrawRect(dc, plat::RECT{0, 0, 0, 0});
}

template <class Fn>
bool CFuncPanel::HoldPressed(Fn whileHeld) {
  const std::shared_ptr<bool> alive = m_life;
  for (;;) {
    const bool held = FuncPanelPumpTurn(Host());
    if (!*alive) return false;
    if (!held) return true;
    whileHeld();
    if (!*alive) return false;
  }
}

// Makes the file-edit and MD edit panels the button panels of the source
// panels (panes/pane_buttons.h) in the registry's program.
void RegisterPaneButtons(CPartRegistry& registry);
