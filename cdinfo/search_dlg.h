#pragma once
// CSearchDlg: the Search dialog. Its tabs are the internet search (always),
// the disc-library search (when discs are registered) and the hard-disk
// album search (on a system with the hard-disk unit). The internet search
// opens the browser on the chosen engine's prefix with the keyword
// percent-encoded (only an http or https address is opened); the two other
// pages only check the choices and end with OK and a SearchRequest, which
// the opener hands to CMainFrame::ShowDbResultDlg. The tab is kept in the
// profile ("CurrentSearchTab").
//
// User-interface thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/skinned_dialog.h"
#include "platform/ui/gdi.h"
#include "skin/focus_navigator.h"
#include "skin/menu_combo.h"
#include "skin/skin_combo_box.h"
#include "skin/tab_strip.h"

class CAppModal;
class CAppObjects;

struct SearchRequest {
  enum Kind { kNone = -1, kInternet = 0, kLibrary = 1, kHardDisk = 2 };
  int kind = kNone;
  int media = 0;
  int item = 0;
  std::string keyword;
  int textVariant = 0;
};

namespace search {

inline constexpr std::array<const char*, 5> kMediaNames = {"CD", "MD", "FILE MEDIA", "ALL", "PC CD"};
inline constexpr std::array<const char*, 5> kItemNames = {"GENRE", "ARTIST NAME", "DISC NAME", "TRACK NAME", "ALL"};
inline constexpr std::array<int, 5> kItemCodes = {1, 2, 3, 4, 5};
inline constexpr std::array<const char*, 5> kHdItemNames = {"ALBUM ARTIST", "TRACK ARTIST", "ALBUM NAME",
                                                            "TRACK NAME", "ALL"};
inline constexpr std::array<int, 5> kHdItemCodes = {6, 7, 3, 4, 5};
inline constexpr int kMediaHardDisk = 7;
enum PageKind { kPageNone = -1, kPageInternet = 0, kPageLibrary = 1, kPageHardDisk = 2 };

// What the dialog looks at in the program: registered discs, the system's
// capability flags and which disc databases are open.
struct Context {
  int registeredDiscs = 0;
  std::uint32_t capabilities = 0;
  bool cdOpen = false, md1Open = false, md2Open = false, fileOpen = false;
  // From the program's document (all zero without one).
  static Context FromApp(const CAppObjects* objects);
};

// The media the library page offers.
struct Media {
  int cdBits = 0;  // 1 the CD database, 2 the PC CD source
  int mdBits = 0;  // 1 the first MD database, 2 the second
  bool file = false;
  int count = 0;
  bool Nothing() const { return count == 0; }
};
Media MediaOf(const Context& context);
// The page kind of each tab, in tab order.
std::vector<PageKind> TabsOf(const Context& context);
// The media list's entries: {text, enabled}.
std::vector<std::pair<std::string, bool>> MediaEntries(const Media& media);
// The request's media code from the list's first-group choice (1-based).
int MediaCode(const Media& media, int firstChoice);
// The prefix followed by the keyword: letters, digits and "-_.~" as they
// are, a space as "+", a double-byte character as two "%xx", every other
// byte as "%xx" (lower-case hex). Characters with a meaning in an address
// ("&", "+", "%", "#", "=", "?", "/") are encoded too, so that a keyword
// stays one search term and cannot add parameters or a fragment to the
// engine's address.
std::string BuildSearchUrl(const std::string& prefix, const std::string& keyword);

}  // namespace search

class CSearchDlg : public CSkinnedDialog {
 public:
  static constexpr const char* kTabValue = "CurrentSearchTab";
  static constexpr int kTitleBitmap = 2259;
  static constexpr int kMsgMedia = 61345;
  static constexpr int kMsgItem = 61346;
  static constexpr int kMsgKeyword = 61347;
  static constexpr int kMsgNothing = 63151;
  static constexpr int kKeywordLimit = 30;
  static constexpr int kClientWidth = 450;
  static constexpr int kClientHeight = 280;

  // objects: the program's document (null: none); modal: the modal-dialog
  // slot it takes while open (null: none); frames paint its frame. context
  // null: the program's.
  CSearchDlg(CAppObjects* objects, CAppModal* modal, CAppFrames* frames, plat::Window* parent = nullptr,
             const search::Context* context = nullptr);
  ~CSearchDlg() override;

  const SearchRequest& GetRequest() const { return m_request; }
  bool PreTranslateMessage(plat::MSG* msg) override;

  int GetCurrentTab() const { return m_nTab; }
  int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
  search::PageKind PageKind(int tab) const;
  void SelectTab(int tab);
  plat::RECT TabRect(int tab) const;
  int GetFocusIndex() const { return m_nav.GetCurrent(); }
  int OkItem() const { return m_nOkItem; }
  int CancelItem() const { return m_nCancelItem; }
  int TabItem() const { return m_nTabItem; }
  CSkinComboBox& KeywordBox(search::PageKind page) { return m_keyword[static_cast<size_t>(page)]; }
  CPopupMenuComboEx& MediaList() { return m_media; }
  CPopupMenuComboEx& ItemList() { return m_item; }
  CPopupMenuComboEx& HdItemList() { return m_hdItem; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;
  void PaintBackground(plat::Dc& dc) override;
  bool ButtonPictures(plat::UINT id, int* up, int* down) const override;
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  void CreatePages();
  void CreateLibraryPage();
  void CreateHardDiskPage();
  void ShowPage(int oldTab, int newTab);
  void DrawPageLabels(int tab, plat::Dc& dc);
  void RegisterItems();
  void RunSearch(int tab);
  void RunWebSearch();
  void RunLibrarySearch();
  void RunHardDiskSearch();
  std::vector<plat::Window*> PageControls(int tab);

  CAppObjects* m_pObjects;
  CAppModal* m_pModal;
  search::Context m_context;
  search::Media m_available;
  SearchRequest m_request;
  std::vector<search::PageKind> m_tabs;
  std::unique_ptr<CTabStrip> m_pTabs;
  int m_nTab = 0;
  std::array<CSkinComboBox, 3> m_keyword;
  CPopupMenuComboEx m_media;
  CPopupMenuComboEx m_item;
  CPopupMenuComboEx m_hdItem;
  plat::Font m_font;
  CFocusNavigator m_nav;
  int m_nOkItem = -1, m_nCancelItem = -1, m_nTabItem = -1;
  plat::Dialog* m_pPrevModal = nullptr;
};
