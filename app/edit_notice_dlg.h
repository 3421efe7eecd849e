#pragma once
// CEditNoticeDlg: the plain warning (template 974) shown before a disc name
// is edited on a MiniDisc that uses groups, centred over the window whose
// title is edited and above it. OK (Enter) goes on with the editing,
// Cancel (or Esc) gives it up; either way the state of the check box is kept
// as the MD-A deck's edit-notice flag, which silences the notice until the
// program starts next time. The flag lives in memory only.
//
// User-interface thread only.
#include "platform/ui/dialog.h"

class CAppObjects;
class CMdDeck;

class CEditNoticeDlg : public plat::Dialog {
 public:
  static constexpr int kDialogId = 974;
  static constexpr plat::UINT kIdDontShow = 1111;

  // The flag is the MD-A deck's of the program's document (none without
  // the program's objects).
  explicit CEditNoticeDlg(CAppObjects* objects, plat::Window* parent = nullptr);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  // The MD-A deck of the program's document (null without one).
  CMdDeck* NoticeDeck() const;
  void StoreChoice();
  // Centred over the window whose title is edited, whole on the screen.
  void PlaceOverOwner();

  CAppObjects* m_pObjects;
  plat::Window* m_pParent;
};
