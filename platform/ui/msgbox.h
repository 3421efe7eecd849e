#pragma once
// Message boxes: a text, a set of buttons and an icon, modal to the owner
// (or to the whole program in the system-modal form, which also stays on
// top). The result is the pressed button (IDOK ... IDNO, winmsg.h).
#include <string>

#include "platform/ui/utf8_text.h"
#include "platform/ui/window.h"

namespace plat {

// Button sets.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_TYPEMASK = 0x000F;
// Icons.
constexpr UINT MB_ICONERROR = 0x0010;
constexpr UINT MB_ICONHAND = MB_ICONERROR;
constexpr UINT MB_ICONSTOP = MB_ICONERROR;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONWARNING = 0x0030;
constexpr UINT MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr UINT MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr UINT MB_ICONMASK = 0x00F0;
// The button that Enter presses.
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_DEFMASK = 0x0F00;
// Modality: the owner only, or the whole program and on top of the desktop.
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

// The program's name, the caption of boxes that name none ("Tavrel").
void SetAppName(const std::string& name);
std::string AppName();

// Shows the box and waits for the answer (the message loop runs meanwhile:
// posted messages and timers are handled). text and caption are bytes in
// the program's code page; an empty caption is the program's name. Returns
// the button pressed, or 0 when the box could not be shown.
int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type);
// The same for a text of the program's own (UTF-8), shown as written
// whatever the code page; a test hook gets its UTF-8 bytes.
int MessageBox(HWND owner, const Utf8& text, const std::string& caption, UINT type);

// Closes the box on show that says `text` (the last opened one when there
// are several), as if `answer` had been pressed: its MessageBox returns
// `answer`. For what the box says that is no longer so. False when no such
// box shows (none, or a test hook answered it).
bool EndMessageBox(const std::string& text, int answer);

// The answer of a box that is closed without choosing (Esc or the close
// button): Cancel where there is one, otherwise OK, No or Abort.
int CloseAnswer(UINT type);
// Whether `id` is one of the box's buttons.
bool IsButtonOf(UINT type, int id);

}  // namespace plat
