#pragma once
// The media tree of the information pane (display mode 3): the disc
// databases of the CD, MD and PC CD sources, one top row per database
// ("CD", "MD", "PCCD") with a row per disc record (and the children of
// folder records). A click on a disc row tells every view which record is
// now shown (20, 125, database index, record, flags); the selector moves
// its own current row only when that hint comes back.
//
// CMediaSourceBinding is the small binding the pane parts use to reach one
// of these databases by its index (1 cd.2db, 2 md1.2db, 5 pccd.2db).
//
// User-interface thread only.
#include <cstdint>
#include <string>

#include "panes/media_base.h"
#include "units/update_hint.h"

class CAppFrames;
class CAppObjects;
class CDiscDatabase;

class CMediaSourceBinding {
 public:
  // host: the application whose document holds the databases (null: none).
  CMediaSourceBinding(const CAppObjects* host, int dbIndex);
  virtual ~CMediaSourceBinding() = default;

  // Looks the database up in the host's document: 1, 2 and 5 bind, others
  // none.
  void Bind();
  void SetIndex(int dbIndex);
  int GetIndex() const { return m_nIndex; }
  CDiscDatabase* GetDatabase() const { return m_pDatabase; }
  // True when the record reads from the database and is a folder.
  static bool IsFolderRecord(CDiscDatabase* db, int record);

 private:
  const CAppObjects* m_pBindingHost;
  int m_nIndex = 0;
  CDiscDatabase* m_pDatabase = nullptr;
};

class CSourceSelector : public CMediaBase {
 public:
  static constexpr plat::COLORREF kBackground = 0x007B5C64;
  // Where a database row's expand glyph stands in its icon area.
  static constexpr int kDatabaseGlyphLeft = 13;
  // The hint a disc-row click sends and takes back.
  static constexpr HintCode kHintShowRecord = HintCode::kInfoRecordChosen;

  CSourceSelector(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
                  plat::Dc* backBuffer);
  ~CSourceSelector() override;

  void DrawRow(int row, plat::Dc& dc, plat::RECT rowRect) override;
  void OnLButtonDown(plat::UINT flags, int x, int y) override;
  void Build() override;
  void OnListEvent(void* sender, HintCode code, const CUpdateHint& hint) override;
  void OnLButtonDblClk(int x, int y, plat::UINT flags) override;
  void ActivateRow(int node) override;
  void FillBackground(plat::Dc& dc, plat::RECT rc) override { dc.FillSolidRect(rc, kBackground); }
  int GetCurrentLevel() override;
  int GetCurrentRecord() override;
  void RedrawRow(int row) override;
  void SetTitleMode(TitleMode mode) override;
  int GetRowColourIndex(int node) override;
  int SetCurrentItem(int record) override;

  int GetCurrentDbIndex() const { return GetNodeDbIndex(FindNodeByRow(m_nCurrentRow)); }
  // The records are named by their titles (the Japanese command) or, by
  // default, their file names.
  TitleMode GetTitleMode() const { return m_titleMode; }
  // Renames the row of a record of a source's database (0 CD, 1 MD, 9 PC CD).
  void RenameRecordRow(FunctionSlot sourceType, int record);

 private:
  // A database's top-level records, listed before the fill adds them.
  struct ListedDatabase;
  void FillRows();
  // The database's row after `anchor` (-1: the first row) and its records'
  // rows; the database's row, or `anchor` when it has no records.
  int AddDatabaseRows(int anchor, const ListedDatabase& listed);
  void SelectRecordRow(int dbIndex, int record);
  // The node of a record of a database, its database row for record -1;
  // -1 when there is none.
  int FindRecordNode(int dbIndex, int record) const;
  void RenameRows();
  // Expand (137) or collapse (138) the focused database row.
  void ToggleFocusedDatabase(HintCode code);

  TitleMode m_titleMode = listmode::kFileName;
  int m_nSelectionStyle = 0;
  int m_nDbIndex = 1;
  CMediaSourceBinding m_binding;
};
