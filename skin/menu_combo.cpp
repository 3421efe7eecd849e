/*
 * Turns popup-menu choices into box text, a stored index and, for some boxes, a message to the
 * parent. Items are numbered upward from a base id as they are appended, so the id that comes back
 * in WM_COMMAND gives the index by subtraction. The shared base owns the menu, prepares the item
 * texts and filters the commands; each derived WindowProc tests its own id range, records the
 * choice and then still passes the message on to the base.
 */
#include "skin/menu_combo.h"

using namespace plat;

namespace {

// The text a menu item shows: "&&" is one ampersand, a single "&" marks the
// key letter and is not shown.
std::string ShownText(const std::string& menuText) {
  // "A&&B" gives "A&B", while "A&B" gives "AB"; a lone ampersand at the end is dropped too.
  std::string out;
  out.reserve(menuText.size());
  for (size_t i = 0; i < menuText.size(); ++i) {
    if (menuText[i] == '&') {
      if (i + 1 < menuText.size() && menuText[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += menuText[i];
  }
  return out;
}

}  // namespace

// ------------------------------------------------------------ common part

CMenuComboBase::CMenuComboBase() : m_menu(Menu::CreatePopupMenu()) {}

CMenuComboBase::~CMenuComboBase() { m_menu.DestroyMenu(); }

void CMenuComboBase::OpenList(int screenX, int screenY) {
  if (m_menu.IsNull() || !GetSafeHwnd()) return;
  m_menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, screenX, screenY,
                        GetSafeHwnd());
}

void CMenuComboBase::DestroyMenu() { m_menu.DestroyMenu(); }

// The item count is left as it was, so ids of items appended next continue from it until an owner
// resets it.
void CMenuComboBase::RecreateMenu() { m_menu = Menu::CreatePopupMenu(); }

void CMenuComboBase::AppendText(const std::string& text, int baseId, bool enabled) {
  std::string item = text;
  // Cutting comes before escaping, so the doubled ampersands don't use up the limit and a cut
  // can't split a pair.
  EllipsizeText(item, GetMenuTextLimit());
  EscapeAmpersands(item);
  if (!m_menu.IsNull())
    m_menu.AppendMenu(MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED),
                      static_cast<UINT_PTR>(baseId + m_nItemCount), item);
  ++m_nItemCount;
}

std::string CMenuComboBase::ChosenItemText(UINT id) const {
  if (m_menu.IsNull()) return std::string();
  return ShownText(m_menu.GetMenuString(id, MF_BYCOMMAND));
}

UINT CMenuComboBase::MenuCommand(UINT msg, WPARAM wParam, LPARAM lParam) {
  // A control's notification carries its window handle in lParam and an accelerator has 1 in the
  // high word, so both are turned away. 0 can stand for "no choice" because the id ranges tested
  // start far above it.
  if (msg != WM_COMMAND || lParam != 0 || HIWORD(wParam) != 0) return 0;
  return LOWORD(wParam);
}

// ------------------------------------------------------------ CPopupMenuCombo

CPopupMenuCombo::CPopupMenuCombo() { m_nChoice = 255; }

void CPopupMenuCombo::AppendItem(const std::string& text) {
  AppendText(text, static_cast<int>(kFirstId), true);
}

LRESULT CPopupMenuCombo::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  const UINT id = MenuCommand(msg, wParam, lParam);
  if (id >= kFirstId && id <= kLastId) {
    m_nChoice = static_cast<int>(id - kFirstId);
    SetText(ChosenItemText(id));
    // Posted rather than sent: the parent handles it later, when the index and text are already in
    // place.
    PostMessage(GetParent(this), WM_POPUPMENUCOMBO_CHOICE, static_cast<WPARAM>(m_nChoice), 0);
  }
  return CMenuComboBase::WindowProc(msg, wParam, lParam);
}

// ------------------------------------------------------------ CPopupMenuComboEx

CPopupMenuComboEx::CPopupMenuComboEx() = default;

void CPopupMenuComboEx::AppendItem(const std::string& text, int baseId, bool enabled) {
  AppendText(text, baseId, enabled);
}

LRESULT CPopupMenuComboEx::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  const UINT id = MenuCommand(msg, wParam, lParam);
  if (id >= kFirstGroupId && id <= kFirstGroupLast) {
    m_nChoice = static_cast<int>(id - kFirstGroupId);
    // Stored 1-based so that 0 can mean none: id 15302 gives m_nChoice 2 and m_nFirstChoice 3.
    m_nFirstChoice = m_nChoice + 1;
    m_strChosen = ChosenItemText(id);
    SetText(m_strChosen);
    PostMessage(GetParent(this), WM_POPUPMENUCOMBOEX_CHOICE, static_cast<WPARAM>(m_nChoice), 0);
  } else if (id >= kSecondGroupId && id <= kSecondGroupLast) {
    // Counted from the start of the second group, so 15311 gives 0 just as 15300 does; m_nChoice
    // alone doesn't tell the groups apart.
    m_nChoice = static_cast<int>(id - kSecondGroupId);
    m_nSecondChoice = m_nChoice + 1;
    m_strChosen = ChosenItemText(id);
    SetText(m_strChosen);
  }
  return CMenuComboBase::WindowProc(msg, wParam, lParam);
}

// ------------------------------------------------------------ CMenuButton

CMenuButton::CMenuButton() { m_nChoice = 255; }

void CMenuButton::AppendItem(const std::string& text) {
  AppendText(text, static_cast<int>(kFirstId), true);
}

LRESULT CMenuButton::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  const UINT id = MenuCommand(msg, wParam, lParam);
  if (id >= kFirstId && id <= kLastId) {
    m_nChoice = static_cast<int>(id - kFirstId);
    SetText(ChosenItemText(id));
  }
  return CMenuComboBase::WindowProc(msg, wParam, lParam);
}

// ------------------------------------------------------------ CMenuCombo

CMenuCombo::CMenuCombo() = default;

void CMenuCombo::AppendItem(const std::string& text) {
  // Must run before AppendText, which raises the count.
  if (m_nItemCount == 0) m_bFirstEmpty = text.empty();
  AppendText(text, static_cast<int>(kFirstId), true);
}

void CMenuCombo::OpenList(int screenX, int screenY) {
  if (m_bFirstEmpty) return;
  CMenuComboBase::OpenList(screenX, screenY);
}

// Beginning and ending the paint validates the update region; without that, Windows would keep
// sending WM_PAINT.
void CMenuCombo::PaintArrow() { PaintDc dc(GetSafeHwnd()); }

void CMenuCombo::DrawArrow() {
  PaintDc dc(GetSafeHwnd());
  PaintArrowInto(dc);
}

LRESULT CMenuCombo::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  const UINT id = MenuCommand(msg, wParam, lParam);
  if (id >= kFirstId && id <= kLastId) {
    m_nChoice = static_cast<int>(id - kFirstId);
    m_strChosen = ChosenItemText(id);
    // The message carries no index; the parent reads the choice and its text from the box, whose
    // own text isn't changed here.
    PostMessage(GetParent(this), WM_MENUCOMBO_CHOICE, 0, 0);
  }
  return CMenuComboBase::WindowProc(msg, wParam, lParam);
}
