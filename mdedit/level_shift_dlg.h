#pragma once
// CLevelShiftDlg: the level of a whole MD track raised or lowered in 2 dB
// steps (-12 .. +12 dB) while the user listens. Each step goes to the deck
// at once as an S.F Edit request; a level history meter shows the deck's
// output level from its level reports, and two press-and-hold buttons
// search backwards and forwards. OK with a shift sends the closing packet
// (the deck applies it afterwards, followed by the progress dialog); OK at
// 0 dB ends like Cancel.
//
// The meter shows the reports of the deck the dialog edits (MD-A 0xB8C2,
// MD-B 0xB9C2), whose level flag it sets: while MD-B's track is shifted,
// MD-A's reports would show the level of a deck nobody is listening to.
//
// User-interface thread only.
#include <memory>

#include "link/device_command_records.h"
#include "mdedit/level_meter.h"
#include "mdedit/md_edit_dlg.h"
#include "skin/skin_button.h"

class CLevelCtrl;

class CLevelShiftDlg : public CMdEditDlg {
 public:
  static constexpr int kDialogId = 116;

  CLevelShiftDlg(CAppHost* host, int functionCode, plat::Window* parent);
  ~CLevelShiftDlg() override;

  // The level control's step: the request with the new level code.
  void SendLevelShift(int code);
  const SfEditRecord& GetRequest() const { return m_request; }
  CLevelCtrl* GetLevelCtrl() const { return m_pLevel.get(); }
  const CLevelMeter& GetMeter() const { return m_meter; }
  int LevelReportCode() const;

 protected:
  void InitControls() override;
  int OpeningCheck() override { return m_nOpening; }
  void RegisterItems() override;
  // Enter and Space act on OK and Cancel only (the level control steps
  // with its own keys).
  void ActivateItem(int index) override;
  void OnOK() override;
  void OnCancel() override;
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;
  void OnDeviceReport(int code, std::uint32_t param) override;
  void PaintFace(plat::Dc& dc) override;
  void PaintBackground(plat::Dc& dc) override;
  void OnEditActivate(bool active) override;
  void DestroyControls() override;

 private:
  void SetWholeTrack();

  SfEditRecord m_request{};
  int m_nOpening = 0;
  bool m_bLevelsOn = false;
  std::unique_ptr<CLevelCtrl> m_pLevel;
  CLevelMeter m_meter;
};
