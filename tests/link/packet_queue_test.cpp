/*
 * Checks how the link's queues and its device-event store hand data back, and what they give up
 * when full. The packet queue returns the oldest packet, or the oldest whose first byte matches
 * one of two keys, while the event store looks entries up by number in whatever order they are
 * asked for. Both make room by dropping their oldest entry, and both cut data that is too long for
 * a slot. Each test builds its own object on the heap, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include <memory>

#include "link/packet_queue.h"
#include "tests/link/link_test_util.h"

using linktest::Bytes;

namespace {
// With both keys left at 255 the oldest packet is taken, whatever its first byte. The buffer fits
// the longest packet the queue keeps, 64 bytes. Take must return 0 when it finds nothing, which
// gives an empty result here.
Bytes TakeFrom(CPacketQueue& q, std::uint8_t k1 = 255, std::uint8_t k2 = 255) {
  std::uint8_t out[64];
  const int n = q.Take(out, k1, k2);
  return Bytes(out, out + n);
}
}  // namespace

TEST(PacketQueue, KeepsAtMost255AndDropsTheOldest) {
  auto q = std::make_unique<CPacketQueue>();
  EXPECT_TRUE(q->IsEmpty());
  // One push more than the queue holds; the first byte numbers the packets, so the one that was
  // dropped can be told.
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t p[2] = {static_cast<std::uint8_t>(i), 0x70};
    q->Push(p, 2);
  }
  EXPECT_EQ(q->Count(), 255);
  EXPECT_EQ(TakeFrom(*q), (Bytes{1, 0x70}));  // packet 0 is gone

  // Nothing for empty pushes; long packets cut to the slot.
  q->Clear();
  // A null pointer with a length and a valid pointer with length 0 must both be ignored.
  q->Push(nullptr, 3);
  const Bytes seventy(70, 0x5A);
  q->Push(seventy.data(), 0);
  EXPECT_TRUE(q->IsEmpty());
  q->Push(seventy.data(), 70);
  EXPECT_EQ(TakeFrom(*q), Bytes(64, 0x5A));
  // The 6 bytes cut off do not turn up as a second packet.
  EXPECT_EQ(TakeFrom(*q), Bytes{});
}

TEST(PacketQueue, IndexesWrapWithoutLoss) {
  auto q = std::make_unique<CPacketQueue>();
  int next = 0;
  // 600 packets pass through in three rounds, so the positions wrap more than once while the queue
  // never holds over 200. The second byte carries the running number modulo 256: packet 256, in
  // round 1 at i = 56, carries 0.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 200; ++i) {
      const std::uint8_t p[3] = {0x98, static_cast<std::uint8_t>((round * 200 + i) & 0xFF), 1};
      q->Push(p, 3);
    }
    for (int i = 0; i < 200; ++i, ++next) EXPECT_EQ(TakeFrom(*q)[1], static_cast<std::uint8_t>(next & 0xFF));
  }
  EXPECT_TRUE(q->IsEmpty());
}

TEST(PacketQueue, KeyedTakeKeepsTheOrderOfTheRest) {
  auto q = std::make_unique<CPacketQueue>();
  // Start near the end of the ring so the search and the move wrap too.
  for (int i = 0; i < 254; ++i) {
    const std::uint8_t p = 0;
    q->Push(&p, 1);
    TakeFrom(*q);
  }
  q->Push(Bytes{0x98, 0x70, 1}.data(), 3);
  q->Push(Bytes{0xB8, 0x70, 2, 2}.data(), 4);
  q->Push(Bytes{0x98, 0x71, 3}.data(), 3);
  q->Push(Bytes{0xC8, 0x70, 4}.data(), 3);

  // The same key twice searches for a single first byte. The match lies second in the queue, so
  // the packets around it must close up in order.
  EXPECT_EQ(TakeFrom(*q, 0xB8, 0xB8), (Bytes{0xB8, 0x70, 2, 2}));
  EXPECT_EQ(TakeFrom(*q, 0x48, 0x68), Bytes{});  // nothing matches: unchanged
  EXPECT_EQ(q->Count(), 3);
  EXPECT_EQ(TakeFrom(*q, 0xC8, 0x98), (Bytes{0x98, 0x70, 1}));  // either key, the oldest
  EXPECT_EQ(TakeFrom(*q, 0xC8, 0xC8), (Bytes{0xC8, 0x70, 4}));
  EXPECT_EQ(TakeFrom(*q), (Bytes{0x98, 0x71, 3}));
  EXPECT_TRUE(q->IsEmpty());
}

TEST(FrameQueue, HoldsTheLargestFrameWhole) {
  auto q = std::make_unique<CFrameQueue>();
  // A length byte of 64 and the 64 bytes it counts, one byte more than a packet queue slot holds.
  Bytes frame(65, 0x33);
  frame[0] = 64;
  q->Push(frame.data(), 65);
  std::uint8_t out[65];
  ASSERT_EQ(q->Take(out), 65);
  EXPECT_EQ(Bytes(out, out + 65), frame);
}

TEST(DeviceEventStore, TakesByNumberAndMovesTheRest) {
  auto s = std::make_unique<CDeviceEventStore>();
  for (std::uint16_t seq = 0; seq < 5; ++seq) {
    // Filled with the number plus one, so event 2 holds six bytes of 3 and a mix-up with a
    // neighbour shows.
    const Bytes p(6, static_cast<std::uint8_t>(seq + 1));
    EXPECT_EQ(s->Add(p.data(), 6, seq), 0);
  }
  std::uint8_t out[33] = {};
  EXPECT_EQ(s->Take(2, out), 6);
  EXPECT_EQ(Bytes(out, out + 6), Bytes(6, 3));
  EXPECT_EQ(s->Take(2, out), -1);  // taken once only
  EXPECT_EQ(s->Count(), 4);
  for (std::uint16_t seq : {0, 1, 3, 4}) {
    EXPECT_EQ(s->Take(seq, out), 6);
    EXPECT_EQ(out[0], seq + 1);
  }
  EXPECT_EQ(s->Count(), 0);

  // Lengths beyond an entry are cut to its 33 bytes.
  const Bytes long40(40, 0x77);
  s->Add(long40.data(), 40, 9);
  std::uint8_t wide[40] = {};
  EXPECT_EQ(s->Take(9, wide), 33);
  // The buffer is larger than an entry, so a zero here shows that nothing was written past the 33
  // bytes.
  EXPECT_EQ(wide[33], 0);
}

TEST(DeviceEventStore, FullStoreEvictsTheOldestUntakenEntry) {
  auto s = std::make_unique<CDeviceEventStore>();
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t p[5] = {static_cast<std::uint8_t>(i), 0, 0, 0, 0};
    EXPECT_EQ(s->Add(p, 5, static_cast<std::uint16_t>(i)), 0);
  }
  // Preset to another value, so that the 0 expected below must have been written by Add.
  std::uint16_t evicted = 0xFFFF;
  const std::uint8_t p[5] = {0xAA};
  EXPECT_EQ(s->Add(p, 5, 256, &evicted), 1);
  EXPECT_EQ(evicted, 0);
  EXPECT_EQ(s->Count(), 256);
  std::uint8_t out[33];
  EXPECT_EQ(s->Take(0, out), -1);
  EXPECT_EQ(s->Take(256, out), 5);
  EXPECT_EQ(out[0], 0xAA);
  // Taking the last of 255 leaves the others in place.
  EXPECT_EQ(s->Take(255, out), 5);
  EXPECT_EQ(out[0], 255);
  // 256 entries less the two taken, 256 and 255; the failed take of 0 removed nothing.
  EXPECT_EQ(s->Count(), 254);
}

TEST(DeviceEventStore, ANumberNeverHandsOutAnotherEventsParameters) {
  // An entry nobody took is still held when the numbers come round again;
  // the new event under that number must get its own parameters.
  auto s = std::make_unique<CDeviceEventStore>();
  const std::uint8_t stale[5] = {1, 1, 1, 1, 1};
  const std::uint8_t fresh[5] = {2, 2, 2, 2, 2};
  s->Add(stale, 5, 7);
  s->Add(fresh, 5, 7);
  std::uint8_t out[33];
  EXPECT_EQ(s->Take(7, out), 5);
  EXPECT_EQ(out[0], 2);
  // The stale entry must not surface once the fresh one has been taken.
  EXPECT_EQ(s->Take(7, out), -1);
}
