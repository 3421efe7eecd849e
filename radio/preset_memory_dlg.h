#pragma once
// CPresetMemoryDlg: what the tuner's and the web radio's preset memory
// dialogs share. It paints through Paint, takes the tuner's refresh
// (0x800A) and preset-number (0x800B) messages, ends on the forwarded
// function-change report when the dialog agrees, runs "Memory" and "Memory
// Cancel", gives every key press to the dialog's keys first, draws the two
// buttons from their pictures, and on closing stops being the
// application's modal dialog and tells MD-A.
//
// User-interface thread only.
#include <string>

#include "app/skinned_dialog.h"

class CAppFrames;
class CAppModal;
class CUnitDocument;

class CPresetMemoryDlg : public CSkinnedDialog {
 public:
  // Both dialogs stand on one template with the Memory and Memory Cancel
  // buttons (the web radio's window is made smaller when it opens). The
  // dialog announces itself as the modal dialog and the frames paint its
  // skinned frame (null: none).
  CPresetMemoryDlg(CAppModal* modal, CAppFrames* frames, plat::HWND parent);

  virtual void OnMemory() = 0;
  virtual void OnMemoryCancel() = 0;

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  bool PreTranslateMessage(plat::MSG* msg) override;

 protected:
  bool ButtonPictures(plat::UINT id, int* up, int* down) const override;
  bool OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;

  virtual void Paint() = 0;
  // 0x800A.
  virtual void OnStationChanged() = 0;
  // 0x800B with its value.
  virtual void OnPresetNumber(plat::WPARAM value) = 0;
  // Whether the function-change report (0xC870) with these parameters ends
  // the dialog.
  virtual bool EndsOnFunctionChange(plat::LPARAM params) = 0;
  // A key press; true when the dialog took it.
  virtual bool HandleKey(plat::UINT key) = 0;
  // A command other than the two buttons'; true when taken.
  virtual bool OnOtherCommand(plat::UINT /*id*/) { return false; }
  // The dialog's own clean-up on WM_DESTROY, before MD-A is told.
  virtual void OnClosing() {}
  // The document whose MD-A hears of the dialog; null for none.
  virtual CUnitDocument* Document() const = 0;
  // Opening: MD-A is told first, and once the dialog is built it becomes
  // the application's modal dialog.
  void NotifyMdOpen();
  void BecomeModal();
  // Asks the panes to write the preset titles being edited in place now,
  // before the dialog reads the names: an editor left open would show the
  // old name over the list, and later write it over the dialog's.
  void CommitTitleEdits();
  // The small picture at the dialog's top-left.
  void ShowPicture();
  // Whether a question can be shown now: not while another box is open.
  // A question that cannot be shown counts as not cancelled.
  static bool QuestionCanShow();
  // A label at the top-left of its box, the room up to the next control
  // or the page's edge (the window layer tells when the box cuts it).
  static void DrawLabel(plat::Dc& dc, plat::RECT box, const std::string& text);

  CAppModal* m_pModal;
};
