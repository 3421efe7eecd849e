#pragma once
// Child controls drawn by the layer: an edit field (one line, or several
// lines for showing a log), static text
// (or a picture), push buttons and check boxes. Each is a Window: a derived
// class takes messages before the control by overriding WindowProc and
// passing on what it does not handle (characters, keys, WM_PASTE, ...).
//
// Controls tell their parent window about events with WM_COMMAND, sent at
// once: LOWORD(wParam) = the control id, HIWORD(wParam) = the notification
// code, lParam = the control's handle. Texts are bytes in the program's
// code page.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/window.h"

namespace plat {

// ---------------------------------------------------------------- common
// What a control answers to WM_GETDLGCODE (which keys it keeps for itself
// inside a dialog).
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

class Control : public Window {
 public:
  // WM_SETFONT / WM_GETFONT; a control starts with the desktop's default
  // font ("Arial", 12 pixels).
  void SetFont(const Font& font, bool redraw = true);
  Font GetFont() const;
  UINT GetDlgCtrlID() const;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // Sends WM_COMMAND with the code to the parent.
  void Notify(WORD code);
  Font font_;
};

// ------------------------------------------------------------ edit field
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_READONLY = 0x0800;
// A vertical scroll bar (drawn by the multi-line edit field itself).
constexpr DWORD WS_VSCROLL = 0x00200000;

// Edit field messages (the methods below send them).
constexpr UINT EM_LINESCROLL = 0x00B6;           // lParam: lines down (negative: up)
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_LINEINDEX = 0x00BB;            // wParam: line, -1 the caret's
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;

constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_UPDATE = 0x0400;
constexpr WORD EN_MAXTEXT = 0x0501;

// A single-line edit field. The limit counts bytes of the code page (a
// double-byte character counts two and is never split); typing or pasting
// beyond it is refused (EN_MAXTEXT), a pasted text is cut to what fits at
// its first line break and at the limit. Ctrl+C / Ctrl+X / Ctrl+V /
// Ctrl+Z, Shift+Delete, Ctrl+Insert and Shift+Insert go through WM_COPY,
// WM_CUT, WM_PASTE and WM_UNDO, so that a derived field can refuse them.
// A typed combining mark (WM_UNICHAR) joins the character before the caret
// when the two compose into one the code page holds. The field remembers,
// until its text is set again, whether input was refused or cut at the
// limit and whether typed or pasted characters the code page lacks became
// "?" (LostAtLimit, LostCharacters).
// A read-only field refuses cut, paste, clear and typing. Borders come
// from the style: WS_BORDER a thin frame, WS_EX_CLIENTEDGE a sunken one.
//
// With ES_MULTILINE the field shows lines: a line break (CR LF, CR or LF)
// ends one, and without ES_AUTOHSCROLL a line longer than the field wraps, after its
// last space that fits or else after its last character that fits. Lines
// are these shown lines. The field keeps the caret in view (as with
// ES_AUTOVSCROLL); the wheel scrolls three lines a notch; Up, Down, Page Up
// and Page Down move the caret by lines, Home and End to the ends of its
// line (with Ctrl: of the text). WS_VSCROLL draws a scroll bar: its arrows
// scroll a line, its track a page, its thumb follows the pointer. Pastes
// keep their line breaks; text is left-aligned and never masked; Enter is
// no text.
class Edit : public Control {
 public:
  static constexpr int kDefaultLimit = 30000;

  bool Create(DWORD style, const RECT& rc, HWND parent, UINT id, DWORD exStyle = 0);

  std::string GetText() const { return text_; }
  // WM_SETTEXT: not held to the limit; sends EN_CHANGE.
  void SetText(const std::string& text);
  void LimitText(int maxBytes);  // 0 restores the default
  int GetLimitText() const { return limit_; }
  // Since the text was last set: input refused or cut at the limit, and
  // characters the code page lacks typed or pasted (they became "?").
  bool LostAtLimit() const { return lostAtLimit_; }
  bool LostCharacters() const { return lostCharacters_; }
  // Byte offsets; end -1 = to the end; start -1 removes the selection.
  void SetSel(int start, int end, bool noScroll = false);
  void GetSel(int* start, int* end) const;
  void SelectAll() { SetSel(0, -1); }
  // Replaces the selection (typed text obeys the limit).
  void ReplaceSel(const std::string& text, bool canUndo = true);
  void SetReadOnly(bool on = true);
  bool IsReadOnly() const;
  // 0 shows the text itself.
  void SetPasswordChar(char ch);
  char GetPasswordChar() const { return password_; }
  void SetMargins(int left, int right);
  // The formatting rectangle: where the text line lies in the client area.
  RECT GetRect() const;
  // CLR_INVALID keeps the field's own colour.
  void SetColors(COLORREF text, COLORREF background);
  void SetTextColor(COLORREF text);
  // The colour right behind the text's characters (an opaque text line, as
  // wide as what the text shows), laid over the background; CLR_INVALID,
  // the default, lets the background show through.
  void SetTextBackground(COLORREF colour);
  COLORREF GetTextBackground() const { return textBkColor_; }
  void Clear() { SendMessage(this, WM_CLEAR, 0, 0); }
  void Cut() { SendMessage(this, WM_CUT, 0, 0); }
  void Copy() { SendMessage(this, WM_COPY, 0, 0); }
  void Paste() { SendMessage(this, WM_PASTE, 0, 0); }
  bool Undo() { return SendMessage(this, WM_UNDO, 0, 0) != 0; }
  bool CanUndo() const { return hasUndo_; }
  bool GetModify() const { return modified_; }
  void SetModify(bool on) { modified_ = on; }
  // Where the caret is (a byte offset), and the text shown from x (pixels
  // scrolled off at the left).
  int GetCaret() const { return caret_; }
  int GetScroll() const { return scroll_; }

  // Lines (a single-line field has one). EM_GETLINECOUNT.
  int GetLineCount() const;
  // Byte offset where a line starts (-1: the caret's line); -1 beyond the
  // last line. EM_LINEINDEX.
  int LineIndex(int line = -1) const;
  // The top line shown (0 in a single-line field). EM_GETFIRSTVISIBLELINE.
  int GetFirstVisibleLine() const;
  // Scrolls the lines without moving the caret, stopping when the first or
  // the last line shows in full; false in a single-line field.
  // EM_LINESCROLL.
  bool LineScroll(int lines);
  // Scrolls the caret into view. EM_SCROLLCARET.
  void ScrollCaret() { SendMessage(this, EM_SCROLLCARET, 0, 0); }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
  void TypeChars(const std::string& bytes);
  // A character the code page lacks: true when it composes with the one
  // before the caret into one the code page holds (which takes its place).
  bool ComposeTyped(char32_t codePoint);
  bool Insert(const std::string& bytes, bool user);  // at the selection
  void Replace(int from, int to, const std::string& bytes);
  void DeleteRange(int from, int to);
  void MoveCaret(int pos, bool extend);
  int PrevPos(int pos) const;
  int NextPos(int pos) const;
  int WordStart(int pos) const;
  int WordEnd(int pos) const;
  int HitTest(int x) const;
  int XOf(int pos) const;  // text x of a byte offset, before scrolling
  std::string Shown() const;
  void KeepCaretVisible();
  void Changed();
  void Redraw();
  RECT Inner() const;  // the client area without the border

  // The multi-line mode.
  struct Line {
    int start;  // byte offsets of what the line shows
    int end;
  };
  bool Multi() const;
  const std::vector<Line>& Lines() const;  // laid out again after changes
  int LineOf(int pos) const;
  int LineHeight() const;
  int VisibleLines() const;
  int Extent(int from, int to) const;  // pixel width of text_[from, to)
  void ScrollTo(int firstLine);
  int NearestInLine(const Line& line, int x) const;  // x from the line's start
  int HitTestPoint(POINT p) const;
  void MoveByLines(int lines, bool extend);
  void PaintLines(Dc& dc, COLORREF fg);
  // The scroll bar and its thumb (empty without WS_VSCROLL / nothing to
  // scroll).
  RECT BarRect() const;
  RECT ThumbRect() const;
  void PaintBar(Dc& dc);
  void BarPress(POINT p);

  std::string text_;
  int caret_ = 0;
  int anchor_ = 0;
  int scroll_ = 0;
  int limit_ = kDefaultLimit;
  int marginLeft_ = 1;
  int marginRight_ = 1;
  char password_ = 0;
  char lead_ = 0;  // a lead byte waiting for its trail byte
  bool focused_ = false;
  bool caretOn_ = false;
  bool selecting_ = false;
  bool modified_ = false;
  bool lostAtLimit_ = false;
  bool lostCharacters_ = false;
  bool hasUndo_ = false;
  std::string undoText_;
  int undoCaret_ = 0;
  COLORREF textColor_ = CLR_INVALID;
  COLORREF bkColor_ = CLR_INVALID;
  COLORREF textBkColor_ = CLR_INVALID;
  int firstLine_ = 0;
  int wheelRest_ = 0;   // wheel delta short of a notch
  int thumbGrab_ = -1;  // where the thumb was taken, while it is dragged
  mutable std::vector<Line> lines_;
  mutable bool linesDirty_ = true;
  mutable int linesWidth_ = -1;
  // Where each paragraph wraps, by its text, at linesWidth_ in the font.
  mutable std::unordered_map<std::string, std::vector<int>> wraps_;
};

// ----------------------------------------------------------- static text
constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
constexpr DWORD SS_BITMAP = 0x000E;
constexpr DWORD SS_TYPEMASK = 0x001F;
constexpr DWORD SS_NOPREFIX = 0x0080;
constexpr DWORD SS_NOTIFY = 0x0100;
constexpr DWORD SS_CENTERIMAGE = 0x0200;
constexpr WORD STN_CLICKED = 0;

// Text (wrapped unless SS_LEFTNOWORDWRAP; one line centred vertically with
// SS_CENTERIMAGE) or, with SS_BITMAP, a picture at its top-left. The mouse
// passes through to the parent unless SS_NOTIFY is set.
class Static : public Control {
 public:
  bool Create(const std::string& text, DWORD style, const RECT& rc, HWND parent, UINT id = 0xFFFF);
  // background CLR_INVALID: the parent's picture shows through.
  void SetColors(COLORREF text, COLORREF background);
  void SetBitmap(const Bitmap& bitmap);
  Bitmap GetBitmap() const { return bitmap_; }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
  COLORREF textColor_ = RGB(0, 0, 0);
  COLORREF bkColor_ = RGB(240, 240, 240);
  Bitmap bitmap_;
};

// ---------------------------------------------------------------- buttons
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_CHECKBOX = 0x0002;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_OWNERDRAW = 0x000B;
constexpr DWORD BS_TYPEMASK = 0x000F;
constexpr WORD BN_CLICKED = 0;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int BST_PUSHED = 4;
constexpr int BST_FOCUS = 8;

// WM_DRAWITEM of an owner-drawn button (sent to its parent).
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_FOCUS = 0x0010;
struct DrawItemStruct {
  UINT CtlType = ODT_BUTTON;
  UINT CtlID = 0;
  UINT itemAction = ODA_DRAWENTIRE;
  UINT itemState = 0;
  HWND hwndItem = nullptr;
  Dc* hDC = nullptr;
  RECT rcItem;
};

// A push button (BN_CLICKED when released over it, or on Space), a check
// box (BS_AUTOCHECKBOX ticks itself before it notifies), or an owner-drawn
// button whose parent draws it on WM_DRAWITEM.
class Button : public Control {
 public:
  bool Create(const std::string& text, DWORD style, const RECT& rc, HWND parent, UINT id);
  int GetCheck() const { return checked_; }
  void SetCheck(int state);
  // BST_PUSHED while held down, BST_FOCUS with the focus, and the check.
  int GetState() const;
  DWORD GetButtonStyle() const;
  void SetButtonStyle(DWORD type, bool redraw = true);
  // As a click by the user (BM_CLICK).
  void Click();

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
  void Release(bool click);
  bool pushed_ = false;
  bool tracking_ = false;  // mouse held down on it
  bool spaceDown_ = false;
  bool focused_ = false;
  int checked_ = BST_UNCHECKED;
};

}  // namespace plat
