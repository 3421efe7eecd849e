#pragma once
// CCombineDlg: joins two tracks of the MD deck (or of the hard-disk unit)
// into one. It shows "Combine track <first> and track <second> and position
// as track <position>", swaps the pair with a button, holds the deck in a
// combine rehearsal for the current pair and combines on OK.
//
// User-interface thread only.
#include "mdedit/md_edit_dlg.h"

class CCombineDlg : public CMdEditDlg {
 public:
  static constexpr int kDialogId = 105;
  static constexpr plat::UINT kSwapId = 1014;
  static constexpr int kSwapFace = 588, kSwapPressed = 589;

  CCombineDlg(CAppHost* host, int functionCode, plat::Window* parent);
  ~CCombineDlg() override;

  int GetFirst() const { return m_nFirst; }
  int GetSecond() const { return m_nSecond; }
  int GetPosition() const { return m_nPosition; }
  // Different tracks, both on the disc.
  bool IsPairValid() const;
  // The position the combined track takes.
  static int PositionOf(int first, int second) { return first >= second ? first - 1 : first; }
  // The pair the dialog starts with: the selection, else the current track
  // and the next (the first after the last).
  static void DefaultPair(const std::vector<int>& selected, int current, int count, int* first, int* second);
  void Swap();

 protected:
  void InitControls() override;
  int OpeningCheck() override;
  void RegisterItems() override;
  void ActivateItem(int index) override;
  bool OnEditCommand(plat::UINT id) override;
  void OnOK() override;
  void PaintFace(plat::Dc& dc) override;

 private:
  int BeginRehearsal();

  int m_nFirst = 1;
  int m_nSecond = 1;
  int m_nPosition = 1;
  int m_nCount = 0;
  int m_nOpeningResult = 0;
  int m_nSwapItem = 1;
};
