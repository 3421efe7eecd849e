#include "mdedit/combine_dlg.h"

#include <string>
#include <utility>
#include <vector>

#include "app/api/hd_unit.h"
#include "platform/ui/resources.h"
#include "units/md_deck.h"

using namespace plat;

namespace {

constexpr int kCombineTitle = 431;
constexpr int kCombineW = 450, kCombineH = 160;

}  // namespace

void CCombineDlg::DefaultPair(const std::vector<int>& selected, int current, int count, int* first, int* second) {
  *first = !selected.empty() ? selected[0] : current != 0 ? current : 1;
  if (selected.size() > 1) *second = selected[1];
  else *second = *first == count ? 1 : *first + 1;
}

CCombineDlg::CCombineDlg(CAppHost* host, int functionCode, Window* parent)
    : CMdEditDlg(host, Frame{kDialogId, kCombineW, kCombineH, kCombineTitle, CloseOnFunction::kLinkClass2, true},
                 functionCode, parent, {{ControlKind::Button, kSwapId, "", 0, 0, 30, 14, BS_OWNERDRAW}}) {
  CDiscDeck* deck = GetComponent();
  if (deck == nullptr) return;
  m_nCount = deck->GetTrackCount(0);
  std::vector<int> selected;
  deck->GetSelectedTracks(&selected, 0);
  DefaultPair(selected, deck->GetCurrentTrack(), m_nCount, &m_nFirst, &m_nSecond);
  m_nPosition = PositionOf(m_nFirst, m_nSecond);
}

CCombineDlg::~CCombineDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

bool CCombineDlg::IsPairValid() const {
  return m_nFirst != m_nSecond && m_nFirst >= 1 && m_nSecond >= 1 && m_nFirst <= m_nCount && m_nSecond <= m_nCount;
}

int CCombineDlg::BeginRehearsal() {
  if (CMdDeck* md = GetMdTarget()) return md->Edits().PrepareCombine(m_nFirst, m_nSecond);
  if (CHdUnitApi* hd = GetHdTarget()) hd->BeginCombine(m_nFirst, m_nSecond, 0);
  return 0;
}

void CCombineDlg::InitControls() {
  AddBitmapButton(kSwapId, kSwapFace, kSwapPressed);
  const int cx = kCombineW / 2, cy = kCombineH / 2;
  SetWindowPos(GetDlgItem(kSwapId), nullptr, cx - 26, cy + 16, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (IsPairValid()) m_nOpeningResult = BeginRehearsal();
}

int CCombineDlg::OpeningCheck() { return m_nOpeningResult; }

void CCombineDlg::RegisterItems() {
  AddButtonItem(0, IDOK);
  AddButtonItem(1, kSwapId, 2, -1, -1);
  AddButtonItem(2, IDCANCEL);
  m_nSwapItem = 1;
  SetCount(3);
}

void CCombineDlg::Swap() {
  std::swap(m_nFirst, m_nSecond);
  m_nPosition = PositionOf(m_nFirst, m_nSecond);
  if (CMdDeck* md = GetMdTarget()) {
    if (const int rc = md->Edits().PrepareCombine(m_nFirst, m_nSecond); rc != 0) ShowComponentError(rc);
  } else if (CHdUnitApi* hd = GetHdTarget()) {
    hd->BeginCombine(m_nFirst, m_nSecond, 0);
  }
  Repaint();
}

void CCombineDlg::ActivateItem(int index) {
  if (index == m_nSwapItem) Swap();
  else CMdEditDlg::ActivateItem(index);
}

bool CCombineDlg::OnEditCommand(UINT id) {
  if (id != kSwapId) return false;
  Swap();
  return true;
}

void CCombineDlg::OnOK() {
  if (!BeginBusy()) return;
  if (IsPairValid()) {
    int rc = 0;
    // A combine the stereo's silence cut short is told after the lost
    // link's box when the disc, read again, still holds as many tracks.
    StillFailed notCombined;
    if (CMdDeck* md = GetMdTarget()) {
      notCombined = [md, before = md->GetTrackCount(0)] { return md->GetTrackCount(0) == before; };
      rc = md->Edits().Combine(m_nFirst, m_nSecond);
    } else if (CHdUnitApi* hd = GetHdTarget()) {
      rc = hd->CombineTracks(m_nFirst, m_nSecond, 0);
    }
    if (rc != 0) {
      EndWaitAndCapture();
      ShowComponentError(rc, std::move(notCombined));
      EndBusy();
      OnCancel();
      return;
    }
    EndWaitAndCapture();
    EndBusy();
    EndDialog(IDOK);
    return;
  }
  // Nothing was sent to the deck: the dialog ends as a cancel after its
  // message, and the rehearsal (if any) ends with it.
  EndWaitAndCapture();
  ShowStringMessage(kEditInvalidTrack);
  EndBusy();
  OnCancel();
}

void CCombineDlg::PaintFace(Dc& dc) {
  const int cx = kCombineW / 2, cy = kCombineH / 2;
  struct Piece {
    RECT rc;
    std::string text;
  };
  // The two joining texts' boxes reach a few pixels into the free space
  // beside the numbers: in the desktop's Arial they are wider than the
  // layout's boxes, which cut their first letters. The second number's box
  // is as high as the others': a box reaching 11 pixels lower would centre
  // that number below the line of the sentence.
  const Piece pieces[] = {
      {{cx - 220, cy - 14, cx - 60, cy + 2}, LoadString(61215)},
      {{cx - 117, cy - 14, cx - 39, cy + 2}, std::to_string(m_nFirst)},
      {{cx - 60, cy - 14, cx + 2, cy + 2}, LoadString(61216)},
      {{cx + 9, cy - 14, cx + 30, cy + 2}, std::to_string(m_nSecond)},
      {{cx + 31, cy - 14, cx + 165, cy + 2}, LoadString(61217)},
      {{cx + 162, cy - 14, cx + 187, cy + 2}, std::to_string(m_nPosition)},
  };
  dc.SetBkMode(TRANSPARENT);
  for (const Piece& p : pieces) {
    RECT rc = p.rc;
    dc.DrawText(p.text, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}
