#pragma once
// The genre picker and what its menu is made of.
//
// CTextPickWnd is a skinned edit box whose drop arrow opens a popup menu of
// candidate texts: one submenu per letter group ("A - B" .. "U - V"), then
// the other texts (the user genres), then the recent texts. Command ids run
// from kFirstId upward in that order. A choice puts the plain text (with
// "&&" undone) into the box and posts WM_COMMAND kFirstId to the parent.
//
// The plain helpers below are the rules the disc property dialog fills the
// menu by: the letter group of a name, the sorted stores that stand for
// sorted list boxes, and the five recent slots.
//
// User-interface thread only.
#include <array>
#include <string>
#include <vector>

#include "platform/ui/menu.h"
#include "skin/skin_combo_box.h"

namespace genre {

inline constexpr int kGroups = 11;
inline constexpr int kRecentSlots = 5;
using Recent = std::array<std::string, kRecentSlots>;

// (first character upper-cased - 'A') / 2, truncated toward zero, when that
// is 0..10; -1 otherwise (digits, "W" to "Z", double-byte names, empty).
int GroupOf(const std::string& name);
// "A - B" for group 0 .. "U - V" for group 10.
std::string GroupTitle(int group);
// Adds a text to a list kept in the order of a sorted list box (letters
// compared without regard to case; equal texts after the ones there).
void InsertSorted(std::vector<std::string>& list, const std::string& text);
// Puts a chosen text into the recent slots: the first empty slot takes it;
// a text already there moves to slot 5 (the ones after it move up); when
// every slot holds another text, slots 2-5 move up and it goes to slot 5.
void AddRecent(Recent& slots, const std::string& text);
// "&&" back to "&".
std::string UnescapeAmpersands(const std::string& text);

}  // namespace genre

class CTextPickWnd : public CSkinComboBox {
 public:
  static constexpr plat::UINT kFirstId = 15500;

  CTextPickWnd();
  ~CTextPickWnd() override;

  bool Create(plat::RECT rc, plat::HWND parent, plat::COLORREF text, plat::COLORREF back, int arrow);
  void OpenList(int screenX, int screenY) override;
  // Rebuilds the menu from the groups, the other texts and the recent slots.
  void BuildMenu(const std::array<std::vector<std::string>, genre::kGroups>& groups,
                 const std::vector<std::string>& others, const genre::Recent& recent);
  // Counts 0, stores emptied, menu destroyed.
  void Reset();
  // The text behind a command id; empty when the id is none of ours.
  std::string TextOfCommand(plat::UINT id) const;
  const plat::Menu& GetMenu() const { return m_menu; }
  int GetGroupCount() const { return m_nGroupCount; }
  int GetOtherCount() const { return m_nOtherCount; }
  int GetRecentCount() const { return m_nRecentCount; }

 protected:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  plat::Menu m_menu;
  std::vector<std::string> m_groupTexts;  // behind the group entries, in id order
  std::vector<std::string> m_otherTexts;
  std::vector<std::string> m_recentTexts;  // the recent entries shown, plain
  int m_nGroupCount = 0;
  int m_nOtherCount = 0;
  int m_nRecentCount = 0;
};
