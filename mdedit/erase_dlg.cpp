#include "mdedit/erase_dlg.h"

#include <algorithm>
#include <utility>

#include "app/api/pc_sources.h"
#include "app/api/recording.h"
#include "app/deck_error.h"
#include "app/error_message.h"
#include "app/quenday_doc.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "skin/skin_context.h"
#include "units/md_deck.h"
#include "units/system_unit.h"

using namespace plat;

namespace {

constexpr int kEraseW = 350, kEraseH = 130;

// The texts of the message kinds.
constexpr int kAskSelected = 61206;    // "Are you sure you want to erase selected track?"
constexpr int kAskDisc = 61207;        // "... erase contents of disc?"
constexpr int kAskCurrent = 61208;     // "... erase current track?"
constexpr int kErasingText = 61209;    // "Erasing..."
constexpr int kAskAlbum = 63178;       // "... delete album contents?"
constexpr int kAskAlbumOrFolder = 63179;
constexpr int kAskData = 63166;        // "... delete the selected data?"
constexpr int kNotJobsTrack = 63261;   // "Cannot execute if a previously recorded track is included."
constexpr int kCannotUndo = 63407;     // "This editing function cannot be undone. ..."

// The track reports that close the dialog (MD-A, MD-B): the current track
// changed, and the disc went.
constexpr int kTrackChangedA = 0xB801, kTrackChangedB = 0xB901;
constexpr int kDiscGoneA = 0xB850, kDiscGoneB = 0xB950;

// The title words on the shared skin sheet: Erase, All Erase.
const SkinPart kTitleParts[2] = {
    {988, 0, 0, CSkinPartPainter::kCopy, 1385, 64, 49, 17},
    {988, 0, 0, CSkinPartPainter::kCopy, 1311, 64, 73, 17},
};

}  // namespace

CEraseDlg::CEraseDlg(CAppHost* host, int functionCode, Window* parent, const int* items, bool editMode, int number)
    : CMdEditDlg(host, Frame{kDialogId, kEraseW, kEraseH, 0, CloseOnFunction::kNever, false, 48, editMode},
                 functionCode, parent),
      m_nNumber(number) {
  if (items != nullptr) {
    m_bHasItems = true;
    for (const int* p = items; *p > 0; ++p) m_items.push_back(*p);
  }
  m_pDeck = GetComponent();
  if (CQuendayDoc* doc = Doc(); doc != nullptr && m_pDeck == nullptr) {
    CDiscDeck* pc = functionCode == editcode::kPcFile        ? doc->GetAudioFiles()
                    : functionCode == editcode::kMusicLibrary ? doc->GetMusicLibrary()
                                                              : nullptr;
    m_pPc = dynamic_cast<CPcEraseApi*>(pc);
    if (m_pPc != nullptr) m_pDeck = pc;
  }
  m_title.Init(this, kTitleParts, 2, &CSkinContext::GetSkinSheet(CSkinContext::kSheetFrames), nullptr);
}

CEraseDlg::~CEraseDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

void CEraseDlg::FillTrackBits(const std::vector<int>& tracks, int last, std::uint8_t* bits, int bytes) {
  std::fill(bits, bits + bytes, std::uint8_t{0});
  for (int t : tracks)
    if (t >= 1 && t <= last && (t - 1) / 8 < bytes) bits[(t - 1) / 8] |= static_cast<std::uint8_t>(1u << ((t - 1) % 8));
}

void CEraseDlg::SetTrackList(const std::vector<int>& tracks) {
  m_trackList.clear();
  for (int t : tracks)
    if (t > 0) m_trackList.push_back(t);
  m_bHasTrackList = true;
}

bool CEraseDlg::HasTarget() const { return IsConfirmOnly() || m_pDeck != nullptr; }

void CEraseDlg::BeforeEditMode() {
  if (GetMdTarget() == nullptr && Doc() != nullptr && Doc()->GetMdA() != nullptr) Doc()->GetMdA()->NotifyDialog(1);
  m_nKind = kSelected;
  m_bCancelled = false;
  m_selection.clear();
  m_nCurrent = 0;
  if (IsConfirmOnly()) {
    m_nKind = kSelectedData;
    return;
  }
  if (m_bHasTrackList && !IsDeviceTarget()) {
    m_items = m_trackList;
    m_bHasItems = true;
  }
  if (m_bHasTrackList && IsDeviceTarget()) {
    // The list's tracks count even where the model does not know the
    // album's tracks yet.
    m_nTrackCount = m_pDeck->GetTrackCount(m_nNumber);
    for (int t : m_trackList) m_nTrackCount = std::max(m_nTrackCount, t);
    m_selection = m_trackList;
    if (!m_selection.empty()) m_nCurrent = m_selection.front();
  } else if (m_bHasItems && IsDeviceTarget()) {
    if (!m_items.empty()) m_nNumber = m_items.front();
    m_bEraseAll = true;
  } else if (m_bHasItems) {
    m_selection = m_items;
    m_nTrackCount = static_cast<int>(m_items.size());
  } else {
    m_nTrackCount = m_pDeck->GetTrackCount(m_nNumber);
    m_pDeck->GetSelectedTracks(&m_selection, m_nNumber);
    if (!m_selection.empty()) m_nCurrent = m_selection.front();
    else if (IsDeviceTarget() || m_nNumber == m_pDeck->GetCurrentDisc()) m_nCurrent = m_pDeck->GetCurrentTrack();
  }
  if (m_selection.empty()) {
    if (m_nCurrent != 0 && !m_bEraseAll) {
      m_selection = {m_nCurrent};
      m_nKind = !IsPcSide() && m_pDeck->CurrentPlayState() == PlayState::kStop ? kSelected : kCurrent;
    } else {
      m_nKind = kWhole;
    }
  } else {
    m_nKind = m_bEraseAll ? kWhole : kSelected;
  }
}

void CEraseDlg::InitControls() {
  // The title is drawn from the skin sheet, not from a picture of its own.
  ShowWindow(GetDlgItem(kTitleId), SW_HIDE);
}

void CEraseDlg::RegisterItems() {
  AddButtonItem(0, IDOK, 2);
  AddButtonItem(1, IDCANCEL, 2);
  SetCount(2);
  SetCurrent(1);
}

std::string CEraseDlg::GetText() const {
  switch (m_nKind) {
    case kSelected: return LoadString(kAskSelected);
    case kCurrent: return LoadString(kAskCurrent);
    case kWhole:
      if (GetMdTarget() != nullptr) return LoadString(kAskDisc);
      if (IsPcSide() && m_bHasItems) return LoadString(kAskAlbumOrFolder);
      return LoadString(kAskAlbum);
    case kErasing: return LoadString(kErasingText);
    default: return LoadString(kAskData);
  }
}

void CEraseDlg::PaintFace(Dc& dc) {
  RECT rc{0, kEraseH / 2 - 12, kEraseW, kEraseH / 2 + 8};
  dc.SetBkMode(TRANSPARENT);
  dc.DrawText(GetText(), &rc, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  const int part = GetTitlePart();
  m_title.Draw(dc, RECT{12, 16, 12 + (part == kTitleAllErase ? 73 : 49), 33}, part, true);
}

// ---------------------------------------------------------------------------
// The erase

bool CEraseDlg::AllRecordedByJob() {
  std::vector<int> tracks = m_selection;
  if (EraseWhole()) {
    tracks.clear();
    const int count = m_pDeck->GetTrackCount(m_nNumber);
    for (int t = 1; t <= count; ++t) tracks.push_back(t);
  }
  return std::all_of(tracks.begin(), tracks.end(),
                     [&](int t) { return (m_pDeck->GetTrackFlags(t, m_nNumber) & kRecordedMask) == kRecordedMark; });
}

int CEraseDlg::EraseWholeMedium(bool* declined) {
  if (CMdDeck* md = GetMdTarget()) return md->EraseTrack(0, m_nNumber);
  if (m_pPc != nullptr) return m_pPc->DeleteTracks(nullptr, m_nNumber);
  if (CHdUnitApi* hd = GetHdTarget()) {
    CStackMarker marker;
    if (marker.ShowErrorMessage(kCannotUndo, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) {
      *declined = true;
      return 0;
    }
    return hd->EraseTrack(0, m_nNumber);
  }
  return 0;
}

int CEraseDlg::EraseOneByOne() {
  std::vector<int> tracks = m_selection;
  std::sort(tracks.rbegin(), tracks.rend());
  for (int t : tracks) {
    if (m_bCancelled) break;
    m_nCurrent = t;
    const int rc = GetMdTarget() != nullptr ? GetMdTarget()->EraseTrack(t, m_nNumber)
                                            : GetHdTarget()->EraseTrack(t, m_nNumber);
    if (rc != 0) return rc;
    m_bErasedSome = true;
    ShowErasing();
  }
  return 0;
}

int CEraseDlg::EraseSelection(bool* declined) {
  if (m_pPc != nullptr)
    return m_bHasItems ? m_pPc->DeleteItems(m_items, m_nNumber) : m_pPc->DeleteTracks(&m_selection, m_nNumber);
  if (CMdDeck* md = GetMdTarget()) return md->Edits().EraseTracks(static_cast<int>(m_selection.size()));
  if (CHdUnitApi* hd = GetHdTarget()) {
    HdTrackSet set{};
    set.album = static_cast<std::uint16_t>(m_nNumber);
    set.count = static_cast<std::uint16_t>(m_selection.size());
    FillTrackBits(m_selection, m_nTrackCount, set.bits, static_cast<int>(sizeof set.bits));
    if (m_selection.size() != 1) {
      CStackMarker marker;
      if (marker.ShowErrorMessage(kCannotUndo, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) {
        *declined = true;
        return 0;
      }
    }
    return hd->EraseTracks(set);
  }
  return 0;
}

void CEraseDlg::ShowErasing() {
  m_nKind = kErasing;
  ShowWindow(GetDlgItem(IDOK), SW_HIDE);
  ShowWindow(GetDlgItem(IDCANCEL), SW_HIDE);
  // Nothing is left to focus: the buttons' frames go with them.
  SetCount(0);
  Repaint();
}

void CEraseDlg::OnOK() {
  if (!BeginBusy()) return;
  if (IsConfirmOnly()) {
    Finish(0);
    return;
  }
  CAppRecJob* job = Doc() != nullptr ? Doc()->GetRecJob() : nullptr;
  const bool recording = job != nullptr && job->GetState() != 0 && IsDeviceTarget();
  if (recording && !AllRecordedByJob()) {
    EndWaitAndCapture();
    CStackMarker marker;
    marker.ShowErrorMessage(kNotJobsTrack, MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
    Finish(-1);
    return;
  }
  bool declined = false;
  int rc = 0;
  // An MD erase the stereo's silence cut short is told after the lost
  // link's box when the disc, read again, still holds as many tracks.
  StillFailed notErased;
  if (CMdDeck* md = GetMdTarget())
    notErased = [md, number = m_nNumber, before = md->GetTrackCount(m_nNumber)] {
      return md->GetTrackCount(number) == before;
    };
  if (EraseWhole()) rc = EraseWholeMedium(&declined);
  else if (recording) rc = EraseOneByOne();
  else rc = EraseSelection(&declined);
  if (rc != 0) {
    EndWaitAndCapture();
    // The stereo's silence defers to the link's verdict; nothing else is
    // told once the program cancelled the dialog.
    if (!IsEnded() || IsSilenceCode(rc)) ShowDeckError(m_pDeck, rc, MB_OK | MB_ICONEXCLAMATION, std::move(notErased));
  } else if (!EraseWhole() && m_nKind != kErasing) {
    ShowErasing();
  }
  Finish(rc != 0 || declined ? -1 : 0);
}

// A failed, refused or declined erase that changed nothing ends as a
// cancel, so that the opener does not take the medium for changed; one that
// failed after erasing tracks ends with OK.
void CEraseDlg::Finish(int result) {
  EndWaitAndCapture();
  EndBusy();
  if (m_bCancelled || (result != 0 && !m_bErasedSome)) OnCancel();
  else EndDialog(IDOK);
}

void CEraseDlg::OnDeviceReport(int code, std::uint32_t /*param*/) {
  if (code == kReportFunctionChanged) {
    CSystemUnit* unit = Doc() != nullptr ? Doc()->GetMainUnit() : nullptr;
    if (unit != nullptr && unit->GetLinkClass() == linkclass::kMainUnit) {
      m_bCancelled = true;
      PostMessage(this, WM_CLOSE, 0, 0);
    }
    return;
  }
  if (m_nKind == kErasing) return;
  if ((code == kTrackChangedA || code == kTrackChangedB) && m_nKind == kCurrent) PostMessage(this, WM_CLOSE, 0, 0);
  if (code == kDiscGoneA || code == kDiscGoneB) PostMessage(this, WM_CLOSE, 0, 0);
}

void CEraseDlg::DestroyControls() {
  if (GetMdTarget() == nullptr && Doc() != nullptr && Doc()->GetMdA() != nullptr) Doc()->GetMdA()->NotifyDialog(0);
}
