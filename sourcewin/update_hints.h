#pragma once
// The update hints the source windows send each other: the categories they
// are addressed by and the codes with the values they carry. What a
// receiver does with a code is in the receiver; these are the names both
// sides use. The views' keyboard protocol (category 20, sent by a view to
// its own update handler) is the 134 to 146 block.
#include "units/update_hint.h"

namespace srchint {

// Categories beyond those of the sources (units/update_hint.h).
inline constexpr int kCategoryInfoPane = 12;    // a pane over the disc databases
inline constexpr int kCategoryOtherSource = 9;  // a window of a type without its own
inline constexpr int kCategoryTitleWrite = 21;  // the answer to a title write

// Codes a disc pane takes from the category of another source.
inline constexpr int kForeignCodes[] = {15, 20, 22, 25, 48};

// Codes sent by the panes, lists, trees, parts and views.
inline constexpr int kRepeatMode = 3;
inline constexpr int kTimeRedraw = 5;
inline constexpr int kItemSelected = 7;
inline constexpr int kFileRegistered = 8;
inline constexpr int kRecordingMode = 10;
inline constexpr int kPressEnded = 16;
inline constexpr int kCloseWindow = 19;
inline constexpr int kShownAgain = 21;
inline constexpr int kChangeSource = 22;
inline constexpr int kPresetDragged = 23;
inline constexpr int kSynchroMode = 41;
inline constexpr int kGroupRow = 44;
inline constexpr int kDisplayModeRequest = 100;
inline constexpr int kRecordDoubleClick = 102;
inline constexpr int kAlbumLoaded = 104;
inline constexpr int kTitlesChanged = 105;
inline constexpr int kRecordChanged = 106;
inline constexpr int kEditStarts = 108;
inline constexpr int kEndEdits = 109;
inline constexpr int kEraseToList = 111;
inline constexpr int kPlayingAnimation = 113;
inline constexpr int kRecordsDeleted = 114;
inline constexpr int kItemDoubleClick = 115;
inline constexpr int kSelectionCleared = 116;
inline constexpr int kSplitterMoved = 117;
inline constexpr int kTargetEraseDone = 119;
inline constexpr int kPrint = 120;
inline constexpr int kRecReleased = 121;
inline constexpr int kUndoRegistration = 122;
inline constexpr int kAddRegistration = 123;
inline constexpr int kSelectionChanged = 124;
inline constexpr int kInfoRecordChosen = 125;
inline constexpr int kReload = 126;
inline constexpr int kListMode = 127;
inline constexpr int kInitialiseImage = 128;
inline constexpr int kTitleWriting = 129;
inline constexpr int kSourceChanged = 130;
inline constexpr int kRowDoubleClick = 131;
inline constexpr int kMusicLibrary = 132;
inline constexpr int kMore = 133;
inline constexpr int kStatus = 139;
inline constexpr int kFocusRedraw = 140;
inline constexpr int kEasyRec = 147;
inline constexpr int kCopyToSecondPane = 148;
inline constexpr int kHdIdle = 149;
inline constexpr int kRegisterImage = 150;
inline constexpr int kHdMove = 151;
inline constexpr int kResetActivePane = 152;
inline constexpr int kTitleChanged = 153;
inline constexpr int kListScrolled = 154;
inline constexpr int kClipEditorOpened = 155;

// The keyboard protocol.
inline constexpr int kFocusLeavesBack = 134;     // Shift+Tab; second value the pane's flags
inline constexpr int kFocusLeavesForward = 135;  // Tab; second value the pane's flags
inline constexpr int kFocusEnters = 136;         // first the item id, second 1 Tab / 0 Shift+Tab
inline constexpr int kKeyNext = 137;             // Right (1) or Down (0)
inline constexpr int kKeyPrevious = 138;         // Left (1) or Up (0)
inline constexpr int kActivate = 141;            // Enter on a list (its key) or Ctrl+L ('L')
inline constexpr int kHoldBegins = 142;          // first the arrow key
inline constexpr int kHoldEnds = 143;            // first the released key
inline constexpr int kSpaceOnRow = 144;          // 2 Ctrl, 1 Shift, 0
inline constexpr int kPagePressed = 145;         // 0 Page Up, 1 Page Down
inline constexpr int kPageReleased = 146;

// The codes that name their target by the receiver's display flags, and
// the value (1 to 3) that carries them.
struct FlagTarget {
  int code;
  int value;
};
inline constexpr FlagTarget kFlagTargeted[] = {
    {kPlayingAnimation, 3}, {kRecordsDeleted, 1}, {kItemDoubleClick, 2}, {kSelectionCleared, 1},
    {kPrint, 2},            {kSelectionChanged, 1}, {kReload, 1},         {kTitleWriting, 2},
    {kFocusLeavesBack, 2},  {kFocusLeavesForward, 2}, {kFocusRedraw, 3},  {kHdMove, 1},
};

// Whether a pane of a window category with display flags takes a hint:
// hint number 1 only; its own category or 20, else only the foreign codes;
// and a code that names display flags only when they are the pane's.
bool PaneAcceptsHint(int windowCategory, unsigned displayFlags, int hintNumber, const CUpdateHint& hint);
// The display flags a flag-targeted hint names; -1 for other codes.
long long TargetFlagsOf(const CUpdateHint& hint);

}  // namespace srchint
