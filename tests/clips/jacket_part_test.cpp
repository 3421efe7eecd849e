// The jacket box of a track area over the simulated stereo: the default
// picture of each source, registering a JPEG or BMP on a CD (both names,
// the box-sized BMP, the old one replaced), the refused file kinds, the
// tuner's preset messages, the menu's grey rules and its picture.
#include "clips/jacket_part.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

#include "app/part_registry.h"
#include "clips/clip_image.h"
#include "platform/ui/file_dialog.h"
#include "tests/clips/jpeg_fixture.h"
#include "tests/sourcewin/track_area_rig.h"
#include "units/cd_deck.h"
#include "units/tuner.h"
#include "units/update_hint.h"
#include "tests/common/window_kinds.h"

using namespace plat;
using areatest::OutPath;
using areatest::Rig;
namespace fs = std::filesystem;

namespace {

// The boxes shown, by text.
struct Boxes {
  // Takes the place of the real message boxes: the text is recorded and the box answered with OK
  // at once, so a test never waits for a user.
  Boxes() {
    test::SetMessageBoxHook([this](const std::string& text, const std::string&, UINT) {
      texts.push_back(text);
      return IDOK;
    });
  }
  // The hook holds a pointer to this object and must go with it. There is one hook for all, so two
  // of these must not overlap: the end of the inner one would silence the outer.
  ~Boxes() { test::SetMessageBoxHook(nullptr); }
  std::vector<std::string> texts;
};

// A track area whose jacket part is ours.
struct JacketRig {
  // Rig::fill is shared by all rigs and is used while a Rig is being built, so it is set just
  // before and cleared right after. Otherwise a later rig would also get the jacket part.
  explicit JacketRig(FunctionSlot source, std::uint32_t flags = kindword::kSourceDevice) {
    Rig::fill = [](Rig& r) { RegisterJacketPart(r.bar.app.Parts()); };
    rig = std::make_unique<Rig>("k704vt", source, flags);
    Rig::fill = nullptr;
  }
  // Gives null when the rig did not start or the area's jacket is of another class; the tests
  // check for that before they go on.
  CJacketPart* Part() {
    return rig->ok ? dynamic_cast<CJacketPart*>(rig->Area().GetJacket()) : nullptr;
  }
  std::unique_ptr<Rig> rig;
};

// Writes a colour JPEG of the given size under the output folder and returns its path. The name is
// kept as given, so a test can choose the spelling of the extension.
std::string WriteJpeg(const std::string& name, int w, int h) {
  cliptest::JpegSpec spec;
  spec.width = w;
  spec.height = h;
  const std::string path = OutPath(name);
  cliptest::WriteBytes(path, cliptest::MakeJpeg(spec));
  return path;
}

}  // namespace

TEST(JacketPart, DefaultPictureBySource) {
  struct Case {
    const char* name;
    FunctionSlot source;
    std::uint32_t flags;
    // Tells the PC music file cases apart: 2 gives the album picture, 3 the folder picture and 0
    // the general one.
    int recordKind;
    int index;
  } const cases[] = {
      {"CD", slot::kCd, kindword::kSourceDevice, 0, 0},
      {"PC CD", slot::kPcCd, kindword::kSourceDevice, 0, 0},
      {"tuner", slot::kTuner, kindword::kSourceDevice, 0, 10},
      {"hard-disk unit", slot::kHd, kindword::kSourceDevice, 0, 9},
      {"PC music files, album", slot::kAudioFile, kindword::kSourceDevice, 2, 16},
      {"PC music files, folder", slot::kAudioFile, kindword::kSourceDevice, 3, 15},
      {"PC music files, other", slot::kAudioFile, kindword::kSourceDevice, 0, 14},
      {"PC library", slot::kPcLibrary, kindword::kSourceDevice, 0, 17},
      {"music library", slot::kMusicLibrary, kindword::kSourceDevice, 0, 18},
      {"web radio", slot::kWebRadio, kindword::kSourceDevice, 0, 19},
      {"analog input", slot::kAnalogIn1, kindword::kSourceDevice, 0, 11},
      {"disc library display", slot::kCd, kindword::kSourceInfo, 0, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JacketRig j(c.source, c.flags);
    ASSERT_NE(j.Part(), nullptr);
    // Record -1 leaves the part without a picture of its own, so the choice rests on source, flags
    // and record kind. The flags alone turn the CD slot from picture 0 into 13.
    j.Part()->SetDatabaseRecord(-1, c.recordKind, 1);
    EXPECT_EQ(j.Part()->DefaultPictureIndex(), c.index);
  }
  // The atlas places, first and last of each row.
  EXPECT_EQ(CJacketPart::DefaultPictureOrigin(0).x, 34);
  // Columns are 67 pixels apart and rows 47: picture 5 starts at 34 + 5 * 67 = 369, and picture
  // 17, in the fourth column, at 34 + 3 * 67 = 235 with y = 2 * 47 = 94.
  EXPECT_EQ(CJacketPart::DefaultPictureOrigin(5).x, 369);
  EXPECT_EQ(CJacketPart::DefaultPictureOrigin(13).y, 141);
  EXPECT_EQ(CJacketPart::DefaultPictureOrigin(17).x, 235);
  EXPECT_EQ(CJacketPart::DefaultPictureOrigin(17).y, 94);
  EXPECT_EQ(CJacketPart::DefaultPictureOrigin(19).y, 47);
}

TEST(JacketPart, JpegOnACdStoresBothNamesAndABoxSizedPicture) {
  JacketRig j(slot::kCd);
  CJacketPart* part = j.Part();
  ASSERT_NE(part, nullptr);
  CDiscDeck* deck = part->GetDevice();
  ASSERT_NE(deck, nullptr);
  // The disc's contents arrive through the message pump. The picture is stored for a disc, so the
  // track count has to be known before one is registered.
  ASSERT_TRUE(j.rig->bar.PumpUntil([&] { return deck->GetTrackCount(part->m_nCurrentItem) > 0; }));
  Boxes boxes;
  const std::string jpeg = WriteJpeg("cover.JPEG", 120, 60);
  part->SetJacketPicture(jpeg);
  EXPECT_TRUE(boxes.texts.empty());
  std::string first, second;
  deck->GetJacketPath(&first, part->m_nCurrentItem);
  deck->GetJacketPath2(&second, part->m_nCurrentItem);
  // The first name keeps the user's own file; the second names the BMP made from it, which lies in
  // the deck's jacket folder.
  EXPECT_EQ(fs::path(first).filename(), "cover.JPEG");
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(fs::path(second).extension(), ".bmp");
  // For a folder path that ends in a separator, parent_path only drops that separator, which makes
  // the two sides comparable.
  EXPECT_EQ(fs::path(second).parent_path(), fs::path(deck->GetJacketFolder()).parent_path());
  const Bitmap shown = Bitmap::FromFile(second);
  const RECT box = part->GetRect();
  ASSERT_FALSE(shown.IsNull());
  // The stored picture is 2 pixels narrower and 1 lower than the part's rectangle: a rectangle of
  // 100 x 80 would give 98 x 79. The source is 120 x 60, so its size is not what is kept.
  EXPECT_EQ(shown.Width(), box.right - box.left - 2);
  EXPECT_EQ(shown.Height(), box.bottom - box.top - 1);
  j.rig->view.Repaint();
  EXPECT_TRUE(j.rig->view.back.SavePng(OutPath("jacket_cd_picture.png")));

  // A second JPEG replaces the box picture; the old one is gone only after.
  part->SetJacketPicture(WriteJpeg("back.jpg", 40, 80));
  std::string second2;
  deck->GetJacketPath2(&second2, part->m_nCurrentItem);
  // The new picture gets a name of its own, so the old file can stay until the new one is in
  // place.
  EXPECT_NE(second2, second);
  EXPECT_TRUE(fs::exists(second2));
  EXPECT_FALSE(fs::exists(second));

  // A BMP clears the second name and deletes its file.
  const std::string bmp = OutPath("plain.bmp");
  ASSERT_EQ(CClipImage::WriteDibFile(bmp, CreateDibFromBitmap(Bitmap::Create(30, 20), 0)), 1);
  part->SetJacketPicture(bmp);
  std::string second3;
  deck->GetJacketPath2(&second3, part->m_nCurrentItem);
  // A BMP can be shown from the user's file directly and needs no converted copy.
  EXPECT_TRUE(second3.empty());
  EXPECT_FALSE(fs::exists(second2));

  // "Initialize image" removes both names and the box-sized picture.
  part->SetJacketPicture(jpeg);
  deck->GetJacketPath2(&second, part->m_nCurrentItem);
  ASSERT_TRUE(fs::exists(second));
  part->ResetJacket();
  deck->GetJacketPath(&first, part->m_nCurrentItem);
  EXPECT_TRUE(first.empty());
  deck->GetJacketPath2(&second3, part->m_nCurrentItem);
  EXPECT_TRUE(second3.empty());
  EXPECT_FALSE(fs::exists(second));
  // The whole run of replacing and resetting was silent; a message box would have left its text
  // here.
  EXPECT_TRUE(boxes.texts.empty());
}

TEST(JacketPart, APictureThatFitsToNothingIsToldOnceAndTakenOff) {
  JacketRig j(slot::kCd);
  CJacketPart* part = j.Part();
  ASSERT_NE(part, nullptr);
  CDiscDeck* deck = part->GetDevice();
  ASSERT_TRUE(j.rig->bar.PumpUntil([&] { return deck->GetTrackCount(part->m_nCurrentItem) > 0; }));
  Boxes boxes;
  // 2000 x 30: fitted into the box it is less than a pixel high.
  const std::string strip = OutPath("strip.bmp");
  // The height after fitting is the box width * 30 / 2000, which falls below one pixel for widths
  // under 67.
  ASSERT_EQ(CClipImage::WriteDibFile(strip, CreateDibFromBitmap(Bitmap::Create(2000, 30), 0)), 1);
  part->SetJacketPicture(strip);  // registered, then drawn
  j.rig->view.Repaint();
  // The first repaint reports the picture and takes it off; the second has to stay silent, so
  // exactly one text is expected.
  j.rig->view.Repaint();
  std::string first;
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{"This image file cannot be displayed."}));
  deck->GetJacketPath(&first, part->m_nCurrentItem);
  EXPECT_TRUE(first.empty());
  EXPECT_TRUE(fs::exists(strip)) << "the user's file is left alone";
}

TEST(JacketPart, APictureThatCannotBeTakenIsNotRegisteredAndLeavesNothing) {
  // A JPEG whose header claims 20000 x 20000 pixels, and a PNG named as a
  // JPEG: each says why, then that it could not be decoded, and neither
  // name nor file is kept.
  JacketRig j(slot::kCd);
  CJacketPart* part = j.Part();
  ASSERT_NE(part, nullptr);
  CDiscDeck* deck = part->GetDevice();
  ASSERT_TRUE(j.rig->bar.PumpUntil([&] { return deck->GetTrackCount(part->m_nCurrentItem) > 0; }));
  auto huge = cliptest::MakeJpeg({});
  // Looks for the baseline frame header, FF C0. After the marker come two length bytes and one
  // precision byte, so the height is at +5 and +6 and the width at +7 and +8, high byte first.
  // 20000 is 0x4E20, stored as 4E 20. The bound i + 8 keeps the last write inside the data.
  for (size_t i = 0; i + 8 < huge.size(); ++i) {
    if (huge[i] != 0xFF || huge[i + 1] != 0xC0) continue;
    huge[i + 5] = huge[i + 7] = 20000 >> 8;
    huge[i + 6] = huge[i + 8] = 20000 & 0xFF;
    break;
  }
  const std::string hugePath = OutPath("huge.jpg");
  cliptest::WriteBytes(hugePath, huge);
  const std::string pngPath = OutPath("drawing.jpg");
  cliptest::WriteBytes(pngPath, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13});
  const std::string folder = deck->GetJacketFolder();
  // The names are sorted because a directory is listed in no fixed order. With the error code a
  // folder that does not exist gives an empty list instead of an exception.
  auto folderFiles = [&] {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  // Taken before the attempts, so a half-written or forgotten BMP would show as a difference
  // afterwards.
  const auto before = folderFiles();
  struct Case {
    const std::string& path;
    const char* says;
  } cases[] = {{hugePath, "is too large (20000 x 20000 pixels)"}, {pngPath, "Not a JPEG file: starts with 0x89 0x50"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A new recorder per file, so the count of two applies to this file alone.
    Boxes boxes;
    part->SetJacketPicture(c.path);
    // The converter's box, which says why, then the program's.
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_NE(boxes.texts[0].find(c.says), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(boxes.texts[1], "Decoding of compressed file failed. The file is an image file that cannot be displayed.");
    std::string first, second;
    deck->GetJacketPath(&first, part->m_nCurrentItem);
    deck->GetJacketPath2(&second, part->m_nCurrentItem);
    EXPECT_TRUE(first.empty());
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(folderFiles(), before);
  }
}

TEST(JacketPart, RefusedKindsAndTheTunersPresetMessages) {
  Boxes boxes;
  {
    // The block ends the CD rig before the tuner's is built; the recorder outside it serves both
    // and is cleared in between.
    JacketRig cd(slot::kCd);
    ASSERT_NE(cd.Part(), nullptr);
    const std::string gif = OutPath("cover.gif");
    cliptest::WriteBytes(gif, {'G', 'I', 'F', '8', '9', 'a'});
    // The extension is not among the accepted ones, so the file is refused with one message and no
    // name is stored.
    cd.Part()->SetJacketPicture(gif);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "The file is of a format that cannot be registered as a jacket.");
    std::string first;
    cd.Part()->GetDevice()->GetJacketPath(&first, cd.Part()->m_nCurrentItem);
    EXPECT_TRUE(first.empty());
    // A name without an extension is registered as it stands.
    ASSERT_TRUE(cd.rig->bar.PumpUntil([&] { return cd.Part()->GetDevice()->GetTrackCount(cd.Part()->m_nCurrentItem) > 0; }));
    const std::string bare = OutPath("cover");
    ASSERT_EQ(CClipImage::WriteDibFile(bare, CreateDibFromBitmap(Bitmap::Create(30, 20), 0)), 1);
    boxes.texts.clear();
    cd.Part()->SetJacketPicture(bare);
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts[0];
    cd.Part()->GetDevice()->GetJacketPath(&first, cd.Part()->m_nCurrentItem);
    EXPECT_EQ(fs::path(first).filename(), "cover");
  }
  JacketRig tuner(slot::kTuner);
  ASSERT_NE(tuner.Part(), nullptr);
  ASSERT_NE(tuner.Part()->m_pTuner, nullptr);
  boxes.texts.clear();
  // Whether the simulated tuner stands on a preset is taken as it comes, and each outcome has its
  // own expected behaviour.
  if (tuner.Part()->m_pTuner->GetPresetNo() == CTuner::kNoPreset) {
    tuner.Part()->SetJacketPicture(OutPath("cover.gif"));
    tuner.Part()->ResetJacket();
    // One text from the attempt to register and one from the reset, in that order.
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[0], "Select Preset and then register the image.");
    // rfind with position 0 can match only at the start, so this checks how the text begins and
    // leaves the rest open.
    EXPECT_EQ(boxes.texts[1].rfind("Only images registered to a Preset number can be initialized.", 0), 0u);
  } else {
    // On a preset a file that is no picture is ignored without a word.
    tuner.Part()->SetJacketPicture(OutPath("cover.gif"));
    EXPECT_TRUE(boxes.texts.empty());
  }
}

TEST(JacketPart, MenuGreysByJacketAndTracks) {
  JacketRig j(slot::kCd);
  CJacketPart* part = j.Part();
  ASSERT_NE(part, nullptr);
  ASSERT_TRUE(j.rig->bar.PumpUntil([&] { return part->GetDevice()->GetTrackCount(part->m_nCurrentItem) > 0; }));
  // Opens the menu and returns a copy of what would be shown. The hook answers 0, meaning nothing
  // was chosen, so no command runs; if the part shows no menu, the hook is not called and the
  // result stays null.
  auto open = [&] {
    Menu shown;
    test::SetMenuHook([&](const test::MenuTrack& t) {
      shown = t.menu;
      return UINT_PTR{0};
    });
    part->ShowMenu(100, 100);
    test::SetMenuHook(nullptr);
    return shown;
  };
  auto grey = [](const Menu& m, UINT id) { return (m.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
  Menu m = open();
  ASSERT_FALSE(m.IsNull());
  // With no jacket registered there is nothing to initialize, but a disc with tracks can be given
  // a picture.
  EXPECT_TRUE(grey(m, CJacketPart::kCmdInitialize));
  EXPECT_FALSE(grey(m, CJacketPart::kCmdRegister));
  // Registered through the dialog of hint 150.
  const std::string bmp = OutPath("menu.bmp");
  ASSERT_EQ(CClipImage::WriteDibFile(bmp, CreateDibFromBitmap(Bitmap::Create(30, 20), 0)), 1);
  // Stands for the user picking a file, and checks that the dialog offers BMP and both JPEG
  // extensions.
  test::SetFileDialogHook([&](const FileDialogRequest& r) -> std::optional<std::string> {
    EXPECT_EQ(r.filter, "Jacket File(*.bmp;*.jpg;*.jpeg)|*.bmp;*.jpg;*.jpeg|");
    return bmp;
  });
  part->OnUpdate(CUpdateHint(1, HintCode::kRegisterImage));
  test::SetFileDialogHook(nullptr);
  m = open();
  // Now that a picture is registered, it can be initialized, so the entry is no longer grey.
  EXPECT_FALSE(grey(m, CJacketPart::kCmdInitialize));
  // Hint 127 locks the menu.
  part->OnUpdate(CUpdateHint(1, HintCode::kListMode, 1));
  EXPECT_TRUE(open().IsNull());
  // The lock is lifted by the same hint with 0. The next hint removes the picture without going
  // through the menu, which turns the entry grey again.
  part->OnUpdate(CUpdateHint(1, HintCode::kListMode, 0));
  part->OnUpdate(CUpdateHint(1, HintCode::kInitialiseImage));
  m = open();
  EXPECT_TRUE(grey(m, CJacketPart::kCmdInitialize));
  // Web radio has no menu.
  JacketRig web(slot::kWebRadio);
  ASSERT_NE(web.Part(), nullptr);
  Menu none;
  // The hook would fill none if a menu were tracked; it staying null shows that ShowMenu returned
  // without one.
  test::SetMenuHook([&](const test::MenuTrack& t) {
    none = t.menu;
    return UINT_PTR{0};
  });
  web.Part()->ShowMenu(100, 100);
  test::SetMenuHook(nullptr);
  EXPECT_TRUE(none.IsNull());
}

TEST(JacketPart, DefaultPicturesPicture) {
  // The atlas, and a box of each of three sources.
  const Bitmap atlas = LoadBitmap(CJacketPart::kAtlasBitmap);
  ASSERT_FALSE(atlas.IsNull());
  // The last column starts at x 369 and the last row at y 141, which leaves 435 - 369 = 66 by 187
  // - 141 = 46 pixels for a picture there.
  EXPECT_EQ(atlas.Width(), 435);
  EXPECT_EQ(atlas.Height(), 187);
  EXPECT_TRUE(atlas.SavePng(OutPath("jacket_defaults_atlas.png")));
  for (FunctionSlot source : {slot::kCd, slot::kTuner, slot::kWebRadio}) {
    JacketRig j(source);
    ASSERT_NE(j.Part(), nullptr);
    j.rig->view.Repaint();
    // The slot number in the name keeps the three screenshots from overwriting one another.
    EXPECT_TRUE(j.rig->view.back.SavePng(OutPath("jacket_default_" + std::to_string(SlotNumber(source)) + ".png")));
  }
}
