#pragma once
// CTrackList: the tracks of the current disc, album or play list of one
// source. A row shows the track number, the title in one or two lines,
// the MD recording mode or the file type, and the time, coloured by the
// track's flag word (the deck's: 0x800 selected, 0x200 cursor, 0x300 the
// playing track, 0x100 and 0x12 further marks, 0x1000 beyond the TOC).
// The playing, cursor or marked row carries an animated state picture on
// a timer of the owner window whose id is the animation's address.
//
// Rows are selected by mouse and keyboard, renamed in place, played by a
// double click, dragged (command 33, drop marker, auto-scroll), and their
// titles pasted or copied as text.
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "panes/drop_marker.h"
#include "panes/source_list.h"
#include "units/update_hint.h"

class CAnimeBitmap;
class CAppFrames;
class CAppObjects;
class CPcAlbumsApi;

class CTrackList : public CSourceListEx {
 public:
  // The strips of the animated state picture (15 x 15 frames), and those of
  // a protected MD track.
  static constexpr int kStripSelected = 711;
  static constexpr int kStripCursor = 712;
  static constexpr int kStripMarkLow = 713;
  static constexpr int kStripPlaying = 642;
  static constexpr int kStripSelectedProtected = 2380;
  static constexpr int kStripCursorProtected = 651;
  static constexpr int kStripMarkLowProtected = 2378;
  static constexpr int kStripPlayingProtected = 2377;
  static constexpr plat::UINT kAnimationMs = 500;
  // The missing-file colour of a track without state bits.
  static constexpr plat::COLORREF kMissingFileColour = 0xB47E7A;

  CTrackList(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
             plat::COLORREF background, plat::Dc* backBuffer);
  ~CTrackList() override;

  // --- the skinned list's part
  void Paint(plat::Dc& dc) override;
  void RedrawRow(int row) override;
  void DrawRow(int row, plat::Dc& dc, plat::RECT rowRect) override;
  int WidthChangeLeft(int wasRight) override;
  void OnLButtonDown(plat::UINT flags, int x, int y) override;
  void OnTimer(plat::UINT_PTR id) override;
  void ClickOutside() override;
  void CountRows() override;
  void ReportPasteResult(int result) override;
  void BeginUpdate(int flag) override;
  void SetRowState(int row, int state) override;
  int GetRowState(int row) override;
  int SetRowName(int name, int row, const std::string& text, int pasting) override;
  int SetRowThirdText(int which, int row, const std::string& text, int pasting) override;
  int GetEditKind(int row, int line) override;
  void ReportEditResult(int result) override;
  void GetEditText(int row, int line, std::string* text) override;
  int GetClickEditKind(int row, int line) override;
  bool IsEditClick(int x, int y, int row) override;
  bool IsSelectClick(int x, int y, int row) override;
  void ResetSelectedCount() override;
  void Initialize() override;
  void OnSelectionChanged() override;
  void OnListEvent(const CUpdateHint& hint, int arg1, int arg2) override;
  int GetListId() override { return m_nCurrentItem; }
  void AfterTitleChanged() override;
  void GetNumberText(int row, std::string* text) override;
  bool HasGapColumn() override;
  std::string GetGapText(int row) override;
  void DrawRowMark(plat::Dc& dc, int row, plat::RECT rowRect, int mark) override;
  void GetMarkRect(plat::RECT* rc, plat::RECT rowRect) override;
  void GetRowTexts(int row, std::string* first, std::string* second) override;
  plat::COLORREF GetTextColour(int index, int row) override;
  bool HasStateIcon(int index) override;
  int GetRowTime(int row) override;
  bool GetRowRectAt(int x, int y, plat::RECT* rc) override;
  int GetDropRow(int x, int y, int flag, int limit) override;
  void DrawDropLine(int x, int y) override;

  // --- the source list's part
  void SetListRectEx(int left, int top, int right, int bottom) override;
  int HitTestChecked(int x, int y) override;
  void ApplyDatabaseTitles(CDiscDatabase* db, int record) override;
  bool PasteTitles(const std::string& text) override;
  int SetSource(FunctionSlot sourceType) override;
  void StopPlayAnimation() override;
  void CancelRowEdit(int row) override;
  bool PasteTitlesHd(const std::string& text) override;
  void CopyTitlesHd(std::string* out) override;
  void OnLButtonDblClk(plat::UINT flags, int x, int y) override;
  // The selected tracks of the list's disc or album (their numbers).
  int GetSelectedItems(std::vector<int>* items) override;

  // The item becomes current; rows reloaded, an edit committed, the
  // animation stopped, the focus row kept on the rows.
  void SetDisc(int item, bool redraw);
  // The list rectangle in a view's client rectangle.
  plat::RECT GetListArea(plat::RECT client) const;

  int GetAnimationRow() const { return m_nAnimRow; }
  const CAnimeBitmap* GetAnimation() const { return m_pAnim.get(); }
  int GetAnimationSlot() const { return m_nAnimSlot; }
  int GetDropMarkerRow() const { return m_drop.Row(); }
  bool GetTitleWrite() const { return m_bTitleWrite; }

 protected:
  // The track a row stands for: the row itself here; the group-mode list
  // maps its rows through its index.
  virtual int TrackOfRow(int row) { return row; }
  // The row icons of the normal table, or of the alternate one for a
  // protected MD track.
  void SelectPartTable(int row);
  // Where a row's static state image and its playing animation stand: the
  // icon cell, the animation one frame at its top left.
  virtual plat::RECT StateImageRect(plat::RECT rowRect);
  virtual plat::RECT AnimationRect(plat::RECT rowRect);
  void StartPlayAnimation(int row, int state, plat::RECT cell);
  // Deletes the animation without the hint (the flag test of
  // StopPlayAnimation aside).
  void DeleteAnimation(bool hint);
  void RedrawList();
  void RefreshRowCount();
  // The rows a new current track changes: the track's, and the animated
  // one when it is another.
  void RedrawTrackChange(int track);
  // The device-state hint (1) by its first value.
  void OnDeviceState(PlayState state);
  // Rows added after the last since the rows were last settled (the item
  // shown, or rows added shown) that lie below the visible rows are
  // scrolled into view, the last of them at the bottom; the rows are
  // settled then.
  void ShowRowsAdded();
  bool IsHdPlayList() const;
  int TitleVariantForPaste() const;
  // Titles (and artists: in pairs, or by the main unit's capability) from
  // the lines of the text into the rows, after the overwrite question.
  bool RunPaste(const std::string& text, bool pairs);
  int PasteLines(std::string text, bool pairs);
  CPcAlbumsApi* Albums() const;

  int m_nAnimRow = 0;
  std::unique_ptr<CAnimeBitmap> m_pAnim;
  plat::RECT m_rcAnimCell{0, 0, 15, 15};
  int m_nAnimState = 0;
  int m_nAnimSlot = -1;
  bool m_bAnimating = false;
  int m_nAnimTop = 0;
  bool m_bAnimMoved = false;
  // The row count the user has seen settled: the item's when it was shown,
  // less the rows that went since, plus those added and shown.
  int m_nSettledRows = 0;
  int m_nSettledItem = -1;  // the item those rows are of
  bool m_bTitleWrite = true;
  int m_nEditFilter = 2;
  CDropMarker m_drop;

 private:
  // The shown rows' texts and times as last read from the device, so that
  // painting the list again (a resize, an uncovered window) reads no
  // database. Emptied by every hint the list takes, every redraw asked of
  // it, an edit, a new row count, and another device, item or mode.
  struct RowData {
    bool texts = false;
    bool time = false;
    std::string first, second;
    int seconds = 0;
  };
  RowData* CachedRow(int row);
  void ForgetRows() { m_rows.clear(); }
  std::vector<RowData> m_rows;
  const CDiscDeck* m_pRowsDevice = nullptr;
  int m_nRowsItem = 0;
  std::optional<TitleMode> m_rowsMode;  // the mode the rows were read in
  StillFailed m_lastWriteFailed;  // whether the last title write is still not taken
};

// How a pane made of one track list and one time display (the music-list
// and play-list track panes, the second pane's album text) hands an update
// hint to its parts: the time display alone (5, 9), a new current item and
// both parts (7, 131), both parts (1, 6, 13, ...), the pane's own focus
// frame and the list (21), the list alone (8, 11, ...); other codes reach
// neither.
struct TrackPaneHintTargets {
  std::function<void(int item)> setCurrentItem;
  std::function<void()> list;
  std::function<void()> time;
  std::function<void()> redrawFocus;
};
void RouteTrackPaneHint(HintCode code, int value, const TrackPaneHintTargets& to);
