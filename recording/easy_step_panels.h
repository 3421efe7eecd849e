#pragma once
// The step panels of the easy recording wizard: the source choice ("CD" or
// "TUNER"), the source and destination disc choices (up to five slots), the
// station choice with its preset list, and the progress panel.
//
// User-interface thread only.
#include <array>
#include <memory>
#include <string>

#include "recording/easy_panel.h"
#include "skin/scroll_list.h"

class CAnimeBitmap;
class CAppObjects;
class CTuner;

class CEasySourcePanel : public CEasyStepPanel {
 public:
  static constexpr int kTemplate = 2276;
  static constexpr int kPicture = 2416;
  static constexpr int kSecondPicture = 2417;
  static constexpr plat::POINT kSecondPictureAt{50, 68};
  static constexpr plat::POINT kCdAt{84, 93};
  static constexpr plat::POINT kTunerAt{154, 93};

  explicit CEasySourcePanel(CEasyWizard* wizard);
  // 0 "CD" pressed, 1 "TUNER".
  int GetChoice() const { return m_nChoice; }

 protected:
  void InitPanel() override;
  void RegisterItems(CFocusNavigator& nav) override;
  void PaintContent(plat::Dc& dc) override;
  bool OnContentPress(plat::POINT pt) override;
  int KeyPressInset() const override { return 4; }

 private:
  void Choose(int choice);
  void OnNext();
  plat::Bitmap m_second;
  int m_nChoice = 0;
};

// The source disc (unit: the wizard's source) or, as the destination panel,
// the disc of MD-A.
class CEasyDiscPanel : public CEasyStepPanel {
 public:
  static constexpr int kTemplate = 2270;
  static constexpr int kPicture = 2418;
  static constexpr int kDestPicture = 2420;
  static constexpr int kRows = 5;
  static constexpr plat::COLORREF kLabelBox = plat::ColorRef(0xA1695E);
  static constexpr plat::COLORREF kTitleBox = plat::ColorRef(0xC48073);
  static constexpr plat::COLORREF kLabelText = plat::ColorRef(0xFFD3C9);

  CEasyDiscPanel(CEasyWizard* wizard, bool destination);
  bool IsDestination() const { return m_bDest; }
  // Rows with a disc slot (at most 5).
  int ShownRows() const;
  int PressedRow() const { return m_nPressed; }
  // The rows drawn again (the unit reported its disc).
  void RedrawRows();
  static int RowTop(int row) { return 51 + 21 * (row - 1); }
  static plat::POINT ChoiceAt(int row) { return {24, 55 + 21 * (row - 1)}; }

 protected:
  void InitPanel() override;
  void RegisterItems(CFocusNavigator& nav) override;
  void PaintContent(plat::Dc& dc) override;
  bool OnContentPress(plat::POINT pt) override;

 private:
  class CDiscDeck* Unit() const;
  void PaintRows(plat::Dc& dc);
  void Leave(int move);
  bool m_bDest;
  int m_nPressed = 0;
};

// The preset list of the station panel: four rows of 21 px with a scroll
// bar, one row per preset of the band shown.
class CEasyPresetList : public CScrollList {
 public:
  static constexpr plat::RECT kArea{20, 72, 273, 158};
  static constexpr int kRowHeight = 21;
  static constexpr int kVisibleRows = 4;

  CEasyPresetList(plat::Window* owner, const plat::Font* font, CAppObjects* objects);
  void ShowBand(int band);
  int GetBand() const { return m_nBand; }
  int GetSelected() const { return m_nSelected; }
  int GetPresetCount() const { return m_nCount; }
  void DrawRow(int row, plat::Dc& dc, plat::RECT rc) override;
  void OnLButtonDown(plat::UINT flags, int x, int y) override;
  // Draws the rows and the bar into a paint context.
  void PaintAll(plat::Dc& dc);
  void ScrollBy(int rows);
  // The place of row button k (0 to 3) of the visible rows.
  static plat::POINT RowButtonAt(int k) { return {24, 75 + 21 * k}; }

 private:
  void SelectRow(int row);
  const plat::Font* m_pFont;
  CAppObjects* m_pObjects;
  int m_nBand = 0;
  int m_nCount = 0;
  int m_nSelected = -1;
};

class CEasyStationPanel : public CEasyStepPanel {
 public:
  static constexpr int kTemplate = 2273;
  static constexpr int kPicture = 2419;

  explicit CEasyStationPanel(CEasyWizard* wizard);
  ~CEasyStationPanel() override;
  CEasyPresetList* PresetList() const { return m_pList.get(); }
  int BandCount() const { return m_nBands; }
  int SelectedBandIndex() const { return m_nBandIndex; }
  static plat::POINT BandAt(int k) { return {20 + 41 * k, 56}; }

 protected:
  void InitPanel() override;
  void RegisterItems(CFocusNavigator& nav) override;
  void PaintContent(plat::Dc& dc) override;
  bool OnContentPress(plat::POINT pt) override;
  void OnArrowKey(int vk) override;
  void OnContentMouse(plat::UINT msg, plat::POINT pt) override;

 private:
  struct Band {
    std::string name;
    int code = 0;
  };
  void ChooseBand(int index);
  void Leave(int move);
  std::array<Band, 3> m_bands{};
  int m_nBands = 0;
  int m_nBandIndex = -1;
  std::unique_ptr<CEasyPresetList> m_pList;
  int m_nFirstRowItem = 0;
};

class CEasyProgressPanel : public CEasyStepPanel {
 public:
  static constexpr int kTemplate = 2275;
  static constexpr int kAnimation = 2309;
  static constexpr plat::RECT kAnimationRect{184, 65, 245, 126};
  static constexpr plat::UINT kFrameMs = 120;

  explicit CEasyProgressPanel(CEasyWizard* wizard);
  ~CEasyProgressPanel() override;
  CAnimeBitmap* Animation() const { return m_pAnim.get(); }
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 protected:
  void InitPanel() override;
  void RegisterItems(CFocusNavigator& nav) override;
  void PaintContent(plat::Dc& dc) override;

 private:
  void StopAnimation();
  std::unique_ptr<CAnimeBitmap> m_pAnim;
  int m_nSlot = -1;
};
