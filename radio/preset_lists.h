#pragma once
// The preset lists of the tuner and web-radio source panels: the presets
// of the tuner's current band with number, station name and frequency (or
// the web radio's stations), the preset the unit plays marked, a click that
// tunes the unit to a preset (or selects a station), a double click that
// plays a station, renaming in place and the drop row of a preset drag.
//
// The row state words are not kept here: the tuner keeps them in its
// per-preset value table, the web radio in its track flags.
//
// User-interface thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "panes/drop_marker.h"
#include "panes/source_list.h"
#include "skin/skin_button.h"
#include "units/update_hint.h"

class CAnimeBitmap;
class CAppFrames;
class CAppObjects;
class CAppSettings;

// The frequency cell's text of a band (0 FM in 10 kHz steps, 4 SW in kHz,
// others in kHz); FM shows one decimal for region codes 0, 1 and 7. A
// value of 0 is no frequency: "--- " on FM, "---" elsewhere.
std::string FormatPresetFrequency(int band, int value, int regionCode);

// The row a drag of row `dragged` drops on when the point lies on row
// `under` (in its lower half when lowerHalf): a lower half above the
// dragged row gives the next row, an upper half below it the previous
// one; limited to 1..count.
int PresetDropRow(int under, bool lowerHalf, int dragged, int count);

class CTunerPresetList : public CSourceListEx {
 public:
  static constexpr int kListKind = 8;
  static constexpr int kMarkBits = 0x300;
  // The recording job's state while it sets a recording up.
  static constexpr int kJobSettingUp = -1;
  static constexpr int kRegionUnread = 7;
  // The glyph cell's marks on the shared atlas: a free row, a chosen one.
  static constexpr int kGlyphFree = 45;
  static constexpr int kGlyphChosen = 46;

  // settings give the tuner's area, objects the document whose main unit a
  // click switches (null: neither).
  CTunerPresetList(CAppObjects* objects, CAppFrames* frames, const CAppSettings* settings, FunctionSlot sourceType,
                   plat::Window* view, std::uint32_t flags, plat::COLORREF background, plat::Dc* backBuffer);
  ~CTunerPresetList() override = default;

  void SetRegionCode(int code) { m_nRegion = code; }
  // Redraws every row (the row count counted again first).
  void RedrawList();
  // Selects preset n on the unit (switching to the tuner first when
  // another function is current) and moves the mark to its row; -1 when
  // nothing was done (also while the recording job sets up a recording onto
  // the MD deck the window dubs to).
  virtual int ActivatePreset(int n);
  std::string FrequencyText(int row) const;

  // The scroll range follows the row count, then the rows are drawn.
  void Paint(plat::Dc& dc) override;
  void DrawRow(int row, plat::Dc& dc, plat::RECT rowRect) override;
  void Initialize() override;
  // A press left of the title or on the frequency tunes the preset, a
  // press on the title marks the row (and may open the title's editor);
  // then a press off the title (or with Ctrl), not on the scroll bar, asks
  // the owner to start a drag (command 33).
  void OnLButtonDown(plat::UINT flags, int x, int y) override;
  void OnTimer(plat::UINT_PTR id) override;
  // 22 redraws, 23 counts the rows again and redraws; every code then goes
  // to the keyboard-focus handling.
  void OnListEvent(const CUpdateHint& hint, int arg1, int arg2) override;
  bool IsSelectClick(int x, int y, int row) override;
  bool IsEditClick(int x, int y, int row) override;
  int GetClickEditKind(int row, int line) override;
  int GetEditKind(int row, int line) override;
  void DrawDropLine(int x, int y) override;
  int GetDropMarkerRow() const { return m_drop.Row(); }
  void CountRows() override;
  int GetRowState(int row) override;
  void SetRowState(int row, int state) override;
  void GetNumberText(int row, std::string* text) override;
  void GetRowTexts(int row, std::string* first, std::string* second) override;
  void GetTitleTexts(int row, std::string* first, std::string* second) override { GetRowTexts(row, first, second); }
  // The editor starts on the row's name.
  void GetEditText(int row, int line, std::string* text) override;
  int SetRowName(int name, int row, const std::string& text, int pasting) override;
  int OnRowClicked(int row) override;
  // Selects the row alone and makes it the caret row.
  void MarkRow(int n);
  void DrawTimeCell(plat::Dc& dc, int row, plat::RECT rowRect) override;
  void GetMarkRect(plat::RECT* rc, plat::RECT rowRect) override;
  void GetNumberRect(plat::RECT* rc, plat::RECT rowRect) override;
  int GetDropRow(int x, int y, int flag, int limit) override;
  // The glyph cell: the chosen mark on a selected row, the free one
  // elsewhere, lit when the row is selected or the unit plays its preset.
  void DrawRowMark(plat::Dc& dc, int row, plat::RECT rowRect, int mark) override;
  // Where a double click counts in the owner's client rectangle: from
  // (left + 105, top + 61) to (right / 2 - 42 in a split window, else
  // right - 24; bottom - 67).
  static plat::RECT DoubleClickArea(plat::RECT client, std::uint32_t flags);
  plat::RECT GetDoubleClickArea() const;

 protected:
  // Whether a point lies on the row's title cell.
  bool OnTitle(int x, int y, int row);

  int m_nRegion = kRegionUnread;
  int m_nPressX = -1;
  int m_nPressY = -1;
  // The pressed row's state before the press changed it.
  int m_nPressState = 0;
  CDropMarker m_drop;
  CSkinButton m_glyphs[2];
};

class CWebRadioPresetList : public CTunerPresetList {
 public:
  // The playing station's animated mark: strips of two 15 x 15 frames.
  static constexpr int kStripPlaying = 2436;
  static constexpr int kStripPlayingSelected = 2437;
  static constexpr plat::UINT kAnimationMs = 500;
  // A stored rename tells the panes (category 21, this code, 0).
  static constexpr HintCode kHintRenamed = HintCode::kTextsChanged;

  CWebRadioPresetList(CAppObjects* objects, CAppFrames* frames, const CAppSettings* settings, FunctionSlot sourceType,
                      plat::Window* view, std::uint32_t flags, plat::COLORREF background, plat::Dc* backBuffer);
  ~CWebRadioPresetList() override;

  // Selects the station's row alone; nothing is played.
  int ActivatePreset(int n) override;
  // Plays station n.
  int PlayStation(int n);

  void CountRows() override;
  int GetRowState(int row) override;
  void SetRowState(int row, int state) override;
  void GetRowTexts(int row, std::string* first, std::string* second) override;
  int SetRowName(int name, int row, const std::string& text, int pasting) override;
  void DrawTimeCell(plat::Dc&, int, plat::RECT) override {}
  // No frequency: the title runs to 7 pixels from the right edge.
  void GetMarkRect(plat::RECT* rc, plat::RECT r) override { *rc = plat::RECT{r.right - 7, r.top, r.right - 7, r.bottom}; }
  int GetEditKind(int row, int line) override;
  // Only a press on the title of a row marked before it opens the editor,
  // so the second press of a double click reaches the list.
  bool IsEditClick(int x, int y, int row) override;
  void Paint(plat::Dc& dc) override;
  // Plays the station under the point.
  void OnLButtonDblClk(plat::UINT flags, int x, int y) override;
  // The playing station (state 0x300 or 0x12 without the selection) gets
  // the animated mark; another row loses it.
  void DrawRowMark(plat::Dc& dc, int row, plat::RECT rowRect, int mark) override;
  bool HasStateIcon(int index) override { return index == 1 && m_pAnim != nullptr; }
  void OnTimer(plat::UINT_PTR id) override;
  // 16 counts the rows again, 1, 8, 21 and 22 redraw.
  void OnListEvent(const CUpdateHint& hint, int arg1, int arg2) override;
  void StopPlayAnimation() override;

  int GetAnimationRow() const { return m_pAnim ? m_nAnimRow : 0; }
  const CAnimeBitmap* GetAnimation() const { return m_pAnim.get(); }

 private:
  void DeleteAnimation(bool hint);

  std::unique_ptr<CAnimeBitmap> m_pAnim;
  int m_nAnimRow = 0;
  int m_nAnimState = 0;
  int m_nAnimTop = 0;
  int m_nAnimSlot = -1;
};
