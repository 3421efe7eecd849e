#pragma once
// The MD edit dialogs as the function-button panels open them. The MD
// editing subsystem provides it through the part registry; without it the
// panels keep their buttons' rules and open nothing.
//
// User-interface thread only.
#include <vector>

class CMdEditDialogsApi {
 public:
  // The dialogs, in the MD edit panel's button order, then the two of the
  // file-library panel.
  enum Dialog : int { kDivide, kCombine, kAbErase, kFadeIn, kFadeOut, kLevelShift, kUndo = 10, kMove = 11 };

  virtual ~CMdEditDialogsApi() = default;
  // Runs the dialog modally for the function code (3 MD, 11 PC music files,
  // 13 hard-disk unit, 20 the databases); the move dialog also takes the
  // disc and the track. The dialog's result (IDOK when the edit was done).
  virtual int RunEdit(int dialog, int functionCode, int disc, int track) = 0;
  // The edit-progress dialog after a fade or level shift.
  virtual int RunEditProgress(int functionCode) = 0;
  // The OK/CANCEL question of the group release (flags 0x100 the selected
  // groups, 0x200 all groups); IDOK to go on.
  virtual int RunChoice(int flags) = 0;
  // The erase dialog: edit mode on outside the dubbing window, number the
  // disc, folder or album, erase-all asked for the whole of it; `tracks`,
  // when given, the tracks of the panel's track list to erase.
  virtual int RunErase(int functionCode, bool editMode, int number, bool eraseAll,
                       const std::vector<int>* tracks) = 0;
};
