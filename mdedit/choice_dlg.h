#pragma once
// CChoiceDlg: the small modal question with up to three answers that an MD
// operation in group mode asks: where a moved track or a recording is
// registered among the disc's groups, or whether groups are released. The
// flag bits choose the question and the answers offered; DoModal returns
// the value of the pressed answer (-1 when no answer applies, 1 for Enter
// and 2 for Escape).
//
// User-interface thread only.
#include <string>
#include <vector>

#include "app/skinned_dialog.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gdi.h"
#include "skin/focus_navigator.h"
#include "skin/skin_part_painter.h"

class CAppFrames;
class CAppObjects;

class CChoiceDlg : public CSkinnedDialog, public CFocusNavigator {
 public:
  static constexpr int kDialogId = 2383;
  static constexpr plat::UINT kAnswerIds[3] = {1175, 1176, 1177};
  static constexpr plat::UINT kTextId = 1179;
  // The ground of the question text: a horizontal hatch of this grey over
  // the same grey.
  static constexpr plat::COLORREF kControlColour = 0xCCCCCC;

  struct Answer {
    int stringId;  // 0: the OK/CANCEL form's own captions
    const char* caption;
    int value;
  };

  // The MD-A deck of the program's objects is told while the question
  // shows; the frames paint the skinned frame (null: none).
  CChoiceDlg(CAppObjects* objects, CAppFrames* frames, plat::Window* parent, int flags);
  ~CChoiceDlg() override;

  // What the flags ask: the question's string id, the answers in button
  // order, and whether it is the OK/CANCEL form (title part 0 or 1, else -1).
  static int QuestionOf(int flags, std::vector<Answer>* answers, int* titlePart);

  const std::string& GetQuestion() const { return m_strQuestion; }
  const std::vector<Answer>& GetAnswers() const { return m_answers; }
  int GetTitlePart() const { return m_nTitlePart; }

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 protected:
  bool OnInitDialog() override;
  bool OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  void Paint();

  CAppObjects* m_pObjects;
  std::string m_strQuestion;
  std::vector<Answer> m_answers;
  int m_nTitlePart = -1;
  bool m_bNotified = false;
  plat::Brush m_hatch = plat::Brush::Null();  // made when the dialog opens
  // The release questions' titles: the words Group Release and Group All
  // Release from the shared skin sheet.
  CSkinPartPainter m_title;
};
