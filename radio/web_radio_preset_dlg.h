#pragma once
// CWebRadioPresetDlg: the web radio's preset memory dialog. A station name
// and a stream address are stored under a preset number ("Memory"); the
// name box's list offers the built-in stations, whose name and address a
// choice puts in the fields (stored only by "Memory"); "Preset Reset"
// overwrites all presets with the built-in stations after asking. The
// main unit's function change ends it.
//
// While it is open it is the application's current modal dialog and MD-A
// is told of it.
//
// User-interface thread only.
#include "radio/preset_memory_dlg.h"
#include "radio/tuner_fields.h"
#include "skin/focus_navigator.h"
#include "skin/menu_combo.h"
#include "skin/skin_button.h"

class CAppFrames;
class CAppModal;
class CWebRadioDeck;

class CWebRadioPresetDlg : public CPresetMemoryDlg {
 public:
  static constexpr int kDialogId = 113;
  static constexpr plat::UINT kMemoryId = presetdlg::kMemoryId;
  static constexpr plat::UINT kMemoryCancelId = presetdlg::kMemoryCancelId;
  static constexpr int kOverwriteString = 63471;  // "Overwrite all presets."
  static constexpr plat::RECT kResetRect{28, 220, 128, 246};
  static constexpr plat::RECT kSpinRect{28, 83, 88, 111};
  static constexpr plat::RECT kNameBoxRect{28, 132, 276, 162};
  static constexpr plat::RECT kUrlRect{28, 179, 276, 207};

  // The deck is not owned; without one the dialog stores nothing.
  CWebRadioPresetDlg(CAppModal* modal, CAppFrames* frames, CWebRadioDeck* deck, plat::HWND parent = nullptr);
  ~CWebRadioPresetDlg() override;

  void OnMemory() override;
  void OnMemoryCancel() override;
  // The reset after its question (the press on the reset button ends here).
  void OnReset();

  CPresetNoSpin& PresetSpin() { return m_spin; }
  CMenuCombo& NameBox() { return m_nameBox; }
  CPresetTextEdit& UrlField() { return m_url; }
  CFocusNavigator& Navigator() { return m_nav; }

 protected:
  bool OnInitDialog() override;
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;
  void Paint() override;
  void OnStationChanged() override { Refresh(); }
  // 1: the number changed; 0: a built-in station was chosen.
  void OnPresetNumber(plat::WPARAM value) override;
  // Whatever its parameters, unlike the tuner's dialog.
  bool EndsOnFunctionChange(plat::LPARAM) override { return true; }
  bool HandleKey(plat::UINT key) override;
  CUnitDocument* Document() const override;

 private:
  class ItemNavigator : public CFocusNavigator {
   public:
    explicit ItemNavigator(CWebRadioPresetDlg* dlg) : m_pDlg(dlg) {}
    void RegisterItems() override { m_pDlg->RegisterFocusItems(); }

   private:
    CWebRadioPresetDlg* m_pDlg;
  };

  void RegisterFocusItems();
  int PresetCount() const;
  void ShowPreset();
  void ShowDefaultStation(int index);
  void Refresh();

  ItemNavigator m_nav;
  CWebRadioDeck* m_pDeck;
  plat::Font m_font14;
  plat::Font m_font12;
  CSkinButton m_reset;
  CPresetNoSpin m_spin;
  CMenuCombo m_nameBox;
  CPresetTextEdit m_url;
};
