#pragma once
// The two lists of the information pane that read and write a disc
// database directly rather than a unit: CTrackListPart lists disc records
// (the top level of the database, or the children of a folder record) and
// CMdTrackListPart the tracks of one disc record. Both bind to the
// database by its index through CMediaSourceBinding (1 cd.2db, 2 md1.2db,
// 5 pccd.2db).
//
// Title variant 1 is a record's first title field and variant 0 its
// second; the one-line title modes show variant 0 (listmode::kTitle) or
// variant 1 (listmode::kFileName), the two-line listmode::kTitleOverFile
// both (line 1 the second field).
//
// Disc records are deleted behind the erase dialog; a record whose disc is
// loaded in a unit that uses the database (for cd.2db a DVD changer too)
// stays, with message 63154 once for each such record.
//
// User-interface thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "panes/source_list.h"
#include "panes/source_selector.h"

class CAppFrames;
class CAppHost;
class CAppObjects;
class CDiscDatabase;

// The background the information pane gives its lists and labels.
inline constexpr plat::COLORREF kInfoPaneBackground = 0x8F878A;
// "Data cannot be deleted because it is in use."
inline constexpr int kIdsDataInUse = 63154;
// The edit filter of titles typed into a disc database.
inline constexpr int kDatabaseEditFilter = 5;

namespace dbtitle {
// The title field a variant reads and writes: 0 the first field for
// variant 1, 1 the second for every other variant.
inline int FieldOf(int variant) { return variant == 1 ? 0 : 1; }
// The two lines a record shows by the title mode (kTitle the second field,
// kFileName the first, kTitleOverFile both, the second on line 1); other
// modes leave both empty.
void LinesByMode(TitleMode mode, const std::string& first, const std::string& second, std::string* line1,
                 std::string* line2);
// The text of a column (0 line 1, 1 line 2) by the same table.
std::string CellByMode(TitleMode mode, int column, const std::string& first, const std::string& second);
// The same read from a record of a database (empty without either); the
// host tells which database is md1.2db.
void RecordLines(const CAppObjects* host, CDiscDatabase* db, int record, TitleMode mode, std::string* line1,
                 std::string* line2);
std::string RecordCell(const CAppObjects* host, CDiscDatabase* db, int record, TitleMode mode, int column);
// The title field of a variant of a record.
std::string RecordField(const CAppObjects* host, CDiscDatabase* db, int record, int variant);
// A record's two titles as the windows show them (empty without either):
// an MD disc's (the host's md1.2db) without the group notation its title
// carries.
void ShownTitles(const CAppObjects* host, CDiscDatabase* db, int record, std::string* first, std::string* second);
}  // namespace dbtitle

// The disc records loaded in the units that use a database, as record
// numbers (the CD changer, else the DVD changer for index 1; MD deck A for
// 2; the PC CD drive for 5).
std::vector<int> LoadedDiscRecords(CAppObjects* host, int dbIndex);

class CTrackListPart : public CSourceList, public CMediaSourceBinding {
 public:
  static constexpr plat::RECT kNumberCell{0, 1, 25, 0};
  static constexpr plat::RECT kThumbnailCell{26, 1, 58, 0};

  CTrackListPart(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::COLORREF background, int dbIndex,
                 plat::Dc* backBuffer);
  ~CTrackListPart() override;
  // The whole host: the list makes the erase dialog of the part registry, which is handed it.
  CAppHost* Host() const { return m_pHost; }

  // --- the skinned list's part
  void Paint(plat::Dc& dc) override;
  void DrawRow(int row, plat::Dc& dc, plat::RECT rowRect) override;
  void OnLButtonDown(plat::UINT flags, int x, int y) override;
  int GetRowHeight() override { return 32; }
  void SetRowHeights() override;
  void ClickOutside() override;
  void CountRows() override;
  void SetRowState(int row, int state) override;
  int GetRowState(int row) override;
  int SetRowName(int variant, int row, const std::string& text, int pasting) override;
  void ReportEditResult(int result) override;
  void GetEditText(int row, int line, std::string* text) override;
  void GetTitleRect(plat::RECT* rc, plat::RECT rowRect) override;
  int GetEditKind(int, int) override { return 0; }
  int GetClickEditKind(int, int) override { return 0; }
  bool IsEditClick(int x, int y, int row) override;
  bool IsSelectClick(int, int, int) override { return true; }
  void SetDefaultEditStyle() override { SetEditStyle(kDatabaseEditFilter); }
  void ResetSelectedCount() override;
  void Initialize() override;
  void OnListEvent(const CUpdateHint& hint, int arg1, int arg2) override;
  int GetColourIndex(int state) override;
  void GetRowPicture(int row, plat::Bitmap* picture) override;
  void GetRowTexts(int row, std::string* first, std::string* second) override;
  void GetTitleTexts(int row, std::string* first, std::string* second) override { GetRowTexts(row, first, second); }
  int GetDropRow(int x, int y, int flag, int limit) override;
  void DrawDropLine(int, int) override {}
  int GetSelectedItems(std::vector<int>* items) override;

  // --- the source list's part
  int HitTestChecked(int x, int y) override;
  void DeleteSelectedItems() override;
  void OnLButtonDblClk(plat::UINT flags, int x, int y) override;

  // The record of a row (1..row count), -1 beyond them.
  int RecordOfRow(int row) const;
  // The title field of a row's record by variant (1 the first field).
  void GetRowTitle(int variant, int row, std::string* out);
  // The rows read again from the database, the row states rebuilt and the
  // scroll range set.
  void Reload(bool redraw);

 private:
  void RedrawList();

  std::vector<int> m_states;   // row n at n - 1
  std::vector<int> m_records;  // row n at n - 1
  // The list m_records was read for: its database, the node and the
  // database's change count then.
  struct Counted {
    CDiscDatabase* db = nullptr;
    int node = 0;
    unsigned change = 0;
    bool operator==(const Counted&) const = default;
  } m_counted;
  CAppHost* m_pHost;
};

class CMdTrackListPart : public CSourceListEx, public CMediaSourceBinding {
 public:
  CMdTrackListPart(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
                   plat::COLORREF background, int dbIndex, plat::Dc* backBuffer);
  ~CMdTrackListPart() override;

  // --- the skinned list's part
  void Paint(plat::Dc& dc) override;
  void DrawRow(int row, plat::Dc& dc, plat::RECT rowRect) override;
  void InitMode() override;
  void ClickOutside() override { ClearSelection(); }
  void CountRows() override;
  void SetRowState(int row, int state) override;
  int GetRowState(int) override { return 0; }
  int SetRowName(int variant, int row, const std::string& text, int pasting) override;
  void GetEditText(int row, int line, std::string* text) override;
  int GetEditKind(int, int) override { return 0; }
  int GetClickEditKind(int, int) override { return 0; }
  void SetDefaultEditStyle() override { SetEditStyle(kDatabaseEditFilter); }
  void OnListEvent(const CUpdateHint& hint, int arg1, int arg2) override;
  void GetNumberText(int row, std::string* text) override;
  bool HasGapColumn() override { return HasModeColumn(); }
  std::string GetGapText(int row) override { return GetModeText(row); }
  void GetRowTexts(int row, std::string* first, std::string* second) override;
  void GetTitleTexts(int row, std::string* first, std::string* second) override { GetRowTexts(row, first, second); }
  int GetRowTime(int row) override;

  // --- the source list's part
  void SetSelection(int first, int second, int third) override;

  // Makes a disc record current: rows reloaded, scroll range set, a
  // running edit committed and the caret row cleared.
  void SetDisc(int record, bool redraw);
  int GetDiscRecord() const { return m_nDiscRecord; }
  // The track record of a row, -1 beyond them.
  int RecordOfRow(int row) const;
  void GetRowTitle(int variant, int row, std::string* out);
  // "%03d" for md1.2db, "%02d" for the others.
  std::string FormatNumber(int number) const;
  bool HasModeColumn() const { return GetIndex() == 2; }
  // "MONO", "LP2" or "LP4" by the track's recording mode; else empty.
  std::string GetModeText(int row);

 private:
  void ReloadRows();
  void RedrawList();

  int m_nDiscRecord = -1;
  std::vector<int> m_states;
  std::vector<int> m_tracks;
};
