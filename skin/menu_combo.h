#pragma once
// Skinned combo boxes whose list is a popup menu: the drop arrow (or the
// Down key in the edit) opens a menu of text items at the arrow; a choice
// shows the item's text in the box or records it, and tells the parent.
//
//   class              item ids        on a choice                 posted to the parent
//   CPopupMenuCombo    14200..14299    text shown, index kept      0x8007, wParam = index
//   CPopupMenuComboEx  15300..15310    text shown, text and index  0x800C, wParam = index
//                      15311..15320    the same (second group)     nothing
//   CMenuButton        13100..13199    text shown, index kept      nothing
//   CMenuCombo         15100..15199    index and text kept         0x800B
//
// Item texts are cut to the menu-text limit with "..." and have their
// ampersands doubled for the menu; the text a choice shows or keeps is the
// item's text as the menu shows it (single ampersands). The doubling only
// keeps the menu from taking "&" as a key mark: the box is no menu, and a
// chosen name kept with "&&" would be stored or searched with two
// ampersands where the user has one.
#include <string>

#include "link/program_messages.h"
#include "platform/ui/menu.h"
#include "skin/skin_combo_box.h"

constexpr plat::UINT WM_POPUPMENUCOMBO_CHOICE = appmsg::menucombo::kPopupChoice;
constexpr plat::UINT WM_MENUCOMBO_CHOICE = appmsg::menucombo::kChoice;
constexpr plat::UINT WM_POPUPMENUCOMBOEX_CHOICE = appmsg::menucombo::kPopupExChoice;

// What the popup-menu boxes share: the menu, its items, its tracking.
class CMenuComboBase : public CSkinComboBox {
 public:
  CMenuComboBase();
  ~CMenuComboBase() override;

  // Shows the menu with its top-left corner at the screen point.
  void OpenList(int screenX, int screenY) override;
  int GetChoice() const { return m_nChoice; }
  void DestroyMenu();
  void RecreateMenu();
  plat::Menu& GetMenu() { return m_menu; }

 protected:
  // Appends the cut and escaped text with id = baseId + item count.
  void AppendText(const std::string& text, int baseId, bool enabled);
  // The text of a chosen item as the menu shows it.
  std::string ChosenItemText(plat::UINT id) const;
  // The command id of a menu choice; 0 for any other message.
  static plat::UINT MenuCommand(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);

  plat::Menu m_menu;
  int m_nChoice = 0;
};

class CPopupMenuCombo : public CMenuComboBase {
 public:
  static constexpr plat::UINT kFirstId = 14200;
  static constexpr plat::UINT kLastId = 14299;
  CPopupMenuCombo();
  void AppendItem(const std::string& text);

 protected:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
};

class CPopupMenuComboEx : public CMenuComboBase {
 public:
  static constexpr plat::UINT kFirstGroupId = 15300;
  static constexpr plat::UINT kFirstGroupLast = 15310;
  static constexpr plat::UINT kSecondGroupId = 15311;
  static constexpr plat::UINT kSecondGroupLast = 15320;

  CPopupMenuComboEx();
  // baseId: 15300 for the first group, 15311 for the second (owners reset
  // the item count between the groups); a disabled item is grayed.
  void AppendItem(const std::string& text, int baseId, bool enabled);
  int GetSecondChoice() const { return m_nSecondChoice; }
  void SetSecondChoice(int choice) { m_nSecondChoice = choice; }
  // 1-based; 0 = none.
  int GetFirstChoice() const { return m_nFirstChoice; }
  void SetFirstChoice(int choice) { m_nFirstChoice = choice; }
  const std::string& GetChosenText() const { return m_strChosen; }

 protected:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  int m_nFirstChoice = 0;
  int m_nSecondChoice = 0;
  std::string m_strChosen;
};

class CMenuButton : public CMenuComboBase {
 public:
  static constexpr plat::UINT kFirstId = 13100;
  static constexpr plat::UINT kLastId = 13199;
  CMenuButton();
  void AppendItem(const std::string& text);
  void SetChoice(int index) { m_nChoice = index; }

 protected:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
};

class CMenuCombo : public CMenuComboBase {
 public:
  static constexpr plat::UINT kFirstId = 15100;
  static constexpr plat::UINT kLastId = 15199;
  CMenuCombo();
  void AppendItem(const std::string& text);
  // Shows nothing while the first item appended had no text.
  void OpenList(int screenX, int screenY) override;
  // The box's own paint shows no arrow.
  void PaintArrow() override;
  // Draws the drop arrow in a paint context of the box.
  void DrawArrow();
  std::string GetChosenText() const { return m_strChosen; }
  bool IsFirstItemEmpty() const { return m_bFirstEmpty; }

 protected:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  std::string m_strChosen;
  bool m_bFirstEmpty = false;
};
