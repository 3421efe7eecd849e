// The audio output: ring, writer thread and sink buffers, with a capture
// sink that plays fast on the real clock.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "pcaudio/pccd_output.h"
#include "tests/pcaudio/wait_until.h"

namespace pcaudio {
namespace {

using pcaudio_test::WaitUntil;

// Each test gets a fresh output, already prepared, and a record shared with its capture sink.
// Tests feed the ring with Write, then compare the output's counters with the bytes the record
// holds.
class OutputTest : public ::testing::Test {
 protected:
  std::shared_ptr<plat::CapturePcmSink::Record> record_ = std::make_shared<plat::CapturePcmSink::Record>();
  // Declared after record_ because its sink factory is built from that record.
  CPccdOutput output_{plat::CapturePcmSink::Factory(record_, 50.0)};

  // A fatal failure here makes gtest skip the test body, so tests may assume an open output.
  void SetUp() override {
    ASSERT_TRUE(output_.Allocate(kRingBytes));
    ASSERT_EQ(output_.Prepare(2, 16, 44100, kOutputBuffers, kOutputBufferBytes, kDefaultDevice), 1);
  }
  // Takes the record's mutex because the sink fills it on another thread. The mutex isn't
  // recursive, so don't call this while a test holds the lock.
  size_t Captured() {
    std::lock_guard<std::mutex> lock(record_->mutex);
    return record_->captured.size();
  }
  static std::vector<uint8_t> Pattern(size_t bytes, uint8_t seed) {
    std::vector<uint8_t> v(bytes);
    // The i / 251 term breaks the 256-byte period of i * 7: with seed 1, byte 0 is 1 and byte 256
    // is 2. Repeated or swapped blocks therefore show up in a comparison.
    for (size_t i = 0; i < bytes; ++i) v[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
    return v;
  }
};

TEST_F(OutputTest, PlaysTheRingBitExactInWholeBuffers) {
  auto audio = Pattern(3 * kOutputBufferBytes + 100, 1);
  ASSERT_TRUE(output_.Write(audio.data(), audio.size()));
  ASSERT_TRUE(WaitUntil([&] { return output_.GetPlayedBytes() == 3 * kOutputBufferBytes; }));
  // Polling can't prove that nothing happens, so this gives the writer time to take the last 100
  // bytes if it were going to.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(output_.GetDataSize(), 100u);  // a partial buffer waits for more or a flush
  // Counts what has left the ring, not what Write accepted.
  EXPECT_EQ(output_.GetWrittenBytes(), 3 * kOutputBufferBytes);
  std::lock_guard<std::mutex> lock(record_->mutex);
  EXPECT_EQ(record_->captured, std::vector<uint8_t>(audio.begin(), audio.end() - 100));
  EXPECT_EQ(record_->underruns, 0);
}

// One byte short of a buffer, so exactly one byte of padding is expected at the end.
TEST_F(OutputTest, FlushPlaysTheLastPartialBufferPaddedWithSilence) {
  auto audio = Pattern(kOutputBufferBytes - 1, 3);
  ASSERT_TRUE(output_.Write(audio.data(), audio.size()));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(Captured(), 0u);
  output_.SetFlushFlag(true);
  ASSERT_TRUE(WaitUntil([&] { return Captured() == kOutputBufferBytes; }));
  std::lock_guard<std::mutex> lock(record_->mutex);
  EXPECT_TRUE(std::equal(audio.begin(), audio.end(), record_->captured.begin()));
  EXPECT_EQ(record_->captured.back(), 0);
}

TEST_F(OutputTest, StopWhilePausedKeepsThePlayedPositionAndEmptiesTheRing) {
  auto audio = Pattern(4 * kOutputBufferBytes, 5);
  ASSERT_TRUE(output_.Write(audio.data(), kOutputBufferBytes));
  ASSERT_TRUE(WaitUntil([&] { return output_.GetPlayedBytes() == kOutputBufferBytes; }));
  ASSERT_EQ(output_.Pause(1), 1);
  EXPECT_TRUE(output_.IsPaused());
  EXPECT_EQ(output_.GetDrainEvent(), nullptr);
  // The ring still accepts data during a pause; Stop then drops these three buffers, and both
  // counters stay at one buffer.
  ASSERT_TRUE(output_.Write(audio.data(), 3 * kOutputBufferBytes));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(output_.GetPlayedBytes(), kOutputBufferBytes);
  EXPECT_EQ(output_.Stop(), 1);
  EXPECT_FALSE(output_.IsPaused());
  EXPECT_FALSE(output_.IsOpen());
  EXPECT_EQ(output_.GetDataSize(), 0u);
  EXPECT_EQ(output_.GetPlayedBytes(), kOutputBufferBytes);
  EXPECT_EQ(output_.GetWrittenBytes(), kOutputBufferBytes);
  EXPECT_EQ(output_.Pause(1), 0);  // closed
  EXPECT_EQ(output_.Pause(0), 0);
}

TEST_F(OutputTest, AfterAStopTheRingWaitsForTheNextPrepare) {
  output_.SetPosition(2352 * 100);
  EXPECT_EQ(output_.GetPlayedBytes(), 2352u * 100);
  auto audio = Pattern(2 * kOutputBufferBytes, 9);
  ASSERT_TRUE(output_.Write(audio.data(), audio.size()));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(Captured(), 0u);
  ASSERT_EQ(output_.Prepare(2, 16, 44100, kOutputBuffers, kOutputBufferBytes, kDefaultDevice), 1);
  // Played bytes continue from the position set above: 235200 plus two buffers.
  EXPECT_TRUE(WaitUntil([&] { return output_.GetPlayedBytes() == 2352u * 100 + audio.size(); }));
  EXPECT_EQ(Captured(), audio.size());
  auto drain = output_.GetDrainEvent();
  ASSERT_NE(drain, nullptr);
  EXPECT_TRUE(WaitUntil([&] { return drain->IsSet(); }));
}

// The factory returns a null sink, so Prepare gives 0 and a later Stop also gives 0.
TEST(Output, ASinkThatDoesNotOpenReportsFailure) {
  CPccdOutput output([](int) { return std::unique_ptr<plat::PcmSink>(); });
  output.Allocate(kRingBytes);
  EXPECT_EQ(output.Prepare(2, 16, 44100, kOutputBuffers, kOutputBufferBytes, kDefaultDevice), 0);
  EXPECT_FALSE(output.IsOpen());
  EXPECT_EQ(output.Stop(), 0);
}

}  // namespace
}  // namespace pcaudio
