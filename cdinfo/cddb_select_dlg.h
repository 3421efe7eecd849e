#pragma once
// CCddbSelectDlg: what the CDDB service found for a disc (no match, near
// matches, one match) and the candidates in a list; the user takes one
// (OK), registers the disc's own titles, or cancels. The host reads the
// chosen entry (list position + 1, 0 = none) and the register flag after
// the dialog ends. cddbmsg::kCancel closes it as Cancel does.
//
// Keyboard: Tab and Shift+Tab move the focus frame over the list, the
// register button (unless hidden), OK (only with matches) and Cancel; Enter
// or Space acts on the framed button; Up and Down reach the list only while
// it is framed. The frame starts on Cancel.
//
// User-interface thread only.
#include <string>
#include <vector>

#include "app/skinned_dialog.h"
#include "platform/ui/gdi.h"
#include "platform/ui/list_view.h"
#include "cdinfo/cddb_small_dlgs.h"

// What the dialog shows: the host's matches (n counts from 1).
class CCddbMatchSource {
 public:
  virtual ~CCddbMatchSource() = default;
  virtual int GetMatchCount() const = 0;
  virtual std::string GetMatchTitle(int n) const = 0;
  virtual std::string GetMatchArtist(int n) const = 0;
  virtual std::string GetMatchLanguage(int n) const = 0;
  // 1 no match, 2 near matches, 3 one match; else nothing is said.
  virtual int GetMatchState() const = 0;
};

class CAppModal;

class CCddbSelectDlg : public CSkinnedDialog {
 public:
  static constexpr plat::UINT kListId = 1171;
  static constexpr plat::UINT kRegisterId = 1109;
  static constexpr int kTitleBitmap = 2293;
  static constexpr int kClientWidth = 338;
  static constexpr int kClientHeight = 259;

  // modal: the program's modal-dialog slot it takes (null: none); frames
  // paint its frame.
  CCddbSelectDlg(CAppModal* modal, CAppFrames* frames, const CCddbMatchSource* source, int lookupMode);
  ~CCddbSelectDlg() override;

  int GetChosenEntry() const { return m_nChosen; }
  int GetRegisterFlag() const { return m_nRegister; }
  plat::ListView* GetList() const { return m_pList; }
  // The message shown for the source's match state ("" for none).
  static std::string StateMessage(int matchState);
  // The framed items in order, as control ids (the list's id for the list).
  std::vector<plat::UINT> FocusOrder() const { return m_focusIds; }
  int GetFocusIndex() const { return m_focus.Current(); }

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  bool PreTranslateMessage(plat::MSG* msg) override;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;
  void PaintBackground(plat::Dc& dc) override;
  bool ButtonPictures(plat::UINT id, int* up, int* down) const override;

 private:
  void Choose(bool registering);
  void ActOnFocus();
  void MoveFocus(bool backwards);
  void FocusChanged();

  CAppModal* m_pModal;
  const CCddbMatchSource* m_pSource;
  int m_nLookupMode;
  int m_nChosen = 0;
  int m_nRegister = 0;
  plat::ListView* m_pList = nullptr;
  plat::Font m_font;
  plat::Font m_smallFont;
  CSmallDialogFocus m_focus;
  std::vector<plat::UINT> m_focusIds;
};
