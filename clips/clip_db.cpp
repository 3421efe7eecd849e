/*
 * Keeps clip records in an array of 3000 slots and moves them between that array and a labelled
 * text file. Init must come first, because it allocates the slots and tries to open the file; Load
 * then fills them and Save writes them back. Lookups turn a record number into a slot index, and
 * the mark methods work on that slot. They rely on two shared rules: marks stand in ascending time
 * order, and clipCount tells how many of them are real. Changes stay in memory until Save.
 */
#include "clips/clip_db.h"

#include <algorithm>

#include "clips/register_text.h"
#include "platform/core/whole_file.h"

namespace {
// Marks that a record really holds, whatever its count says.
int UsedMarks(const ClipRecord& r) { return std::clamp(r.clipCount, 0, kMaxClipMarks); }
}  // namespace

CClipDB::CClipDB(std::string clipFolder) : m_folder(std::move(clipFolder)) {}

CClipDB::~CClipDB() { Close(); }

int CClipDB::Open() { return m_file.Open(m_folder + kFileName); }

void CClipDB::FreeSlot(ClipRecord& r) const { r = ClipRecord{}; }

// The result of Open is ignored on purpose of control flow: Load and Save ask IsOpen themselves.
// The new array starts with free slots, so a second Init drops whatever was in memory.
int CClipDB::Init() {
  Open();
  m_slots = std::make_unique<ClipRecord[]>(kSlots);
  m_count = 0;
  return 1;
}

// Gives null before Init and for any index outside 0 to 2999. Callers pass unchecked indexes,
// including a -1 from FindRecord, and test only the pointer.
ClipRecord* CClipDB::Slot(int index) const {
  if (!m_slots || index < 0 || index >= kSlots) return nullptr;
  return &m_slots[static_cast<size_t>(index)];
}

ClipRecord CClipDB::SlotAt(int index) const {
  const ClipRecord* r = Slot(index);
  return r ? *r : ClipRecord{};
}

// CLIP NUM closes a header. Lines before it fill slot m_count; it then raises m_count, so the mark
// lines after it belong to slot m_count - 1. For the first record the header goes to slot 0,
// m_count becomes 1 and the marks go to slot 0 too. Save has to keep this line order.
int CClipDB::Load() {
  if (!m_slots) return 0;
  if (!m_file.IsOpen()) return 1;  // held by another: this run works in memory
  std::string text;
  if (!m_file.ReadAll(&text, plat::filelimit::kClipDatabase)) return 0;
  CRegisterTextWalker walk(text);
  int pair = 0;
  while (!walk.AtEnd()) {
    ClipRecord* header = Slot(m_count);  // none once 3000 records are closed
    ClipRecord* last = Slot(m_count - 1);
    if (walk.Take("Record No.")) {
      const std::int32_t v = walk.ReadNumber(true);
      if (header) header->recordNo = v;
    } else if (walk.Take("MEDIA:")) {
      const std::int32_t v = walk.ReadNumber(true);
      if (header) header->media = v;
    } else if (walk.Take("Track Total Time:")) {
      const std::int32_t v = walk.ReadNumber(true);
      if (header) header->trackTotalTime = v;
    } else if (walk.Take("CLIP NUM:")) {
      if (!header) break;
      header->clipCount = walk.ReadNumber(true);
      ++m_count;
      pair = 0;
    } else if (walk.Take("CLIP TIME:")) {
      const std::int32_t v = walk.ReadNumber(true);
      // A 100th mark ends the whole reading, not just this record; what was read before it stays.
      if (pair >= kMaxClipMarks) break;
      if (last) last->marks[static_cast<size_t>(pair)].time = v;
    } else if (walk.Take("BMP Record No.")) {
      const std::int32_t v = walk.ReadNumber(true);
      if (pair >= kMaxClipMarks) break;
      if (last) last->marks[static_cast<size_t>(pair)].picture = v;
      // Only the picture line advances the pair, so a time and the picture after it land in the
      // same mark.
      ++pair;
    } else {
      walk.Next();
    }
  }
  return 1;
}

// With no slots or no open file there is nothing to write, and that counts as success; 0 means
// that replacing the file failed.
int CClipDB::Save() {
  if (!m_slots || !m_file.IsOpen() || m_count > kSlots) return 1;
  std::string text;
  for (int i = 0; i < m_count; ++i) {
    const ClipRecord& r = m_slots[static_cast<size_t>(i)];
    if (r.recordNo == -1) continue;
    AppendNumberLine(&text, "Record No.", r.recordNo);
    AppendNumberLine(&text, "MEDIA:", r.media);
    AppendNumberLine(&text, "Track Total Time:", r.trackTotalTime);
    AppendNumberLine(&text, "CLIP NUM:", r.clipCount);
    for (int m = 0; m < UsedMarks(r); ++m) {
      AppendNumberLine(&text, "CLIP TIME:", r.marks[static_cast<size_t>(m)].time);
      AppendNumberLine(&text, "BMP Record No.", r.marks[static_cast<size_t>(m)].picture);
    }
  }
  return m_file.Replace(text) ? 1 : 0;
}

int CClipDB::Close() {
  m_file.Close();
  return 1;
}

// An empty database answers 0 instead of -1, so a result of 0 alone proves no match. AddMark
// therefore compares the slot's own number again.
int CClipDB::FindRecord(std::int32_t recordNo) const {
  if (m_count == 0) return 0;
  for (int i = 0; i < m_count && i < kSlots; ++i)
    if (m_slots[static_cast<size_t>(i)].recordNo == recordNo) return i;
  return -1;
}

int CClipDB::FindFreeSlot() const {
  for (int i = 0; m_slots && i < kSlots; ++i)
    if (m_slots[static_cast<size_t>(i)].recordNo == -1) return i;
  return -1;
}

// Tries 0 to m_count - 1 and falls back to m_count. Numbers 0, 1, 3 give 2; numbers 0, 1, 2 give
// 3. With 3000 records holding 0 to 2999 the answer is -1.
int CClipDB::FindFreeRecordNo() const {
  if (m_count == 0) return 0;
  for (int n = 0; n < m_count; ++n)
    if (FindRecord(n) == -1) return n;
  return m_count + 1 > kSlots ? -1 : m_count;
}

// A number different from the slot's counts as a new record and raises m_count; repeating the same
// number does not. Either way the track length is reset, so SetTrackTime has to come afterwards.
int CClipDB::SetRecordHeader(int index, std::int32_t recordNo, std::int32_t media) {
  ClipRecord* r = Slot(index);
  if (!r) return 0;
  if (r->recordNo != recordNo) {
    if (m_count + 1 > kSlots) return 0;
    ++m_count;
  }
  r->recordNo = recordNo;
  r->media = media;
  r->trackTotalTime = -1;
  return 1;
}

int CClipDB::SetTrackTime(int index, std::int32_t seconds) {
  ClipRecord* r = Slot(index);
  if (!r || seconds < 0) return 0;
  r->trackTotalTime = seconds;
  return 1;
}

int CClipDB::CopyRecord(std::int32_t recordNo, ClipRecord* out) const {
  const ClipRecord* r = Slot(FindRecord(recordNo));
  if (!r || r->clipCount >= 100) return 0;
  *out = *r;
  return 1;
}

int CClipDB::GetClipCount(std::int32_t media, std::int32_t recordNo) const {
  if (recordNo < 0 || !m_slots) return 0;
  for (int i = 0; i < m_count && i < kSlots; ++i) {
    const ClipRecord& r = m_slots[static_cast<size_t>(i)];
    if (r.media == media && r.recordNo == recordNo) return r.clipCount;
  }
  return 0;
}

int CClipDB::HasMarkAt(int index, std::int32_t seconds) const {
  const ClipRecord* r = Slot(index);
  if (!r) return 0;
  for (int m = 0; m < UsedMarks(*r); ++m)
    if (r->marks[static_cast<size_t>(m)].time == seconds) return 1;
  return 0;
}

// Returns the record's new mark count, -2 when it already has 99 marks, and -1 for other failures,
// such as a time that is already marked. For an existing record, media and trackTotalTime are left
// as they are.
int CClipDB::AddMark(std::int32_t recordNo, std::int32_t media, std::int32_t trackTotalTime,
                     std::int32_t seconds) {
  if (recordNo < 0 || !m_slots) return -1;
  const int index = FindRecord(recordNo);
  if (index >= 0 && m_slots[static_cast<size_t>(index)].recordNo == recordNo) {
    if (m_slots[static_cast<size_t>(index)].clipCount > kMaxClipMarks - 1) return -2;
    return InsertMark(index, seconds) < 0 ? -1 : m_slots[static_cast<size_t>(index)].clipCount;
  }
  // A new clip starts with one mark at 0 s without picture.
  ClipRecord* r = Slot(m_count);
  if (!r) return -1;
  r->recordNo = recordNo;
  r->media = media;
  r->trackTotalTime = trackTotalTime;
  r->clipCount = 1;
  // All 99 entries get time 0, but only the first is real, since clipCount is 1.
  r->marks.fill(ClipMark{0, -1});
  ++m_count;
  return 1;
}

// Keeps the times ascending and free of duplicates. With marks at 0, 30 and 60, inserting 45 stops
// at index 2, moves 60 to index 3, sets the count to 4 and returns 2.
int CClipDB::InsertMark(int index, std::int32_t seconds) {
  ClipRecord* r = Slot(index);
  if (!r || seconds < 0) return -1;
  const int used = UsedMarks(*r);
  if (used >= kMaxClipMarks) return -1;
  int at = used;
  for (int m = 0; m < used; ++m) {
    const std::int32_t t = r->marks[static_cast<size_t>(m)].time;
    if (t == seconds) return -1;
    if (t > seconds) {
      at = m;
      break;
    }
  }
  // The ranges overlap toward the back, so the copy must run from the end; a forward move would
  // overwrite marks not yet moved.
  std::move_backward(r->marks.begin() + at, r->marks.begin() + used, r->marks.begin() + used + 1);
  r->marks[static_cast<size_t>(at)] = ClipMark{seconds, -1};
  r->clipCount = used + 1;
  return at;
}

// markNo counts from 1. The marks are not sorted again, so the new time must lie between its
// neighbours' times, or InsertMark and PictureAt go wrong.
int CClipDB::SetMarkTime(int index, int markNo, std::int32_t seconds) {
  ClipRecord* r = Slot(index);
  if (!r || seconds < 0 || markNo < 1 || markNo > UsedMarks(*r)) return 0;
  r->marks[static_cast<size_t>(markNo - 1)].time = seconds;
  return 1;
}

// Fills only a mark without a picture; an existing one has to be removed with ClearMarkPicture
// first. markNo counts from 1 here, while ClearMarkPicture and DeleteMark count from 0.
int CClipDB::SetMarkPicture(std::int32_t recordNo, int markNo, std::int32_t picture) {
  if (recordNo < 0) return 0;
  ClipRecord* r = Slot(FindRecord(recordNo));
  if (!r || markNo < 1 || markNo > UsedMarks(*r)) return 0;
  ClipMark& mark = r->marks[static_cast<size_t>(markNo - 1)];
  if (mark.picture != -1 || mark.time == -1) return 0;
  mark.picture = picture;
  return 1;
}

int CClipDB::ClearMarkPicture(int index, int mark) {
  ClipRecord* r = Slot(index);
  if (!r || mark < 0 || mark >= UsedMarks(*r)) return 0;
  r->marks[static_cast<size_t>(mark)].picture = -1;
  return 1;
}

int CClipDB::DeleteMark(int index, int mark) {
  ClipRecord* r = Slot(index);
  if (!r || mark < 0 || mark >= UsedMarks(*r)) return 0;
  const int used = UsedMarks(*r);
  std::move(r->marks.begin() + mark + 1, r->marks.begin() + used, r->marks.begin() + mark);
  r->marks[static_cast<size_t>(used - 1)] = ClipMark{};
  r->clipCount = used - 1;
  return 1;
}

// Closes the gap by moving every later slot one place forward, so indexes held for later records
// become stale. m_count is not touched here; DecrementCount is the separate step for that.
int CClipDB::DeleteRecord(std::int32_t recordNo) {
  if (recordNo < 0 || m_count == 0 || !m_slots) return 0;
  const int index = FindRecord(recordNo);
  if (index < 0) return 0;
  std::move(&m_slots[static_cast<size_t>(index) + 1], &m_slots[kSlots], &m_slots[static_cast<size_t>(index)]);
  FreeSlot(m_slots[kSlots - 1]);
  return 1;
}

void CClipDB::DecrementCount() { m_count = std::max(0, m_count - 1); }

// The last mark at or before the given second decides, even if it has no picture. With picture 5
// at 0 s, none at 30 s and 8 at 60 s, second 10 gives 5, 45 gives -1 and 60 gives 8.
std::int32_t CClipDB::PictureAt(int index, std::int32_t seconds) const {
  const ClipRecord* r = Slot(index);
  if (m_count == 0 || !r || r->clipCount >= 100) return -1;
  const int used = UsedMarks(*r);
  if (used == 0 || r->marks[0].time > seconds) return -1;
  std::int32_t picture = -1;
  for (int m = 0; m < used && r->marks[static_cast<size_t>(m)].time <= seconds; ++m)
    picture = r->marks[static_cast<size_t>(m)].picture;
  return picture;
}
