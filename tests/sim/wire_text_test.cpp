// Frames and text forms of the simulated stereo.
#include <gtest/gtest.h>

#include "sim/text.h"
#include "sim/wire.h"
#include "tests/sim/test_util.h"

namespace {

using sim::Bytes;
using simtest::Req;

// The first byte counts the bytes after it: two parameters give 0x06 in a frame of seven bytes.
// Five bytes stand around the parameters' place, so a frame cut to 60 parameters is 65 bytes long.
TEST(SimWire, EncodeFrameHasLengthAndReplyLayout) {
  EXPECT_EQ(sim::EncodeFrame(0x98, 0x52, {0x05, 0x07}), (Bytes{0x06, 0x00, 0x60, 0x98, 0x52, 0x05, 0x07}));
  EXPECT_EQ(sim::Hex(Bytes{0x04, 0x00, 0x60, 0x0A, 0xF0}), "0400600AF0");
  // At most 60 parameters travel.
  EXPECT_EQ(sim::EncodeFrame(0xB8, 0x48, Bytes(70, 1)).size(), 65u);
}

TEST(SimWire, ParserFindsFramesInAnyStream) {
  struct Case {
    const char* what;
    Bytes stream;
    std::vector<Bytes> frames;
    // Bytes skipped while looking for a frame start. In "bad second byte" 0x04 could be a length,
    // but 0x55 does not follow as 0x00 should; 0x55 is then too large to be a length itself, so
    // two bytes go.
    size_t dropped;
  } cases[] = {
      {"clean", Req(0xB0, 0x00), {Req(0xB0, 0x00)}, 0},
      {"leading zero", {0x00, 0x04, 0x00, 0x60, 0xC0, 0x6A}, {Req(0xC0, 0x6A)}, 1},
      {"length above 0x41", {0x42, 0x04, 0x00, 0x60, 0xC0, 0x6A}, {Req(0xC0, 0x6A)}, 1},
      {"bad second byte", {0x04, 0x55, 0x04, 0x00, 0x60, 0xC0, 0x6A}, {Req(0xC0, 0x6A)}, 2},
      {"two joined", [] { Bytes b = Req(0xC0, 0x0F); Bytes c = Req(0x90, 0x22, {1});
                          b.insert(b.end(), c.begin(), c.end()); return b; }(),
       {Req(0xC0, 0x0F), Req(0x90, 0x22, {1})}, 0},
  };
  for (const Case& c : cases) {
    sim::FrameParser p;
    EXPECT_EQ(p.Feed(c.stream), c.frames) << c.what;
    EXPECT_EQ(p.dropped(), c.dropped) << c.what;
  }
}

TEST(SimWire, ParserJoinsAFrameArrivingByteByByte) {
  sim::FrameParser p;
  Bytes f = Req(0xB0, 0x98, Bytes(21, 0x41));
  std::vector<Bytes> got;
  // One byte per Feed call, so the parser has to keep the partial frame between calls.
  for (uint8_t b : f)
    for (Bytes& x : p.Feed(&b, 1)) got.push_back(x);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], f);
  EXPECT_EQ(p.pending(), 0u);
}

// Every character here takes two bytes in MD code: single-byte ones gain a lead byte, and a
// half-width kana and its voiced mark merge into one code.
TEST(SimText, MdCodeFollowsTheUnitTables) {
  using sim::text::SjisToMdCode;
  using sim::text::MdCodeToSjis;
  struct Case {
    const char* what;
    std::string sjis, code;
  } cases[] = {
      {"A and underscore", "A_", "\xF8\x61\xF8\x80"},
      {"half-width KA with voiced mark", "\xB6\xDE", "\xF9\xA2"},
      {"half-width HA with semi-voiced mark", "\xCA\xDF", "\xF9\xC7"},
      {"circled one", "\x87\x40", "\xF6\xC9"},
      {"kanji passes", "\x88\x9F", "\x88\x9F"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SjisToMdCode(c.sjis), c.code) << c.what;
    EXPECT_EQ(MdCodeToSjis(c.code), c.sjis) << c.what;
  }
  // A voiced mark at the start and control bytes are dropped.
  EXPECT_EQ(SjisToMdCode("\xDE" "A\t"), "\xF8\x61");
}

TEST(SimText, Utf8RoundTripsThroughShiftJisAndMdCode) {
  const std::string title = "ロードソング 2";
  std::string code = sim::text::Utf8ToMdCode(title);
  EXPECT_EQ(code.size() % 2, 0u);
  EXPECT_EQ(sim::text::MdCodeToUtf8(code), title);
  EXPECT_EQ(sim::text::Utf8ToSjis("紙"), "\x8E\x86");
  EXPECT_EQ(sim::text::Utf8ToSjis(sim::text::FullWidth("0;//-")), "\x82\x4F\x81\x47\x81\x5E\x81\x5E\x81\x7C");
}

}  // namespace
