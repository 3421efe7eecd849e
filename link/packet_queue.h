#pragma once
// Fixed-size stores that carry received data between the threads of the
// link: the ring of received packets and the store of long device-event
// parameters. Each carries its own lock and never allocates after
// construction.
#include <cstdint>
#include <mutex>

#include "link/wire.h"

// A ring of 256 slots of which 255 hold packets at a time; a full ring drops
// its oldest packet. Packets are kept without a length byte of their own.
template <int SlotBytes>
class CPacketRing {
 public:
  static constexpr int kSlots = 256;
  static constexpr int kSlotBytes = SlotBytes;
  static constexpr int kCapacity = kSlots - 1;
  static constexpr std::uint8_t kAnyKey = 0xFF;

  CPacketRing() { Clear(); }
  virtual ~CPacketRing() = default;
  CPacketRing(const CPacketRing&) = delete;
  CPacketRing& operator=(const CPacketRing&) = delete;

  // Stores `length` bytes (nothing for 0 or less; cut to the slot size).
  // Never fails: a full ring loses its oldest packet.
  void Push(const std::uint8_t* bytes, int length);
  // Takes a packet into `out` (which holds kSlotBytes) and returns its
  // length, 0 when there is none. With key1 or key2 255 the oldest packet is
  // taken; otherwise the oldest whose first byte is key1 or key2, and the
  // order of the others is kept.
  int Take(std::uint8_t* out, std::uint8_t key1 = kAnyKey, std::uint8_t key2 = kAnyKey);
  void Clear();
  bool IsEmpty() const;
  int Count() const;

 private:
  mutable std::mutex m_lock;
  int m_nWrite = 0;
  int m_nRead = 0;
  std::uint8_t m_lengths[kSlots];
  std::uint8_t m_slots[kSlots][SlotBytes];
};

// Received packets [address][opcode][parameters]: 64-byte slots.
class CPacketQueue : public CPacketRing<wire::kPacketBufferBytes> {};

// Whole unit-to-PC wire frames as a transport collected them, length byte
// included; a slot holds the largest frame (N = 64, 65 bytes) whole.
class CFrameQueue : public CPacketRing<wire::kMaxFrameBytes> {};

extern template class CPacketRing<wire::kPacketBufferBytes>;
extern template class CPacketRing<wire::kMaxFrameBytes>;

// The parameters of posted device events too long for lParam, kept under
// their sequence number until the window that handles the event takes them.
// When all 256 entries are untaken, the oldest is evicted to make room, and
// a new entry replaces any older one under the same number, so a number
// always hands out the parameters of the event it was posted with.
class CDeviceEventStore {
 public:
  static constexpr int kEntries = 256;
  static constexpr int kParamBytes = 33;

  CDeviceEventStore() { Clear(); }
  void Clear();
  // Stores `length` parameter bytes (cut to 33) under `sequence`. Returns 0,
  // or 1 when the oldest untaken entry had to be evicted to make room (its
  // number then goes to *evicted when given).
  int Add(const std::uint8_t* params, int length, std::uint16_t sequence,
          std::uint16_t* evicted = nullptr);
  // Copies the parameters stored under `sequence` to `out` (33 bytes) and
  // removes the entry; returns their length, or -1 when none is held.
  int Take(std::uint16_t sequence, std::uint8_t* out);
  int Count() const;

 private:
  struct Entry {
    std::uint16_t sequence;
    std::uint8_t length;
    std::uint8_t params[kParamBytes];
  };
  void RemoveAtLocked(int index);

  mutable std::mutex m_lock;
  int m_nCount = 0;
  Entry m_entries[kEntries];
};
