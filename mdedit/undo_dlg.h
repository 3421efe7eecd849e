#pragma once
// CEditFuncDlg: asks whether the last edit of the MD deck (or of the
// hard-disk unit) shall be undone, naming its kind ("Undo Divide  ?"), and
// on OK tells the target to undo it. The kind is read when the dialog is
// made; an edit made while it is open does not change the question.
//
// User-interface thread only.
#include <string>

#include "mdedit/md_edit_dlg.h"

class CEditFuncDlg : public CMdEditDlg {
 public:
  static constexpr int kDialogId = 951;

  CEditFuncDlg(CAppHost* host, int functionCode, plat::Window* parent);
  ~CEditFuncDlg() override;

  int GetLastEditKind() const { return m_nKind; }
  // The text of an edit kind, trailing blanks included ("" for others).
  static const char* KindText(int kind);
  std::string GetQuestion() const;

 protected:
  void RegisterItems() override;
  void OnOK() override;
  void PaintFace(plat::Dc& dc) override;

 private:
  int m_nKind = 0;
};
