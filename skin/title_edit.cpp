/*
 * Runs a one-line edit box that turns keys into commands for its parent window and spreads a
 * pasted text of several lines over a list. The style fixes the commands; style and the editable
 * flag from CreateBox together choose the colours and the blocked keys. WindowProc swallows or
 * posts some messages and hands the rest to the base edit. On a paste, PasteFromClipboard gives
 * the later lines to the list before the base edit does its own paste.
 */
#include "skin/title_edit.h"

#include <cstdio>
#include <cstring>

#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "platform/ui/shell.h"
#include "skin/skin_context.h"
#include "skin/skin_list.h"

using namespace plat;

// ------------------------------------------------------------- splitter

CLineSplitter::CLineSplitter(std::string text) : m_text(std::move(text)) {}

// m_pos stays on the break that ended the piece, and the next call skips it with any others that
// follow. A text of "a", two CR LF pairs and "b" gives "a", then "b", then false, which leaves
// *piece as it was.
bool CLineSplitter::Next(std::string* piece) {
  const char* kBreaks = "\r\n";
  const std::size_t start = m_text.find_first_not_of(kBreaks, m_pos);
  if (start == std::string::npos) {
    m_pos = m_text.size();
    return false;
  }
  std::size_t end = m_text.find_first_of(kBreaks, start);
  if (end == std::string::npos) end = m_text.size();
  *piece = m_text.substr(start, end - start);
  m_pos = end;
  return true;
}

// ------------------------------------------------------------- the loss

void TellTitleInputLoss(const TitleInputLoss& loss) {
  if (!loss.Any()) return;
  std::string text;
  if (loss.characters) text = LoadString(kStringCharactersNotStored);
  if (loss.limit > 0) {
    if (!text.empty()) text += "\n";
    if (loss.limit == kTitleLimit) {
      text += LoadString(kStringTitleTooLong);
    } else {
      // The loaded string is the format here, so it must hold exactly one int conversion; text
      // past 159 characters is cut off.
      char line[160];
      std::snprintf(line, sizeof line, LoadString(kStringOverTheLimit).c_str(), loss.limit);
      text += line;
    }
  }
  CSkinContext::ShowErrorText(text, MB_OK | MB_ICONINFORMATION);
}

// ------------------------------------------------------------- the box

namespace {

constexpr COLORREF kYellow = RGB(255, 240, 0);
constexpr COLORREF kGreen = RGB(44, 253, 153);
constexpr COLORREF kBlueGrey = RGB(124, 132, 172);
constexpr COLORREF kReadOnly = RGB(50, 67, 149);
constexpr COLORREF kBlackText = RGB(0, 0, 0);
constexpr COLORREF kWhiteText = RGB(255, 255, 255);

// Keeps the wait cursor up for a scope.
struct WaitCursor {
  WaitCursor() { BeginWaitCursor(); }
  ~WaitCursor() { EndWaitCursor(); }
};

}  // namespace

CTitleEdit::CTitleEdit(int style) : m_nStyle(style) {
  switch (style) {
    case 1:
    case 4:
      m_nEnterCmd = kCmdTitleEnterAlt;
      m_nSecondCmd = kCmdTitleBackAlt;
      break;
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
      m_nEnterCmd = kCmdTitleEnter;
      m_nSecondCmd = kCmdTitleBack;
      break;
    default:
      break;
  }
}

CTitleEdit::~CTitleEdit() = default;

bool CTitleEdit::HasUpDownCommands() const {
  return m_nStyle == 1 || m_nStyle == 2 || m_nStyle == 7 || m_nStyle == 8;
}

bool CTitleEdit::SendsLinesToList() const { return m_nStyle == 2 || m_nStyle == 5 || m_nStyle == 8; }

bool CTitleEdit::KeepsText() const { return !m_nEditable || m_nStyle == 7; }

COLORREF CTitleEdit::GetTextColour() const {
  if (m_nEditable) return (m_nStyle >= 4 && m_nStyle <= 6) ? kWhiteText : kBlackText;
  return (m_nStyle == 2 || m_nStyle == 7) ? kBlackText : kWhiteText;
}

COLORREF CTitleEdit::GetTextBackColour() const {
  if (m_nEditable) return (m_nStyle >= 4 && m_nStyle <= 6) ? kBlueGrey : kYellow;
  return (m_nStyle == 2 || m_nStyle == 7) ? kYellow : kReadOnly;
}

COLORREF CTitleEdit::GetBackColour() const {
  // An editable box is filled with its style's edit colour (style 3 has
  // none and keeps its text's yellow); a read-only box with the colour
  // behind its text.
  if (m_nEditable) return (m_nStyle >= 4 && m_nStyle <= 6) ? kGreen : kYellow;
  return GetTextBackColour();
}

bool CTitleEdit::CreateBox(RECT rc, Window* ownerView, CSkinListBase* list, bool editable, UINT controlId) {
  if (!ownerView || !ownerView->GetSafeHwnd()) return false;
  // Set before the colours are asked for below: with the flag still 0, an editable box would get
  // the read-only ones.
  m_nEditable = editable ? 1 : 0;
  m_pOwnerView = ownerView;
  // The box does not own the list but calls it on a paste, so the list must outlive the box or be
  // replaced through SetList.
  m_pList = list;
  const DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | (editable ? 0 : ES_READONLY);
  if (!Create(style, rc, ownerView->GetSafeHwnd(), controlId)) return false;
  SetColors(GetTextColour(), GetBackColour());
  SetTextBackground(GetTextBackColour());
  return true;
}

void CTitleEdit::PostCommand(UINT id) {
  // Posted, not sent: the parent acts after the current key message has returned, so it can close
  // the box then. With no parent the command is dropped.
  if (HWND parent = GetParent(this)) PostMessage(parent, WM_COMMAND, id, 0);
}

void CTitleEdit::PasteFromClipboard() {
  WaitCursor wait;
  std::string text;
  if (!OpenClipboard(this)) return;
  const bool have = GetClipboardText(&text);
  // Closed before any line goes to the list; the box's own paste still has to read the clipboard
  // afterwards.
  CloseClipboard();
  if (!have) return;
  // The text ends at its first NUL, as the box's own paste reads it.
  text.resize(std::strlen(text.c_str()));
  CLineSplitter lines(text);
  std::string first;
  // This Next only steps past the line the box keeps: of the lines A, B and C the list gets B and
  // C. For a single line the list is still called, with no pieces left.
  if (lines.Next(&first) && m_pList && SendsLinesToList()) m_pList->PasteLines(lines);
}

LRESULT CTitleEdit::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CHAR: {
      const auto ch = static_cast<unsigned>(wParam & 0xFF);
      if (m_nEditable || m_nStyle == 7) {
        if (ch == '\t') {
          if (HWND parent = GetParent(this)) PostMessage(parent, WM_KEYDOWN, VK_TAB, 0);
          return 0;
        }
        if (ch == '\r') {
          // Enter is swallowed even when the style has no command for it, as in style 3.
          if (m_nEnterCmd) PostCommand(m_nEnterCmd);
          return 0;
        }
        if (ch == 0x1B) {
          PostCommand(kCmdTitleEscape);
          return 0;
        }
      }
      // Backspace deletes through its character here.
      if (ch == 0x08 && KeepsText()) return 0;
      break;
    }
    case WM_KEYDOWN: {
      const int vk = static_cast<int>(wParam);
      if (KeepsText() && (vk == VK_DELETE || vk == VK_BACK)) return 0;
      if (HasUpDownCommands()) {
        // Up and Down are not swallowed: after the post the key still goes to the base edit.
        if (vk == VK_DOWN) PostCommand(kCmdTitleDown);
        else if (vk == VK_UP) PostCommand(kCmdTitleUp);
      }
      break;
    }
    case WM_KEYUP: {
      const int vk = static_cast<int>(wParam);
      if (KeepsText() && (vk == VK_DELETE || vk == VK_BACK)) return 0;
      break;
    }
    case WM_CUT:
    case WM_CLEAR:
      if (!m_nEditable) return 0;
      break;
    case WM_PASTE:
      if (!m_nEditable) return 0;
      if (m_pOwnerView) PasteFromClipboard();
      break;
    default:
      break;
  }
  return Edit::WindowProc(msg, wParam, lParam);
}
