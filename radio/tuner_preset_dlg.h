#pragma once
// CTunerPresetDlg: the tuner's preset memory dialog. The "Tuning" tab shows
// the tuner's current station (band, stereo or mono, frequency, tuned
// state, preset number and name) and tunes by band buttons, the frequency
// field and preset steps; the "Memory" tab stores the current station under
// a preset number with a station name and an address, in the tuner and in
// the station database ("Memory"), and writes an area's stations into the
// presets (Area Call). The tuner model tells the dialog of every station
// change (0x800A); the main unit's function change ends it.
//
// While it is open it is the application's current modal dialog.
//
// User-interface thread only.
#include <array>
#include <memory>
#include <string>

#include "app/api/app_host.h"
#include "radio/preset_memory_dlg.h"
#include "radio/tuner_fields.h"
#include "skin/focus_navigator.h"
#include "skin/menu_combo.h"
#include "skin/skin_button.h"
#include "skin/tab_strip.h"
#include "units/tuner.h"

class CAppFrames;
class CAppModal;
class CAppSettings;
class CStationDatabase;

class CTunerPresetDlg : public CPresetMemoryDlg, public CBusyDialogApi {
 public:
  static constexpr int kDialogId = 113;
  static constexpr plat::UINT kMemoryId = presetdlg::kMemoryId;
  static constexpr plat::UINT kMemoryCancelId = presetdlg::kMemoryCancelId;
  static constexpr plat::UINT kAreaCallId = 1075;
  static constexpr int kVerticalOffset = -40;
  static constexpr int kWrongTabString = 63465;
  static constexpr int kOverwriteString = 61277;
  static constexpr int kTabTuning = 0;
  static constexpr int kTabMemory = 1;

  // settings: the tuner's area (null: area 7).
  CTunerPresetDlg(CAppModal* modal, CAppFrames* frames, const CAppSettings* settings, CStationDatabase* stations,
                  plat::HWND parent = nullptr);
  ~CTunerPresetDlg() override;

  // True while Area Call runs; the program gives up the stereo only after.
  bool IsBusy() const override { return m_bBusy; }
  int GetCurrentTab() const { return m_nTab; }
  void SetCurrentTab(int tab);
  // Re-tunes to the frequency the frequency field shows.
  void OnOK() override;
  void OnMemory() override;
  void OnMemoryCancel() override;
  void OnAreaCall();
  // The area Area Call writes (empty: none chosen). A press on the Area
  // Call button offers the whole country and the areas of AREA.INF in the
  // area menu and calls the one chosen.
  void SetArea(const std::string& area) { m_strArea = area; }
  const std::string& GetArea() const { return m_strArea; }

  // The parts, for the keyboard, the mouse and the tests.
  CFreqDisplay& FrequencyField() { return m_freq; }
  CPresetNoSpin& PresetSpin() { return m_spin; }
  CPresetNoField& PresetField() { return m_presetField; }
  CMenuCombo& NameBox() { return m_nameBox; }
  CPresetTextEdit& UrlField() { return m_url; }
  CSkinButton& BandButton(int i) { return m_bands[static_cast<std::size_t>(i)]; }  // FM, AM/MW, SW/LW
  CSkinButton& StereoButton() { return m_stereo; }
  CSkinButton& MonoButton() { return m_mono; }
  static constexpr plat::RECT kAreaCallRect{146, 88, 296, 115};
  // Its faces on the shared atlas (normal row; the pressed one below it)
  // and, while pressed, where its name is written.
  static constexpr plat::RECT kAreaCallFace{2966, 54, 3116, 81};
  static constexpr plat::POINT kAreaCallText{196, 95};
  const CFocusNavigator& Navigator() const { return m_nav; }
  CFocusNavigator& Navigator() { return m_nav; }
  const plat::RECT& TabRect(int tab) const { return m_tabRects[static_cast<std::size_t>(tab)]; }

 protected:
  bool OnInitDialog() override;
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;
  void PaintBackground(plat::Dc& dc) override;
  void Paint() override;
  void OnStationChanged() override;
  void OnPresetNumber(plat::WPARAM) override { OnPresetNumberChanged(); }
  // Only with a non-zero parameter byte.
  bool EndsOnFunctionChange(plat::LPARAM params) override;
  bool HandleKey(plat::UINT key) override;
  bool OnOtherCommand(plat::UINT id) override;
  void OnClosing() override;
  CUnitDocument* Document() const override;

 private:
  class ItemNavigator : public CFocusNavigator {
   public:
    explicit ItemNavigator(CTunerPresetDlg* dlg) : m_pDlg(dlg) {}
    void RegisterItems() override { m_pDlg->RegisterFocusItems(); }

   private:
    CTunerPresetDlg* m_pDlg;
  };

  void RegisterFocusItems();
  void OnPresetNumberChanged();
  void ShowTab();
  void DrawLabels(plat::Dc& dc);
  void DrawButtons(plat::Dc& dc);
  void DrawAreaCall(plat::Dc& dc);
  // The area menu at the Area Call button: true when an area was chosen.
  bool ChooseArea();
  int Band() const { return m_station.bandIndex <= CTuner::kBandSw ? m_station.bandIndex : 0; }
  int PresetCount() const;
  bool HasBand(int band) const;
  void PressBand(int button);
  // A drawn button pressed by the mouse or the keyboard.
  void PressButton(CSkinButton& button);
  void Unregister();

  ItemNavigator m_nav;
  CStationDatabase* m_pStations;
  CTuner* m_pTuner;
  plat::Font m_font14;
  plat::Font m_font12;
  std::array<CSkinButton, 3> m_bands;
  CSkinButton m_tuned;
  CSkinButton m_stereo;
  CSkinButton m_mono;
  CSkinButton m_areaCall;
  bool m_bAreaCallPressed = false;
  CPresetNoField m_presetField;
  CPresetNoSpin m_spin;
  CFreqDisplay m_freq;
  CMenuCombo m_nameBox;
  CAreaMenuWnd m_area;
  std::string m_strArea;
  CPresetTextEdit m_url;
  CTuner::Station m_station;
  std::unique_ptr<CTabStrip> m_pTabs;
  std::array<plat::RECT, 2> m_tabRects{};
  int m_nTab = kTabTuning;
  bool m_bBusy = false;
};
