// The title copy and paste of the source panel and the resolution of a drag
// between its label and its lists.
#include <algorithm>
#include <iterator>

#include "app/database_files.h"
#include "app/api/app_host.h"
#include "app/api/hd_unit.h"
#include "app/quenday_doc.h"
#include "discdb/disc_database.h"
#include "panes/group_list_ctrl.h"
#include "panes/hit_rect.h"
#include "panes/source_label.h"
#include "panes/source_panel.h"
#include "platform/core/whole_file.h"
#include "platform/ui/shell.h"
#include "units/changer_deck.h"
#include "units/md_deck.h"
#include "units/system_unit.h"

using namespace plat;

namespace {

// Systems with this capability keep an artist per track; their copy
// carries an artist line after every title line.
constexpr std::uint32_t kCapTrackArtists = 0x20;

// Set only after the copy file was written, and false again at each program start. PasteTitles
// does not look at it; it reads the file.
bool g_copied = false;

std::string CopyFilePath(const CAppSettings* settings) {
  // Folder and name are joined without a separator, so the path must already end in one. Without
  // settings the bare file name is used, which is relative to the current directory.
  const std::string folder = settings != nullptr ? settings->AppPath() : std::string();
  return folder + kTitleCopyFileName;
}

// The title field a database's copy takes: the first for the CD and MD
// databases, the second for the PC CD and music-file databases, -1 for
// any other.
int CopyFieldOf(int databaseIndex) {
  switch (databaseIndex) {
    case 1:
    case 2: return 0;
    case 3:
    case 5: return 1;
    default: return -1;
  }
}

}  // namespace

// Builds the text of a copy, each line ended by CR LF. Two tracks A and B with artists X and Y
// give A, X, B, Y on four lines; without artists, A and B on two. A negative disc record gives an
// empty text.
std::string ComposeTitleCopy(CDiscDatabase& db, int discRecord, int field, bool artists) {
  std::string text;
  if (discRecord < 0) return text;
  // A line (or two) for every track on the list, in its order: one whose
  // record does not read soundly gives empty lines and hides none after it.
  std::vector<std::int32_t> tracks;
  db.ListChildren(discRecord, tracks);
  for (const std::int32_t r : tracks) {
    DiscRecord rec;
    const bool sound = db.ReadRecord(r, rec) == 0;
    // Only the text depends on a sound record; the line ends below are added regardless, so line n
    // still belongs to track n when artists are off.
    if (sound) text += GetText(field == 0 ? rec.title : rec.title2);
    text += "\r\n";
    if (artists) {
      if (sound) text += GetText(rec.artist);
      text += "\r\n";
    }
  }
  return text;
}

bool HaveCopiedTitles() { return g_copied; }

int TitleCopyField(int databaseIndex) { return CopyFieldOf(databaseIndex); }

bool CanCopyTitles(CAppObjects* host, FunctionSlot sourceType) {
  // The hard-disk unit passes without a database field because CopyTitles takes its text from the
  // track list. For other sources, index 6 or a missing database gives -1 and no copy.
  return sourceType == slot::kHd || CopyFieldOf(GetDiscDatabaseIndex(host, sourceType)) >= 0;
}

bool HasTrackArtists(const CAppObjects* host) {
  CQuendayDoc* doc = PaneDocument(host);
  const CSystemUnit* unit = doc != nullptr ? doc->GetMainUnit() : nullptr;
  return unit != nullptr && (unit->GetCapabilities() & kCapTrackArtists) != 0;
}

void CSourcePanel::CopyTitles() {
  std::string text;
  if (m_nSourceType == slot::kHd) {
    // The hard-disk copy comes from the list itself, so it needs the track list but neither a deck
    // nor a database.
    if (!m_pTrackList) return;
    m_pTrackList->CopyTitlesHd(&text);
  } else {
    CDiscDeck* deck = GetDevice();
    const int index = GetDiscDatabaseIndex(m_nSourceType);
    CDiscDatabase* db = GetDiscDatabase(index);
    const int field = CopyFieldOf(index);
    if (deck == nullptr || db == nullptr || field < 0) return;
    int record = -1;
    // Each kind of deck finds its disc record in its own way. For the music files the current item
    // is the record itself; a changer is tried before an MD deck, and the plain deck's answer is
    // limited to -1 or above.
    if (m_nSourceType == slot::kAudioFile) record = m_nCurrentItem;
    else if (auto* changer = dynamic_cast<CChangerDeck*>(deck)) record = changer->FindDiscRecord(0);
    else if (CMdDeck* md = sourcelist::AsMd(deck)) record = md->FindDiscRecord(0);
    else record = std::max(-1, deck->GetDiscRecord(0, 0));
    // A negative record gives an empty text, which is still stored and so replaces the previous
    // copy.
    text = ComposeTitleCopy(*db, record, field, HasTrackArtists(Host()));
  }
  StoreTitleCopy(text);
}

void CSourcePanel::StoreTitleCopy(const std::string& text) {
  // Written whole: a paste never reads a copy cut short.
  const bool saved = static_cast<bool>(plat::SaveWholeFile(CopyFilePath(Host()), text));
  // The clipboard is a second, independent target: if another program holds it open, the file copy
  // still counts. It has to be emptied before the text is set and closed afterwards, or other
  // programs could not open it.
  if (OpenClipboard(OwnerHwnd())) {
    EmptyClipboard();
    SetClipboardText(text);
    CloseClipboard();
  }
  // This follows the file and not the clipboard, because the file is what a paste reads.
  if (saved) g_copied = true;
}

void CSourcePanel::PasteTitles() {
  if (!m_pTrackList) return;
  const std::string path = CopyFilePath(Host());
  std::string text;
  const plat::WholeFile read = plat::ReadWholeFile(path, plat::filelimit::kTitleCopy, &text);
  if (read == plat::WholeFile::kTooLarge) {
    // No copy of titles is that large: kept aside, and nothing pasted.
    if (const std::string aside = plat::SetAsideDamaged(path); !aside.empty()) ShowFilesSetAside({{path, aside}});
    return;
  }
  // Any other failure, such as a file that cannot be read, ends the paste without a message.
  if (read != plat::WholeFile::kRead) return;
  if (m_nSourceType == slot::kHd) m_pTrackList->PasteTitlesHd(text);
  else m_pTrackList->PasteTitles(text);
}

// Turns the start and end points of a drag into rows. A result of 0 means the label and -1 means
// neither the label nor the list. On entry, from carries the list's first visible row at the start
// of the drag.
void CSourcePanel::DropOnLists(int sx, int sy, int ex, int ey, int* from, int* to) {
  const int origin = std::max(0, *from);
  *from = -1;
  *to = -1;
  CSkinListBase* list = GetShownList();
  if (list == nullptr) return;
  const RECT area = list->GetListRect();
  const bool labelTakesPart = m_pLabel && m_nListMode != kListVariant;
  auto* groups = m_bGroupMode && list == m_pTrackList.get() ? dynamic_cast<CGroupListCtrl*>(list) : nullptr;
  const bool endInList = InRect(area, ex, ey);
  if (InRect(area, sx, sy)) {
    *from = list->GetDropRow(sx, sy, 0, -1) + (origin - list->GetFirstVisibleRow());
    // A drag that began on the list and ended off it keeps its start row and has -1 as target, the
    // result DropOnEraseButton looks for.
    if (!endInList) return;
    if (groups == nullptr) {
      *to = list->GetDropRow(ex, ey, 1, *from);
      return;
    }
    // Kept aside because MapDragRows below may change from, and the marker row has to be worked
    // out from the row first grabbed.
    const int row = *from;
    *to = list->GetDropRow(ex, ey, 0, -1);
    const int kind = groups->Index().GetKindOfRow(groups->HitTest(ex, ey));
    groups->MapDragRows(from, to, groups->GetDropRow(ex, ey, 1, row));
    // Equal rows mean the track was dropped on its own place. That moves nothing, but over a track
    // row, or where there is no row kind, the track may still join the group at the drop marker.
    if (*from >= 0 && *from == *to && (kind == CGroupIndex::kTrack || kind <= 0) && GetDevice() != nullptr)
      groups->JoinGroupUnderMarker(*from);
    return;
  }
  if (!labelTakesPart) return;
  const RECT label = m_pLabel->GetHitRect();
  if (InRect(label, sx, sy)) *from = 0;
  if (InRect(label, ex, ey)) {
    *to = 0;
    return;
  }
  if (!endInList) return;
  if (groups == nullptr) {
    *to = list->GetDropRow(ex, ey, 0, -1);
    return;
  }
  *from = 1;
  *to = list->GetDropRow(ex, ey, 0, -1);
  groups->MapDragRows(from, to, groups->GetDropRow(ex, ey, 1, 1));
}

// Gives the rectangle to mark under the pointer and returns 1 if there is one. The label is tested
// last, so it wins where both match; it is hit by its hit rectangle but returns its drawn one.
int CSourcePanel::GetDropRect(int x, int y, RECT* rc) {
  int hit = 0;
  if (CSkinListBase* list = GetShownList(); list != nullptr && InRect(list->GetListRect(), x, y))
    hit = list->GetRowRectAt(x, y, rc) ? 1 : 0;
  if (m_pLabel && m_nListMode != kListVariant && InRect(m_pLabel->GetHitRect(), x, y)) {
    *rc = m_pLabel->GetRect();
    hit = 1;
  }
  return hit;
}

void CSourcePanel::TrackDragOver(int x, int y) {
  if (CSkinListBase* list = GetShownList()) list->DrawDropLine(x, y);
  if (m_pLabel && m_nListMode != kListVariant) m_pLabel->DrawDragFrame(x, y);
  ForPanels([&](CPaneButtons& p) { p.TrackDragOver(x, y); });
}

int CSourcePanel::IsTrackEditActive() {
  CSkinListBase* list = GetShownList();
  // The result is 1 when the list reports that its edit is idle, and 0 when it does not or when no
  // list is shown. DropOnEraseButton goes on only with 1.
  return list != nullptr && list->IsEditIdle() ? 1 : 0;
}

void CSourcePanel::DropOnEraseButton(int sx, int sy, int ex, int ey, int flag) {
  if (!m_pFileEditPanel) return;
  CPaneButtons& panel = *m_pFileEditPanel;
  const POINT end{ex, ey};
  auto counts = [&](int button) {
    // A disabled button does not count as hit, so a drop on it has no effect.
    return panel.IsOnButton(end, button) && (panel.GetButtonState(button) & CPaneButtons::kDisabledBit) == 0;
  };
  bool hit = false;
  // Which button accepts the drop depends on the source. MD and the info display take the erase
  // button, file collections the one that deletes a registration, and the hard disk either, by the
  // current album. For the rest a flag of 1 allows both.
  if (m_nSourceType == slot::kMd || GetDisplayMode() == dispmode::kInfo) {
    hit = counts(CPaneButtons::kEraseButton);
  } else if (::Facts(Objects(), m_nSourceType).fileCollection) {
    hit = counts(CPaneButtons::kDeleteRegistrationButton);
  } else if (m_nSourceType == slot::kHd) {
    auto* hd = dynamic_cast<CHdUnitApi*>(GetDevice());
    const bool onUnit = hd != nullptr && m_nCurrentItem < hd->GetAlbumCount();
    hit = counts(onUnit ? CPaneButtons::kEraseButton : CPaneButtons::kDeleteRegistrationButton);
  } else if (flag == 1) {
    hit = counts(CPaneButtons::kEraseButton) || counts(CPaneButtons::kDeleteRegistrationButton);
  }
  if (!hit) return;
  int from = flag, to = -1;
  DropOnLists(sx, sy, ex, ey, &from, &to);
  // Only a drag that began on a row or the label and ended on neither may erase. A target of 0 or
  // more is a drop within the panel.
  if (from < 0 || to >= 0) return;
  // An MD must report exactly 1 for writable; with another source, or without an MD deck, this
  // test is skipped.
  if (CMdDeck* md = m_nSourceType == slot::kMd ? sourcelist::AsMd(GetDevice()) : nullptr; md != nullptr)
    if (md->IsDiscWritable(0) != 1) return;
  if (IsTrackEditActive() != 1 || GetRecordingState() > 1) return;
  // The first argument is 1 when the drag began on the label (row 0) and 0 when it began on a list
  // row.
  panel.EraseSelection(from == 0 ? 1 : 0, nullptr);
}
