#pragma once
// The desktop's services: the clipboard, files dropped onto a window,
// opening web addresses and the help file with the desktop's viewer, and
// starting other programs.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/window.h"

namespace plat {

// ------------------------------------------------------------- clipboard
// Text in the program's code page; on the desktop's clipboard it is
// Unicode, and line ends are CR LF here and LF there. One window of the
// program has the clipboard open at a time; the text calls need it open.
constexpr UINT CF_TEXT = 1;

bool OpenClipboard(HWND owner);
bool CloseClipboard();
bool EmptyClipboard();
bool SetClipboardText(const std::string& text);
// False (and `text` emptied) when the clipboard holds no text.
bool GetClipboardText(std::string* text);
// The same; *lost tells whether characters the code page lacks became "?".
bool GetClipboardText(std::string* text, bool* lost);
bool IsClipboardFormatAvailable(UINT format);

// ---------------------------------------------------------- dropped files
// A window that accepts files gets WM_DROPFILES with an HDROP in wParam
// when local files are dropped on it (other dragged things are refused).
// The receiver reads it with DragQueryFile / DragQueryPoint and frees it
// with DragFinish. File names are paths of the local file system, in its
// own bytes.
struct DropFilesData;
using HDROP = DropFilesData*;

void DragAcceptFiles(HWND hwnd, bool accept);
// The number of files for index 0xFFFFFFFF; otherwise the path of file
// `index` (empty when out of range) in `path`, and its length.
UINT DragQueryFile(HDROP drop, UINT index, std::string* path);
std::vector<std::string> DragQueryFiles(HDROP drop);
// The drop point in the client coordinates of the receiving window.
bool DragQueryPoint(HDROP drop, POINT* pt);
void DragFinish(HDROP drop);

// ----------------------------------------------------------------- shell
// Opens a web address in the desktop's browser. Only http and https
// addresses with a host are opened; anything else is refused (false) and
// traced.
bool OpenUrl(const std::string& url);
// Whether OpenUrl would pass the address on to the browser.
bool IsWebAddress(const std::string& url);
// Opens a file of the program folder (AppPath) with the desktop's viewer
// for it; `name` is relative to that folder ("help/tavrel.html"). Names
// that lead outside it, and missing files, are refused.
bool OpenHelpFile(const std::string& name);
// Starts a program with an argument vector, without a shell: every
// argument reaches the program as one argument, spaces and quotes
// included. The program is a path or a name looked up on PATH. The started
// program lives on by itself. False when it could not be started.
bool StartProgram(const std::string& program, const std::vector<std::string>& args,
                  const std::string& workDir = {});
// Starts a program as StartProgram does, but watches it: when it ends,
// `ended` runs from the user-interface thread's queue (never inside the
// process's own callback) with its exit status (-1 when it crashed) and
// the last lines of its output and of its error output (at most
// kWatchedOutputLimit bytes each; both are also passed on to ours). False
// when it could not be started (then `ended` never runs).
inline constexpr size_t kWatchedOutputLimit = 4096;
bool StartWatchedProgram(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
                         std::function<void(int status, const std::string& output, const std::string& errors)> ended);

}  // namespace plat
