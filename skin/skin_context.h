#pragma once
// What the skin kit needs from the application: the two shared skin sheets
// (bitmaps 987 and 988), loaded once at start and drawn from by windows of
// every subsystem, and the main window, whose width sets the length of menu
// texts. The application fills it at start and empties it at exit; tests
// fill it themselves.
#include <functional>

#include "platform/ui/gdi.h"
#include "platform/ui/message.h"

namespace plat {
class CDocument;
}
class CFocusHighlight;
class CUpdateHint;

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

  // The program's document: the lists tell every view about clicks, edits
  // and scrolls through its update-all-views (no sender, hint number 1).
  // Null: the hints go nowhere.
  static void SetDocument(plat::CDocument* doc);
  static plat::CDocument* GetDocument();
  // Sends the hint to every view of the document; nothing without one.
  static void Broadcast(const CUpdateHint& hint);

  // The document's focus highlight (the frame the lists move with their
  // focus row); the kit keeps one of its own until the application gives
  // its document's. Null restores the kit's own.
  static void SetFocusHighlight(CFocusHighlight* highlight);
  static CFocusHighlight& GetFocusHighlight();

  // The program's one entry for error boxes (at most one open at a time):
  // text by string id, message-box style bits; returns the button pressed
  // or -1 when another box is open. Until the application installs its
  // own, a plain message box of the window layer is shown. An empty
  // function restores that.
  using ErrorMessageHandler = std::function<int(int stringId, plat::UINT style)>;
  static void SetErrorMessageHandler(ErrorMessageHandler handler);
  static int ShowErrorMessage(int stringId, plat::UINT style);
  // The same with a text (code page) the caller made, in a plain message
  // box of the window layer.
  static int ShowErrorText(const std::string& text, plat::UINT style);
};
