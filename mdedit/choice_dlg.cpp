/*
 * Asks one question chosen by bit flags and returns the value of the answer clicked. The
 * constructor lets QuestionOf pick a row of the table, OnInitDialog fits the buttons and their
 * layout to the answers found, and OnCommand ends the dialog with the matching value, or
 * OnInitDialog ends it with -1 if there are none. The MD deck, if there is one, is told when the
 * dialog opens and again when its window is destroyed.
 */
#include "mdedit/choice_dlg.h"

#include <algorithm>

#include "app/small_dialog.h"
#include "app/api/app_host.h"
#include "app/message_popup.h"
#include "app/quenday_doc.h"
#include "platform/ui/controls.h"
#include "platform/ui/resources.h"
#include "skin/skin_context.h"
#include "units/md_deck.h"

using namespace plat;

namespace {

// An offer with bit -1 only pads the array. The value is what the dialog returns, and titlePart is
// an index into kChoiceTitles.
struct ChoiceRow {
  int anyOf;  // the row applies when any of these bits is set
  int question;
  int titlePart;  // the OK/CANCEL form's title, -1 for none
  struct Offer {
    int bit;  // 0: always
    int stringId;
    const char* caption;
    int value;
  } offers[3];
};

// The first row whose bits are set wins; the answers keep this order.
constexpr ChoiceRow kRows[] = {
    {0x7, 63432, -1, {{0x1, 63434, nullptr, 1}, {0x2, 63435, nullptr, 2}, {0x4, 63436, nullptr, 4}}},
    {0xF0, 63433, -1, {{0x20, 63434, nullptr, 32}, {0x10, 63435, nullptr, 16}, {-1, 0, nullptr, 0}}},
    {0x100, 63463, 0, {{0, 0, "OK", 1}, {0, 0, "CANCEL", 2}, {-1, 0, nullptr, 0}}},
    {0x200, 63464, 1, {{0, 0, "OK", 1}, {0, 0, "CANCEL", 2}, {-1, 0, nullptr, 0}}},
};

// The button captions and the text are placeholders: OnInitDialog replaces them or hides the
// button.
DialogTemplate ChoiceTemplate() {
  DialogTemplate t = ArialTemplate(178, 131, WS_POPUP | DS_CENTER | WS_VISIBLE);
  const DWORD push = BS_PUSHBUTTON | WS_TABSTOP;
  t.controls = {
      {ControlKind::Button, CChoiceDlg::kAnswerIds[0], "Type1", 39, 59, 106, 19, push},
      {ControlKind::Button, CChoiceDlg::kAnswerIds[1], "Type2", 39, 83, 106, 19, push},
      {ControlKind::Button, CChoiceDlg::kAnswerIds[2], "Type3", 39, 106, 106, 19, push},
      {ControlKind::Static, CChoiceDlg::kTextId, "Display Text", 7, 21, 163, 37, SS_LEFT},
  };
  return t;
}

// The room between the release question and its OK and CANCEL buttons.
constexpr int kQuestionGap = 4;

// The title words on the shared skin sheet (Group Release, Group All
// Release), and where the release questions show them.
const SkinPart kChoiceTitles[2] = {
    {988, 0, 0, CSkinPartPainter::kCopy, 1311, 82, 121, 19},
    {988, 0, 0, CSkinPartPainter::kCopy, 1311, 102, 146, 19},
};
constexpr RECT kTitleRect{12, 15, 158, 34};

CMdDeck* MdA(CAppObjects* app) {
  return app != nullptr && app->Document() != nullptr ? app->Document()->GetMdA() : nullptr;
}

}  // namespace

// Flags 0x5 give the first row with the answers 1 and 4. Flags 0x101 give the first row too, and
// 0x100 is not looked at. Flags 0x40 match the second row but none of its offers, so the question
// is returned with an empty answer list. With no matching row the result is 0.
int CChoiceDlg::QuestionOf(int flags, std::vector<Answer>* answers, int* titlePart) {
  answers->clear();
  *titlePart = -1;
  for (const ChoiceRow& row : kRows) {
    if ((flags & row.anyOf) == 0) continue;
    for (const ChoiceRow::Offer& o : row.offers) {
      if (o.bit < 0 || (o.bit != 0 && (flags & o.bit) == 0)) continue;
      answers->push_back(Answer{o.stringId, o.caption, o.value});
    }
    *titlePart = row.titlePart;
    return row.question;
  }
  return 0;
}

CChoiceDlg::CChoiceDlg(CAppObjects* objects, CAppFrames* frames, Window* parent, int flags)
    : CSkinnedDialog(frames, ChoiceTemplate(), parent), m_pObjects(objects) {
  SetFocusNavigator(this);
  SetDragByBody(true);
  const int question = QuestionOf(flags, &m_answers, &m_nTitlePart);
  if (question != 0) m_strQuestion = LoadString(question);
  m_title.Init(this, kChoiceTitles, 2, &CSkinContext::GetSkinSheet(CSkinContext::kSheetFrames), nullptr);
}

// Destroyed here, while WM_DESTROY still reaches this class's WindowProc and the deck gets its
// closing notice.
CChoiceDlg::~CChoiceDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

bool CChoiceDlg::OnInitDialog() {
  if (CMdDeck* md = MdA(m_pObjects)) {
    md->NotifyDialog(1);
    m_bNotified = true;
  }
  Dialog::OnInitDialog();
  SetDlgItemText(kTextId, m_strQuestion);
  m_hatch = Brush::Hatch(HS_HORIZONTAL, ColorRef(kControlColour));
  // The text shows the ground the dialog paints for it.
  if (auto* text = dynamic_cast<Static*>(GetDlgItem(kTextId))) text->SetColors(RGB(0, 0, 0), CLR_INVALID);
  if (m_answers.empty()) {
    EndDialog(-1);
    return false;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    HWND button = GetDlgItem(kAnswerIds[i]);
    if (i >= m_answers.size()) {
      ShowWindow(button, SW_HIDE);
      continue;
    }
    const Answer& a = m_answers[i];
    // An offer without a string id must have a caption, since std::string cannot be built from a
    // null pointer.
    SetWindowText(button, a.stringId != 0 ? LoadString(a.stringId) : std::string(a.caption));
  }
  if (m_answers.size() == 2) {
    // GetWindowRect gives screen coordinates, but SetWindowPos places a child in its parent's
    // client area.
    auto placeOf = [this](UINT id) {
      RECT rc;
      GetWindowRect(GetDlgItem(id), &rc);
      POINT p{rc.left, rc.top};
      ScreenToClient(this, &p);
      return p;
    };
    if (m_nTitlePart >= 0) {
      RECT win;
      GetWindowRect(this, &win);
      SetWindowPos(this, nullptr, win.left, win.top, 310, 150, SWP_NOZORDER | SWP_NOACTIVATE);
      const POINT p = placeOf(kAnswerIds[0]);
      // The two buttons go side by side: each is 110 wide and the second starts 150 after the
      // first, which leaves 40 between them.
      SetWindowPos(GetDlgItem(kAnswerIds[0]), nullptr, p.x - 42, p.y - 30, 110, 30, SWP_NOZORDER | SWP_NOACTIVATE);
      SetWindowPos(GetDlgItem(kAnswerIds[1]), nullptr, p.x - 42 + 150, p.y - 30, 110, 30,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      // The question ends above the buttons, which it would otherwise cover.
      RECT text;
      GetWindowRect(GetDlgItem(kTextId), &text);
      const POINT t = placeOf(kTextId);
      // p still holds the first button's place before the move. With p.y at 140 and the text at
      // 40, the height is 140 - 30 - 4 - 40 = 66: the text ends at 106 and the buttons start at
      // 110.
      const int height = std::max(p.y - 30 - kQuestionGap - t.y, 0);
      SetWindowPos(GetDlgItem(kTextId), nullptr, 0, 0, text.Width(), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      const POINT p = placeOf(kAnswerIds[1]);
      SetWindowPos(GetDlgItem(kAnswerIds[1]), nullptr, p.x, p.y + 10, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  SetOwner(this);
  SetActive(true);
  return true;
}

// Button i stands for answer i, the same order in which OnInitDialog set the captions. With flags
// 0x30 the second button returns 16.
bool CChoiceDlg::OnCommand(WPARAM wParam, LPARAM /*lParam*/) {
  if (HIWORD(wParam) != BN_CLICKED) return false;
  for (std::size_t i = 0; i < 3 && i < m_answers.size(); ++i) {
    if (LOWORD(wParam) != kAnswerIds[i]) continue;
    EndDialog(m_answers[i].value);
    return true;
  }
  return false;
}

void CChoiceDlg::Paint() {
  PaintDc dc(this);
  if (HWND text = GetDlgItem(kTextId); text != nullptr && IsWindowVisible(text)) {
    RECT rc;
    GetWindowRect(text, &rc);
    POINT corner{rc.left, rc.top};
    ScreenToClient(this, &corner);
    const RECT ground{corner.x, corner.y, corner.x + rc.Width(), corner.y + rc.Height()};
    // The same colour as the hatch lines, so the gaps between them do not show.
    dc.SetBkColor(ColorRef(kControlColour));
    dc.FillRect(ground, m_hatch);
  }
  if (m_nTitlePart >= 0) m_title.Draw(dc, kTitleRect, m_nTitlePart, true);
  DrawIndicator(dc, IsActive());
}

LRESULT CChoiceDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_DESTROY:
      if (m_bNotified) {
        // Cleared first, so the deck gets one closing notice for its opening one. The deck is
        // looked up again because the document may be gone by now.
        m_bNotified = false;
        if (CMdDeck* md = MdA(m_pObjects)) md->NotifyDialog(0);
      }
      break;
    default:
      break;
  }
  return CSkinnedDialog::WindowProc(msg, wParam, lParam);
}
