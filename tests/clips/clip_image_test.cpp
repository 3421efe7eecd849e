// The picture handler: which files are pictures, bringing them into the
// clip folder, samples, fitting, and areas saved as BMP files.
#include "clips/clip_image.h"

#include <filesystem>

#include "clips/jpeg_to_bmp.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/testing.h"
#include "tests/clips/clip_folder_fixture.h"
#include "tests/clips/jpeg_fixture.h"

namespace {

using plat::RECT;

// The fixture gives every test a second temporary folder for the user's own pictures, next to the
// clip folder that the base class supplies, and a hook that collects message box texts instead of
// showing them. Tests put a file into one of the folders, call CClipImage on it, and then check
// the return code, the files left in the clip folder, the pixels drawn, or the texts in m_boxes.
// The hook captures this, so it lives exactly from SetUp to TearDown.
class ClipImageTest : public cliptest::ClipFolderTest {
 protected:
  void SetUp() override {
    ClipFolderTest::SetUp();
    // The trailing slash lets the tests append a file name directly.
    m_source = tavtest::MakeTempHome() + "/";
    plat::test::SetMessageBoxHook([this](const std::string& text, const std::string&, plat::UINT) {
      m_boxes.push_back(text);
      return plat::IDOK;
    });
  }
  void TearDown() override {
    // The hook writes into m_boxes, so it has to go before the fixture does; a later message box
    // would otherwise reach a destroyed object.
    plat::test::SetMessageBoxHook(nullptr);
    tavtest::RemoveTempHome(m_source);
    ClipFolderTest::TearDown();
  }
  // A w x h BMP: the left half red, the right half blue.
  static void MakeBmp(const std::string& path, int w, int h) {
    // The pictures are made with CaptureToBmpFile, itself part of the tested class, so a failure
    // there shows up in every test that calls MakeBmp.
    plat::Dc dc = plat::Dc::CreateCompatible();
    dc.SelectBitmap(plat::Bitmap::Create(w, h));
    dc.FillSolidRect(0, 0, w / 2, h, plat::RGB(255, 0, 0));
    // The right part takes the remainder, so an odd width is still covered completely: w = 5 gives
    // 2 red and 3 blue columns.
    dc.FillSolidRect(w / 2, 0, w - w / 2, h, plat::RGB(0, 0, 255));
    // A failed ASSERT leaves only this helper; the calling test goes on without the picture.
    ASSERT_EQ(CClipImage::CaptureToBmpFile(path, dc, 0, 0, w, h), 1);
  }

  std::string m_source;  // where the user's pictures come from
  std::vector<std::string> m_boxes;
};

TEST_F(ClipImageTest, PictureTypeComesFromTheExtension) {
  // Only the last extension of the file name counts, in either case. A folder named like a
  // picture, an inner ".jpeg" and a bare "bmp" without a dot all give kNone.
  struct Case {
    const char* path;
    ClipPictureType type;
  } cases[] = {
      {"/pics/Photo.bmp", ClipPictureType::kBmp},     {"/pics/PHOTO.BMP", ClipPictureType::kBmp},
      {"/pics/Photo.jpg", ClipPictureType::kJpeg},    {"/pics/photo.JPEG", ClipPictureType::kJpeg},
      {"/pics/Photo.gif", ClipPictureType::kNone},    {"/A.BMP.DIR/x.png", ClipPictureType::kNone},
      {"/pics/x.jpeg.txt", ClipPictureType::kNone},   {"/pics.bmp/", ClipPictureType::kNone},
      {"bmp", ClipPictureType::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(ClipPictureTypeOf(c.path), c.type) << c.path;
}

TEST_F(ClipImageTest, PicturesResolveToTheClipFolderKeepingTheirCase) {
  CClipImage image(0, 0, 41, 33, m_folder);
  cliptest::WriteBytes(m_source + "Photo.jpg", cliptest::MakeJpeg(cliptest::JpegSpec{}));
  // A JPEG keeps its full name and gets ".bmp" appended, so the converted file still tells what it
  // came from.
  EXPECT_EQ(image.ResolvePicturePath(m_source + "Photo.jpg"), m_folder + "Photo.jpg.bmp");
  EXPECT_TRUE(std::filesystem::exists(m_folder + "Photo.jpg.bmp"));
  // This test never writes a Photo.bmp: a BMP resolves by its name alone, whereas a JPEG is
  // converted on the spot.
  EXPECT_EQ(image.ResolvePicturePath(m_source + "Photo.bmp"), m_folder + "Photo.bmp");
  EXPECT_EQ(image.ResolvePicturePath(m_source + "Photo.gif"), "");
  EXPECT_EQ(image.ResolvePicturePath("/A.BMP.DIR/x.png"), "");
  EXPECT_EQ(image.ResolvePicturePath("/pics/.."), "");
  // An unsupported type is reported by the empty result only, without a message box.
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ClipImageTest, JpegThatCannotBeConvertedShowsWhy) {
  CClipImage image(0, 0, 41, 33, m_folder);
  EXPECT_EQ(image.ResolvePicturePath(m_source + "missing.jpg"), "");
  EXPECT_EQ(m_boxes, (std::vector<std::string>{"Could not open the file."}));
  // The next check compares the whole list, so the first text has to be dropped.
  m_boxes.clear();
  // The bytes 'B' and 'M' are the 0x42 and 0x4d quoted in the first of the two expected texts.
  cliptest::WriteBytes(m_source + "fake.jpg", {'B', 'M', 0, 0});
  EXPECT_EQ(image.ImportPicture(m_source + "fake.jpg"), 0);
  // The library's words, then the program's.
  EXPECT_EQ(m_boxes, (std::vector<std::string>{"Not a JPEG file: starts with 0x42 0x4d", "Decoding of compressed file failed. The file is an image file that cannot be displayed."}));
  // A failed conversion must leave no file behind in the clip folder.
  EXPECT_FALSE(std::filesystem::exists(m_folder + "fake.jpg.bmp"));
}

TEST_F(ClipImageTest, ImportCopiesWithoutOverwriting) {
  CClipImage image(0, 0, 41, 33, m_folder);
  MakeBmp(m_source + "Pic.bmp", 8, 4);
  EXPECT_EQ(image.ImportPicture(m_source + "Pic.bmp"), 1);
  EXPECT_EQ(cliptest::ReadBytes(m_folder + "Pic.bmp"), cliptest::ReadBytes(m_source + "Pic.bmp"));
  // The source now has different content under the same name. The second import still returns 1
  // but keeps the first copy: 54 + 8 * 4 * 4 = 182 bytes, where the 2 x 2 picture would have 70.
  MakeBmp(m_source + "Pic.bmp", 2, 2);
  EXPECT_EQ(image.ImportPicture(m_source + "Pic.bmp"), 1);
  EXPECT_EQ(cliptest::ReadBytes(m_folder + "Pic.bmp").size(), 54u + 8 * 4 * 4);
  EXPECT_EQ(image.ImportPicture(m_source + "Missing.bmp"), 0);
  EXPECT_EQ(image.ImportPicture(m_source + "Pic.gif"), 0);
}

TEST_F(ClipImageTest, FittingIntoABox) {
  // The side that fills the box first sets the scale, and the rest is split evenly with fractions
  // dropped. For 100 x 50 in 41 x 33 the width becomes 41, the height 41 * 50 / 100 = 20, and the
  // top (33 - 20) / 2 = 6, so the bottom is 26. The last case shows that the box's own origin is
  // added: 1080 * 3 / 2 = 1620 wide, left 960 + (1920 - 1620) / 2 = 1110.
  struct Case {
    int w, h;
    RECT box, want;
  } cases[] = {
      {640, 480, {0, 0, 320, 240}, {0, 0, 320, 240}},
      {100, 50, {0, 0, 41, 33}, {0, 6, 41, 26}},      // wide: narrowed to the box
      {10, 40, {0, 0, 41, 33}, {16, 0, 24, 33}},      // tall: centred across
      {20, 10, {0, 0, 320, 240}, {0, 40, 320, 200}},  // small: enlarged
      {3, 2, {960, 540, 2880, 1620}, {1110, 540, 2730, 1620}},
  };
  for (const Case& c : cases) {
    const RECT r = FitIntoBox(c.w, c.h, c.box);
    EXPECT_EQ((std::array<int, 4>{r.left, r.top, r.right, r.bottom}),
              (std::array<int, 4>{c.want.left, c.want.top, c.want.right, c.want.bottom}))
        << c.w << "x" << c.h;
  }
}

TEST_F(ClipImageTest, SampleIsTheFrameAsDrawnAndMadeOnce) {
  CClipImage image(0, 0, 41, 33, m_folder);
  // 82 x 66 is exactly twice the 41 x 33 frame, so the picture fills the frame without margins and
  // the corner pixels are known.
  MakeBmp(m_folder + "PHOTO.BMP", 82, 66);
  plat::Dc dc = plat::Dc::CreateCompatible();
  dc.SelectBitmap(plat::Bitmap::Create(200, 100));
  // The stored name differs in case from the file on disk.
  EXPECT_EQ(image.MakeSample("photo.bmp", dc, 10, 20), 1);
  // The sample's name is built from the name passed in, not from the spelling on disk.
  const auto sample = cliptest::ReadBytes(m_folder + "SAM_photo.bmp");
  // 14 bytes of file header and 40 of info header come before the pixels. At 4 bytes a pixel the
  // rows need no padding, so the size is 54 + 5412 = 5466.
  ASSERT_EQ(sample.size(), 54u + 41 * 33 * 4);
  EXPECT_EQ(cliptest::Le32(sample, 10), 54u);
  EXPECT_EQ(cliptest::Le32(sample, 18), 41u);
  // A positive height means that the rows are stored bottom-up, which the pixel checks below rely
  // on.
  EXPECT_EQ(cliptest::Le32(sample, 22), 33u);
  EXPECT_EQ(sample[28], 32);
  EXPECT_EQ(cliptest::Le32(sample, 34), 41u * 33 * 4);
  // Bottom row first: red on the left, blue on the right (blue, green, red, 0).
  EXPECT_EQ((std::vector<int>(sample.begin() + 54, sample.begin() + 58)), (std::vector<int>{0, 0, 255, 0}));
  const size_t lastPixel = 54 + 40 * 4;
  EXPECT_EQ((std::vector<int>(sample.begin() + lastPixel, sample.begin() + lastPixel + 4)),
            (std::vector<int>{255, 0, 0, 0}));
  EXPECT_EQ(dc.GetPixel(10, 20), plat::RGB(255, 0, 0));

  plat::Dc other = plat::Dc::CreateCompatible();
  other.SelectBitmap(plat::Bitmap::Create(200, 100));
  // The result 2 means that a sample was already there, found although the case differs. Nothing
  // is drawn then: the pixel stays black where the picture would have put red.
  EXPECT_EQ(image.MakeSample("PHOTO.BMP", other, 10, 20), 2);
  EXPECT_EQ(other.GetPixel(10, 20), plat::RGB(0, 0, 0));
  EXPECT_EQ(image.MakeSample("NONE.BMP", other, 10, 20), 0);
  EXPECT_EQ(image.MakeSample("../PHOTO.BMP", other, 10, 20), 0);
  EXPECT_EQ(image.GetSamplePath("PHOTO.BMP"), m_folder + "SAM_PHOTO.BMP");
}

TEST_F(ClipImageTest, WritingDibFiles) {
  EXPECT_EQ(CClipImage::WriteDibFile(m_folder + "empty.bmp", {}), 0);
  EXPECT_FALSE(std::filesystem::exists(m_folder + "empty.bmp"));
  plat::Bitmap b = plat::Bitmap::Create(3, 1);
  // Three 32-bit pixels take 12 bytes after the 40-byte info header; WriteDibFile adds the 14-byte
  // file header, which makes 66.
  const auto dib = CreateDibFromBitmap(b, 0);
  EXPECT_EQ(dib.size(), 40u + 12);
  EXPECT_TRUE(CreateDibFromBitmap(b, 3).empty());
  EXPECT_EQ(CClipImage::WriteDibFile(m_folder + "no/such/folder.bmp", dib), 0);
  ASSERT_EQ(CClipImage::WriteDibFile(m_folder + "b.bmp", dib), 1);
  const auto file = cliptest::ReadBytes(m_folder + "b.bmp");
  EXPECT_EQ(file.size(), 66u);
  EXPECT_EQ(cliptest::Le32(file, 2), 66u);
  EXPECT_EQ(cliptest::Le32(file, 10), 54u);
  // The fitted drawing of a written file.
  CClipImage image(0, 0, 41, 33, m_folder);
  plat::Dc dc = plat::Dc::CreateCompatible();
  dc.SelectBitmap(plat::Bitmap::Create(400, 300));
  // The grey ground tells untouched pixels from the picture's black ones.
  dc.FillSolidRect(0, 0, 400, 300, plat::RGB(9, 9, 9));
  // The 3 x 1 picture becomes 320 x 106, centred in the 240 rows from y = 10: it covers y 77 to
  // 182. So y = 90 hits the picture and y = 60 the ground above it.
  EXPECT_TRUE(image.DrawFit320x240(dc, m_folder + "b.bmp", 10, 10));
  EXPECT_EQ(dc.GetPixel(10, 90), plat::RGB(0, 0, 0));   // inside the picture
  EXPECT_EQ(dc.GetPixel(10, 60), plat::RGB(9, 9, 9));   // above it
  EXPECT_FALSE(image.DrawFit320x240(dc, m_folder + "missing.bmp", 0, 0));
  EXPECT_EQ(image.DrawPicture(dc, "", 0, 0), 1);
}

}  // namespace
