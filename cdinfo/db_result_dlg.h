#pragma once
// CDbResultDlg: the modeless search result window. It runs a disc-library
// or hard-disk search (dbresult::Search) and lists the hits: an icon of
// the medium and four texts; a click on a column heading sorts by that
// column and flips its direction (kept for the program's run). A click on
// a library row tells the disc windows (hint 20, 101: media tag, record);
// a hard-disk row is selected on the unit, a double click or Enter plays
// it. The window is moved by its body, resized from the grip in the
// bottom-right corner and closed by its own button, which keeps its
// rectangle and column widths ("DBRESULT").
//
// One instance at a time, kept by the application as the frame of
// WindowKind::kSearchResult (CMainFrame::ShowDbResultDlg).
// User-interface thread only.
#include <array>
#include <string>
#include <vector>

#include "app/api/cddb.h"
#include "app/skinned_dialog.h"
#include "cdinfo/db_result.h"
#include "platform/ui/list_view.h"
#include "skin/focus_navigator.h"
#include "units/update_hint.h"

class CAppObjects;
class CDbResultDlg;

// The report list with the medium's icon in column 0 and the notices the
// window needs (heading click, row click, double click, keys). The user
// drags a column's width by its heading's right edge.
class CResultList : public plat::ListView {
 public:
  explicit CResultList(CDbResultDlg& owner) : m_owner(owner) {}
  // The columns' widths as they are now.
  std::array<int, dbresult::kColumns> Widths() const {
    std::array<int, dbresult::kColumns> w{};
    for (int c = 0; c < dbresult::kColumns; ++c) w[static_cast<size_t>(c)] = GetColumnWidth(c);
    return w;
  }

 protected:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  CDbResultDlg& m_owner;
};

class CDbResultDlg : public CSkinnedDialog, public CDbResultApi, private plat::ListItemSource {
 public:
  static constexpr plat::UINT kListId = 1077;
  static constexpr const char* kSection = "K704VT\\SubWindow\\Position";
  static constexpr const char* kValue = "DBRESULT";
  static constexpr int kGripBitmap = 473;
  // The four icons (16 x 16 on the list's background): CD, files, MD, HD.
  static constexpr std::array<int, 4> kIconBitmaps = {842, 844, 915, 2305};
  static constexpr int kCloseCell = 1587;
  static constexpr int kGripSize = 20;
  static constexpr int kMinTrackWidth = 160, kMinTrackHeight = 190;
  static constexpr int kHintCategory = hint::kCategoryAll;
  static constexpr HintCode kHintCode = HintCode::kOpenRequest;

  // objects: the program's document and genres (null: none); frames: the
  // other frame windows, and the dialog frame's painter (null: none).
  CDbResultDlg(CAppObjects* objects, CAppFrames* frames);
  // Databases, genres and hard-disk search of its own instead of the
  // program's (set before the window opens).
  CDbResultDlg(CAppObjects* objects, CAppFrames* frames, const dbresult::Sources& sources);
  ~CDbResultDlg() override;

  // CDbResultApi
  plat::Window* GetFrameWindow() override { return this; }
  bool OpenResults(plat::Window* owner, int media, int item, const std::string& keyword, int variant) override;
  void ShowResults(int media, int item, const std::string& keyword, int variant) override;
  int GetMediaCode() const override { return m_request.media; }

  bool PreTranslateMessage(plat::MSG* msg) override;

  CResultList& List() { return m_list; }
  // The rows the list shows, their texts kept once in the rows' block (the
  // list asks for the cells it draws).
  const dbresult::Rows& Rows() const { return m_rows; }
  static int SortDirection(int column) { return s_direction[static_cast<size_t>(column)]; }
  static void ResetSortDirections() { s_direction.fill(1); }
  // Windows that exist now (one at most while the main frame keeps it).
  static int InstanceCount() { return s_instances; }
  plat::RECT CloseRect() const;
  // What the list's notices do.
  void OnHeadingClick(int column);
  void ActOn(int row, int play);
  void OnListKey(int vk);
  // Draws the rows' icons over column 0 of the list.
  void PaintIcons();
  // Writes the layout, forgets the window in the application and destroys it.
  void Close();
  // What was acted on last (tests): {tag, value, play}.
  std::array<int, 3> LastAct() const { return m_lastAct; }

 protected:
  bool OnInitDialog() override;
  void OnCancel() override;
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;
  void PaintBackground(plat::Dc& dc) override;
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  void PostNcDestroy() override;

 private:
  void Fill();
  // Shows the rows as they now stand, the first on top, none selected.
  void Populate();
  // plat::ListItemSource: column 0 is the icon's, 1-4 the rows' texts.
  int ItemCount() const override { return static_cast<int>(m_rows.size()); }
  std::string_view ItemText(int item, int column) const override;
  void InsertColumns();
  void Layout();
  // Where the list lies in a client area of the given size.
  static plat::RECT ListRect(int clientWidth, int clientHeight);
  void RegisterItems();
  bool ListHasFocus() const;
  dbresult::Sources SourcesOf() const;

  CAppObjects* m_pObjects;
  CAppFrames* m_pFrames;
  dbresult::Request m_request;
  dbresult::Layout m_layout;  // the stored rectangle and widths, read as the window is opened
  bool m_bOwnSources = false;
  dbresult::Sources m_sources;
  CResultList m_list{*this};
  dbresult::Rows m_rows;
  std::array<int, dbresult::kColumns> m_widths{64, 120, 120, 120, 120};
  bool m_bColumns = false;
  bool m_bClosePressed = false;
  plat::Bitmap m_bmGrip;
  std::array<plat::Bitmap, 4> m_icons;
  CFocusNavigator m_nav;
  std::array<int, 3> m_lastAct{-1, -1, -1};
  static std::array<int, dbresult::kColumns> s_direction;
  static int s_focusRow;
  static int s_instances;
};

// The registry's entry: the window kind kSearchResult.
void RegisterSearchResultParts(class CPartRegistry& registry);
