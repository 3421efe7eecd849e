/*
 * Moves received data between threads through fixed arrays, copying bytes in and out under each
 * object's own lock. The packet ring advances a write index on Push and a read index on Take;
 * equal indexes mean empty, so one slot stays unused. The event store keeps its entries packed
 * from index 0 in the order they were added, so the oldest is at index 0, and Take finds an entry
 * by its sequence number.
 */
#include "link/packet_queue.h"

#include <algorithm>
#include <cstring>

template <int SlotBytes>
void CPacketRing<SlotBytes>::Push(const std::uint8_t* bytes, int length) {
  if (bytes == nullptr || length <= 0) return;
  const int n = std::min(length, SlotBytes);
  std::lock_guard<std::mutex> g(m_lock);
  std::memcpy(m_slots[m_nWrite], bytes, static_cast<std::size_t>(n));
  m_lengths[m_nWrite] = static_cast<std::uint8_t>(n);
  m_nWrite = (m_nWrite + 1) % kSlots;
  if (m_nWrite == m_nRead) m_nRead = (m_nRead + 1) % kSlots;  // full: the oldest goes
}

template <int SlotBytes>
int CPacketRing<SlotBytes>::Take(std::uint8_t* out, std::uint8_t key1, std::uint8_t key2) {
  std::lock_guard<std::mutex> g(m_lock);
  if (m_nRead == m_nWrite) return 0;
  int found = m_nRead;
  if (key1 != kAnyKey && key2 != kAnyKey) {
    found = -1;
    for (int i = m_nRead; i != m_nWrite; i = (i + 1) % kSlots) {
      if (m_lengths[i] > 0 && (m_slots[i][0] == key1 || m_slots[i][0] == key2)) {
        found = i;
        break;
      }
    }
    if (found < 0) return 0;
  }
  const int n = m_lengths[found];
  std::memcpy(out, m_slots[found], static_cast<std::size_t>(n));
  // Every older packet moves one slot towards the newer end, so the packets
  // left keep their order and the hole closes at the read index.
  for (int i = found; i != m_nRead;) {
    // With the read index at 254 and the packet found in slot 1, slot 0 moves to 1, 255 to 0 and
    // 254 to 255; the read index then becomes 255.
    const int prev = (i + kSlots - 1) % kSlots;
    std::memcpy(m_slots[i], m_slots[prev], static_cast<std::size_t>(m_lengths[prev]));
    m_lengths[i] = m_lengths[prev];
    i = prev;
  }
  m_lengths[m_nRead] = 0;
  m_nRead = (m_nRead + 1) % kSlots;
  return n;
}

template <int SlotBytes>
void CPacketRing<SlotBytes>::Clear() {
  std::lock_guard<std::mutex> g(m_lock);
  m_nWrite = 0;
  m_nRead = 0;
  std::memset(m_lengths, 0, sizeof m_lengths);
  std::memset(m_slots, 0, sizeof m_slots);
}

template <int SlotBytes>
bool CPacketRing<SlotBytes>::IsEmpty() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_nRead == m_nWrite;
}

template <int SlotBytes>
int CPacketRing<SlotBytes>::Count() const {
  std::lock_guard<std::mutex> g(m_lock);
  // Adding kSlots keeps a wrapped ring positive: write 3 and read 250 give 9.
  return (m_nWrite - m_nRead + kSlots) % kSlots;
}

// The template bodies exist only here, so a ring of another slot size needs its own line or it
// will not link.
template class CPacketRing<wire::kPacketBufferBytes>;
template class CPacketRing<wire::kMaxFrameBytes>;

// ---------------------------------------------------------------------------

void CDeviceEventStore::Clear() {
  std::lock_guard<std::mutex> g(m_lock);
  m_nCount = 0;
  std::memset(m_entries, 0, sizeof m_entries);
}

// The caller holds m_lock and passes an index below m_nCount. With 5 entries and index 1, the 3
// later ones move down and the last place is zeroed.
void CDeviceEventStore::RemoveAtLocked(int index) {
  std::memmove(&m_entries[index], &m_entries[index + 1],
               sizeof(Entry) * static_cast<std::size_t>(m_nCount - index - 1));
  std::memset(&m_entries[m_nCount - 1], 0, sizeof(Entry));
  --m_nCount;
}

int CDeviceEventStore::Add(const std::uint8_t* params, int length, std::uint16_t sequence,
                           std::uint16_t* evicted) {
  const int n = std::clamp(length, 0, kParamBytes);
  std::lock_guard<std::mutex> g(m_lock);
  // An entry still held under this number belongs to an event posted a whole
  // round of numbers ago; its receiver never came for it.
  for (int i = 0; i < m_nCount; ++i) {
    if (m_entries[i].sequence == sequence) {
      RemoveAtLocked(i);
      break;
    }
  }
  int result = 0;
  // Tested after the duplicate is removed, so replacing an entry in a full store evicts nothing.
  if (m_nCount == kEntries) {
    if (evicted != nullptr) *evicted = m_entries[0].sequence;
    RemoveAtLocked(0);
    result = 1;
  }
  Entry& e = m_entries[m_nCount++];
  e.sequence = sequence;
  e.length = static_cast<std::uint8_t>(n);
  std::memset(e.params, 0, sizeof e.params);
  if (params != nullptr && n > 0) std::memcpy(e.params, params, static_cast<std::size_t>(n));
  return result;
}

int CDeviceEventStore::Take(std::uint16_t sequence, std::uint8_t* out) {
  std::lock_guard<std::mutex> g(m_lock);
  for (int i = 0; i < m_nCount; ++i) {
    if (m_entries[i].sequence != sequence) continue;
    const int n = m_entries[i].length;
    // A null `out` still removes the entry.
    if (out != nullptr) std::memcpy(out, m_entries[i].params, static_cast<std::size_t>(n));
    RemoveAtLocked(i);
    return n;
  }
  return -1;
}

int CDeviceEventStore::Count() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_nCount;
}
