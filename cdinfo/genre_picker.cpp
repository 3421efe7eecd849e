/*
 * Sorts names into letter groups, keeps the recent choices, and builds a popup menu whose command
 * ids lead back to the texts behind them. BuildMenu numbers the entries in one run and stores
 * their texts in three lists in the same order, so TextOfCommand can find a text by counting
 * through the lists. A choice comes back to the window as WM_COMMAND, which puts the text into the
 * box and notifies the parent. The menu and the three lists must change together, which is why a
 * rebuild starts with Reset.
 */
#include "cdinfo/genre_picker.h"

#include <algorithm>
#include <cctype>

#include "platform/ui/winmsg.h"

using namespace plat;

namespace genre {

int GroupOf(const std::string& name) {
  if (name.empty()) return -1;
  const auto first = static_cast<unsigned char>(name[0]);
  if (first >= 0x80) return -1;  // a double-byte or other non-ASCII name
  const int code = std::toupper(first);
  // Two letters share a group: 'C' and 'D' give 2 / 2 and 3 / 2, both 1. 'V' gives 21 / 2 = 10,
  // the last group, while 'W' gives 11 and is refused.
  const int group = (code - 'A') / 2;
  return group >= 0 && group < kGroups ? group : -1;
}

std::string GroupTitle(int group) {
  const char first = static_cast<char>('A' + 2 * group);
  return std::string(1, first) + " - " + std::string(1, static_cast<char>(first + 1));
}

namespace {
int CompareNoCase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The cast matters: tolower is undefined for negative values, which bytes from 0x80 up can be
    // where char is signed.
    const int ca = std::tolower(static_cast<unsigned char>(a[i]));
    const int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // When one text begins with the other, the shorter comes first: "Pop" before "Pop Rock".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
}  // namespace

void InsertSorted(std::vector<std::string>& list, const std::string& text) {
  // The list must already be in this order for the binary search to work. upper_bound lands after
  // equal texts, so "jazz" added to "Jazz", "Rock" goes between them.
  const auto at = std::upper_bound(list.begin(), list.end(), text,
                                   [](const std::string& t, const std::string& e) { return CompareNoCase(t, e) < 0; });
  list.insert(at, text);
}

void AddRecent(Recent& slots, const std::string& text) {
  for (int i = 0; i < kRecentSlots; ++i) {
    if (slots[static_cast<size_t>(i)].empty()) {
      slots[static_cast<size_t>(i)] = text;
      return;
    }
    // A known text becomes the newest without being stored twice: adding B to A, B, C, D, E gives
    // A, C, D, E, B.
    if (slots[static_cast<size_t>(i)] == text) {
      for (int j = i; j + 1 < kRecentSlots; ++j) slots[static_cast<size_t>(j)] = slots[static_cast<size_t>(j + 1)];
      slots[kRecentSlots - 1] = text;
      return;
    }
  }
  // No slot was empty or equal, so the oldest text, in the first slot, drops out.
  for (int j = 0; j + 1 < kRecentSlots; ++j) slots[static_cast<size_t>(j)] = slots[static_cast<size_t>(j + 1)];
  slots[kRecentSlots - 1] = text;
}

std::string UnescapeAmpersands(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // Skips the second of a pair, so pairs are taken from the left: three ampersands in a row
    // become two.
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') ++i;
  }
  return out;
}

}  // namespace genre

CTextPickWnd::CTextPickWnd() = default;
CTextPickWnd::~CTextPickWnd() = default;

bool CTextPickWnd::Create(RECT rc, HWND parent, COLORREF text, COLORREF back, int arrow) {
  return CreateEx(rc, parent, text, back, arrow);
}

void CTextPickWnd::OpenList(int screenX, int screenY) {
  // Without a built menu or a window there is nothing to open. The choice is not returned here; it
  // reaches WindowProc as a command message.
  if (m_menu.IsNull() || !GetSafeHwnd()) return;
  m_menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, screenX, screenY, GetSafeHwnd());
}

void CTextPickWnd::Reset() {
  m_nGroupCount = m_nOtherCount = m_nRecentCount = 0;
  m_groupTexts.clear();
  m_otherTexts.clear();
  m_recentTexts.clear();
  m_menu.DestroyMenu();
}

void CTextPickWnd::BuildMenu(const std::array<std::vector<std::string>, genre::kGroups>& groups,
                             const std::vector<std::string>& others, const genre::Recent& recent) {
  Reset();
  m_menu = Menu::CreatePopupMenu();
  UINT id = kFirstId;
  for (int g = 0; g < genre::kGroups; ++g) {
    Menu sub = Menu::CreatePopupMenu();
    for (const std::string& text : groups[static_cast<size_t>(g)]) {
      std::string shown = text;
      // The id advances together with the push into the store, and TextOfCommand depends on that
      // pairing. The escaping works on a copy, so the store keeps the plain text.
      sub.AppendMenu(MF_STRING, id++, EscapeAmpersands(shown));
      m_groupTexts.push_back(text);
      ++m_nGroupCount;
    }
    m_menu.AppendMenu(MF_POPUP, sub, genre::GroupTitle(g));
  }
  // Non-empty texts with their ampersands doubled, after a separator.
  const auto appendAll = [&](const auto& texts, std::vector<std::string>& store, int& count) {
    m_menu.AppendMenu(MF_SEPARATOR);
    for (const std::string& text : texts) {
      // An empty recent slot gets neither an id nor a place in the store, so the ids stay without
      // gaps.
      if (text.empty()) continue;
      std::string shown = text;
      m_menu.AppendMenu(MF_STRING, id++, EscapeAmpersands(shown));
      store.push_back(text);
      ++count;
    }
  };
  if (!others.empty()) appendAll(others, m_otherTexts, m_nOtherCount);
  appendAll(recent, m_recentTexts, m_nRecentCount);
}

// Takes the id's offset and subtracts the size of each store it passes. With 3 group texts and 2
// others, id 15504 has offset 4; less 3 that is 1, the second of the other texts.
std::string CTextPickWnd::TextOfCommand(UINT id) const {
  if (id < kFirstId) return std::string();
  size_t k = id - kFirstId;
  if (k < m_groupTexts.size()) return m_groupTexts[k];
  k -= m_groupTexts.size();
  if (k < m_otherTexts.size()) return m_otherTexts[k];
  k -= m_otherTexts.size();
  if (k < m_recentTexts.size()) return m_recentTexts[k];
  return std::string();
}

LRESULT CTextPickWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // An lParam of 0 marks a command from a menu rather than from a control. Ids outside the range
  // in use go on to the base class.
  if (msg == WM_COMMAND && lParam == 0) {
    const UINT id = LOWORD(wParam);
    const int placed = m_nGroupCount + m_nOtherCount + m_nRecentCount;
    if (id >= kFirstId && id < kFirstId + static_cast<UINT>(placed)) {
      // The stores keep the plain texts; a menu string would carry "&&".
      SetText(genre::UnescapeAmpersands(TextOfCommand(id)));
      // The parent gets the same id whichever entry was chosen, so it has to read the text from
      // the box, which is set before the message is posted.
      PostMessage(GetParent(this), WM_COMMAND, kFirstId, 0);
      return 0;
    }
  }
  return CSkinComboBox::WindowProc(msg, wParam, lParam);
}
