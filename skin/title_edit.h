#pragma once
// The in-place title edit of the skinned lists: a single-line edit child
// (control id 667) of the list's owner view, laid over one cell of a row.
// Enter, Up, Down and Escape become commands posted to the owner view,
// which ends or closes the edit on its lists; a paste of several lines
// fills the following rows through the list.
//
//   style  edit colour       Enter  second  Up/Down  lines go to the list
//   1      yellow            669    671     yes      no
//   2      yellow            663    665     yes      yes
//   3      none              none   none    no       no
//   4      green             669    671     no       no
//   5      green             663    665     no       yes
//   6      green             663    665     no       no
//   7      yellow            663    665     yes      no
//   8      yellow            663    665     yes      yes
//
// An editable box is filled with its edit colour; its text is white on
// blue-grey in styles 4 to 6 and black on yellow in the others. A read-only
// box shows black on yellow in styles 2 and 7 and white on blue otherwise.
#include <cstddef>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"

class CSkinListBase;

// What a title box could not take of what was typed or pasted into it.
struct TitleInputLoss {
  bool characters = false;  // characters the code page lacks became "?"
  int limit = 0;            // input stopped at this limit (bytes); 0: it did not
  bool Any() const { return characters || limit > 0; }
};
// Tells the user in one box what the title box could not take, as the text
// is committed (nothing when it took everything): "The number of input
// characters exceeded the upper limit (255)." (with the box's own limit),
// and that characters which cannot be stored were stored as "?".
void TellTitleInputLoss(const TitleInputLoss& loss);

// Commands the box posts to the owner view (WM_COMMAND, no control).
constexpr plat::UINT kEditControlIdTitle = 667;
constexpr plat::UINT kCmdTitleEnter = 663;
constexpr plat::UINT kCmdTitleEnterAlt = 669;
constexpr plat::UINT kCmdTitleBack = 665;
constexpr plat::UINT kCmdTitleBackAlt = 671;
constexpr plat::UINT kCmdTitleDown = 675;
constexpr plat::UINT kCmdTitleUp = 673;
constexpr plat::UINT kCmdTitleEscape = 956;

// The split of a pasted text into its lines: pieces between carriage
// returns and line feeds, empty pieces skipped. One split runs from the
// box's paste into the list's PasteLines.
class CLineSplitter {
 public:
  explicit CLineSplitter(std::string text);
  // The next piece; false when there is none.
  bool Next(std::string* piece);

 private:
  std::string m_text;
  std::size_t m_pos = 0;
};

class CTitleEdit : public plat::Edit {
 public:
  explicit CTitleEdit(int style);
  ~CTitleEdit() override;

  // A visible child of the owner view at rc (its client coordinates),
  // read-only unless editable, with the lists' control id unless given.
  bool CreateBox(plat::RECT rc, plat::Window* ownerView, CSkinListBase* list, bool editable,
                 plat::UINT controlId = kEditControlIdTitle);
  void SetOwnerView(plat::Window* view) { m_pOwnerView = view; }
  void SetList(CSkinListBase* list) { m_pList = list; }

  // The colours of the box: its text, the line right behind the text, and
  // the fill of the rest of the box.
  plat::COLORREF GetTextColour() const;
  plat::COLORREF GetTextBackColour() const;
  plat::COLORREF GetBackColour() const;

  int GetStyle() const { return m_nStyle; }
  bool IsEditable() const { return m_nEditable != 0; }
  plat::UINT GetEnterCommand() const { return m_nEnterCmd; }
  plat::UINT GetSecondCommand() const { return m_nSecondCmd; }

  // Takes the clipboard text and hands the lines after the first to the
  // list (styles 2, 5 and 8); the box's own paste takes the first.
  void PasteFromClipboard();
  // What the box could not take since its text was set.
  TitleInputLoss InputLoss() const { return {LostCharacters(), LostAtLimit() ? GetLimitText() : 0}; }

 protected:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  bool HasUpDownCommands() const;
  bool SendsLinesToList() const;
  // Read-only, or style 7: Delete and Backspace do nothing.
  bool KeepsText() const;
  void PostCommand(plat::UINT id);

  plat::Window* m_pOwnerView = nullptr;
  int m_nEditable = 0;
  int m_nStyle;
  CSkinListBase* m_pList = nullptr;
  plat::UINT m_nEnterCmd = 0;
  plat::UINT m_nSecondCmd = 0;
};
