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

void AppendField(std::string& to, const std::uint8_t* raw, std::size_t offset, std::size_t width) {
  to.append(TextView(reinterpret_cast<const char*>(raw + offset), width));
  to.push_back('\0');
}

}  // namespace

void CRecordIndex::Drop() {
  m_bBuilt = false;
  std::vector<Slot>().swap(m_slots);
  std::vector<std::string>().swap(m_texts);
  std::unordered_map<std::uint64_t, std::vector<std::int32_t>>().swap(m_byKey);
  for (TextBlock& b : m_blocks) b = TextBlock{};
}

void CRecordIndex::Start(int recordCount) {
  Drop();
  const auto count = static_cast<std::size_t>(std::max(recordCount, 0));
  m_slots.resize(count);
  m_texts.resize(count);
}

void CRecordIndex::Forget(int n) {
  Slot& slot = m_slots[static_cast<std::size_t>(n)];
  if (slot.keyed) {
    auto it = m_byKey.find(slot.key);
    if (it != m_byKey.end()) {
      auto& list = it->second;
      list.erase(std::remove(list.begin(), list.end(), n), list.end());
      if (list.empty()) m_byKey.erase(it);
    }
  }
  slot = Slot{};
}

void CRecordIndex::Note(int n, const std::uint8_t* raw) {
  if (n < 0) return;
  const auto at = static_cast<std::size_t>(n);
  if (at >= m_slots.size()) {
    m_slots.resize(at + 1);
    m_texts.resize(at + 1);
  }
  const Kind before = m_slots[at].kind;
  Forget(n);

  const std::uint8_t type = raw[kOffType];
  const Kind kind = type == kDisc || type == kAlbum ? kKindDiscs
                    : type == kDiscTrack            ? kKindDiscTracks
                    : type == kFileTrack            ? kKindFileTracks
                                                    : kKindNone;
  std::string text;
  if (kind != kKindNone) {
    AppendField(text, raw, kOffTitle, kTitleWidth);
    AppendField(text, raw, kOffTitle2, kTitleWidth);
    AppendField(text, raw, kOffArtist2, kArtistWidth);
    AppendField(text, raw, kOffArtist, kArtistWidth);
  }
  // Only a change of what is searched makes a block stale.
  if (kind != before || text != m_texts[at]) {
    if (before != kKindNone) m_blocks[before - 1].dirty = true;
    if (kind != kKindNone) m_blocks[kind - 1].dirty = true;
    m_texts[at] = std::move(text);
  }

  Slot& slot = m_slots[at];
  slot.kind = kind;
  if (kind == kKindDiscs) {
    slot.keyed = true;
    slot.key = PackKey(raw + kOffTocKey);
    auto& list = m_byKey[slot.key];
    list.insert(std::lower_bound(list.begin(), list.end(), n), n);
  }
}

int CRecordIndex::NextWithKey(const TocKey& key, int after) const {
  auto it = m_byKey.find(PackKey(key.data()));
  if (it == m_byKey.end()) return kNone;
  auto next = std::upper_bound(it->second.begin(), it->second.end(), after);
  return next == it->second.end() ? kNone : *next;
}

void CRecordIndex::Rebuild(int kind) {
  TextBlock& b = m_blocks[kind - 1];
  b = TextBlock{};
  for (std::size_t n = 0; n < m_slots.size(); ++n) {
    if (m_slots[n].kind != kind) continue;
    const std::string& text = m_texts[n];
    std::size_t from = 0;
    for (std::uint8_t field = 0; field < 4; ++field) {
      const std::size_t end = text.find('\0', from);
      b.starts.push_back(static_cast<std::uint32_t>(b.blob.size()));
      b.records.push_back(static_cast<std::int32_t>(n));
      b.isArtist.push_back(field >= 2 ? 1 : 0);
      b.blob.append(text, from, end - from + 1);
      from = end + 1;
    }
  }
  b.dirty = false;
}

// widthPass 0 takes a hit in any field, 1 only in titles, 2 only in artists.
void CRecordIndex::SearchBlock(const TextBlock& b, bool artists, bool contains, std::string_view needle,
                               int widthPass, std::vector<std::int32_t>& out) const {
  const char* base = b.blob.data();
  const std::size_t size = b.blob.size();
  const std::size_t fields = b.starts.size();
  std::size_t pos = 0;
  while (pos < size) {
    const void* hit = ::memmem(base + pos, size - pos, needle.data(), needle.size());
    if (hit == nullptr) break;
    const auto h = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
    std::size_t fi = static_cast<std::size_t>(std::upper_bound(b.starts.begin(), b.starts.end(), h) - b.starts.begin()) - 1;
    const bool artist = b.isArtist[fi] != 0;
    const bool ok = (widthPass == 0 || (widthPass == 2) == artist) && (artists || !artist) &&
                    (contains || h == b.starts[fi]);
    if (ok) {
      const std::int32_t record = b.records[fi];
      out.push_back(record);
      while (fi < fields && b.records[fi] == record) ++fi;  // the rest of its fields
    } else {
      ++fi;
    }
    pos = fi < fields ? b.starts[fi] : size;
  }
}

void CRecordIndex::Search(int kinds, bool artists, bool contains, std::string_view text,
                          std::vector<std::int32_t>& out) {
  out.clear();
  for (int k = 0; k < kKinds; ++k) {
    if ((kinds & (1 << k)) == 0) continue;
    if (m_blocks[k].dirty) Rebuild(k + 1);
    const TextBlock& b = m_blocks[k];
    if (contains && text.empty()) {
      // Every title contains the empty text.
      for (std::size_t i = 0; i < b.records.size(); i += 4) out.push_back(b.records[i]);
    } else if (contains) {
      SearchBlock(b, artists, true, text, 0, out);
    } else {
      // A field equals the text cut to the field's width, then its NUL.
      const std::string title = std::string(text.substr(0, kTitleWidth)) + '\0';
      const std::string artist = std::string(text.substr(0, kArtistWidth)) + '\0';
      if (title == artist) {
        SearchBlock(b, artists, false, title, 0, out);
      } else {
        SearchBlock(b, artists, false, title, 1, out);
        if (artists) SearchBlock(b, artists, false, artist, 2, out);
      }
    }
  }
  // File order, each record once.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

std::size_t CRecordIndex::MemoryBytes() const {
  if (!m_bBuilt) return 0;
  std::size_t bytes = m_slots.capacity() * sizeof(Slot) + m_texts.capacity() * sizeof(std::string);
  for (const std::string& t : m_texts)
    if (t.capacity() > std::string().capacity()) bytes += t.capacity() + 1;
  bytes += m_byKey.bucket_count() * sizeof(void*);
  for (const auto& [key, list] : m_byKey)
    bytes += sizeof(key) + sizeof(list) + 2 * sizeof(void*) + list.capacity() * sizeof(std::int32_t);
  for (const TextBlock& b : m_blocks)
    bytes += b.blob.capacity() + b.starts.capacity() * sizeof(std::uint32_t) +
             b.records.capacity() * sizeof(std::int32_t) + b.isArtist.capacity();
  return bytes;
}
