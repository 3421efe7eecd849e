#pragma once
// What the skin kit needs from the application: the two shared skin sheets
// (bitmaps 987 and 988), loaded once at start and drawn from by windows of
// every subsystem, and the main window, whose width sets the length of menu
// texts. The application fills it at start and empties it at exit; tests
// fill it themselves.
#include "platform/ui/gdi.h"
#include "platform/ui/message.h"

class CSkinContext {
 public:
  static constexpr int kSheetIcons = 987;   // row and tree icons, masks below them
  static constexpr int kSheetFrames = 988;  // frames, marks, small faces

  // Loads bitmaps 987 and 988 unless they are loaded already.
  static void LoadSkinSheets();
  // Drops both sheets; drawing from them then draws nothing.
  static void FreeSkinSheets();
  // The sheet by id (987 or 988); a null bitmap when it is not loaded or the
  // id is no shared sheet.
  static const plat::Bitmap& GetSkinSheet(int id);
  // Puts a sheet of the caller's in place of a loaded one (tests).
  static void SetSkinSheet(int id, const plat::Bitmap& sheet);

  // The application's main window; null while there is none.
  static void SetMainWindow(plat::HWND hwnd);
  static plat::HWND GetMainWindow();
};
