#pragma once
// The small mode selector of the source panes and disc views: a skinned
// arrow button with a tool tip, a popup menu of modes that opens from it,
// and the current mode's name drawn beside it in a coloured field.
//
// Mode types (their menu, texts, colours and tool tip come from fixed
// tables): 0 repeat, 1 time display, 2 to 4 and 8 text display, 5 recording
// mode, 6 all discs / one disc, 7 all albums / one album, 9 seamless
// recording, 10 to 12 the DVD and CD time displays, 13 the DVD repeat.
// A type with bit 0x10 is the same type, fixed: its value cannot be chosen
// and shows in the "fixed" colours and face.
//
// The selector locks itself (disabled face, no menu) while the equipment
// does not allow a change, for instance during a recording; it reads that
// state through the CModeSelectorState its owner gives it (the program's
// part registry provides it). A choice
// from its menu reaches the owner window as a menu command (WM_COMMAND with
// the item's id); the owner changes the mode on the unit and tells the
// selector the new value with SetMode and Draw.
#include <memory>
#include <vector>

#include "platform/ui/gdi.h"
#include "platform/ui/menu.h"
#include "platform/ui/tooltip.h"
#include "platform/ui/window.h"
#include "skin/skin_part_painter.h"
#include "units/play_state.h"
#include "units/source_type.h"

class CRecJobApi;
class CMdDeck;
class CDvdDeck;

// The DVD changer's time display mode (0 to 6) of a time-menu command; -1
// for Total Time and any other id.
int DvdTimeModeOfCommand(plat::UINT id);

// What the selectors read of the program's state. The defaults are those
// of a program with no recording job, no decks and no current function:
// nothing is locked.
class CModeSelectorState {
 public:
  virtual ~CModeSelectorState();
  // The recording job's state (CRecJobApi::GetState).
  virtual int GetRecJobState() const;
  // The MD-A deck's play state (21, 22, 27, 28 while it records or edits).
  virtual PlayState GetMdPlayState() const;
  // Whether MD-A shows its groups (CMdDeck::IsGroupModeActive).
  virtual bool IsMdGroupMode() const;
  virtual bool HasDvdChanger() const;
  // Whether the DVD changer offers the time display mode (0 to 6) now.
  virtual bool IsDvdTimeModeAvailable(int mode) const;
  // The application's current function (a FunctionSlot, 14 for the DVD
  // changer, 255 none).
  virtual FunctionSlot GetCurrentFunction() const;
};

// The state read from the models themselves; any of them may be null (a
// model that does not exist).
class CModeSelectorModels : public CModeSelectorState {
 public:
  CRecJobApi* recJob = nullptr;
  CMdDeck* mdDeckA = nullptr;
  CDvdDeck* dvdDeck = nullptr;
  FunctionSlot currentFunction = slot::kNone;

  int GetRecJobState() const override;
  PlayState GetMdPlayState() const override;
  bool IsMdGroupMode() const override;
  bool HasDvdChanger() const override;
  bool IsDvdTimeModeAvailable(int mode) const override;
  FunctionSlot GetCurrentFunction() const override;
};

// The face: its four states from skin sheet 988 and the tool tip.
class CModeButtonFace {
 public:
  static constexpr int kNormal = 0;
  static constexpr int kHot = 1;
  static constexpr int kPressed = 2;
  static constexpr int kDisabled = 3;

  void Build(plat::Window* owner, int kind, int tipStringId, int toolId, plat::RECT button);
  void Draw(plat::Dc& dc);
  void Move(int dx, int dy);
  void Relay(const plat::MSG& msg);
  int GetState() const { return m_nState; }
  void SetState(int state) { m_nState = state; }
  int GetKind() const { return m_nKind; }
  plat::RECT GetRect() const { return m_rcButton; }
  plat::ToolTip* GetToolTip() const { return m_pTip.get(); }
  int GetToolId() const { return m_nToolId; }

 private:
  std::unique_ptr<plat::ToolTip> m_pTip;
  plat::Window* m_pOwner = nullptr;
  int m_nKind = 0;
  int m_nTipId = 0;
  int m_nToolId = 0;
  plat::RECT m_rcButton;
  int m_nState = kNormal;
  CSkinPartPainter m_painter;
};

// The popup menu of the modes.
class CModeMenu {
 public:
  void Build(plat::Window* owner, int menuId, int subMenu, int modeType, FunctionSlot sourceType,
             plat::RECT anchor);
  // Builds the menu as it shows now (grayed, relabelled and checked items).
  plat::Menu Prepare(const CModeSelectorState& state) const;
  // Shows it at the anchor's bottom right; the choice goes to the owner.
  void Popup(const CModeSelectorState& state) const;
  void Move(int dx, int dy) { plat::OffsetRect(&m_rcAnchor, dx, dy); }
  // The position of the command in the sub-menu, -1 when absent.
  int CommandToPosition(plat::UINT command) const;
  void SetChecked(int position) { m_nChecked = position; }
  int GetChecked() const { return m_nChecked; }
  plat::RECT GetAnchor() const { return m_rcAnchor; }

 private:
  plat::Window* m_pOwner = nullptr;
  int m_nMenuId = 0;
  int m_nSubMenu = 0;
  std::vector<int> m_disabled;  // positions grayed for this source
  FunctionSlot m_nSourceType = slot::kCd;
  plat::RECT m_rcAnchor;
  int m_nChecked = 0;
};

// The name of the current mode in its coloured field.
class CModeText {
 public:
  void Build(plat::Window* owner, plat::RECT rc, const std::vector<int>& names, plat::COLORREF back,
             plat::COLORREF text, plat::UINT align, int fontHeight, FunctionSlot sourceType);
  // Nothing for a position at or beyond the mode count; a non-negative one
  // becomes the shown name.
  void Draw(plat::Dc& dc, int position, const CModeSelectorState& state);
  void SetRect(plat::RECT rc) { m_rc = rc; }
  plat::RECT GetRect() const { return m_rc; }
  int GetIndex() const { return m_nIndex; }
  void SetIndex(int index) { m_nIndex = index; }
  int GetCount() const { return static_cast<int>(m_names.size()); }
  // The string id the current index shows in this window now.
  int CurrentStringId(const CModeSelectorState& state) const;
  plat::COLORREF GetBackColour() const { return m_crBack; }
  plat::COLORREF GetTextColour() const { return m_crText; }
  plat::UINT GetAlignment() const { return m_nAlign; }
  int GetFontHeight() const { return m_nFontHeight; }

 private:
  plat::Window* m_pOwner = nullptr;
  plat::RECT m_rc;
  std::vector<int> m_names;
  plat::COLORREF m_crBack = 0;
  plat::COLORREF m_crText = 0;
  plat::UINT m_nAlign = 0;
  int m_nFontHeight = 14;
  plat::Font m_font;
  int m_nIndex = 0;
  FunctionSlot m_nSourceType = slot::kCd;
};

class CModeButton {
 public:
  static constexpr int kFixed = 0x10;
  static constexpr int kTypeCount = 14;

  CModeButton(plat::Window* owner, int modeType, FunctionSlot sourceType);
  ~CModeButton();
  CModeButton(const CModeButton&) = delete;
  CModeButton& operator=(const CModeButton&) = delete;

  // The program's state this selector reads; null restores the defaults.
  void SetState(std::shared_ptr<const CModeSelectorState> state) { m_pState = std::move(state); }
  const CModeSelectorState& GetState() const;

  // Builds face, tool tip, menu and text; draws nothing.
  void Place(plat::RECT text, plat::RECT button);
  void SetModeType(int modeType);
  // Moves button, tool and menu anchor with the text rectangle's right and
  // top edges.
  void Move(plat::RECT text);
  // Types 10 to 12 take 1 to 8 as time-mode commands; otherwise (and for
  // the other types) the value is the menu position.
  void SetMode(int value);
  // The face for the lock state, and the name at the position (a negative
  // position keeps the shown one).
  void Draw(plat::Dc& dc, int position);
  // The button's face alone, in its state (its owner writes the text).
  void DrawFace(plat::Dc& dc) { m_face.Draw(dc); }
  bool OnLButtonDown(plat::POINT pt);
  void OnMouseMove(plat::POINT pt);
  void PopupMenu();
  void RelayEvent(const plat::MSG& msg);
  plat::RECT GetRect() const;
  int CommandToPosition(plat::UINT command) const { return m_menu.CommandToPosition(command); }

  bool IsLocked() const;
  int GetModeType() const { return m_nType; }
  bool IsFixed() const { return m_bFixed; }
  bool IsLockable() const { return m_bLockable; }
  FunctionSlot GetSourceType() const { return m_nSourceType; }
  int GetModeCount() const;
  int GetPosition() const { return m_text.GetIndex(); }
  plat::RECT GetButtonRect() const { return m_rcButton; }
  plat::RECT GetTextRect() const { return m_rcText; }
  const CModeButtonFace& GetFace() const { return m_face; }
  const CModeMenu& GetMenu() const { return m_menu; }
  const CModeText& GetText() const { return m_text; }
  // The menu as it would show now.
  plat::Menu PrepareMenu() const { return m_menu.Prepare(GetState()); }

 private:
  void TakeType(int modeType);
  void Build();
  void DrawFaceNow();

  plat::Window* m_pOwner;
  int m_nType = 0;
  bool m_bFixed = false;
  bool m_bLockable = true;
  FunctionSlot m_nSourceType;
  plat::RECT m_rcText;
  plat::RECT m_rcButton;
  CModeButtonFace m_face;
  CModeMenu m_menu;
  CModeText m_text;
  std::shared_ptr<const CModeSelectorState> m_pState;
};
