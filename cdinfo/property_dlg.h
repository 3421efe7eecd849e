#pragma once
// CPropertyDlg: the disc property dialog. On the "Setting" tab it edits a
// disc or track record's artist, URL and genre (picked from the genre
// table's names with CTextPickWnd); on the "Original Genre" tab the names
// of the six user genres. OK stores the texts in the record (cut whole at
// a character boundary to the fields' room), the genre byte (the low 8 bits
// of the name's number: 255 for a name that is no genre) and the user
// genre names. User genre names are also written when the dialog switches
// back to the Setting tab (they stay written after Cancel), so the picker
// offers them at once. The tab shown first and the five recent genres are
// kept in the profile (section "K704VT\Genre").
//
// User-interface thread only.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/skinned_dialog.h"
#include "cdinfo/genre_picker.h"
#include "discdb/disc_record.h"
#include "discdb/genre_table.h"
#include "platform/ui/gdi.h"
#include "skin/focus_navigator.h"
#include "skin/skin_combo_box.h"
#include "skin/tab_strip.h"

class CAppHost;

class CPropertyDlg : public CSkinnedDialog {
 public:
  static constexpr const char* kSection = "K704VT\\Genre";
  static constexpr const char* kTabValue = "DefaultTabProperty";
  enum Tab { kTabSetting = 0, kTabOriginalGenre = 1 };
  // The title pictures of the kinds: 1, 2 and any other.
  static constexpr int kTitleKind1 = 2408;
  static constexpr int kTitleKind2 = 946;
  static constexpr int kTitleOther = 917;
  static constexpr int kClientWidth = 350;
  static constexpr int kClientHeight = 290;

  // host: the application (null: none). folder: where "genre.ini" is
  // (empty: the application's program folder).
  CPropertyDlg(CAppHost* host, DiscRecord* record, plat::Window* parent, int kind, const std::string& folder = {});
  ~CPropertyDlg() override;

  bool PreTranslateMessage(plat::MSG* msg) override;

  int GetCurrentTab() const { return m_nTab; }
  const genre::Recent& GetRecent() const { return m_recent; }
  CSkinComboBox& ArtistBox() { return m_artist; }
  CSkinComboBox& UrlBox() { return m_url; }
  CTextPickWnd& Picker() { return m_picker; }
  CSkinComboBox& UserBox(int i) { return m_user[static_cast<size_t>(i)]; }
  const std::array<std::vector<std::string>, genre::kGroups>& Groups() const { return m_groups; }
  int GetFocusIndex() const { return m_nav.GetCurrent(); }
  // The tab's rectangle as drawn (client coordinates).
  plat::RECT TabRect(int tab) const;
  // Switches to a tab as a press on it does.
  void SwitchTab(int tab);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;
  void PaintBackground(plat::Dc& dc) override;
  bool ButtonPictures(plat::UINT id, int* up, int* down) const override;
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  void FillGenreLists();
  void RebuildGenreMenu();
  void AddRecentGenre(const std::string& text);
  void WriteUserGenres();
  void ShowPage();
  void RegisterItems();
  void DrawSettingTab(plat::Dc& dc);
  int OkItem() const { return m_nav.GetCount() - 2; }
  int CancelItem() const { return m_nav.GetCount() - 1; }
  void Finish(int code);

  CAppHost* m_pHost;
  DiscRecord* m_pRecord;
  int m_nKind;
  std::unique_ptr<CGenreTable> m_pGenres;
  std::unique_ptr<CTabStrip> m_pTabs;
  int m_nTab = 0;
  CSkinComboBox m_artist;
  CSkinComboBox m_url;
  CTextPickWnd m_picker;
  std::array<CSkinComboBox, CGenreTable::kUserGenres> m_user;
  std::array<std::vector<std::string>, genre::kGroups> m_groups;
  std::vector<std::string> m_userList;
  genre::Recent m_recent;
  plat::Font m_font;
  CFocusNavigator m_nav;
  plat::Dialog* m_pPrevModal = nullptr;
};
