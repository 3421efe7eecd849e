/*
 * Asks for a destination and moves a track, or in album mode a whole album, on the MD deck or the
 * hard-disk unit. The constructor takes the source and a proposed destination from the deck;
 * InitControls then builds the number fields, which RegisterItems needs for its focus items. While
 * the user steps the album, OnAlbumChanged keeps the track field's limit in line with it. OnOK
 * reads the fields again, checks them and sends the move; a refusal by the device ends the dialog
 * as a cancel, an unusable entry mostly leaves it open.
 */
#include "mdedit/move_track_dlg.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/api/hd_unit.h"
#include "platform/ui/resources.h"
#include "units/md_deck.h"
#include "units/text_variant.h"

using namespace plat;

namespace {

constexpr int kMoveTitle = 434;
constexpr COLORREF kFieldBack = ColorRef(0xB06F66);
constexpr int kMdW = 320, kMdH = 140;
// The unit's track mode: grown by 17 pixels left and right and 34 up and down,
// with OK and Cancel 34 pixels further apart.
constexpr int kHdGrowX = 34, kHdGrowY = 68;
constexpr int kHdW = kMdW + kHdGrowX, kHdH = kMdH + kHdGrowY;

// On failure *out is left untouched, so a caller can preload it with the value to keep. A null
// field, an empty text and a text that is no number all count as failure.
bool ReadNumber(const CNumberEdit* field, int* out) {
  if (field == nullptr) return false;
  const std::string text = field->GetText();
  if (text.empty() || !CNumberEdit::IsNumber(text)) return false;
  *out = std::atoi(text.c_str());
  return true;
}

// Each track of the MD's disc as the list shows it (its time and title), in
// order: a move is seen in them.
using TrackRows = std::vector<std::pair<int, std::string>>;
// Row t - 1 holds track t; a disc without tracks gives an empty list.
TrackRows RowsOf(CMdDeck* md) {
  TrackRows rows;
  const int count = md->GetTrackCount(0);
  for (int t = 1; t <= count; ++t) {
    std::string title;
    md->GetTrackTitle(kTextFirst, t, &title, 0);
    rows.emplace_back(md->GetTrackTime(0, t), std::move(title));
  }
  return rows;
}

// A move the stereo's silence cut short is told after the lost link's box
// when the disc, read again, shows its tracks as before; not when the move
// would not have changed what it shows (tracks alike).
StillFailed NotMoved(CMdDeck* md, int from, int to) {
  // The rows are read here, so the call has to come before the move itself.
  TrackRows before = RowsOf(md);
  // Track numbers count from 1. Outside the disc there is nothing to predict, and the iterator
  // arithmetic below would leave the vector; the empty result means no check.
  if (from < 1 || to < 1 || static_cast<std::size_t>(from) > before.size() ||
      static_cast<std::size_t>(to) > before.size())
    return {};
  // Plays the move on a copy. With rows A B C D, from 1 and to 3, erasing leaves B C D and
  // inserting at index 2 gives B C A D. When `to` is the last track, the insert lands at the end
  // of the shortened list.
  TrackRows moved = before;
  std::pair<int, std::string> row = std::move(moved[static_cast<std::size_t>(from - 1)]);
  moved.erase(moved.begin() + (from - 1));
  moved.insert(moved.begin() + (to - 1), std::move(row));
  if (moved == before) return {};
  // Runs later, on a fresh reading of the disc, and holds the deck by plain pointer: the deck must
  // still exist then.
  return [md, before = std::move(before)] { return RowsOf(md) == before; };
}

}  // namespace

// Static because its result is an argument of the base constructor, before this object's members
// exist. Album mode on the unit keeps the small MD size, as it shows a single field.
CMdEditDlg::Frame CMoveTrackDlg::FrameFor(int functionCode, int album) {
  const bool grown = functionCode == editcode::kHdUnit && album > 0;
  Frame frame{kDialogId, grown ? kHdW : kMdW, grown ? kHdH : kMdH, kMoveTitle, CloseOnFunction::kLinkClass2, false};
  if (grown) frame.buttonGap += kHdGrowX;
  return frame;
}

// Without a deck the members keep their zero defaults. The base is constructed first, so
// GetComponent can be used here.
CMoveTrackDlg::CMoveTrackDlg(CAppHost* host, int functionCode, Window* parent, int album, int albumModeValue)
    : CMdEditDlg(host, FrameFor(functionCode, album), functionCode, parent) {
  CDiscDeck* deck = GetComponent();
  if (deck == nullptr) return;
  if (album > 0) {
    m_nFromAlbum = album;
    m_nTrackCount = deck->GetTrackCount(album);
    std::vector<int> selected;
    deck->GetSelectedTracks(&selected, album);
    // The first selected track is the source, else the current one, else track 1.
    m_nFromTrack = !selected.empty() ? selected[0] : deck->GetCurrentTrack() != 0 ? deck->GetCurrentTrack() : 1;
    m_nToAlbum = album;
    // Proposes the next track, wrapping at the end: of 12 tracks, 5 goes to 6 and 12 to 1. A
    // single track yields 1 for both, which InitControls turns away on an MD.
    m_nToTrack = m_nFromTrack == m_nTrackCount ? 1 : m_nFromTrack + 1;
  } else {
    m_bAlbumMode = true;
    // Source and destination start equal, so OK does nothing until another album is entered.
    m_nFromAlbum = m_nToAlbum = albumModeValue;
    m_nTrackCount = deck->GetTrackCount(albumModeValue);
  }
  if (CHdUnitApi* hd = GetHdTarget()) {
    m_nAlbumMax = hd->GetFirstRangeAlbums();
    // A source above the first range raises the limit by the second range's size: with ranges of
    // 100 and 20, source 5 gives 100 and source 110 gives 120. This limits the field; AlbumInRange
    // decides at OK.
    if (m_nAlbumMax < m_nFromAlbum) m_nAlbumMax += hd->GetSecondRangeAlbums();
  } else {
    m_nAlbumMax = deck->GetDiscSlotCount();
  }
}

CMoveTrackDlg::~CMoveTrackDlg() {
  // Destroyed here, while virtual calls still reach this class's overrides and the fields still
  // exist.
  if (GetSafeHwnd()) DestroyWindow();
}

int CMoveTrackDlg::TrackCountOf(int album) const { return GetComponent()->GetTrackCount(album); }

void CMoveTrackDlg::InitControls() {
  // An MD move needs two different tracks on the disc.
  if (!IsHd() && (m_nToTrack == m_nFromTrack || m_nToTrack > m_nTrackCount || m_nFromTrack > m_nTrackCount)) {
    // Posted, not sent: the fields below are still created, and the close is handled once the
    // message loop gets to it.
    PostMessage(this, WM_CLOSE, 0, 0);
  }
  RECT rc;
  GetClientRect(this, &rc);
  const int cx = rc.Width() / 2, cy = rc.Height() / 2;
  // These places overlap, which is harmless because one of the two fields is hidden on an MD and
  // in album mode. Only the unit's track mode shows both, side by side.
  POINT albumAt{cx + 60, cy - 15}, trackAt{cx + 37, cy - 14};
  if (IsHd() && !m_bAlbumMode) {
    albumAt = POINT{cx - 70, cy};
    trackAt = POINT{cx + 70, cy};
  }
  m_pAlbum = std::make_unique<CNumberEdit>();
  m_pAlbum->Create(RECT{albumAt.x, albumAt.y, albumAt.x + kFieldW, albumAt.y + kFieldH}, this, RGB(255, 255, 255),
                   kFieldBack);
  m_pAlbum->SetMaximum(m_nAlbumMax);
  m_pAlbum->SetValue(m_nToAlbum);
  ShowWindow(m_pAlbum.get(), IsHd() ? SW_SHOW : SW_HIDE);
  m_pTrack = std::make_unique<CNumberEdit>();
  m_pTrack->Create(RECT{trackAt.x, trackAt.y, trackAt.x + kFieldW, trackAt.y + kFieldH}, this, RGB(255, 255, 255),
                   kFieldBack);
  m_pTrack->SetMaximum(m_nTrackCount);
  m_pTrack->SetValue(m_nToTrack);
  ShowWindow(m_pTrack.get(), m_bAlbumMode ? SW_HIDE : SW_SHOW);
}

// The index doubles as the count. An MD gets track, OK and Cancel as 0 to 2, count 3; the unit has
// the album field in front, count 4.
void CMoveTrackDlg::RegisterItems() {
  int i = 0;
  if (IsHd()) {
    const RECT a = GetChildRect(m_pAlbum.get());
    SetItem(i, i, a.left, a.top, a.right, a.bottom, 2, kItemColour, FocusItem::kSpinEdit, m_pAlbum.get());
    ++i;
  }
  const RECT t = GetChildRect(m_pTrack.get());
  SetItem(i, i, t.left, t.top, t.right, t.bottom, 2, kItemColour, FocusItem::kSpinEdit, m_pTrack.get());
  ++i;
  AddButtonItem(i++, IDOK);
  AddButtonItem(i++, IDCANCEL);
  SetCount(i);
}

void CMoveTrackDlg::DestroyControls() {
  if (m_pAlbum) m_pAlbum->DestroyWindow();
  if (m_pTrack) m_pTrack->DestroyWindow();
}

// On the unit an album stays within the range it came from: with a second range of 20 starting at
// 101, a source of 105 accepts 101 to 120.
bool CMoveTrackDlg::AlbumInRange(int album) const {
  if (CHdUnitApi* hd = GetHdTarget()) {
    const int s = hd->GetSecondRangeStart();
    if (m_nFromAlbum < s) return album >= 1 && album <= hd->GetFirstRangeAlbums();
    return album >= s && album <= s + hd->GetSecondRangeAlbums() - 1;
  }
  return album >= 0 && album <= GetComponent()->GetDiscSlotCount();
}

void CMoveTrackDlg::OnAlbumChanged() {
  CHdUnitApi* hd = GetHdTarget();
  int n = 0;
  if (hd == nullptr || !ReadNumber(m_pAlbum.get(), &n)) return;
  if (n == m_nFromAlbum) {
    if (!m_pTrack->IsSteppingEnabled()) {
      m_pTrack->SetSteppingEnabled(true);
      m_pTrack->SetValue(m_nToTrack);
    }
    // Within its own album the moved track is already counted, so the last place is the track
    // count itself.
    m_pTrack->SetMaximum(TrackCountOf(n));
    return;
  }
  const int s = hd->GetSecondRangeStart();
  // A source in the second range cannot be stepped below that range; the field snaps back to its
  // first album.
  if (m_nFromAlbum >= s && n < s) {
    n = s;
    m_pAlbum->SetValue(n);
  }
  // Another album gains a track, so the place after its last one is allowed: 8 tracks accept 1 to
  // 9, and a field showing 12 is pulled down to 9.
  const int max = TrackCountOf(n) + 1;
  m_pTrack->SetMaximum(max);
  int track = 0;
  if (ReadNumber(m_pTrack.get(), &track) && track > max) m_pTrack->SetValue(max);
}

bool CMoveTrackDlg::OnEditCommand(UINT id) {
  if (id != CNumberEdit::kCmdStepped) return false;
  OnAlbumChanged();
  return true;
}

void CMoveTrackDlg::OnOK() {
  // Refuses a second OK while one is running. Each path out from here has to call EndBusy.
  if (!BeginBusy()) return;
  auto stayOpen = [this] {
    EndWaitAndCapture();
    EndBusy();
  };
  // Preloaded because the hidden field is not read: album mode keeps the track, an MD keeps the
  // album.
  int track = m_nToTrack, album = m_nToAlbum;
  if (!m_bAlbumMode && !ReadNumber(m_pTrack.get(), &track)) return stayOpen();
  if (IsHd() && !ReadNumber(m_pAlbum.get(), &album)) return stayOpen();
  if (album == m_nFromAlbum && (m_bAlbumMode || track == m_nFromTrack)) return stayOpen();
  if (!AlbumInRange(album)) return stayOpen();
  m_nToTrack = track;
  m_nToAlbum = album;
  bool valid = false;
  if (m_bAlbumMode) {
    valid = m_nToAlbum != m_nFromAlbum;
  } else {
    // Same rule as in OnAlbumChanged, checked again because numbers can be typed. A track past
    // this count is reported and ends the dialog, unlike the earlier checks, which keep it open.
    const int count = TrackCountOf(m_nToAlbum) + (m_nToAlbum != m_nFromAlbum ? 1 : 0);
    valid = m_nToTrack >= 1 && m_nToTrack <= count && !(m_nToAlbum == m_nFromAlbum && m_nToTrack == m_nFromTrack);
  }
  int rc = 0;
  StillFailed notMoved;
  if (valid) {
    if (CMdDeck* md = GetMdTarget()) {
      notMoved = NotMoved(md, m_nFromTrack, m_nToTrack);
      rc = md->MoveTrack(m_nFromTrack, m_nToTrack);
    } else if (CHdUnitApi* hd = GetHdTarget()) {
      rc = hd->MoveTrack(m_nFromAlbum, m_nFromTrack, m_nToAlbum, m_nToTrack);
    }
  }
  EndWaitAndCapture();
  if (valid && rc == 0) {
    // Set before the dialog ends, so that AcceptsReports turns device reports away from here on.
    m_bDone = true;
    EndBusy();
    EndDialog(IDOK);
    return;
  }
  // A refused or invalid move: its message, then the dialog ends as a
  // cancel. OK tells the opener that the track was moved (the MD list
  // refreshes its buttons on it); here nothing moved.
  if (valid) ShowComponentError(rc, std::move(notMoved));
  else ShowStringMessage(kEditInvalidTrack);
  EndBusy();
  OnCancel();
}

void CMoveTrackDlg::OnLButtonDown(UINT flags, POINT pt) {
  // During a running move a press leaves the focus where it is, but the base class still gets it.
  if (!IsAppBusy()) {
    HitTest(pt);
    Repaint();
  }
  CMdEditDlg::OnLButtonDown(flags, pt);
}

void CMoveTrackDlg::OnDeviceReport(int code, std::uint32_t /*param*/) {
  if (code == 0xB850 || code == 0xB950) PostMessage(this, WM_CLOSE, 0, 0);
}

std::vector<CMoveTrackDlg::TextPiece> CMoveTrackDlg::TextPieces() const {
  RECT client;
  // The cast is needed because GetClientRect takes a non-const window; nothing is changed.
  GetClientRect(const_cast<CMoveTrackDlg*>(this), &client);
  const int cx = client.Width() / 2, cy = client.Height() / 2;
  if (!IsHd()) {
    return {{{cx - 64, cy - 10, cx - 36, cy + 6}, std::to_string(m_nFromTrack), DT_RIGHT},
            {{cx - 126, cy - 10, cx - 54, cy + 6}, LoadString(61218), DT_CENTER},
            {{cx - 26, cy - 10, cx + 26, cy + 6}, LoadString(61219), DT_CENTER}};
  }
  if (!m_bAlbumMode) {
    return {{{cx - 145, cy - 33, cx + 108, cy - 5},
             LoadString(63400) + std::to_string(m_nFromAlbum) + LoadString(63401) + std::to_string(m_nFromTrack),
             DT_CENTER},
            // Each ends before the field that follows it.
            {{cx - 160, cy + 6, cx - 72, cy + 34}, LoadString(63402), DT_RIGHT},
            {{cx + 5, cy + 6, cx + 69, cy + 34}, LoadString(63401), DT_RIGHT}};
  }
  // The two texts before the album field end where the next begins (in
  // the desktop's Arial they are wider than their boxes, which centred
  // them over each other and under the field), each a line high.
  return {{{cx - 150, cy - 11, cx - 38, cy + 7}, LoadString(63400) + std::to_string(m_nFromAlbum), DT_RIGHT},
          {{cx - 34, cy - 11, cx + 57, cy + 7}, LoadString(63402), DT_LEFT},
          {{cx + 5, cy + 6, cx + 69, cy + 34}, LoadString(61219), DT_CENTER}};
}

void CMoveTrackDlg::PaintFace(Dc& dc) {
  dc.SetBkMode(TRANSPARENT);
  // Taken by reference to non-const because DrawText wants a rectangle it may write to.
  for (TextPiece& p : TextPieces()) dc.DrawText(p.text, &p.rc, p.align | DT_VCENTER | DT_SINGLELINE);
}
