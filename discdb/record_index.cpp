#include "discdb/record_index.h"

#include <algorithm>
#include <cstring>

using namespace dbfmt;

namespace {

std::uint64_t PackKey(const std::uint8_t* bytes) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < std::tuple_size_v<TocKey>; ++i) v = v << 8 | bytes[i];
  return v;
}

// A store is compacted once its unused bytes pass half of it and this.
constexpr std::size_t kCompactBytes = 64 * 1024;

template <class T>
void Release(T& v) {
  T().swap(v);
}

// Room left in each store and table once the index is built, so that the
// records written next (a changer's discs added, a title changed) are taken
// in without copying the whole of it: a 64th of it, and at least this many
// entries (a small index: as much again as it holds).
constexpr std::size_t kRoomEntries = 4096;
std::size_t RoomFor(std::size_t size, std::size_t least) {
  return size + std::max(size / 64, std::min(size, least));
}

// `v` copied into storage of its size and room, the rest given back.
template <class T>
void FitWithRoom(T& v, std::size_t least) {
  T fitted;
  fitted.reserve(RoomFor(v.size(), least));
  fitted.insert(fitted.end(), v.begin(), v.end());
  v.swap(fitted);
}

}  // namespace

CRecordIndex::Kind CRecordIndex::KindOf(std::uint8_t type) {
  return type == kDisc || type == kAlbum ? kKindDiscs
         : type == kDiscTrack            ? kKindDiscTracks
         : type == kFileTrack            ? kKindFileTracks
                                         : kKindNone;
}

CRecordIndex::Fields CRecordIndex::FieldsOf(const std::uint8_t* raw) {
  auto field = [raw](std::size_t offset, std::size_t width) {
    return TextView(reinterpret_cast<const char*>(raw + offset), width);
  };
  return {field(kOffTitle, kTitleWidth), field(kOffTitle2, kTitleWidth), field(kOffArtist2, kArtistWidth),
          field(kOffArtist, kArtistWidth)};
}

void CRecordIndex::Drop() {
  m_bBuilt = false;
  m_bBuilding = false;
  Release(m_facts);
  Release(m_farLinks);
  Release(m_oddHeads);
  Release(m_keys);
  for (TextStore& s : m_stores) s = TextStore{};
}

void CRecordIndex::Start(int recordCount) {
  static_assert(sizeof(Facts) == 10 && sizeof(KeyEntry) == 12, "a record's facts and a key are packed");
  Drop();
  const auto count = static_cast<std::size_t>(std::max(recordCount, 0));
  m_facts.reserve(RoomFor(count, kRoomEntries));
  m_facts.assign(count, Facts{});
  m_bBuilding = true;
}

void CRecordIndex::Finish() {
  std::sort(m_keys.begin(), m_keys.end());
  FitWithRoom(m_keys, kRoomEntries);
  for (TextStore& s : m_stores) {
    FitWithRoom(s.blob, kRoomEntries * 64);  // about 64 bytes of texts an entry
    FitWithRoom(s.records, kRoomEntries);
  }
  m_bBuilding = false;
  m_bBuilt = true;
}

std::size_t CRecordIndex::StartOf(const TextStore& s, std::size_t e) const {
  const std::int32_t n = s.records[e];
  return n >= 0 ? m_facts[static_cast<std::size_t>(n)].entry : static_cast<std::size_t>(-1 - std::int64_t{n});
}

std::size_t CRecordIndex::EntryAt(const TextStore& s, std::size_t at, std::size_t from, std::size_t guess) const {
  // lo starts at or before `at`, hi after it (or is the end): first the
  // guess (a search's hits often lie as far apart as the two before), then
  // galloping up (each hit near the one before), then halving.
  std::size_t lo = from;
  std::size_t hi = s.records.size();
  if (guess > 0 && lo + guess < hi) (StartOf(s, lo + guess) <= at ? lo : hi) = lo + guess;
  for (std::size_t step = 1; lo + step < hi; step *= 2) {
    if (StartOf(s, lo + step) > at) {
      hi = lo + step;
      break;
    }
    lo += step;
  }
  while (hi - lo > 1) {
    const std::size_t mid = lo + (hi - lo) / 2;
    (StartOf(s, mid) <= at ? lo : hi) = mid;
  }
  return lo;
}

std::size_t CRecordIndex::EntryEnd(const TextStore& s, std::size_t start) {
  for (int f = 0; f < kFields; ++f) start = s.blob.find('\0', start) + 1;
  return start;
}

bool CRecordIndex::EntryEquals(const TextStore& s, std::size_t start, const Fields& fields) {
  std::size_t at = start;
  for (const std::string_view f : fields) {
    if (s.blob.compare(at, f.size(), f) != 0 || s.blob[at + f.size()] != '\0') return false;
    at += f.size() + 1;
  }
  return true;
}

std::uint32_t CRecordIndex::Append(TextStore& s, int n, const Fields& fields) {
  const auto start = static_cast<std::uint32_t>(s.blob.size());
  s.records.push_back(n);
  for (const std::string_view f : fields) {
    s.blob.append(f);
    s.blob.push_back('\0');
  }
  return start;
}

void CRecordIndex::Compact(Kind kind) {
  TextStore& s = m_stores[kind - 1];
  TextStore packed;
  packed.blob.reserve(s.blob.size() - s.unusedBytes);
  // The entries lie end to end: each starts where the one before ends.
  std::size_t start = 0;
  for (const std::int32_t n : s.records) {
    const std::size_t end = EntryEnd(s, start);
    if (n >= 0) {
      m_facts[static_cast<std::size_t>(n)].entry = static_cast<std::uint32_t>(packed.blob.size());
      packed.records.push_back(n);
      packed.blob.append(s.blob, start, end - start);
    }
    start = end;
  }
  s = std::move(packed);
}

void CRecordIndex::Note(int n, const std::uint8_t* raw, std::int32_t recordCount) {
  if (n < 0) return;
  const auto at = static_cast<std::size_t>(n);
  if (at >= m_facts.size()) m_facts.resize(at + 1);
  Facts& facts = m_facts[at];
  const Kind before = facts.entry != kNoEntry ? KindOf(TypeAndKindOf(n, facts).type) : kKindNone;
  const std::uint8_t type = raw[kOffType];
  const Kind kind = KindOf(type);

  // The head: known only where a read of it passes its check (a free
  // record's next link, or every link of another and its own number).
  const auto link = [raw, recordCount](std::size_t offset) {
    const std::int32_t l = Get32(raw + offset);
    return l == kNone || (l >= 0 && l < recordCount);
  };
  const bool sound = type == kFree ? link(kOffNext)
                                   : Get32(raw + kOffRecordNumber) == n && link(kOffNext) && link(kOffParent) &&
                                         link(kOffFirstChild) && link(kOffLastChild);
  if (sound) {
    facts.next = StepOf(n, kNextLink, Get32(raw + kOffNext), facts.next);
  } else {
    if (facts.next == kFarStep) m_farLinks.erase(FarKey(n, kNextLink));
    facts.next = kUnknownStep;
  }
  facts.parent = StepOf(n, kParentLink, Get32(raw + kOffParent), facts.parent);
  facts.genre = raw[kOffGenre];
  if (facts.head == kOddHead) m_oddHeads.erase(n);
  facts.head = HeadByte(type, raw[kOffMediaKind]);
  if (facts.head == kOddHead) m_oddHeads[n] = TypeAndKind{type, raw[kOffMediaKind]};

  // The key: a disc or album is listed under its key.
  if (before == kKindDiscs && !m_bBuilding) {
    auto it = std::find_if(m_keys.begin(), m_keys.end(), [n](const KeyEntry& k) { return k.record == n; });
    if (it != m_keys.end()) m_keys.erase(it);
  }
  if (kind == kKindDiscs) {
    const KeyEntry entry{PackKey(raw + kOffTocKey), n};
    if (m_bBuilding) m_keys.push_back(entry);
    else m_keys.insert(std::lower_bound(m_keys.begin(), m_keys.end(), entry), entry);
  }

  // The texts: kept where they stand unless they changed.
  const Fields fields = kind != kKindNone ? FieldsOf(raw) : Fields{};
  if (before != kKindNone) {
    TextStore& old = m_stores[before - 1];
    const std::size_t start = facts.entry;
    if (kind == before && EntryEquals(old, start, fields)) return;
    old.records[EntryAt(old, start, 0, 0)] = static_cast<std::int32_t>(-1 - static_cast<std::int64_t>(start));
    old.unusedBytes += EntryEnd(old, start) - start;
    facts.entry = kNoEntry;
  }
  if (kind != kKindNone) facts.entry = Append(m_stores[kind - 1], n, fields);
  if (before != kKindNone) {
    const TextStore& old = m_stores[before - 1];
    if (old.unusedBytes > kCompactBytes && old.unusedBytes * 2 > old.blob.size()) Compact(before);
  }
}

std::uint8_t CRecordIndex::HeadByte(std::uint8_t type, std::uint8_t mediaKind) {
  // Types 0-6 in the top three bits: the highest byte, 0xDF, stays below kOddHead.
  constexpr std::uint8_t kTypes = 1 << (8 - kKindBits);
  if (type >= kTypes - 1 || mediaKind >= 1 << kKindBits) return kOddHead;
  return static_cast<std::uint8_t>(type << kKindBits | mediaKind);
}

CRecordIndex::TypeAndKind CRecordIndex::TypeAndKindOf(int n, const Facts& facts) const {
  if (facts.head == kOddHead) return m_oddHeads.at(n);
  return TypeAndKind{static_cast<std::uint8_t>(facts.head >> kKindBits),
                     static_cast<std::uint8_t>(facts.head & ((1 << kKindBits) - 1))};
}

std::int16_t CRecordIndex::StepOf(int n, LinkField field, std::int32_t link, std::int16_t was) {
  const std::int64_t key = FarKey(n, field);
  if (was == kFarStep) m_farLinks.erase(key);
  if (link == kNone) return kNoneStep;
  const std::int64_t step = static_cast<std::int64_t>(link) - n;
  if (step > kFarStep && step <= INT16_MAX) return static_cast<std::int16_t>(step);
  m_farLinks[key] = link;
  return kFarStep;
}

std::int32_t CRecordIndex::LinkOf(int n, LinkField field, std::int16_t step) const {
  if (step == kNoneStep) return kNone;
  if (step == kFarStep) return m_farLinks.at(FarKey(n, field));
  return n + step;
}

int CRecordIndex::NextWithKey(const TocKey& key, int after) const {
  const KeyEntry probe{PackKey(key.data()), after};
  if (m_bBuilding) {
    // Not sorted yet: the keys in the order they were noted.
    int found = kNone;
    for (const KeyEntry& k : m_keys)
      if (k.key == probe.key && k.record > after && (found == kNone || k.record < found)) found = k.record;
    return found;
  }
  auto it = std::upper_bound(m_keys.begin(), m_keys.end(), probe);
  return it != m_keys.end() && it->key == probe.key ? it->record : kNone;
}

// widthPass 0 takes a hit in any field, 1 only in titles, 2 only in artists.
void CRecordIndex::SearchStore(const TextStore& s, bool artists, bool contains, std::string_view needle,
                               int widthPass, std::vector<std::int32_t>& out) const {
  const char* base = s.blob.data();
  const std::size_t size = s.blob.size();
  std::size_t pos = 0;
  std::size_t e = 0;  // the entry of the hit before: this one lies in it or after
  std::size_t gap = 0;  // entries between the last two hits
  while (pos < size) {
    const void* hit = ::memmem(base + pos, size - pos, needle.data(), needle.size());
    if (hit == nullptr) break;
    const auto h = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
    const std::size_t before = e;
    e = EntryAt(s, h, e, gap);
    gap = e - before;
    const std::size_t start = StartOf(s, e);
    const std::size_t end = std::max(EntryEnd(s, start), h + 1);  // on past the hit, whatever the store holds
    if (s.records[e] < 0) {
      pos = end;  // an entry no longer used
      continue;
    }
    // The field the hit lies in.
    std::size_t fieldStart = start;
    int field = 0;
    for (std::size_t nul; (nul = s.blob.find('\0', fieldStart)) < h; fieldStart = nul + 1) ++field;
    const bool artist = field >= 2;
    const bool ok = (widthPass == 0 || (widthPass == 2) == artist) && (artists || !artist) &&
                    (contains || h == fieldStart);
    if (ok) {
      out.push_back(s.records[e]);
      pos = end;  // the rest of its fields
    } else {
      pos = s.blob.find('\0', h) + 1;  // the next field
    }
  }
}

void CRecordIndex::Search(int kinds, bool artists, bool contains, std::string_view text,
                          std::vector<std::int32_t>& out) const {
  out.clear();
  for (int k = 0; k < kKinds; ++k) {
    if ((kinds & (1 << k)) == 0) continue;
    const TextStore& s = m_stores[k];
    if (contains && text.empty()) {
      // Every title contains the empty text.
      for (const std::int32_t n : s.records)
        if (n >= 0) out.push_back(n);
    } else if (contains) {
      SearchStore(s, artists, true, text, 0, out);
    } else {
      // A field equals the text cut to the field's width, then its NUL.
      const std::string title = std::string(text.substr(0, kTitleWidth)) + '\0';
      const std::string artist = std::string(text.substr(0, kArtistWidth)) + '\0';
      if (title == artist) {
        SearchStore(s, artists, false, title, 0, out);
      } else {
        SearchStore(s, artists, false, title, 1, out);
        if (artists) SearchStore(s, artists, false, artist, 2, out);
      }
    }
  }
  // File order, each record once.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

bool CRecordIndex::HeadOf(int n, std::uint8_t& type, std::int32_t& next) const {
  if (n < 0 || static_cast<std::size_t>(n) >= m_facts.size()) return false;
  const Facts& facts = m_facts[static_cast<std::size_t>(n)];
  if (facts.next == kUnknownStep) return false;
  type = TypeAndKindOf(n, facts).type;
  next = LinkOf(n, kNextLink, facts.next);
  return true;
}

bool CRecordIndex::TextsOf(int n, std::string_view& title, std::string_view& title2, std::string_view& artist) const {
  std::string_view artist2;
  return TextsOf(n, title, title2, artist, artist2);
}

bool CRecordIndex::TextsOf(int n, std::string_view& title, std::string_view& title2, std::string_view& artist,
                           std::string_view& artist2) const {
  if (n < 0 || static_cast<std::size_t>(n) >= m_facts.size()) return false;
  const Facts& facts = m_facts[static_cast<std::size_t>(n)];
  if (facts.entry == kNoEntry || facts.next == kUnknownStep) return false;
  const TextStore& s = m_stores[KindOf(TypeAndKindOf(n, facts).type) - 1];
  // The entry's fields in their order, each ending in its NUL.
  const char* field = s.blob.data() + facts.entry;
  std::array<std::string_view, kFields> fields;
  for (std::string_view& f : fields) {
    f = std::string_view(field);
    field += f.size() + 1;
  }
  title = fields[0];
  title2 = fields[1];
  artist2 = fields[2];
  artist = fields[3];
  return true;
}

bool CRecordIndex::RowHeadOf(int n, RowHead& head) const {
  if (n < 0 || static_cast<std::size_t>(n) >= m_facts.size()) return false;
  const Facts& facts = m_facts[static_cast<std::size_t>(n)];
  if (facts.next == kUnknownStep) return false;
  head.parent = LinkOf(n, kParentLink, facts.parent);
  head.genre = facts.genre;
  head.mediaKind = TypeAndKindOf(n, facts).mediaKind;
  return true;
}

std::size_t CRecordIndex::MemoryBytes() const {
  if (!m_bBuilt) return 0;
  // A far link: its node (the pair, the hash and the link) and its bucket.
  constexpr std::size_t kFarLinkBytes = 32 + sizeof(void*);
  std::size_t bytes = m_facts.capacity() * sizeof(Facts) + m_farLinks.size() * kFarLinkBytes +
                      m_farLinks.bucket_count() * sizeof(void*) + m_oddHeads.size() * kFarLinkBytes +
                      m_oddHeads.bucket_count() * sizeof(void*) + m_keys.capacity() * sizeof(KeyEntry);
  for (const TextStore& s : m_stores)
    bytes += s.blob.capacity() + s.records.capacity() * sizeof(std::int32_t);
  return bytes;
}
