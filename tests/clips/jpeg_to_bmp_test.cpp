// JPEG pictures become BMP files byte for byte as the BMP format lays them
// out; every failure is shown in the error box and leaves no BMP behind.
#include "clips/jpeg_to_bmp.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ui/msgbox.h"
#include "platform/ui/testing.h"
#include "tests/clips/jpeg_fixture.h"
#include "tests/common/peak_memory.h"
#include "tests/common/test_home.h"

namespace {

using cliptest::JpegSpec;
using cliptest::Le32;

// Fields not set here keep the JpegSpec defaults. The tests pass 1 component for grey and 3 for
// colour.
JpegSpec Spec(int w, int h, int components) {
  JpegSpec s;
  s.width = w;
  s.height = h;
  s.components = components;
  return s;
}

JpegSpec WithDensity(int unit, int x, int y) {
  JpegSpec s;
  s.densityUnit = unit;
  s.xDensity = x;
  s.yDensity = y;
  return s;
}

JpegSpec WithMarkers(const std::string& comment, const std::string& app12) {
  JpegSpec s;
  s.comment = comment;
  s.app12 = app12;
  return s;
}

// One message box as the hook received it. Text, caption and type flags are kept apart so that a
// test can check each alone.
struct ShownBox {
  std::string text;
  std::string caption;
  plat::UINT type = 0;
};

class JpegToBmpTest : public ::testing::Test {
 protected:
  // The hook answers IDOK in place of a real box, so no test waits for a click, and it keeps each
  // box in the order shown. The slash is added here because paths are later built by plain joining
  // of strings.
  void SetUp() override {
    m_dir = tavtest::MakeTempHome() + "/";
    plat::test::SetMessageBoxHook([this](const std::string& t, const std::string& c, plat::UINT ty) {
      m_boxes.push_back({t, c, ty});
      return plat::IDOK;
    });
  }
  void TearDown() override {
    // The hook holds this fixture's pointer, so it is taken out before the fixture goes away.
    plat::test::SetMessageBoxHook(nullptr);
    tavtest::RemoveTempHome(m_dir);
  }
  // Writes the bytes as a file in the test's folder and returns its path. The name matters: some
  // of the messages checked below quote it as "in.jpg".
  std::string Jpeg(const std::vector<std::uint8_t>& bytes, const std::string& name = "in.jpg") {
    cliptest::WriteBytes(m_dir + name, bytes);
    return m_dir + name;
  }
  // Each conversion in a test writes to this one path. A loop that checks that no BMP is left must
  // therefore remove the previous case's file first.
  std::string Bmp() const { return m_dir + "out.bmp"; }

  std::string m_dir;
  std::vector<ShownBox> m_boxes;
};

TEST_F(JpegToBmpTest, ColourPictureIsA24BitFileWithPaddedRowsBottomUp) {
  const auto jpeg = cliptest::MakeJpeg(JpegSpec{});
  ASSERT_EQ(ConvertJpegToBmp(Jpeg(jpeg), Bmp()), 1);
  // The expected colours come from decoding the same JPEG again. JPEG is lossy, so the values put
  // into the picture can't be used for a comparison byte for byte.
  const auto rows = cliptest::DecodeRows(jpeg);
  ASSERT_EQ(rows.size(), 2u);

  // The numbers are stored low byte first. A row of 3 pixels takes 9 bytes and is padded to 12, so
  // the file has 54 + 2 * 12 = 78 bytes, with the pixels starting at 54.
  std::vector<std::uint8_t> expected = {
      'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
      40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,  // size, width, height, planes, bits
      0, 0, 0, 0, 0, 0, 0, 0,                           // compression, image size
      0, 0, 0, 0, 0, 0, 0, 0,                           // pixels per metre
      0, 0, 0, 0, 0, 0, 0, 0};                          // colours used, important
  for (int r = 1; r >= 0; --r) {
    for (int x = 0; x < 3; ++x) {
      // The decoded row holds red, green, blue; a BMP pixel is stored blue, green, red.
      expected.push_back(rows[r][3 * x + 2]);
      expected.push_back(rows[r][3 * x + 1]);
      expected.push_back(rows[r][3 * x]);
    }
    // Rows end on a multiple of 4 bytes: 9 bytes of pixels need 3 of padding.
    expected.insert(expected.end(), {0, 0, 0});
  }
  EXPECT_EQ(cliptest::ReadBytes(Bmp()), expected);
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(JpegToBmpTest, GreyPictureIsAn8BitFileWithItsGreyTable) {
  const auto jpeg = cliptest::MakeJpeg(Spec(5, 1, 1));
  ASSERT_EQ(ConvertJpegToBmp(Jpeg(jpeg), Bmp()), 1);
  const auto rows = cliptest::DecodeRows(jpeg);

  // The grey table of 256 entries of 4 bytes follows the 54 header bytes, so the pixels start at
  // 54 + 1024 = 1078 (0x436). One row of 5 bytes padded to 8 makes 1086 (0x43E).
  std::vector<std::uint8_t> expected = {
      'B', 'M', 0x3E, 0x04, 0, 0, 0, 0, 0, 0, 0x36, 0x04, 0, 0,  // 1086, offset 1078
      40, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 1, 0, 8, 0,
      0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0,
      0, 1, 0, 0, 0, 0, 0, 0};  // 256 colours used
  // Entry i is the grey of level i, with a zero fourth byte. This lets the decoded grey samples
  // stand in the file unchanged as table indexes.
  for (int i = 0; i < 256; ++i) expected.insert(expected.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0});
  expected.insert(expected.end(), rows[0].begin(), rows[0].end());
  expected.insert(expected.end(), {0, 0, 0});
  const auto bmp = cliptest::ReadBytes(Bmp());
  ASSERT_EQ(bmp.size(), 1086u);
  EXPECT_EQ(bmp, expected);
}

TEST_F(JpegToBmpTest, DensityPerCentimetreBecomesPixelsPerMetre) {
  struct Case {
    const char* name;
    int unit, x, y;
    std::uint32_t xPerMetre, yPerMetre;
  } cases[] = {
      {"dots per centimetre", 2, 72, 72, 7200, 7200},
      {"unequal per centimetre", 2, 40, 118, 4000, 11800},
      {"dots per inch", 1, 72, 72, 0, 0},
      {"aspect ratio only", 0, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto jpeg = cliptest::MakeJpeg(WithDensity(c.unit, c.x, c.y));
    ASSERT_EQ(ConvertJpegToBmp(Jpeg(jpeg), Bmp()), 1);
    const auto bmp = cliptest::ReadBytes(Bmp());
    ASSERT_EQ(bmp.size(), 78u);
    // Offsets 38 and 42 are the horizontal and vertical pixels per metre: bytes 24 and 28 of the
    // info header, which follows the 14-byte file header.
    EXPECT_EQ(Le32(bmp, 38), c.xPerMetre);
    EXPECT_EQ(Le32(bmp, 42), c.yPerMetre);
  }
}

TEST_F(JpegToBmpTest, CommentAndApp12MarkersAreSkipped) {
  const auto plain = cliptest::MakeJpeg(JpegSpec{});
  ASSERT_EQ(ConvertJpegToBmp(Jpeg(plain), Bmp()), 1);
  // Read now, because the second conversion writes to the same path.
  const auto plainBmp = cliptest::ReadBytes(Bmp());

  const auto marked = cliptest::MakeJpeg(WithMarkers("made by the test", "Ducky\x01\x02"));
  // Shows that the markers really went into the stream; without them the comparison of the two
  // BMPs would prove nothing.
  ASSERT_GT(marked.size(), plain.size());
  ASSERT_EQ(ConvertJpegToBmp(Jpeg(marked), Bmp()), 1);
  EXPECT_EQ(cliptest::ReadBytes(Bmp()), plainBmp);
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(JpegToBmpTest, AFileThatIsNoJpegGetsTheLibrarysWordsAndLeavesNoBmp) {
  // The first two bytes of each signature come back in the message: 'G' 'I' as 0x47 0x49, and 0x89
  // 'P' as 0x89 0x50. The file is named holiday.jpg, so the refusal rests on the content and not
  // on the extension.
  const std::vector<std::uint8_t> kinds[] = {{'G', 'I', 'F', '8', '9', 'a'},
                                             {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}};
  const char* const said[] = {"Not a JPEG file: starts with 0x47 0x49", "Not a JPEG file: starts with 0x89 0x50"};
  for (int i = 0; i < 2; ++i) {
    m_boxes.clear();
    ASSERT_EQ(ConvertJpegToBmp(Jpeg(kinds[i], "holiday.jpg"), Bmp()), 0);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, said[i]);
    EXPECT_EQ(m_boxes[0].caption, "JPEG Library Error");
    // The type also carries other flags such as the buttons, so only the icon bits are compared.
    EXPECT_EQ(m_boxes[0].type & plat::MB_ICONMASK, plat::MB_ICONERROR);
    EXPECT_FALSE(std::filesystem::exists(Bmp()));
  }
}

TEST_F(JpegToBmpTest, APictureAboveTheLimitsIsRefusedBeforeDecoding) {
  // A small file whose header claims a huge picture: refused at once, with
  // nothing written. The limits themselves are taken.
  const auto good = cliptest::MakeJpeg(Spec(64, 48, 3));
  size_t sof = 0;
  // Finds the baseline frame header, marker FF C0. Counted from the marker, the length is at +2,
  // the sample precision at +4, the height at +5 and the width at +7, both high byte first.
  for (size_t i = 0; i + 1 < good.size(); ++i)
    if (good[i] == 0xFF && good[i + 1] == 0xC0) { sof = i; break; }
  ASSERT_GT(sof, 0u);
  // Changes only the declared size; the picture data stays that of 64 x 48. For 20000 (0x4E20) the
  // two bytes written are 0x4E and 0x20.
  auto claiming = [&](unsigned width, unsigned height) {
    auto b = good;
    b[sof + 5] = static_cast<std::uint8_t>(height >> 8);
    b[sof + 6] = static_cast<std::uint8_t>(height);
    b[sof + 7] = static_cast<std::uint8_t>(width >> 8);
    b[sof + 8] = static_cast<std::uint8_t>(width);
    return b;
  };
  // Each rule is broken alone at least once: a side of one pixel too many with only 16 across
  // breaks the side limit, while 8000 x 6000 is 48 million pixels with both sides allowed. The
  // largest side squared is 100 million and is refused for its total as well.
  struct Case {
    unsigned width, height;
  } cases[] = {{20000, 20000}, {kMaxPictureSide + 1, 16}, {16, kMaxPictureSide + 1}, {8000, 6000},
               {kMaxPictureSide, kMaxPictureSide}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    m_boxes.clear();
    std::filesystem::remove(Bmp());
    EXPECT_EQ(ConvertJpegToBmp(Jpeg(claiming(c.width, c.height)), Bmp()), 0);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "The picture \"in.jpg\" is too large (" + std::to_string(c.width) + " x " +
                                   std::to_string(c.height) +
                                   " pixels). Pictures of up to 10000 x 10000 pixels and 40 million pixels in all "
                                   "can be taken.");
    EXPECT_FALSE(std::filesystem::exists(Bmp()));
  }
}

TEST_F(JpegToBmpTest, DamagedStreams) {
  const auto good = cliptest::MakeJpeg(Spec(64, 48, 3));
  // Offset of the frame header (SOF0) in the stream.
  size_t sof = 0;
  for (size_t i = 0; i + 1 < good.size(); ++i)
    if (good[i] == 0xFF && good[i + 1] == 0xC0) { sof = i; break; }
  ASSERT_GT(sof, 0u);

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int result;
    bool bmpLeft;
  };
  // The length must not exceed that of the good stream, since it is added to the begin iterator.
  auto cut = [&](size_t n) { return std::vector<std::uint8_t>(good.begin(), good.begin() + n); };
  auto withZeroWidth = [&] {
    auto b = good;
    b[sof + 7] = 0;  // width high byte
    b[sof + 8] = 0;  // width low byte
    return b;
  };
  // The cut at sof + 4 keeps the marker and its length but none of the frame's fields, and the cut
  // at 2 leaves just FF D8. Only the cut inside the picture data gives a result of 1 and a BMP.
  const Case cases[] = {
      // The library supplies the end of the image and the rest stays grey.
      {"truncated in the scan", cut(good.size() * 2 / 3), 1, true},
      {"truncated in the headers", cut(sof + 4), 0, false},
      {"only the start marker", cut(2), 0, false},
      {"empty file", {}, 0, false},
      {"frame of zero width", withZeroWidth(), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_boxes.clear();
    std::filesystem::remove(Bmp());
    EXPECT_EQ(ConvertJpegToBmp(Jpeg(c.bytes), Bmp()), c.result);
    EXPECT_EQ(std::filesystem::exists(Bmp()), c.bmpLeft);
    // One box: the library's message; a picture cut short is taken and
    // the library's warning told.
    ASSERT_EQ(m_boxes.size(), 1u);
    if (c.result == 0) {
      EXPECT_FALSE(m_boxes[0].text.empty());
      EXPECT_EQ(m_boxes[0].text.find("Decoding of compressed file failed"), std::string::npos)
          << "the callers add their own words";
    } else {
      EXPECT_EQ(m_boxes[0].text, "Premature end of JPEG file\n\"in.jpg\" ends before its picture does: only the part "
                                 "it holds is shown.");
    }
    if (c.bmpLeft) {
      // The BMP has its full size although the data ended early. A row takes 64 * 3 = 192 bytes,
      // already a multiple of 4, so no padding is counted.
      EXPECT_EQ(cliptest::ReadBytes(Bmp()).size(), 54u + 64 * 3 * 48);
    }
  }
}

TEST_F(JpegToBmpTest, APictureLargerThanAnyBoxIsDecodedSmall) {
  // A grey picture's headers followed by a few bytes of data, declaring a
  // picture of 6200 x 6200 pixels: decoded at a quarter, with the warning
  // that the data ended. Honest pictures shrink by the same rule.
  auto grey = cliptest::MakeJpeg(Spec(8, 8, 1));
  size_t sof = 0;
  for (size_t i = 0; i + 1 < grey.size(); ++i)
    if (grey[i] == 0xFF && grey[i + 1] == 0xC0) { sof = i; break; }
  ASSERT_GT(sof, 0u);
  // Height and width get the same bytes, as the declared picture is square: 6200 is 0x1838, so
  // 0x18 is the high byte and 0x38 the low one.
  grey[sof + 5] = grey[sof + 7] = 6200 >> 8;
  grey[sof + 6] = grey[sof + 8] = 6200 & 0xFF;
  // The minimum makes this a cut only; a shorter stream is not filled up with zeros.
  grey.resize(std::min<size_t>(grey.size(), 336));
  // The expected sizes fit a halving that goes on until the longer side is at most 2048. 4100
  // halves to 2050, still too long, so it becomes 1025; 2049 halves to 1024.5, rounded up to 1025.
  // Only the cut stream brings a box, the warning.
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::int32_t width, height;
    size_t boxes;
  } cases[] = {
      {"6200 x 6200 declared in 336 bytes", grey, 1550, 1550, 1},
      {"4100 x 16 in colour", cliptest::MakeJpeg(Spec(4100, 16, 3)), 1025, 4, 0},
      {"2049 x 8", cliptest::MakeJpeg(Spec(2049, 8, 3)), 1025, 4, 0},
      {"2048 x 8 stays whole", cliptest::MakeJpeg(Spec(2048, 8, 3)), 2048, 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_boxes.clear();
    ASSERT_EQ(ConvertJpegToBmp(Jpeg(c.bytes), Bmp()), 1);
    const auto bmp = cliptest::ReadBytes(Bmp());
    // Width and height are 4 bytes each at 18 and 22, so 26 bytes must be there before they are
    // read.
    ASSERT_GE(bmp.size(), 26u);
    EXPECT_EQ(static_cast<std::int32_t>(Le32(bmp, 18)), c.width);
    EXPECT_EQ(static_cast<std::int32_t>(Le32(bmp, 22)), c.height);
    EXPECT_EQ(m_boxes.size(), c.boxes);
  }
}

// A progressive file is decoded from a copy of its whole picture at full
// size, whatever size it is then decoded at: a few hundred bytes declaring
// 6300 x 6300 pixels once took 240 MB while they were converted. Such a
// picture is refused from its headers, in bounded memory; one whose copy
// fits (a 20-megapixel photo) is taken.
TEST_F(JpegToBmpTest, AProgressivePictureTooLargeToReadIsRefusedInBoundedMemory) {
  auto progressive = [](int components, bool fullColour) {
    JpegSpec s = Spec(8, 8, components);
    s.progressive = true;
    s.fullColour = fullColour;
    return cliptest::MakeJpeg(s);
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* refusal;  // nullptr: taken
  } cases[] = {
      {"6300 x 6300, every component in full", cliptest::Declaring(progressive(3, true), 6300, 6300),
       "(6300 x 6300 pixels, stored progressively): it needs 228 MB to be read"},
      {"6300 x 6300, colour halved", cliptest::Declaring(progressive(3, false), 6300, 6300),
       "(6300 x 6300 pixels, stored progressively): it needs 114 MB to be read"},
      {"6300 x 6300 in grey", cliptest::Declaring(progressive(1, false), 6300, 6300),
       "(6300 x 6300 pixels, stored progressively): it needs 76 MB to be read"},
      {"5472 x 3648, colour halved", cliptest::Declaring(progressive(3, false), 5472, 3648), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string jpeg = Jpeg(c.bytes);
    std::filesystem::remove(Bmp());
    if (c.refusal != nullptr) {
      const double growth = tavtest::PeakResidentGrowthMB([&] { ConvertJpegToBmp(jpeg, Bmp()); });
      // A negative figure would pass the upper bound below, so it is ruled out first.
      EXPECT_GE(growth, 0);
      EXPECT_LT(growth, 16);
    }
    // Cleared after the measured run, so that a box recorded during that run is not counted with
    // those of the checked one.
    m_boxes.clear();
    const int result = ConvertJpegToBmp(jpeg, Bmp());
    if (c.refusal == nullptr) {
      EXPECT_EQ(result, 1);
      EXPECT_TRUE(std::filesystem::exists(Bmp()));
      continue;
    }
    EXPECT_EQ(result, 0);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, std::string("The picture \"in.jpg\" is too large ") + c.refusal +
                                   ", and up to 64 MB can be taken.");
    EXPECT_FALSE(std::filesystem::exists(Bmp()));
  }
}

TEST_F(JpegToBmpTest, FilesThatCannotBeOpened) {
  const auto jpeg = Jpeg(cliptest::MakeJpeg(JpegSpec{}));
  // A file that can't be opened is told by the result alone, with no box: -1 for the JPEG, -2 for
  // the BMP.
  EXPECT_EQ(ConvertJpegToBmp(m_dir + "missing.jpg", Bmp()), -1);
  EXPECT_FALSE(std::filesystem::exists(Bmp()));
  // The JPEG is a good one here, so only the missing folder of the output can be the cause.
  EXPECT_EQ(ConvertJpegToBmp(jpeg, m_dir + "no-such-folder/out.bmp"), -2);
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(JpegToBmpTest, ErrorBoxAnswers) {
  // The hook answers IDOK, and the same value is expected back from the call.
  EXPECT_EQ(ShowJpegError("text"), plat::IDOK);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].caption, "JPEG Library Error");
}

}  // namespace
