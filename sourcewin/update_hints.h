#pragma once
// How the panes of the source windows pick the update hints meant for
// them. The codes themselves, with the names both sides use, are in
// units/update_hint.h.
#include "units/update_hint.h"

namespace srchint {

// Categories beyond those of the sources.
inline constexpr int kCategoryInfoPane = hint::kCategoryInfoPane;
inline constexpr int kCategoryOtherSource = hint::kCategoryOtherSource;
inline constexpr int kCategoryTitleWrite = hint::kCategoryTitleWrite;

// Codes a disc pane takes from the category of another source.
inline constexpr HintCode kForeignCodes[] = {HintCode::kTracksReloaded, HintCode::kTracksRefreshed,
                                            HintCode::kFunctionChanged, HintCode::kTracksRebuilt,
                                            HintCode::kGroupMode};


// The codes that name their target by the receiver's display flags, and
// the value (1 to 3) that carries them.
struct FlagTarget {
  HintCode code;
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
