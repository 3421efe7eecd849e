// The document without equipment: which models and databases exist, their
// start order, the saved input assignments, the database files, the
// CD-information messages and the hooks the models use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <iterator>

#include "link/program_messages.h"
#include "app/database_files.h"
#include "app/quenday_app.h"
#include "tests/common/neighbour_parts.h"
#include "app/quenday_doc.h"
#include "discdb/disc_database.h"
#include "discdb/file_io.h"
#include "platform/core/codepage.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing.h"
#include "tests/app/app_test_util.h"
#include "units/system_unit.h"

using apptest::FakeFactory;
using apptest::ScopedHome;

namespace {

// Records category and code of each CUpdateHint in order of arrival. The cast drops a null hint or
// one of another type, so only the document's typed hints are compared.
struct HintView : plat::CView {
  void OnUpdate(plat::CView*, std::intptr_t, const plat::CObject* hint) override {
    if (auto* h = dynamic_cast<const CUpdateHint*>(hint)) hints.emplace_back(h->m_nCategory, h->m_nCode);
  }
  std::vector<std::pair<int, HintCode>> hints;
};

class Document : public ::testing::Test {
 protected:
  // The order matters: the factory and the no-equipment mode are in place before the document
  // exists, because CreateComponents builds its models from them. Tests call CreateComponents
  // themselves, so they can prepare files or change the factory first.
  void SetUp() override {
    testparts::SetNeighbours(app, &factory);
    app.ReadSettings();
    app.SetNoConnectedMode();
    doc = std::make_unique<CQuendayDoc>(&app);
    ASSERT_EQ(doc->OnNewDocument(), 1);
    EXPECT_EQ(app.m_pDoc, doc.get());
  }
  void TearDown() override {
    // The document is deleted here, while app and factory are alive: its destructor still writes
    // settings and clears app.m_pDoc.
    doc.reset();
    // Lookup sets a Japanese code page for the whole process; this keeps it from reaching later
    // tests.
    plat::SetCodePage(0);
  }

  ScopedHome home;
  CQuendayApp app;
  FakeFactory factory;
  std::unique_ptr<CQuendayDoc> doc;
};

TEST_F(Document, NoEquipmentCreatesThePcSideModelsInOrder) {
  ASSERT_EQ(doc->CreateComponents(), 0);
  // The PC's own sources: the PC CD (the no-equipment row offers it) and the
  // audio files.
  EXPECT_EQ(factory.log, (std::vector<std::string>{"new cddb", "new recjob 6", "new pccd", "new files",
                                                   "new pcfunction", "new musiclib", "new stations",
                                                   "new webradio with stations", "start pccd", "start files",
                                                   "start musiclib", "start webradio"}));
  ASSERT_NE(doc->GetMainUnit(), nullptr);
  std::string model;
  doc->GetMainUnit()->GetModelName(&model);
  EXPECT_EQ(model, "No Connected");
  // Models without their equipment are null pointers, not idle objects, so callers of these
  // getters have to check.
  EXPECT_EQ(doc->GetCdChanger(), nullptr);
  EXPECT_EQ(doc->GetDvdChanger(), nullptr);
  EXPECT_EQ(doc->GetMdA(), nullptr);
  EXPECT_EQ(doc->GetTuner(), nullptr);
  EXPECT_NE(doc->GetPcCd(), nullptr);
  EXPECT_EQ(doc->GetHdUnit(), nullptr);
  EXPECT_EQ(doc->GetStationDatabase(), nullptr);
  EXPECT_NE(doc->GetAudioFiles(), nullptr);
  EXPECT_NE(doc->GetMusicLibrary(), nullptr);
  EXPECT_NE(doc->GetWebRadio(), nullptr);
  EXPECT_NE(doc->GetPcFunction(), nullptr);
  // The job got the devices that exist.
  ASSERT_EQ(factory.recJob->attachCount, 1);
  // The recording job takes the decks by position. A missing deck keeps its place as null; leaving
  // it out would shift the PC CD from third and the audio files from fourth.
  EXPECT_EQ(factory.recJob->attached,
            (std::vector<CDiscDeck*>{nullptr, nullptr, doc->GetPcCd(), doc->GetAudioFiles(), nullptr, nullptr}));
  // Databases: PC CD, audio files and music library, created and open.
  const std::string folder = app.m_strDbPath;
  for (auto [kind, name] : {std::pair{CQuendayDoc::kDbPcCd, "pccd.2db"}, std::pair{CQuendayDoc::kDbAudioFiles, "vrmedia.2db"},
                            std::pair{CQuendayDoc::kDbMusicLibrary, "pcmusic.2db"}}) {
    ASSERT_NE(doc->GetDatabase(kind), nullptr) << name;
    EXPECT_TRUE(doc->GetDatabase(kind)->IsOpen()) << name;
    EXPECT_TRUE(plat::FileExists(folder + name)) << name;
  }
  for (auto kind : {CQuendayDoc::kDbCd, CQuendayDoc::kDbMdA, CQuendayDoc::kDbMdB})
    EXPECT_EQ(doc->GetDatabase(kind), nullptr);
  // For a device that is absent not even an empty file may be left in the user's folder.
  EXPECT_FALSE(plat::FileExists(folder + "cd.2db"));
}

// The document's end deletes the PC-side models in their order: the PC
// function after the music library and the web radio.
TEST_F(Document, DestructionDeletesTheModelsInTheirOrder) {
  factory.logDeletions = true;
  ASSERT_EQ(doc->CreateComponents(), 0);
  doc.reset();
  EXPECT_EQ(factory.deleted, (std::vector<std::string>{"pccd", "files", "musiclib", "webradio", "pcfunction"}));
}

TEST_F(Document, WithoutNeighboursOnlyTheMainUnitExists) {
  // Replaces the factory that SetUp put in place, before any model has been made.
  testparts::SetNeighbours(app, nullptr);
  ASSERT_EQ(doc->CreateComponents(), 0);
  EXPECT_NE(doc->GetMainUnit(), nullptr);
  EXPECT_EQ(doc->GetRecJob(), nullptr);
  EXPECT_EQ(doc->GetAudioFiles(), nullptr);
  // The databases are opened by the document itself and do not depend on the factory, so this one
  // exists although its model does not.
  EXPECT_NE(doc->GetDatabase(CQuendayDoc::kDbAudioFiles), nullptr);
}

// Seven codes survive: 9 to 13, 17 and 18. Everything else becomes 255, so 18 stays 18 while 14
// and the out-of-range -1 turn into 255.
TEST(InputAssignments, KeptCodesAndTheRest) {
  for (int code = 0; code < 256; ++code) {
    const bool kept = (code >= 9 && code <= 13) || code == 17 || code == 18;
    EXPECT_EQ(KeepInputAssignment(code), kept ? code : 255) << code;
  }
  EXPECT_EQ(KeepInputAssignment(-1), 255);
}

TEST_F(Document, DestructionSavesAssignmentsAndModelName) {
  ASSERT_EQ(doc->CreateComponents(), 0);
  doc->GetMainUnit()->SetFunctionCode(slot::kPcCd, 18);
  // Code 14 is not one that is kept, so it is saved as 255, while the 18 above is saved unchanged.
  doc->GetMainUnit()->SetFunctionCode(slot::kAudioFile, 14);
  doc.reset();
  // The fallback -5 is a value the document never saves here, so an entry that was not written
  // cannot pass for a right one.
  EXPECT_EQ(plat::GetProfileInt("K704VT\\Configuration", "PC-CD", -5), 18);
  EXPECT_EQ(plat::GetProfileInt("K704VT\\Configuration", "AUFILE", -5), 255);
  EXPECT_EQ(plat::GetProfileString("K704VT\\Configuration", "ModelName", ""), "No Connected");
  EXPECT_EQ(app.m_pDoc, nullptr);
}

TEST_F(Document, DamagedDatabaseFilesAreKeptAsideAndMadeAfresh) {
  // Each case damages "pccd.2db" in the data folder; the document then
  // starts all the same, with a fresh database, the damaged file kept under
  // another name and the user told once.
  const std::string folder = app.m_strDbPath;
  const std::string path = folder + "pccd.2db";
  // CreateComponents has not run yet, so the folder is made here for the hand-made file.
  ASSERT_TRUE(plat::CreateDirectories(folder));
  std::vector<std::uint8_t> good;
  {
    // A sound file is built first, with one disc and one track and therefore two records. It is
    // closed before its bytes are read back, and most damaged forms below are made from this copy.
    CDiscDatabase db;
    ASSERT_EQ(db.Create(path, 0), 0);
    ASSERT_EQ(db.Open(path), 0);
    const int disc = db.AddDisc(DiscTextInfo{});
    ASSERT_GE(db.InsertTrack(disc, 0), 0);
    ASSERT_EQ(db.Close(), 0);
    std::ifstream in(path, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  auto cut = [&](std::size_t n) { return std::vector<std::uint8_t>(good.begin(), good.begin() + n); };
  auto flipped = good;
  flipped[8] ^= 0x01;  // the version word
  auto fiftyMillion = cut(128);
  // Offset 20 holds the record count. The file is later grown to the offset where record
  // 50,000,000 would start, so count and file size agree and only the contents are wrong.
  dbfmt::Put32(&fiftyMillion[20], 50000000);  // counted over holes (below)
  auto overcounted = good;
  // Here the count is far beyond the two records the file really has, the opposite of the case
  // before.
  dbfmt::Put32(&overcounted[20], 337530474);
  auto headerSize = good;
  dbfmt::Put32(&headerSize[4], 0x7fffffff);
  // A new document starts; the one message box it shows.
  auto startTellingOnce = [&]() -> std::string {
    doc = std::make_unique<CQuendayDoc>(&app);
    EXPECT_EQ(doc->OnNewDocument(), 1);
    apptest::Answers answers;
    EXPECT_EQ(doc->CreateComponents(), 0);
    EXPECT_EQ(answers.boxes.size(), 1u);
    return answers.boxes.empty() ? std::string() : answers.boxes[0].text;
  };
  struct Case {
    const char* name;
    std::optional<std::vector<std::uint8_t>> bytes;  // nullopt: a folder in its place
    std::uint64_t holesUpTo = 0;  // the file grown to this size without writing
  };
  const Case cases[] = {
      {"empty", std::vector<std::uint8_t>{}},
      {"shorter than its header", cut(100)},
      {"garbage", std::vector<std::uint8_t>(3000, 0x5A)},
      {"version flipped", flipped},
      {"fifty million records of holes", fiftyMillion, dbfmt::RecordOffset(50000000)},
      {"337,530,474 records counted over two", overcounted},
      {"a header size of 0x7fffffff", headerSize},
      {"a zero tail of 64 GiB", good, std::uint64_t{64} << 30},
      {"a folder in its place", std::nullopt},  // last: the end below keeps it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The old document goes first, so that its databases are closed before their files are removed
    // and replaced.
    doc.reset();
    std::filesystem::remove_all(path);
    // The name must be free again for each row; if it were taken, the damaged file would get the
    // suffix -2, as the end of this test shows.
    std::filesystem::remove_all(path + ".damaged");
    if (c.bytes) {
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes->data()),
                                                  static_cast<std::streamsize>(c.bytes->size()));
      // resize_file lengthens the file with zeros, which gives a huge size without the test
      // writing that much data.
      if (c.holesUpTo != 0) std::filesystem::resize_file(path, c.holesUpTo);
    } else {
      ASSERT_TRUE(std::filesystem::create_directory(path));
    }
    // The box names the place where the damaged file now lies, not the path of the fresh database.
    EXPECT_EQ(startTellingOnce(), plat::LoadString(63920) + "\n" + path + ".damaged");
    CDiscDatabase* db = doc->GetDatabase(CQuendayDoc::kDbPcCd);
    ASSERT_NE(db, nullptr);
    EXPECT_TRUE(db->IsOpen());
    // The sound copy held two records, so a count of 0 proves that nothing was carried over from
    // the damaged file.
    EXPECT_EQ(db->GetRecordCount(), 0);
    // A file grown to as much as 64 GiB cannot be read back for comparison, so its size has to do,
    // and it is removed at once.
    if (c.holesUpTo != 0) {
      EXPECT_EQ(std::filesystem::file_size(path + ".damaged"), c.holesUpTo);
      std::filesystem::remove(path + ".damaged");
    } else if (c.bytes) {
      std::ifstream in(path + ".damaged", std::ios::binary);
      // Setting a file aside must not alter a byte of it, since it may be all that is left of the
      // user's titles.
      EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}), *c.bytes);
    } else {
      EXPECT_TRUE(plat::DirectoryExists(path + ".damaged"));
    }
  }
  // A second damaged file does not replace the first one kept.
  doc.reset();
  // The stream truncates the fresh database of the last row, so these five bytes are the whole
  // file.
  std::ofstream(path, std::ios::binary) << "again";
  // The folder of the last row still occupies the name ending in .damaged, so this file gets the
  // next free one.
  EXPECT_EQ(startTellingOnce(), plat::LoadString(63920) + "\n" + path + ".damaged-2");
  EXPECT_TRUE(plat::DirectoryExists(path + ".damaged"));
}

TEST_F(Document, ADatabaseOfTheUsersIsKeptWithItsTitles) {
  // Files that are the user's, opened with their disc, nothing set aside
  // and nothing shown: the header already counts the track whose write
  // failed for want of room; the type word names MD discs where the PC CD's
  // database lies (the word is not looked at when a file is opened).
  const std::string path = app.m_strDbPath + "pccd.2db";
  ASSERT_TRUE(plat::CreateDirectories(app.m_strDbPath));
  std::vector<std::uint8_t> good;
  {
    CDiscDatabase db;
    ASSERT_EQ(db.Create(path, 0), 0);
    ASSERT_EQ(db.Open(path), 0);
    DiscTextInfo info;
    PutText(info.title, "Kept");
    // The result must be exactly 0, because the track below and the later GetTitles call both
    // address the disc by that number.
    ASSERT_EQ(db.AddDisc(info), 0);
    ASSERT_GE(db.InsertTrack(0, 0), 0);
    ASSERT_EQ(db.Close(), 0);
    std::ifstream in(path, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  auto cut = good;
  // The track was added after the disc, so a cut at the end of the file hits the track and leaves
  // the title intact.
  cut.resize(good.size() - 600);
  auto mdWord = good;
  mdWord[16] = 1;
  const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {{"last record cut by a full disk", cut},
                                                                     {"type word of MD discs", mdWord}};
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    doc = std::make_unique<CQuendayDoc>(&app);
    ASSERT_EQ(doc->OnNewDocument(), 1);
    // The bytes are written between OnNewDocument and CreateComponents, since the second of these
    // opens the databases.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    apptest::Answers answers;
    EXPECT_EQ(doc->CreateComponents(), 0);
    EXPECT_TRUE(answers.boxes.empty());
    CDiscDatabase* db = doc->GetDatabase(CQuendayDoc::kDbPcCd);
    ASSERT_NE(db, nullptr);
    ASSERT_TRUE(db->IsOpen());
    std::string title, title2;
    db->GetTitles(0, title, title2);
    EXPECT_EQ(title, "Kept");
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
    // Closes the database before the next row overwrites its file.
    doc.reset();
  }
}

TEST_F(Document, ADatabaseCutShortIsMendedAndItsLostTitlesToldOnce) {
  // Five discs, the file cut inside the second record: the first disc is
  // kept, and the user hears once that titles were lost.
  const std::string path = app.m_strDbPath + "pccd.2db";
  ASSERT_TRUE(plat::CreateDirectories(app.m_strDbPath));
  {
    CDiscDatabase db;
    ASSERT_EQ(db.Create(path, 0), 0);
    ASSERT_EQ(db.Open(path), 0);
    for (const char* title : {"Kept", "Lost 1", "Lost 2", "Lost 3", "Lost 4"}) {
      DiscTextInfo info;
      PutText(info.title, title);
      ASSERT_GE(db.AddDisc(info), 0);
    }
    ASSERT_EQ(db.Close(), 0);
  }
  // RecordOffset(1) is where the second record starts. Half a record more leaves record 0 whole,
  // record 1 broken and records 2 to 4 gone, while the header still counts five.
  std::filesystem::resize_file(path, dbfmt::RecordOffset(1) + dbfmt::kRecordSize / 2);
  // The list holds the number of boxes expected at each start. The second start runs on the file
  // as the first one left it, so silence there shows that the mending was saved.
  for (const std::size_t boxes : {1u, 0u}) {
    SCOPED_TRACE(boxes == 1 ? "the start after the cut" : "the next start");
    doc = std::make_unique<CQuendayDoc>(&app);
    ASSERT_EQ(doc->OnNewDocument(), 1);
    apptest::Answers answers;
    EXPECT_EQ(doc->CreateComponents(), 0);
    ASSERT_EQ(answers.boxes.size(), boxes);
    if (boxes == 1) {
      // The box names the database itself: it is mended in place and not set aside, unlike a
      // damaged file.
      EXPECT_EQ(answers.boxes[0].text, plat::LoadString(63925) + "\n" + path);
    }
    CDiscDatabase* db = doc->GetDatabase(CQuendayDoc::kDbPcCd);
    ASSERT_NE(db, nullptr);
    ASSERT_TRUE(db->IsOpen());
    // Only the whole first record counts, at the mending start and at the next one alike.
    EXPECT_EQ(db->GetRecordCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
    doc.reset();
  }
}

namespace {
// The real files, except that nothing can be made or renamed: a data folder
// that cannot be written.
class ReadOnlyFolder : public CFileSystem {
 public:
  // Only the creating mode is refused. Existing files still open through the native file system,
  // so a damaged one can be read and recognised.
  std::unique_ptr<CFileStream> Open(const std::string& path, FileMode mode) override {
    return mode == FileMode::kCreate ? nullptr : CFileSystem::Native().Open(path, mode);
  }
  bool Exists(const std::string& path) override { return CFileSystem::Native().Exists(path); }
  // A refused rename is what keeps a damaged file from being set aside.
  bool Rename(const std::string&, const std::string&) override { return false; }
  bool Remove(const std::string&) override { return false; }
  std::optional<std::uint64_t> FreeSpace(const std::string& path) override {
    return CFileSystem::Native().FreeSpace(path);
  }
};
}  // namespace

TEST_F(Document, ADatabaseThatCannotBeWrittenIsNamedInItsOwnMessage) {
  const std::string folder = home.Path() + "/db/";
  ASSERT_TRUE(plat::CreateDirectories(folder));
  ReadOnlyFolder fs;
  // One report is passed to both calls and gathers their results, so the user can be told about
  // all files together afterwards.
  DatabaseOpenReport report;
  CDiscDatabase missing(&fs);
  EXPECT_EQ(OpenOrRenewDatabase(folder + "md1.2db", missing, 1, report, &fs), dbres::kCannotCreate);
  EXPECT_FALSE(missing.IsOpen());
  // Written with a plain stream, past the ReadOnlyFolder object, which would not let the file be
  // made.
  std::ofstream(folder + "cd.2db", std::ios::binary) << "damaged, and it cannot be set aside";
  CDiscDatabase damaged(&fs);
  // The result tells the causes apart: a file that is absent and cannot be made gives
  // kCannotCreate, one that is there but cannot be replaced gives kDamaged.
  EXPECT_EQ(OpenOrRenewDatabase(folder + "cd.2db", damaged, 0, report, &fs), dbres::kDamaged);
  // If the file cannot be moved aside, it must stay where it is; it may not be deleted to make
  // room.
  EXPECT_TRUE(plat::FileExists(folder + "cd.2db"));
  EXPECT_EQ(report.unusable, (std::vector<std::string>{folder + "md1.2db", folder + "cd.2db"}));
  EXPECT_TRUE(report.setAside.empty());

  apptest::Answers answers;
  ShowDatabaseOpenReport(report);
  // Each unusable file gets a box of its own, in the order in which the files were opened.
  ASSERT_EQ(answers.boxes.size(), 2u);
  EXPECT_EQ(answers.boxes[0].text, "Data base file access failed.\n" + folder + "md1.2db");
  EXPECT_EQ(answers.boxes[1].text, "Data base file access failed.\n" + folder + "cd.2db");
  EXPECT_TRUE(IsDatabaseResult(dbres::kCannotCreate));
  // Codes from outside the database's range must be refused, so that other errors are not reported
  // as database failures.
  EXPECT_FALSE(IsDatabaseResult(-10000));
}

// ------------------------------------------------------------ CD information

class Lookup : public Document {
 protected:
  // Builds on a document with its components made, then adds a disc of three untitled tracks to
  // the PC CD database and names it as the target. Answers that arrive later write their texts
  // into this record.
  void SetUp() override {
    Document::SetUp();
    ASSERT_EQ(doc->CreateComponents(), 0);
    doc->AddView(&view);
    db = doc->GetDatabase(CQuendayDoc::kDbPcCd);
    disc = db->AddDisc(DiscTextInfo{});
    ASSERT_GE(disc, 0);
    for (int t = 0; t < 3; ++t) ASSERT_GE(db->InsertTrack(disc, t), 0);
    ASSERT_GE(db->SetTocKey(disc, TocKey{1, 3, 0, 12, 30, 0}), 0);
    doc->SetLookupTarget(db, disc);
    cddb = factory.cddb;
    ASSERT_NE(cddb, nullptr);
    // Whether a text counts as double-byte depends on the code page; with the Japanese one
    // kDoubleByte is read as two kana.
    plat::SetCodePage(plat::kCodePageJapanese);
  }
  void TearDown() override {
    // The view is a member of this fixture, so it is taken off while the document still exists;
    // the base class then deletes the document.
    doc->RemoveView(&view);
    Document::TearDown();
  }
  // Prepares what the fake service will return and sends nothing; a test delivers it with
  // OnCddbMessage. Tracks count from 1, track 2 has the double-byte title, and only track 3 has an
  // artist of its own.
  void Answer(const std::string& language) {
    CCddbDiscInfo info;
    info.trackCount = 3;
    info.language = language;
    info.title = "Blue Hours";
    info.artist = "Ann Example";
    info.tracks[1].title = "Morning";
    info.tracks[2].title = kDoubleByte;
    info.tracks[3].title = "Night";
    info.tracks[3].artist = "Guest";
    cddb->result = info;
  }
  // Track 0 stands for the disc itself, and artist 1 asks for the artist in place of the title. A
  // text that was never stored comes back empty.
  std::string Text(int variant, int track, int artist) {
    std::string s;
    doc->GetLookupText(variant, &s, track, artist);
    return s;
  }

  static constexpr const char* kDoubleByte = "\x82\xa0\x82\xa2";  // two kana in Shift-JIS
  HintView view;
  CDiscDatabase* db = nullptr;
  int disc = -1;
  apptest::FakeCddb* cddb = nullptr;
};

TEST_F(Lookup, EnglishResultFillsTheFirstVariantWithoutDoubleByteTexts) {
  Answer("English");
  doc->OnCddbMessage(appmsg::kCddbResultReady, 0, 3);  // another client: nothing
  EXPECT_EQ(cddb->detached, 0);
  // The third argument says which client the answer is for. Only the document's own number makes
  // it read the result and detach.
  doc->OnCddbMessage(appmsg::kCddbResultReady, 0, CQuendayDoc::kCddbClient);
  EXPECT_EQ(Text(1, 0, 0), "Blue Hours");
  EXPECT_EQ(Text(1, 0, 1), "Ann Example");
  EXPECT_EQ(Text(1, 1, 0), "Morning");
  EXPECT_EQ(Text(1, 2, 0), "");  // refused: -8009
  EXPECT_EQ(Text(1, 3, 1), "Guest");
  EXPECT_EQ(Text(0, 1, 0), "");
  // The order of the three hints is part of the check: the changed texts are announced first and
  // the changed database last.
  EXPECT_EQ(view.hints, (std::vector<std::pair<int, HintCode>>{{hint::kCategoryInfoPane, HintCode::kTextsChanged},
                                                               {hint::kCategoryInfoPane, srchint::kRecordChanged},
                                                               {hint::kCategoryInfoPane, HintCode::kDatabaseChanged}}));
  EXPECT_EQ(cddb->detached, 1);
  // Storing the text directly shows the refusal code, which the message handler does not return.
  // The first variant rejects double-byte text for any caller.
  EXPECT_EQ(doc->SetLookupText(1, kDoubleByte, 1, 0), -8009);
}

// The answer's genre becomes the disc's when the genre table knows its name;
// "Unknown" or a name it lacks leaves the disc's own.
TEST_F(Lookup, TheAnswersGenreIsStoredWhenTheTableKnowsIt) {
  ASSERT_EQ(db->SetGenre(disc, 9), 0);
  // The two names that must change nothing come first, while the disc still has genre 9. After
  // Rock has stored 17, they could no longer show that the 9 is kept.
  for (const auto& [genre, stored] : {std::pair{"Unknown", 9}, std::pair{"Polka Punk", 9}, std::pair{"Rock", 17}}) {
    Answer("English");
    // Set after Answer, because Answer replaces the whole result, genre included.
    cddb->result.genre = genre;
    doc->OnCddbMessage(appmsg::kCddbResultReady, 0, CQuendayDoc::kCddbClient);
    EXPECT_EQ(db->GetGenre(disc), stored) << genre;
  }
}

TEST_F(Lookup, JapaneseResultFillsTheSecondVariant) {
  Answer("Japanese");
  doc->OnCddbMessage(appmsg::kCddbResultReady, 0, CQuendayDoc::kCddbClient);
  EXPECT_EQ(Text(0, 0, 0), "Blue Hours");
  // The variant for Japanese answers accepts the same double-byte title that the English one
  // refuses.
  EXPECT_EQ(Text(0, 2, 0), kDoubleByte);
  EXPECT_EQ(Text(1, 0, 0), "");
}

TEST_F(Lookup, FailedLookupOnlyDetaches) {
  Answer("English");
  // A nonzero second argument marks a failed lookup. The prepared result is there but must not be
  // read, so no text is stored and no hint is sent.
  doc->OnCddbMessage(appmsg::kCddbResultReady, 5, CQuendayDoc::kCddbClient);
  EXPECT_EQ(Text(1, 0, 0), "");
  EXPECT_TRUE(view.hints.empty());
  EXPECT_EQ(cddb->detached, 1);
  // The end of a lookup detaches as well, whether or not a result came before it.
  doc->OnCddbMessage(appmsg::kCddbLookupOver, 0, CQuendayDoc::kCddbClient);
  EXPECT_EQ(cddb->detached, 2);
}

TEST_F(Lookup, SubmissionCarriesTheRecordsTexts) {
  ASSERT_EQ(doc->SetLookupText(1, "Own Title", 0, 0), 0);
  ASSERT_EQ(doc->SetLookupText(1, "Own Artist", 0, 1), 0);
  ASSERT_EQ(doc->SetLookupText(1, "Third", 3, 0), 0);
  // Stands for what an earlier lookup left behind; the submission starts from that result and puts
  // the record's own texts over it.
  cddb->result.genre = "Jazz";
  doc->OnCddbMessage(appmsg::kCddbNeedDiscInfo, 0, CQuendayDoc::kCddbClient);
  ASSERT_EQ(cddb->submitted.size(), 1u);
  const CCddbDiscInfo& s = cddb->submitted[0];
  EXPECT_EQ(s.trackCount, 3);
  EXPECT_EQ(s.language, "English");
  EXPECT_EQ(s.genre, "Jazz");  // the rest of the last result stays
  EXPECT_EQ(s.title, "Own Title");
  EXPECT_EQ(s.artist, "Own Artist");
  EXPECT_EQ(s.tracks[3].title, "Third");
  // Track 1 was never given a title and is submitted with an empty one, without any filler text.
  EXPECT_EQ(s.tracks[1].title, "");
}

// ------------------------------------------------------------------- hooks

TEST_F(Document, HooksReachTheModelsAndTheApplication) {
  ASSERT_EQ(doc->CreateComponents(), 0);
  factory.log.clear();
  EXPECT_TRUE(doc->HasModel(DocModel::kWebRadio));
  EXPECT_FALSE(doc->HasModel(DocModel::kCdChanger));
  doc->StopModel(DocModel::kAudioFiles);
  doc->StopModel(DocModel::kMdA);  // no such model: nothing
  EXPECT_EQ(factory.log, std::vector<std::string>{"stop files"});
  doc->SetAppFunction(slot::kHd);
  EXPECT_EQ(app.m_nFunction, slot::kHd);
  EXPECT_EQ(doc->GetMainWindow(), app.GetMainWnd());
  doc->BeginWaitCursor();
  EXPECT_EQ(app.m_bWaitCursor, 1);
  doc->EndWaitCursor();
  EXPECT_EQ(app.m_bWaitCursor, 0);

  plat::test::SetManualTimers(true);
  int fired = 0;
  CUnitTimers* timers = doc->GetTimers();
  // Both timers are due after 100 ms and the clock runs for 300. A result of 1 proves both rules:
  // a repeating timer would count further, and a cancelled one that still fired would add 10.
  timers->StartOneShot(100, [&] { ++fired; });
  const auto cancelled = timers->StartOneShot(100, [&] { fired += 10; });
  timers->Cancel(cancelled);
  plat::test::AdvanceTimers(300);
  plat::test::SetManualTimers(false);
  EXPECT_EQ(fired, 1);
}

}  // namespace
