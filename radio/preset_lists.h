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
#include <string>

#include "panes/source_list.h"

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
  static constexpr int kRegionUnread = 7;

  CTunerPresetList(int sourceType, plat::Window* view, std::uint32_t flags, plat::COLORREF background,
                   plat::Dc* backBuffer);
  ~CTunerPresetList() override = default;

  void SetRegionCode(int code) { m_nRegion = code; }
  // Selects preset n on the unit (switching to the tuner first when
  // another function is current) and moves the mark to its row; -1 when
  // nothing was done.
  virtual int ActivatePreset(int n);
  std::string FrequencyText(int row) const;

  // The scroll range follows the row count, then the rows are drawn.
  void Paint(plat::Dc& dc) override;
  void CountRows() override;
  int GetRowState(int row) override;
  void SetRowState(int row, int state) override;
  void GetNumberText(int row, std::string* text) override;
  void GetRowTexts(int row, std::string* first, std::string* second) override;
  void GetTitleTexts(int row, std::string* first, std::string* second) override { GetRowTexts(row, first, second); }
  int SetRowName(int name, int row, const std::string& text, int pasting) override;
  int OnRowClicked(int row) override;
  void DrawTimeCell(plat::Dc& dc, int row, plat::RECT rowRect) override;
  void GetMarkRect(plat::RECT* rc, plat::RECT rowRect) override;
  int GetDropRow(int x, int y, int flag, int limit) override;

 protected:
  int m_nRegion = kRegionUnread;
};

class CWebRadioPresetList : public CTunerPresetList {
 public:
  CWebRadioPresetList(int sourceType, plat::Window* view, std::uint32_t flags, plat::COLORREF background,
                      plat::Dc* backBuffer);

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
  void GetMarkRect(plat::RECT* rc, plat::RECT) override { *rc = plat::RECT{}; }
  void OnLButtonDblClk(plat::UINT flags, int x, int y) override;
};
