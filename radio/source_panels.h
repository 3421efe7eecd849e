#pragma once
// The source panels of the tuner and the web radio: a disc pane shows them
// in place of the disc panel (they come through CSourcePanelFactory of
// panes/source_panel_maker.h). The tuner panel shows either the tuner's
// bands (CTunerBandList) or the presets of the current band
// (CTunerPresetList), and under them the address of the current preset
// (CPresetUrlPart); the web-radio panel shows the stations
// (CWebRadioPresetList) and the stream's elapsed time with the station's
// address (CElapsedTimePart).
//
// The tuner's per-preset row marks live in the tuner model, so every panel
// and list that shows the tuner sees the same marks; Create and the hints
// 23 and 131 set them again from the station the tuner reports.
//
// User-interface thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "panes/group_list.h"
#include "panes/source_draw_part.h"
#include "panes/source_panel.h"
#include "radio/preset_lists.h"
#include "skin/key_hot_spot.h"
#include "units/update_hint.h"

// The band rows of the tuner: number, picture and the band's name.
class CTunerBandList : public CGroupListVariant {
 public:
  static constexpr int kBandPicture = 606;

  using CGroupListVariant::CGroupListVariant;

  void CountRows() override;
  void GetRowTexts(int row, std::string* first, std::string* second) override;
  void GetTitleTexts(int row, std::string* first, std::string* second) override { GetRowTexts(row, first, second); }
  int GetEditKind(int, int) override { return 0; }
  void GetRowPicture(int row, plat::Bitmap* picture) override;
  // A double click on band row n (1..count) selects that band on the tuner
  // and tells the panes (hint 131 with n).
  void OnLButtonDblClk(plat::UINT flags, int x, int y) override;
  // 22 redraws, 23 counts the bands again and redraws.
  void OnListEvent(const CUpdateHint& hint, int arg1, int arg2) override;
  // The tuner's band code of row n, 255 beyond the bands.
  int BandOfRow(int row) const;
};

// One line of text under a panel's list, inside the rectangle the panel
// gives it (its text rectangle from left + inset to right - rightInset,
// top + 11 to top + 28); 7 takes the current item, the part's own codes
// redraw it.
class CRadioLinePart : public CSourceDrawPart {
 public:
  CRadioLinePart(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
                 plat::Dc* backBuffer, int leftInset, int rightInset);
  void SetRect(int left, int top, int right, int bottom) override;
  void OnUpdate(const CUpdateHint& hint) override;
  plat::RECT GetTextRect() const { return m_rcText; }
  // Paints now and shows it.
  void RedrawNow();

 protected:
  virtual bool RedrawsOn(HintCode code) const = 0;
  plat::RECT m_rcText{};

 private:
  int m_nLeftInset;
  int m_nRightInset;
};

// The address of the tuner's current preset, under the preset list;
// redrawn on a state change and a station change.
class CPresetUrlPart : public CRadioLinePart {
 public:
  CPresetUrlPart(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
                 plat::Dc* backBuffer)
      : CRadioLinePart(objects, frames, sourceType, view, flags, backBuffer, 16, 24) {}
  void PaintPart(plat::Dc& dc) override;
  std::string Text() const;

 protected:
  bool RedrawsOn(HintCode code) const override {
    return code == HintCode::kUnitState || code == HintCode::kTunerStation;
  }
};

// The stream's elapsed time and the playing station's address; redrawn on
// a state, time, preset or time-refresh change and after a press.
class CElapsedTimePart : public CRadioLinePart {
 public:
  // The address line lies this far under the time's.
  static constexpr int kUrlLineOffset = 17;
  CElapsedTimePart(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
                   plat::Dc* backBuffer)
      : CRadioLinePart(objects, frames, sourceType, view, flags, backBuffer, 6, 14) {}
  void PaintPart(plat::Dc& dc) override;
  std::string TimeText() const;
  std::string Url() const;

 protected:
  bool RedrawsOn(HintCode code) const override {
    return code == HintCode::kUnitState || code == HintCode::kTime || code == HintCode::kCurrentTrack ||
           code == HintCode::kTimeRefresh || code == HintCode::kPressEnded;
  }
};

class CTunerSourcePanel : public CSourcePanel {
 public:
  static constexpr int kListPresets = 0;
  static constexpr int kListBands = 1;
  // Hit-test results.
  static constexpr int kHitPresets = 2;
  static constexpr int kHitElsewhere = 2048;
  // The caption pictures over the lists and the lower part.
  static constexpr int kCaptionSource = 560;
  static constexpr int kCaptionList = 561;
  static constexpr int kCaptionUrl = 562;
  static constexpr plat::COLORREF kFocusOutline = 0x954332;
  static constexpr plat::COLORREF kFrameColour = 0x9D7368;
  static constexpr int kLowerHeight = 56;

  // The host goes on to the preset lists (null: none).
  CTunerSourcePanel(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::Dc* backBuffer);
  ~CTunerSourcePanel() override;

  // The first argument is unused; listMode 0 shows the presets, 1 the bands.
  void Create(TitleMode titleMode, int listMode) override;
  void OnLButtonDown(plat::UINT flags, int x, int y) override;
  void OnLButtonUp(plat::UINT flags, int x, int y) override;
  void Layout(PanelRecord record) override;
  // 2 on the preset list, 2048 elsewhere, -1 without a preset list.
  int HitTest(plat::POINT pt) override;
  void OnUpdate(void* sender, int kind, const CUpdateHint& hint) override;
  void SetSourceType(FunctionSlot sourceType) override;
  void SetListMode(int mode) override;
  void OnLButtonDblClk(plat::UINT flags, int x, int y) override;
  CSkinListBase* GetShownList() override;
  void OnTimer(plat::UINT_PTR id) override;
  void Paint(plat::Dc& dc) override;

  // One focus stop (id -3) over the shown list; the next free index. flag
  // 1 clears the list's focus row.
  int AddFocusItems(KeyHotSpot* table, int first, int flag);
  // The marks of the presets of the current band from the tuner's station:
  // every row 0, the current preset 0x300.
  void ResetRowMarks();

  CTunerPresetList* GetPresetList() const { return m_pPresets.get(); }
  CTunerBandList* GetBandList() const { return m_pBands.get(); }
  CRadioLinePart* GetLowerPart() const { return m_pLower.get(); }
  plat::RECT GetLowerRect() const { return m_rcLower; }

 protected:
  virtual void MakeChildren();
  // The presets and the bands stand in the track list's and the group
  // variant's roles when the panel's edits are ended or committed.
  CSkinListBase* EditedTrackList() override;
  CSkinListBase* EditedGroupVariant() override;
  virtual bool MarksRows() const { return true; }
  virtual int CaptionCount() const { return 3; }
  bool Ready() const { return m_pPresets && m_pBands && m_pLower; }
  void CloseEdit();
  void RedrawShownList();
  void RepaintPanel();

  std::unique_ptr<CTunerPresetList> m_pPresets;
  std::unique_ptr<CTunerBandList> m_pBands;
  std::unique_ptr<CRadioLinePart> m_pLower;
  plat::RECT m_rcLower{};
};

class CWebRadioSourcePanel : public CTunerSourcePanel {
 public:
  using CTunerSourcePanel::CTunerSourcePanel;

  // Always starts on the station list.
  void Create(TitleMode titleMode, int listMode) override;
  void OnUpdate(void* sender, int kind, const CUpdateHint& hint) override;
  // On the station list a double click plays the station.
  void OnLButtonDblClk(plat::UINT flags, int x, int y) override;

 protected:
  void MakeChildren() override;
  bool MarksRows() const override { return false; }
  int CaptionCount() const override { return 2; }
};

// The radio subsystem's panels in the program's disc panes.
class CAppFrames;
class CAppHost;
class CAppObjects;
class CPartRegistry;
void RegisterRadioPanels(CPartRegistry& registry);
