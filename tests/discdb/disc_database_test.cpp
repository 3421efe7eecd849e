// The operations on disc, album, folder and track records.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <tuple>

#include "discdb/disc_database.h"
#include "platform/core/codepage.h"
#include "tests/discdb/test_support.h"

using namespace dbtest;

namespace {

// Gives each test a new, empty CD database that is already open, and checks the file's structure
// after the test. The helpers build discs and read lists back through the database's own calls, so
// a test can state its expectation as a plain list of titles.
class DiscDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(db.Create(path, dbfmt::kFileCd), 0);
    ASSERT_EQ(db.Open(path), 0);
  }
  void TearDown() override {
    // A test that ends with the database closed skips the check of the file. That is how a test
    // which damages the file on purpose gets past the fixture.
    if (!db.IsOpen()) return;
    EXPECT_EQ(db.Close(), 0);
    EXPECT_EQ(CheckFile(path), "");
  }

  // A disc whose tracks are titled as given, its key agreeing with them.
  int Disc(const std::vector<std::string>& tracks, std::uint8_t keyTail = 0, const std::string& title = "disc") {
    DiscTextInfo info;
    info.mediaKind = 1;
    // The second byte of the key is the track count that FindDiscByToc compares with the disc's
    // list, and the last byte tells discs of equal length apart. Disc({"1", "2", "3"}, 7) gets the
    // key {1, 3, 0, 0, 0, 7}.
    info.tocKey = {1, static_cast<std::uint8_t>(tracks.size()), 0, 0, 0, keyTail};
    Set(info.title, title);
    const int disc = db.AddDisc(info);
    EXPECT_GE(disc, 0);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      // InsertTrack takes the number of the track to insert behind, with 0 for the front, while
      // SetTrackTitle takes the new track's own number. For i = 2 the track goes in behind track 2
      // and is then titled as track 3.
      EXPECT_GE(db.InsertTrack(disc, static_cast<int>(i)), 0);
      EXPECT_EQ(db.SetTrackTitle(disc, static_cast<int>(i) + 1, 0, tracks[i]), 0);
    }
    return disc;
  }

  // Titles of a record's children in list order; the numbers must run 1..n.
  std::vector<std::string> Tracks(int record) {
    std::vector<std::string> titles;
    DiscRecord r;
    int expect = 1;
    // Link 3 is a record's first child and link 4 its next neighbour in the same list; -1 ends the
    // list.
    for (int c = db.GetLink(record, 3); c != -1; c = db.GetLink(c, 4)) {
      EXPECT_EQ(db.ReadRecord(c, r), 0);
      EXPECT_EQ(r.trackNumber, expect++) << GetText(r.title);
      titles.push_back(GetText(r.title));
    }
    // The count the database reports must match the number of records reached by the links, so a
    // list edit that updates one without the other fails here.
    EXPECT_EQ(db.GetTrackCount(record), static_cast<int>(titles.size()));
    return titles;
  }

  using Titles = std::vector<std::string>;
  // The order of these members matters. The path is made from the directory, so the directory
  // comes first, and since members are destroyed in reverse, the database goes before the
  // directory that holds its file.
  TempDir dir;
  std::string path = dir / "db.2db";
  CDiscDatabase db;
};

}  // namespace

// Adds one record of each kind and reads it back raw and through the accessors, to pin down which
// field each description lands in and what stands in the fields a description does not give.
TEST_F(DiscDbTest, AddedRecordsCarryTheirDescriptions) {
  DiscTextInfo info;
  info.genre = 12;
  info.mediaKind = 2;
  info.offsetsFlag = 0;
  info.tocKey = {1, 0, 0, 44, 12, 3};
  Set(info.title, "Title");
  Set(info.title2, "Title 2");
  Set(info.artist, "Artist");
  Set(info.artist2, "Artist 2");
  Set(info.jacket, "a.jpg");
  Set(info.jacket2, "b.jpg");
  Set(info.url, "http://example.invalid/");
  const int disc = db.AddDisc(info);
  DiscRecord r;
  ASSERT_EQ(db.ReadRecord(disc, r), 0);
  EXPECT_EQ(r.type, dbfmt::kDisc);
  EXPECT_EQ(r.genre, 12);
  EXPECT_EQ(r.mediaKind, 2);
  EXPECT_EQ(r.tocKey, info.tocKey);
  // A disc description brings no CD offsets and no clip, and -1 stands for none in all three
  // fields.
  EXPECT_EQ(r.cdStart, -1);
  EXPECT_EQ(r.cdEnd, -1);
  EXPECT_EQ(r.clipLink, -1);
  std::string t1, t2, url;
  db.GetTitles(disc, t1, t2);
  EXPECT_EQ(t1 + "|" + t2, "Title|Title 2");
  EXPECT_EQ(db.GetArtist(disc, 0) + "|" + db.GetArtist(disc, 1), "Artist|Artist 2");
  EXPECT_EQ(db.GetJacketFile(disc) + "|" + db.GetJacketFile2(disc), "a.jpg|b.jpg");
  EXPECT_EQ(db.GetUrl(disc, url), 0);
  EXPECT_EQ(url, "http://example.invalid/");

  AlbumInfo album;
  album.genre = 3;
  album.tocKey = {0, 0, 1, 2, 3, 0};
  Set(album.name, "Album");
  Set(album.artist, "AA");
  Set(album.path, "/music/album");
  const int folder = db.AddFolder(-1, "Folder");
  const int al = db.AddAlbum(folder, album);
  ASSERT_EQ(db.ReadRecord(al, r), 0);
  EXPECT_EQ(r.type, dbfmt::kAlbum);
  EXPECT_EQ(r.parent, folder);
  // An album's name is stored as the second title and the first stays empty. A folder's name is
  // read back from the second title too, so code that shows either must not look at the first one.
  EXPECT_EQ(GetText(r.title), "");
  EXPECT_EQ(GetText(r.title2), "Album");
  EXPECT_EQ(r.mediaKind, 0);
  EXPECT_EQ(r.offsetsFlag, 0xFF);
  EXPECT_EQ(r.clipLink, -1);
  EXPECT_EQ(db.GetFilePath(al), "/music/album");
  db.GetTitles(folder, t1, t2);
  EXPECT_EQ(t2, "Folder");

  const int track = db.InsertTrack(al, 0);
  // Link 2 leads to the parent. A track inserted into an album becomes a kFileTrack without the
  // caller saying so.
  EXPECT_EQ(db.GetLink(track, 2), al);
  ASSERT_EQ(db.ReadRecord(track, r), 0);
  EXPECT_EQ(r.type, dbfmt::kFileTrack);
  // Link 1 gives the first record of the top level and needs no valid record number, as the -1
  // here shows. The disc was added before the folder, so it is first and the folder follows it.
  EXPECT_EQ(db.GetLink(-1, 1), disc);
  EXPECT_EQ(db.GetLink(disc, 4), folder);
  // No record 99 exists, and the answer is the same -1 that ends a list, so a walk that starts
  // from a bad number simply stops.
  EXPECT_EQ(db.GetLink(99, 4), -1);
}

TEST_F(DiscDbTest, FieldAccessorsReadBackWhatTheyWrite) {
  const int disc = Disc({"one", "two"});
  EXPECT_EQ(db.SetGenre(disc, 200), 0);
  EXPECT_EQ(db.GetGenre(disc), 200);
  EXPECT_EQ(db.SetTitles(disc, "A", "B"), 0);
  // The index picks the title: 0 is the first, 1 the second. Writing the second must leave "A" in
  // the first.
  EXPECT_EQ(db.SetTitle(disc, 1, "B2"), 0);
  std::string t1, t2;
  db.GetTitles(disc, t1, t2);
  EXPECT_EQ(t1 + "|" + t2, "A|B2");
  EXPECT_EQ(db.SetArtist(disc, 1, "second"), 0);
  EXPECT_EQ(db.GetArtist(disc, 1), "second");
  EXPECT_EQ(db.SetJacketFile(disc, "j1"), 0);
  EXPECT_EQ(db.SetJacketFile2(disc, "j2"), 0);
  EXPECT_EQ(db.GetJacketFile(disc) + db.GetJacketFile2(disc), "j1j2");
  // Setting a file path replaces the jacket names: after an empty path both of them read back
  // empty. A record therefore cannot be given a path and keep its jackets.
  EXPECT_EQ(db.SetFilePath(disc, ""), 0);
  EXPECT_EQ(db.GetJacketFile(disc) + db.GetJacketFile2(disc), "");
  EXPECT_EQ(db.SetUrl(disc, "u"), 0);
  EXPECT_EQ(db.SetTocKey(disc, {1, 2, 3, 4, 5, 6}), 0);
  TocKey key;
  EXPECT_EQ(db.GetTocKey(disc, key), 0);
  EXPECT_EQ(key, (TocKey{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(db.GetMediaKind(disc), 1);

  EXPECT_EQ(db.SetTrackTitle(disc, 2, 1, "two-b"), 0);
  EXPECT_EQ(db.SetTrackArtist(disc, 2, 0, "ta"), 0);
  db.GetTrackTitles(disc, 2, t1, t2);
  EXPECT_EQ(t1 + "|" + t2 + "|" + db.GetTrackArtist(disc, 2, 0), "two|two-b|ta");
  // 0xFFFF is the largest value of 16 bits. It must come back as 65535 and not turn negative on
  // the way.
  EXPECT_EQ(db.SetTrackTime(disc, 2, 0xFFFF), 0);
  EXPECT_EQ(db.GetTrackTime(disc, 2), 0xFFFF);
  EXPECT_EQ(db.SetTrackAttribute(disc, 2, 9), 0);
  EXPECT_EQ(db.GetTrackAttribute(disc, 2), 9);
  EXPECT_EQ(db.SetTrackType(disc, 2, 3), 0);
  EXPECT_EQ(db.GetTrackType(disc, 2), 3);
  EXPECT_EQ(db.SetTrackClip(disc, 2, 17), 0);
  EXPECT_EQ(db.GetTrackClip(disc, 2), 17);
  // The recording mode is 3 minus bits 1-2 of the flags.
  for (auto [flags, mode] : std::array<std::pair<int, int>, 4>{{{0xC6, 0}, {0xC4, 1}, {0xC2, 2}, {0xC0, 3}}}) {
    // For 0xC4, binary 1100 0100, bits 1-2 hold 2 and the mode is 3 - 2 = 1; for 0xC6 they hold 3
    // and the mode is 0. The two high bits are set in all four rows and must not affect the
    // result.
    EXPECT_EQ(db.SetTrackFlags(disc, 1, static_cast<std::uint8_t>(flags)), 0);
    EXPECT_EQ(db.GetTrackFlags(disc, 1), flags);
    EXPECT_EQ(db.GetTrackRecMode(disc, 1), mode);
  }
  // The current record stands for -1.
  db.SetCurrent(disc);
  EXPECT_EQ(db.GetTrackCount(-1), 2);
  EXPECT_EQ(db.GetTrackClip(-1, 2), 17);
}

// Two kinds of absence are told apart: a record that does not exist (42) gives kReadFailed, and a
// track number that an existing disc does not have (5) gives kNotFound. The getters that return a
// value instead of a code fall back to an empty text, 0 or -1.
TEST_F(DiscDbTest, MissingRecordsAndTracksGiveEmptyValuesAndChangeNothing) {
  const int disc = Disc({"one"});
  // The database is closed before the file is copied, so the copy holds the finished state. The
  // calls that follow are then judged by comparing the file with it byte for byte.
  ASSERT_EQ(db.Close(), 0);
  const auto before = ReadFile(path);
  ASSERT_EQ(db.Open(path), 0);
  // The outputs start out filled, so finding them empty proves that a failing call clears them
  // rather than leaving the caller's old values. The key below and its ones serve the same
  // purpose.
  std::string t1 = "x", t2 = "x", url = "x";
  db.GetTrackTitles(disc, 5, t1, t2);
  EXPECT_EQ(t1 + t2, "");
  db.GetTitles(42, t1, t2);
  EXPECT_EQ(t1 + t2, "");
  EXPECT_EQ(db.GetUrl(42, url), dbres::kReadFailed);
  EXPECT_EQ(url, "");
  TocKey key{1, 1, 1, 1, 1, 1};
  EXPECT_EQ(db.GetTocKey(42, key), dbres::kReadFailed);
  EXPECT_EQ(key, TocKey{});
  EXPECT_EQ(db.GetTrackCount(42), dbres::kReadFailed);
  EXPECT_EQ(db.GetArtist(42, 0), "");
  EXPECT_EQ(db.GetTrackFilePath(disc, 5), "");
  EXPECT_EQ(db.GetTrackTime(disc, 5), 0);
  EXPECT_EQ(db.GetTrackRecMode(disc, 5), 0);
  // Type and clip answer -1 for a missing track, where time and recording mode answer 0. A caller
  // can tell a missing track from a type of 0, but not from a time of 0.
  EXPECT_EQ(db.GetTrackType(disc, 5), -1);
  EXPECT_EQ(db.GetTrackClip(disc, 5), -1);
  EXPECT_EQ(db.FindTrack(disc, 5), -1);
  EXPECT_EQ(db.GetLink(42, 3), -1);
  std::int32_t s = 1, e = 1;
  EXPECT_FALSE(db.GetTrackOffsets(disc, 5, s, e));
  EXPECT_EQ(db.SetTrackTitle(disc, 5, 0, "x"), dbres::kNotFound);
  EXPECT_EQ(db.SetTrackType(disc, 5, 1), dbres::kNotFound);
  EXPECT_EQ(db.SetTrackOffsets(disc, 5, 1, 2), dbres::kNotFound);
  EXPECT_EQ(db.SetTitle(42, 0, "x"), dbres::kReadFailed);
  EXPECT_EQ(db.MoveTrack(disc, 1, 5), dbres::kNotFound);
  EXPECT_EQ(db.MoveTrackToDisc(disc, 5, disc, 1), dbres::kNotFound);
  // Track 1 exists and track 5 does not. The whole list must be refused before track 1 is deleted,
  // which the comparison of the files at the end confirms.
  const std::int32_t list[] = {1, 5, 0};
  EXPECT_EQ(db.DeleteTracks(disc, list), dbres::kNotFound);
  EXPECT_EQ(db.InsertTrack(42, 0), dbres::kReadFailed);
  // A record number of -1 stands for the current record, and none has been chosen in this test, so
  // the call has an error code of its own.
  EXPECT_EQ(db.InsertTrack(-1, 0), dbres::kNoCurrent);
  // A track moved to a target that does not exist stays where it was.
  EXPECT_EQ(db.MoveTrackToDisc(disc, 1, 42, 1), dbres::kReadFailed);
  ASSERT_EQ(db.Close(), 0);
  EXPECT_EQ(ReadFile(path), before);
}

TEST_F(DiscDbTest, TextsAreCutToTheirFieldWithoutSplittingACharacter) {
  const int disc = Disc({});
  std::string t1, t2;
  // Longer than the field; a full field has no terminator.
  ASSERT_EQ(db.SetTitles(disc, std::string(300, 'a'), std::string("ab\0cd", 5)), 0);
  db.GetTitles(disc, t1, t2);
  // 300 bytes are cut to the 256 the title field holds. The second title was given as five bytes
  // with a zero in the middle, and reading stops at the zero, which leaves "ab".
  EXPECT_EQ(t1, std::string(256, 'a'));
  EXPECT_EQ(t2, "ab");
  ASSERT_EQ(db.SetArtist(disc, 0, std::string(100, 'b')), 0);
  EXPECT_EQ(db.GetArtist(disc, 0), std::string(100, 'b'));

  // The code page decides what counts as one character, so the same bytes are cut at different
  // places further down. The setting outlives a single call, which is why it is changed to Western
  // before the last part.
  plat::SetCodePage(plat::kCodePageJapanese);
  const std::string wide = "\x83\x65";  // one double-byte character
  std::string text = "x";
  for (int i = 0; i < 200; ++i) text += wide;  // 401 bytes; byte 255 is a lead byte
  ASSERT_EQ(db.SetTitle(disc, 0, text), 0);
  db.GetTitles(disc, t1, t2);
  // The single x at offset 0 puts the start of each pair at an odd offset. The pair that starts at
  // 255 would need byte 256, outside the field, so it is dropped whole and 255 bytes remain.
  EXPECT_EQ(t1, text.substr(0, 255));
  ASSERT_EQ(db.SetUrl(disc, text.substr(1)), 0);  // 200 bytes of whole characters fit
  std::string url;
  db.GetUrl(disc, url);
  // Without the leading x the pairs start at even offsets. A cut at 200 therefore falls between
  // two characters, and 100 whole ones are kept out of the 400 bytes given.
  EXPECT_EQ(url, text.substr(1, 200));
  plat::SetCodePage(plat::kCodePageWestern);
  ASSERT_EQ(db.SetTitle(disc, 0, text), 0);
  db.GetTitles(disc, t1, t2);
  // In the Western code page each byte is a character, so the same text now fills all 256 bytes,
  // and the cut may fall where it would have split a pair before.
  EXPECT_EQ(t1, text.substr(0, 256));
  // An empty view without data empties the field.
  ASSERT_EQ(db.SetTitle(disc, 0, std::string_view()), 0);
  db.GetTitles(disc, t1, t2);
  EXPECT_EQ(t1, "");
}

TEST_F(DiscDbTest, InsertTrackMakesRoomAfterTrackB) {
  const int disc = Disc({"a", "b", "c"});
  // Inserting behind 0 makes the new track number 1 and moves a, b and c up to 2, 3 and 4.
  // InsertTrack returns a record number, not a track number, and FindTrack translates from one to
  // the other.
  const int front = db.InsertTrack(disc, 0);
  ASSERT_EQ(db.SetTrackTitle(disc, 1, 0, "front"), 0);
  EXPECT_EQ(db.FindTrack(disc, 1), front);
  db.SetCurrent(disc);
  // The list is now front, a, b, c. Inserting behind track 2 puts the new track between a and b as
  // number 3, and the -1 takes the disc from SetCurrent.
  ASSERT_GE(db.InsertTrack(-1, 2), 0);
  ASSERT_EQ(db.SetTrackTitle(disc, 3, 0, "mid"), 0);
  EXPECT_EQ(Tracks(disc), (Titles{"front", "a", "mid", "b", "c"}));
}

TEST_F(DiscDbTest, MoveTrackWithinADisc) {
  // The second number is the place the track has after the move, not the one it is put before.
  // Moving 2 to 5 takes "2" out, lets 3, 4 and 5 close up and makes "2" the fifth. For neighbours
  // both directions give the same order, as 3 to 4 and 4 to 3 show.
  struct Case {
    int from, to;
    Titles order;
  };
  const Case cases[] = {
      {2, 5, {"1", "3", "4", "5", "2", "6"}}, {5, 2, {"1", "5", "2", "3", "4", "6"}},
      {1, 6, {"2", "3", "4", "5", "6", "1"}}, {6, 1, {"6", "1", "2", "3", "4", "5"}},
      {3, 3, {"1", "2", "3", "4", "5", "6"}}, {3, 4, {"1", "2", "4", "3", "5", "6"}},
      {4, 3, {"1", "2", "4", "3", "5", "6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    const int disc = Disc({"1", "2", "3", "4", "5", "6"});
    ASSERT_EQ(db.MoveTrack(disc, c.from, c.to), 0);
    EXPECT_EQ(Tracks(disc), c.order);
    DiscRecord r;
    ASSERT_EQ(db.ReadRecord(disc, r), 0);
    // The disc keeps a link to its last child besides the chain itself. Moving track 1 to 6 or 6
    // to 1 changes which record is last, and a stale link would go unnoticed by the walk in
    // Tracks.
    EXPECT_EQ(r.lastChild, db.FindTrack(disc, 6));
    // Each case works on a new disc with its titles in order again, so no case depends on what the
    // one before it did.
    ASSERT_EQ(db.DeleteRecord(disc), 0);
  }
}

TEST_F(DiscDbTest, DeleteTracksRenumbersTheRest) {
  const int disc = Disc({"1", "2", "3", "4", "5", "6"});
  // A 0 ends the list, so the 5 behind it is ignored. The numbers refer to the order before the
  // call: 2 and 4 remove the tracks titled "2" and "4". Renumbering after the first removal would
  // have made 4 mean "5".
  const std::int32_t list[] = {2, 4, 0, 5};
  ASSERT_EQ(db.DeleteTracks(disc, list), 0);
  EXPECT_EQ(Tracks(disc), (Titles{"1", "3", "5", "6"}));
  // The live count covers the disc as well: one disc and four remaining tracks.
  EXPECT_EQ(db.GetLiveCount(), 5);
  // A list may also end without a 0, at the end of the array. The tracks have been renumbered by
  // now, so 4 is the one titled "6", and removing it takes away the end of the list.
  const std::int32_t last[] = {4};
  ASSERT_EQ(db.DeleteTracks(disc, last), 0);
  EXPECT_EQ(Tracks(disc), (Titles{"1", "3", "5"}));
}

TEST_F(DiscDbTest, MoveTrackToAnotherDisc) {
  const int a = Disc({"a1", "a2", "a3"});
  const int b = Disc({"b1", "b2", "b3"});
  // The last number is the place the track takes in the target. a2 becomes number 2 of b and
  // pushes b2 and b3 up, while a3 moves down to 2 in the disc it left.
  ASSERT_EQ(db.MoveTrackToDisc(a, 2, b, 2), 0);
  EXPECT_EQ(Tracks(a), (Titles{"a1", "a3"}));
  EXPECT_EQ(Tracks(b), (Titles{"b1", "a2", "b2", "b3"}));
  // Disc b now holds b1, a2, b2, b3, so its track 4 is b3. Disc a has two tracks left, and place
  // 3, one past its end, appends.
  ASSERT_EQ(db.MoveTrackToDisc(b, 4, a, 3), 0);
  EXPECT_EQ(Tracks(a), (Titles{"a1", "a3", "b3"}));
  // The titles alone would not show a track that still names its old disc as parent, so the parent
  // link is checked separately.
  EXPECT_EQ(db.GetLink(db.FindTrack(a, 3), 2), a);
}

// MoveRecord makes a record the last child of a new parent, with -1 for the top level, and
// RemoveTrack places a record directly behind another and under that one's parent. Both have to
// mend the neighbours, the parent and the header, which the links read here confirm.
TEST_F(DiscDbTest, MoveRecordAndRemoveTrackRelinkRecords) {
  AlbumInfo info;
  const int folder = db.AddFolder(-1, "folder");
  const int sub = db.AddFolder(folder, "sub");
  const int x = db.AddAlbum(-1, info);
  const int y = db.AddAlbum(-1, info);
  // Top level: folder, y, x. y becomes the last child of the folder.
  ASSERT_EQ(db.MoveRecord(y, folder), 0);
  EXPECT_EQ(db.GetLink(folder, 3), sub);
  EXPECT_EQ(db.GetLink(sub, 4), y);
  EXPECT_EQ(db.GetLink(y, 2), folder);
  // Back to the end of the top level.
  ASSERT_EQ(db.MoveRecord(y, -1), 0);
  EXPECT_EQ(db.GetLink(x, 4), y);
  // The header remembers the last top-level record, and it must follow when a record is appended
  // there.
  EXPECT_EQ(db.GetHeader().lastTop, y);
  // x directly after sub, inside the folder.
  ASSERT_EQ(db.RemoveTrack(x, sub), 0);
  EXPECT_EQ(db.GetLink(sub, 4), x);
  EXPECT_EQ(db.GetLink(x, 2), folder);
  // The children are sub and x. y was counted while it was in the folder and has to be taken off
  // again when it leaves.
  EXPECT_EQ(db.GetTrackCount(folder), 2);

  // A record is never moved below itself: it would be cut off the tree.
  ASSERT_EQ(db.Close(), 0);
  const auto before = ReadFile(path);
  ASSERT_EQ(db.Open(path), 0);
  // The folder contains sub and x. It can therefore become neither a child of sub nor a child of
  // itself, and placing it behind x would put it in its own list. A record behind itself would
  // link to itself. The file must be unchanged after all four refusals.
  EXPECT_EQ(db.MoveRecord(folder, sub), dbres::kBadMove);
  EXPECT_EQ(db.MoveRecord(folder, folder), dbres::kBadMove);
  EXPECT_EQ(db.RemoveTrack(folder, x), dbres::kBadMove);
  EXPECT_EQ(db.RemoveTrack(x, x), dbres::kBadMove);
  ASSERT_EQ(db.Close(), 0);
  EXPECT_EQ(ReadFile(path), before);
  // Opened again so that TearDown closes the database and checks the tree these moves have left.
  ASSERT_EQ(db.Open(path), 0);
}

TEST_F(DiscDbTest, FindDiscByTocTrimsAndSkipsDiscsThatDisagree) {
  // Three discs with the same key in file order: too few tracks, surplus
  // tracks, right. The first is deleted on the way, the second trimmed and found.
  const int few = Disc({"1"}, 7);
  // Disc() gave this one a key for one track. The key is rewritten to claim three, the same as the
  // others, so that the key matches and the track list does not. The disc with four tracks gets
  // the same treatment.
  ASSERT_EQ(db.SetTocKey(few, {1, 3, 0, 0, 0, 7}), 0);
  const int many = Disc({"1", "2", "3", "4"}, 7);
  ASSERT_EQ(db.SetTocKey(many, {1, 3, 0, 0, 0, 7}), 0);
  const int right = Disc({"1", "2", "3"}, 7);
  EXPECT_EQ(db.FindDiscByToc({1, 3, 0, 0, 0, 7}), many);
  EXPECT_EQ(Tracks(many), (Titles{"1", "2", "3"}));
  DiscRecord r;
  ASSERT_EQ(db.ReadRecord(few, r), 0);
  EXPECT_EQ(r.type, dbfmt::kFree);
  // The same search a second time finds the same disc, now with nothing left to trim or delete
  // ahead of it.
  EXPECT_EQ(db.FindDiscByToc({1, 3, 0, 0, 0, 7}), many);
  ASSERT_EQ(db.DeleteRecord(many), 0);
  // With the first two discs gone the search reaches the third, whose list agreed with its key
  // from the start. Changing just the last byte of the key to 8 matches nothing.
  EXPECT_EQ(db.FindDiscByToc({1, 3, 0, 0, 0, 7}), right);
  EXPECT_EQ(db.FindDiscByToc({1, 3, 0, 0, 0, 8}), -1);
  // An album is found by its key too.
  AlbumInfo album;
  // The album has no tracks and its key has 0 in the place of the count, so the two agree and the
  // album is returned as it is.
  album.tocKey = {0, 0, 5, 5, 5, 0};
  const int al = db.AddAlbum(-1, album);
  EXPECT_EQ(db.FindDiscByToc(album.tocKey), al);
}

TEST_F(DiscDbTest, ADiscWhoseTracksNoLongerAgreeWithItsKeyIsNotTakenAndItsTextsAreKept) {
  // Disc A (tracks a1-a3) as a case leaves it, beside disc B, whole: the
  // find by A's key does not take A, frees it, keeps its texts and those of
  // its tracks that still read soundly, and leaves B as it was.
  struct Ids {
    // The edits are written before any record exists, so they receive the record numbers through
    // this structure. at and bt count from 0: at[1] is track 2 of disc A.
    int a, b;
    std::vector<int> at, bt;  // the tracks' records
    int freed;                // a free record
  };
  // A row names the harm, does it, and states what must survive. keyTracks is needed because the
  // last edit changes the key itself, and the search has to use the key as it then stands.
  struct Case {
    const char* what;
    std::function<void(CDiscDatabase&, const Ids&, const std::string&)> edit;
    std::uint8_t keyTracks;  // A's key's track count after the edit
    Titles kept;
  };
  // Reads a record, changes it and writes it back whole. This goes around the calls that keep
  // lists consistent, so a link can be bent without its neighbours being adjusted.
  auto relink = [](CDiscDatabase& d, int n, auto&& change) {
    DiscRecord rec;
    ASSERT_EQ(d.ReadRecord(n, rec), 0);
    change(rec);
    ASSERT_EQ(d.WriteRecord(n, rec), 0);
  };
  const Case cases[] = {
      {"a track garbled",
       [](CDiscDatabase& d, const Ids& ids, const std::string& file) {
         // The bytes are changed in the file itself, so the database is closed first and opened
         // again afterwards. The edit overwrites the whole record of a2, links included, and a3
         // behind it must still be found and kept.
         ASSERT_EQ(d.Close(), 0);
         auto bytes = ReadFile(file);
         std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(dbfmt::RecordOffset(ids.at[1])), dbfmt::kRecordSize,
                     0xA5);
         WriteFile(file, bytes);
         ASSERT_EQ(d.Open(file), 0);
       },
       3, {"a1", "a3"}},
      {"a link to another disc",
       [&](CDiscDatabase& d, const Ids& ids, const std::string&) { relink(d, ids.at[0], [&](DiscRecord& r) { r.next = ids.b; }); },
       3, {"a1", "a2", "a3"}},
      {"a link to another disc's track",
       [&](CDiscDatabase& d, const Ids& ids, const std::string&) { relink(d, ids.at[0], [&](DiscRecord& r) { r.next = ids.bt[0]; }); },
       3, {"a1", "a2", "a3"}},
      {"a link to a free record",
       [&](CDiscDatabase& d, const Ids& ids, const std::string&) { relink(d, ids.at[1], [&](DiscRecord& r) { r.next = ids.freed; }); },
       3, {"a1", "a2", "a3"}},
      {"a loop",
       [&](CDiscDatabase& d, const Ids& ids, const std::string&) { relink(d, ids.at[2], [&](DiscRecord& r) { r.next = ids.at[0]; }); },
       3, {"a1", "a2", "a3"}},
      {"fewer tracks than the key says",
       [](CDiscDatabase& d, const Ids& ids, const std::string&) { ASSERT_EQ(d.SetTocKey(ids.a, {1, 4, 0, 0, 0, 1}), 0); },
       4, {"a1", "a2", "a3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(db.Close(), 0);
    // Each case creates the file anew, so discs freed or damaged by one case cannot be found by
    // the next.
    ASSERT_EQ(db.Create(path, dbfmt::kFileCd), 0);
    ASSERT_EQ(db.Open(path), 0);
    Ids ids;
    ids.a = Disc({"a1", "a2", "a3"}, 1, "A");
    ids.b = Disc({"b1", "b2"}, 2, "B");
    // A disc is added and deleted again just to have the number of a free record, which one of the
    // edits makes a track point to.
    const int gone = Disc({"gone"}, 9);
    ASSERT_EQ(db.DeleteRecord(gone), 0);
    ids.freed = gone;
    for (int t = 1; t <= 3; ++t) ids.at.push_back(db.FindTrack(ids.a, t));
    for (int t = 1; t <= 2; ++t) ids.bt.push_back(db.FindTrack(ids.b, t));
    ASSERT_EQ(db.SetArtist(ids.a, 0, "A's artist"), 0);
    const TocKey key{1, c.keyTracks, 0, 0, 0, 1};
    c.edit(db, ids, path);
    // Taken after the edit and before the search, so the difference below is what the search
    // itself freed.
    const int live = db.GetLiveCount();

    EXPECT_EQ(db.FindDiscByToc(key), -1);
    DiscRecord rec;
    ASSERT_EQ(db.ReadRecord(ids.a, rec), 0);
    EXPECT_EQ(rec.type, dbfmt::kFree);
    // Disc A is freed along with the tracks whose texts were kept. With all three kept the count
    // drops by 4; with a2 garbled it drops by 3, since that record could not be recognised as one
    // of A's.
    EXPECT_EQ(db.GetLiveCount(), live - 1 - static_cast<int>(c.kept.size()));
    CRecordFile::KeptDisc kept;
    ASSERT_TRUE(db.TakeKeptDisc(key, kept));
    EXPECT_EQ(GetText(kept.disc.title), "A");
    EXPECT_EQ(GetText(kept.disc.artist), "A's artist");
    Titles keptTitles;
    for (const DiscRecord& t : kept.tracks) keptTitles.push_back(GetText(t.title));
    EXPECT_EQ(keptTitles, c.kept);
    // The kept texts are handed out once. A second request for the same key finds nothing, so old
    // texts cannot be applied twice.
    EXPECT_FALSE(db.TakeKeptDisc(key, kept));
    // B stays as it was, and A read again is found from now on.
    EXPECT_EQ(db.FindDiscByToc({1, 2, 0, 0, 0, 2}), ids.b);
    EXPECT_EQ(Tracks(ids.b), (Titles{"b1", "b2"}));
    Titles fresh;
    for (int t = 1; t <= c.keyTracks; ++t) fresh.push_back("new" + std::to_string(t));
    // The new disc is built with as many titles as the key claims, so its own key equals the one
    // searched for. In the last case that is four tracks, {1, 4, 0, 0, 0, 1}.
    const int again = Disc(fresh, 1);
    EXPECT_EQ(db.FindDiscByToc(key), again);
    EXPECT_EQ(Tracks(again), fresh);
    ASSERT_EQ(db.Close(), 0);
    EXPECT_EQ(CheckFile(path, false), "");
    // The next round begins with Close, and so does TearDown after the last one, so the database
    // has to be open here.
    ASSERT_EQ(db.Open(path), 0);
  }
}

TEST_F(DiscDbTest, TheTracksBehindOneThatDoesNotReadSoundlyAreStillItsAlbums) {
  // An album of six tracks beside another; track 3's record is damaged on
  // the disk. Tracks 4-6 are still read and written by their numbers, track
  // 3 is told as damaged, and nothing of the file is written but the title
  // given.
  struct Case {
    const char* what;
    std::size_t at;  // byte offset in track 3's record; kRecordSize: all of it
    std::int32_t value;
  };
  const Case cases[] = {
      {"garbled whole", dbfmt::kRecordSize, 0},
      {"next link past the end", dbfmt::kOffNext, 1000000},
      {"own number another's", dbfmt::kOffRecordNumber, 1},
      {"parent link past the end", dbfmt::kOffParent, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(db.Close(), 0);
    ASSERT_EQ(db.Create(path, dbfmt::kFileMedia), 0);
    ASSERT_EQ(db.Open(path), 0);
    const int album = db.AddAlbum(-1, AlbumInfo{});
    for (int t = 0; t < 6; ++t) {
      ASSERT_GE(db.InsertTrack(album, t), 0);
      ASSERT_EQ(db.SetTrackTitle(album, t + 1, 0, "t" + std::to_string(t + 1)), 0);
    }
    // A second list in the same file, untouched by the damage, shows that the trouble stays with
    // the album. The record number of track 3 is looked up now, while its list can still be
    // followed.
    const int other = Disc({"o1", "o2", "o3", "o4"}, 2, "other");
    const int third = db.FindTrack(album, 3);
    ASSERT_EQ(db.Close(), 0);
    auto bytes = ReadFile(path);
    const auto record = static_cast<std::ptrdiff_t>(dbfmt::RecordOffset(third));
    // An offset equal to the record size cannot name a field, so it serves as the mark for filling
    // the whole record. The other rows overwrite one 32-bit field and leave the rest of the record
    // sound.
    if (c.at == dbfmt::kRecordSize)
      std::fill_n(bytes.begin() + record, dbfmt::kRecordSize, 0xA5);
    else
      dbfmt::Put32(&bytes[static_cast<std::size_t>(record) + c.at], c.value);
    WriteFile(path, bytes);

    ASSERT_EQ(db.Open(path), 0);
    TrackInfo info;
    for (int t = 1; t <= 6; ++t) {
      SCOPED_TRACE(t);
      if (t == 3) {
        EXPECT_EQ(db.GetTrackInfo(album, t, info), dbres::kDamaged);
        continue;
      }
      // The title is filled before the call, so the expected text can come from nowhere but the
      // record that was read.
      Set(info.title, "junk");
      ASSERT_EQ(db.GetTrackInfo(album, t, info), 0);
      EXPECT_EQ(GetText(info.title), "t" + std::to_string(t));
    }
    EXPECT_EQ(db.GetTrackInfo(other, 4, info), 0);
    EXPECT_EQ(GetText(info.title), "o4");
    // The album has six tracks, but with a damaged record in the list a number past the end is
    // answered with kDamaged and not with kNotFound.
    EXPECT_EQ(db.GetTrackInfo(album, 7, info), dbres::kDamaged);
    ASSERT_EQ(db.SetTrackTitle(album, 5, 0, "given"), 0);
    ASSERT_EQ(db.Close(), 0);
    const auto after = ReadFile(path);
    // Reading around the damage must not repair or extend the file, so the size is compared first
    // and then each byte.
    ASSERT_EQ(after.size(), bytes.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) differing += after[i] != bytes[i];
    // The title "t5" becomes "given". The letters g and i replace t and 5, and v, e and n take the
    // place of zeros, which makes five changed bytes. Any rewritten link or count would raise the
    // number.
    EXPECT_EQ(differing, 5u) << "only the given title's bytes";
    ASSERT_EQ(db.Open(path), 0);
    ASSERT_EQ(db.GetTrackInfo(album, 5, info), 0);
    EXPECT_EQ(GetText(info.title), "given");
  }
  // The file is left damaged: the fixture's check of the tree does not apply.
  ASSERT_EQ(db.Close(), 0);
}

// Sets up a disc whose titles, artist and tracks match different words and an album with one
// track, so that each row of the table can tell by its hits which texts were looked at.
TEST_F(DiscDbTest, SearchTextAndGenre) {
  const int disc = Disc({"Blue", "Green"}, 0, "Colours");
  ASSERT_EQ(db.SetTitle(disc, 1, "Red and Blue"), 0);
  ASSERT_EQ(db.SetArtist(disc, 0, "The Blues"), 0);
  ASSERT_EQ(db.SetTrackArtist(disc, 2, 0, "Blue"), 0);
  AlbumInfo info;
  Set(info.name, "Blue album");
  const int album = db.AddAlbum(-1, info);
  const int song = db.InsertTrack(album, 0);
  ASSERT_EQ(db.SetTrackTitle(album, 1, 0, "Bluebird"), 0);
  ASSERT_EQ(db.SetGenre(song, 30), 0);
  ASSERT_EQ(db.SetGenre(disc, 30), 0);
  const int blueTrack = db.FindTrack(disc, 1);
  const int greenTrack = db.FindTrack(disc, 2);

  // In these rows 0x100 lets part of a text match where its absence asks for the whole text, 0x010
  // adds the artists, 0x001 takes discs and albums, 0x002 the tracks of a disc and 0x008 the track
  // of an album. 0x113 leaves the song out because 0x008 is missing.
  struct Case {
    int flags;
    const char* text;
    std::vector<int> hits;
  };
  const Case cases[] = {
      {0x111, "Blue", {disc, album}},  // the disc once, though its second title and artist match
      {0x113, "Blue", {disc, blueTrack, greenTrack, album}},
      {0x111, "Blues", {disc}},  // by the artist alone
      {0x101, "Blues", {}},
      {0x012, "Blue", {blueTrack, greenTrack}},  // exact: track 1's title, track 2's artist
      {0x002, "Blue", {blueTrack}},
      {0x010, "Blue", {}},  // artists only of the selected kinds
      {0x108, "Blue", {song}},
      {0x008, "Blue", {}},
      {0x101, "Purple", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.flags << " " << c.text);
    ASSERT_EQ(db.SearchText(c.flags, c.text), static_cast<int>(c.hits.size()));
    std::vector<int> got;
    DiscRecord r;
    for (int i = 0; i < db.GetResultCount(); ++i) got.push_back(db.GetResult(i, r));
    // The order is checked as well as the set: the disc comes first, then its tracks, then the
    // album.
    EXPECT_EQ(got, c.hits);
  }
  DiscRecord r;
  // The last search found nothing. Asking an empty list for a result gives kNotFound, while a
  // wrong index into a filled list gives kBadIndex, as the two calls at the end show.
  EXPECT_EQ(db.GetResult(0, r), dbres::kNotFound);
  ASSERT_EQ(db.SelectByGenre(30), 2);
  // The genre is matched on discs and tracks alike, and the disc comes before the song. The index
  // starts at 0, so 2 is already past the end of the two results.
  EXPECT_EQ(db.GetResult(1, r), song);
  EXPECT_EQ(GetText(r.title), "Bluebird");
  EXPECT_EQ(db.GetResult(2, r), dbres::kBadIndex);
  EXPECT_EQ(db.GetResult(-1, r), dbres::kBadIndex);
}

// A list of results is read a run of neighbouring records at a time, and
// reads as GetResult reads each result: the same numbers, the same records,
// the same failure for a record that is not what its place says.
TEST(DiscDbResults, ReadARunOfNeighboursAtATime) {
  TempDir dir;
  const std::string path = dir / "db.2db";
  constexpr int kDiscs = 3, kTracks = 6;
  constexpr std::uint8_t kGenre = 7;
  // Set while the file is built and used after the block, whose end destroys the database so that
  // the raw bytes can be edited.
  int damaged = -1;
  {
    CDiscDatabase db;
    ASSERT_EQ(db.Create(path, dbfmt::kFileCd), 0);
    ASSERT_EQ(db.Open(path), 0);
    for (int d = 0; d < kDiscs; ++d) {
      DiscTextInfo info;
      info.mediaKind = 1;
      Set(info.title, "Disc " + std::to_string(d));
      // Each disc gets its tracks before the next disc is added, so a disc and its six tracks lie
      // side by side in the file. The limits on reads in the table below depend on this order.
      const int disc = db.AddDisc(info);
      ASSERT_GE(disc, 0);
      if (d == 1) ASSERT_EQ(db.SetGenre(disc, kGenre), 0);
      for (int t = 0; t < kTracks; ++t) {
        const int track = db.InsertTrack(disc, t);
        ASSERT_GE(track, 0);
        ASSERT_EQ(db.SetTrackTitle(disc, t + 1, 0, "Song " + std::to_string(t + 1) + " of " + std::to_string(d)), 0);
        if (d == 1) ASSERT_EQ(db.SetGenre(track, kGenre), 0);
        if (d == 1 && t == 2) damaged = track;
      }
    }
    ASSERT_EQ(db.Close(), 0);
  }
  // A record in the middle of a run that carries another record's number.
  auto bytes = ReadFile(path);
  // Flipping a bit makes the stored number differ from the record's place whatever it was, while
  // the rest of the record stays readable.
  bytes[dbfmt::RecordOffset(damaged) + dbfmt::kOffRecordNumber] ^= 0x40;
  WriteFile(path, bytes);

  // This file system counts the reads that pass through it, and the test compares the count before
  // and after a call.
  CFaultyFileSystem fs;
  CDiscDatabase db(&fs);
  ASSERT_EQ(db.Open(path), 0);
  // The reads follow from the layout. Disc 1 and its tracks are seven neighbours and take one
  // read. One track of each disc makes three separate places, and all 18 tracks form three runs,
  // because a disc record lies between them.
  struct Case {
    const char* name;
    int flags;  // -1: the genre
    const char* text;
    int count;
    int reads;  // at most
  } cases[] = {
      {"a disc and its tracks, side by side", -1, "", kTracks + 1, 1},
      {"one track of each disc", 0x102, "Song 2 ", kDiscs, kDiscs},
      {"every track: a run a disc", 0x102, "Song", kDiscs * kTracks, kDiscs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.flags < 0 ? db.SelectByGenre(kGenre) : db.SearchText(c.flags, c.text), c.count);
    // The whole list at once: neighbours come in one read.
    std::vector<DiscRecord> all(static_cast<std::size_t>(c.count) + 2);
    // Both arrays have two places more than there are results. GetResults must return the number
    // of results and not the size of the arrays.
    std::vector<int> allNumbers(all.size(), 0);
    const int readsBefore = fs.reads;
    ASSERT_EQ(db.GetResults(0, all, allNumbers), c.count);
    EXPECT_LE(fs.reads - readsBefore, c.reads);
    // In slices of four, the last one short, against GetResult one by one.
    std::vector<DiscRecord> slice(4);
    std::vector<int> numbers(slice.size());
    // With 7 results the slices hold 4 and 3, with 18 they hold four times 4 and then 2, and with
    // 3 there is a single short one. A slice can begin or end in the middle of a run and must
    // still give the same records.
    for (int first = 0; first < c.count; first += 4) {
      ASSERT_EQ(db.GetResults(first, slice, numbers), std::min(4, c.count - first));
      for (int k = 0; k < 4 && first + k < c.count; ++k) {
        const auto at = static_cast<std::size_t>(k);
        DiscRecord one;
        const int number = db.GetResult(first + k, one);
        EXPECT_EQ(numbers[at], number) << first + k;
        EXPECT_EQ(allNumbers[static_cast<std::size_t>(first + k)], number) << first + k;
        // The failure code has already been compared, and a failed result has no record to set
        // against the other.
        if (number < 0) continue;
        std::uint8_t a[dbfmt::kRecordSize], b[dbfmt::kRecordSize];
        // Both records are put into their stored form before they are compared. This covers the
        // whole record without naming its fields, and padding inside the structures cannot disturb
        // it.
        EncodeRecord(one, a);
        EncodeRecord(slice[at], b);
        EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << first + k;
      }
    }
    // Starting right behind the last result is not an error but yields 0, so a caller may read
    // slices until nothing comes.
    EXPECT_EQ(db.GetResults(c.count, slice, numbers), 0);
  }
  // The damaged record is among the genre's results and fails alone.
  ASSERT_EQ(db.SelectByGenre(kGenre), kTracks + 1);
  std::vector<DiscRecord> recs(kTracks + 1);
  std::vector<int> numbers(recs.size());
  ASSERT_EQ(db.GetResults(0, recs, numbers), kTracks + 1);
  // One damaged record inside a run must not spoil its neighbours, although they come in the same
  // read: of the seven results one is kDamaged and six carry their numbers.
  EXPECT_EQ(std::count(numbers.begin(), numbers.end(), dbres::kDamaged), 1);
  EXPECT_EQ(std::count_if(numbers.begin(), numbers.end(), [](int n) { return n >= 0; }), kTracks);
  db.Close();
}

// A result list's rows come from the index without a read of the file, as
// GetResult reads them (kind, links, genre, media kind, the four searched
// texts), and follow every change made since the index was built; a record
// whose read fails its check is read, and fails.
TEST(DiscDbResults, ListedRowsComeFromTheIndex) {
  TempDir dir;
  const std::string path = dir / "db.2db";
  constexpr int kDiscs = 3, kTracks = 4;
  constexpr std::uint8_t kGenre = 9;
  int damaged = -1;
  {
    CDiscDatabase db;
    ASSERT_EQ(db.Create(path, dbfmt::kFileCd), 0);
    ASSERT_EQ(db.Open(path), 0);
    for (int d = 0; d < kDiscs; ++d) {
      DiscTextInfo info;
      // Media kinds, titles and artists differ from disc to disc, so a row filled from the wrong
      // record shows up in the comparison.
      info.mediaKind = static_cast<std::uint8_t>(d + 1);
      info.genre = kGenre;
      Set(info.title, "Disc " + std::to_string(d));
      Set(info.title2, "Second " + std::to_string(d));
      Set(info.artist, "Artist " + std::to_string(d));
      Set(info.artist2, "Other " + std::to_string(d));
      const int disc = db.AddDisc(info);
      ASSERT_GE(disc, 0);
      for (int t = 0; t < kTracks; ++t) {
        ASSERT_GE(db.InsertTrack(disc, t), 0);
        DeckTrackInfo track;
        track.mediaKind = static_cast<std::uint8_t>(d + 1);
        Set(track.title, "Song " + std::to_string(t + 1) + " of " + std::to_string(d));
        Set(track.artist, "Singer " + std::to_string(t));
        Set(track.artist2, "Band " + std::to_string(t));
        ASSERT_EQ(db.UpdateTrack(disc, t + 1, track), 0);
        // The second track of the last disc is the one to be damaged. Its number is noted here
        // because the list is still whole.
        if (d == 2 && t == 1) damaged = db.FindTrack(disc, t + 1);
      }
    }
    ASSERT_EQ(db.Close(), 0);
  }
  // A track whose record carries another record's number.
  auto bytes = ReadFile(path);
  bytes[dbfmt::RecordOffset(damaged) + dbfmt::kOffRecordNumber] ^= 0x40;
  WriteFile(path, bytes);

  CFaultyFileSystem fs;
  CDiscDatabase db(&fs);
  ASSERT_EQ(db.Open(path), 0);
  // Each row against GetResult; returns the reads of the file the rows took.
  const auto check = [&](int count, const char* what) -> int {
    SCOPED_TRACE(what);
    std::vector<DiscRecord> rows(static_cast<std::size_t>(count));
    std::vector<int> numbers(rows.size());
    const int readsBefore = fs.reads;
    EXPECT_EQ(db.GetListedResults(0, rows, numbers), count);
    // Counted before the loop, since the calls to GetResult below may read the file themselves and
    // would blur the figure.
    const int reads = fs.reads - readsBefore;
    for (int i = 0; i < count; ++i) {
      const auto at = static_cast<std::size_t>(i);
      DiscRecord one;
      const int number = db.GetResult(i, one);
      EXPECT_EQ(numbers[at], number) << i;
      if (number < 0 || numbers[at] < 0) continue;
      const DiscRecord& row = rows[at];
      // Just the fields a listed row promises are compared. The row is not a full record, so
      // nothing is asked here about its other fields.
      EXPECT_EQ(std::make_tuple(row.type, row.recordNumber, row.next, row.parent, row.genre, row.mediaKind),
                std::make_tuple(one.type, one.recordNumber, one.next, one.parent, one.genre, one.mediaKind))
          << i;
      EXPECT_EQ(std::make_tuple(GetText(row.title), GetText(row.title2), GetText(row.artist), GetText(row.artist2)),
                std::make_tuple(GetText(one.title), GetText(one.title2), GetText(one.artist), GetText(one.artist2)))
          << i;
    }
    return reads;
  };
  // The search builds the index; the damaged track alone is read.
  ASSERT_EQ(db.SearchText(0x102, "Song"), kDiscs * kTracks);
  // Twelve tracks are listed and eleven cost nothing. The one whose stored number is wrong is
  // read, and fails as it does in GetResult.
  EXPECT_EQ(check(kDiscs * kTracks, "every track"), 1);
  ASSERT_EQ(db.SearchText(0x101, "Disc"), kDiscs);
  // None of the three discs is damaged, so the list needs no read at all.
  EXPECT_EQ(check(kDiscs, "every disc"), 0);

  // Changes after the index was built.
  ASSERT_EQ(db.SearchText(0x101, "Disc 0"), 1);
  DiscRecord first;
  const int disc = db.GetResult(0, first);
  ASSERT_EQ(db.SearchText(0x101, "Disc 1"), 1);
  const int target = db.GetResult(0, first);
  const int track = db.FindTrack(disc, 2);
  ASSERT_GE(track, 0);
  // The changes build on each other and their order matters. Once the track has moved to the other
  // disc, number 2 of the first disc means another track, so the change of its artist comes before
  // the move.
  struct Change {
    const char* name;
    std::function<int()> make;
  } changes[] = {
      {"a track's genre", [&] { return db.SetGenre(track, 30); }},
      {"a track's artists", [&] { return db.SetTrackArtist(disc, 2, 1, "Someone else"); }},
      {"a track moved to another disc", [&] { return db.MoveRecord(track, target); }},
      {"a disc's title", [&] { return db.SetTitle(target, 0, "Song of a disc"); }},
  };
  for (const Change& c : changes) {
    ASSERT_EQ(c.make(), 0) << c.name;
    // Twelve tracks match in each round. After the last change the renamed disc matches too and
    // makes thirteen, which is why this asks for at least twelve.
    ASSERT_GE(db.SearchText(0x103, "Song"), kDiscs * kTracks);
    // Still a single read, for the damaged track. A change that made the index forget its rows
    // would cost more, and one that it missed would show in the comparison with GetResult.
    EXPECT_EQ(check(db.GetResultCount(), c.name), 1);
  }
  db.Close();
}

// A list walked from the index (its links, kinds and titles) gives what
// reads of the records give, on a sound file without a read, and on a
// damaged one up to the same record.
TEST(DiscDbLists, IndexWalksAListAsReadsDo) {
  TempDir dir;
  const std::string path = dir / "db.2db";
  {
    CDiscDatabase db;
    ASSERT_EQ(db.Create(path, dbfmt::kFileCd), 0);
    ASSERT_EQ(db.Open(path), 0);
    const int folder = db.AddFolder(-1, "Folder");
    for (int d = 0; d < 5; ++d) {
      DiscTextInfo info;
      info.mediaKind = 1;
      Set(info.title, "Disc " + std::to_string(d));
      Set(info.title2, "Second " + std::to_string(d));
      const int disc = db.AddDisc(info);
      ASSERT_GE(disc, 0);
      ASSERT_GE(db.InsertTrack(disc, 0), 0);
      // The last disc goes into the folder, which leaves five records at the top level: the folder
      // and discs 0 to 3. This is the 5 in the table of cases.
      if (d == 4) ASSERT_EQ(db.MoveRecord(disc, folder), 0);
    }
    ASSERT_EQ(db.Close(), 0);
  }
  const std::vector<std::uint8_t> sound = ReadFile(path);
  // Holds what one walk has seen, so that a walk by reads and a walk by the index can be compared
  // as a whole.
  struct Walk {
    std::vector<std::int32_t> tops, children;
    std::vector<int> types;
    std::vector<std::string> titles;
    bool operator==(const Walk&) const = default;
  };
  // The top level with each record's kind and titles, and the folder's list.
  auto walk = [](CDiscDatabase& db) {
    Walk w;
    // Link 1 names the first top-level record whichever record is asked, so the 0 carries no
    // meaning of its own.
    db.ListFrom(db.GetLink(0, 1), w.tops);
    for (const std::int32_t r : w.tops) {
      std::string title, title2;
      db.GetTitles(r, title, title2);
      w.types.push_back(db.TypeOf(r));
      w.titles.push_back(title + "/" + title2);
    }
    return w;
  };
  // In the second case the third record's next link points to the first. The walk lists records 0,
  // 1 and 2 and stops where it would begin again, hence 3. The other kinds of damage do not
  // shorten the list.
  struct Case {
    const char* name;
    std::size_t at;         // which top-level record is damaged
    std::size_t offset;     // where, in it; 0: nowhere
    std::int32_t value;     // -1: the first record's number
    std::size_t listed;     // top-level records listed
  } cases[] = {
      {"sound", 0, 0, 0, 5},
      {"a list that leads back", 2, dbfmt::kOffNext, -1, 3},
      // A record that does not read soundly is listed, and the sound ones
      // behind it follow it.
      {"a child link out of the file", 1, dbfmt::kOffFirstChild, 1000000, 5},
      {"another record's number", 3, dbfmt::kOffRecordNumber, -1, 5},
      {"a next link out of the file", 1, dbfmt::kOffNext, 1000000, 5},
      {"the first record's next link out of the file", 0, dbfmt::kOffNext, 1000000, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the sound bytes, so the damage of one does not reach the next.
    WriteFile(path, sound);
    CFaultyFileSystem fs;
    CDiscDatabase db(&fs);
    ASSERT_EQ(db.Open(path), 0);
    // Damaged behind the open file's back, past its opening check.
    std::vector<std::int32_t> tops;
    // Taken while the file is sound. It gives the record number of the one to damage, and the
    // order the damaged file is later measured against.
    db.ListFrom(db.GetLink(0, 1), tops);
    if (c.offset != 0) {
      ASSERT_GT(tops.size(), c.at);
      auto bytes = sound;
      dbfmt::Put32(&bytes[dbfmt::RecordOffset(tops[c.at]) + c.offset], c.value < 0 ? tops.front() : c.value);
      WriteFile(path, bytes);
    }
    // This walk has to come before the search. The search builds the index, and from then on the
    // same calls are answered from it, so the order of the two walks makes the comparison
    // meaningful.
    const Walk read = walk(db);
    EXPECT_EQ(read.tops.size(), c.listed);
    // When no record was dropped the order must also be that of the sound file.
    if (c.listed == tops.size()) EXPECT_EQ(read.tops, tops);
    ASSERT_GE(db.SearchText(CDiscDatabase::kSearchDiscTitles, "Disc 1"), 0);  // the index built
    const int readsBefore = fs.reads;
    const Walk indexed = walk(db);
    EXPECT_TRUE(indexed == read);
    if (c.offset == 0) {
      EXPECT_EQ(fs.reads - readsBefore, 1);  // the folder's name, which the index does not hold
      EXPECT_EQ(std::count(read.types.begin(), read.types.end(), dbfmt::kFolder), 1);
      // The folder's own list.
      const auto folder = std::find(read.types.begin(), read.types.end(), dbfmt::kFolder) - read.types.begin();
      std::vector<std::int32_t> children;
      // Link 3 of the folder is its first child, and ListFrom follows a list inside a folder in
      // the same way as the top level.
      db.ListFrom(db.GetLink(read.tops[static_cast<std::size_t>(folder)], 3), children);
      ASSERT_EQ(children.size(), 1u);
      std::string title, title2;
      db.GetTitles(children[0], title, title2);
      EXPECT_EQ(title, "Disc 4");
    }
    db.Close();
  }
}

TEST_F(DiscDbTest, TrackDescriptionsAndOffsets) {
  AlbumInfo info;
  const int album = db.AddAlbum(-1, info);
  db.InsertTrack(album, 0);
  TrackInfo in;
  in.flags = 0x40;
  in.mediaKind = 16;
  in.genre = 7;
  in.time = 321;
  Set(in.title, "song");
  Set(in.artist2, "singer");
  Set(in.path, "/music/song.mp3");
  Set(in.url, "http://example.invalid/s");
  ASSERT_EQ(db.UpdateTrackInfo(album, 1, in), 0);
  TrackInfo out;
  // The title is filled beforehand, so the text compared below must have been written by
  // GetTrackInfo.
  Set(out.title, "junk");
  ASSERT_EQ(db.GetTrackInfo(album, 1, out), 0);
  EXPECT_EQ(out.flags, 0x40);
  EXPECT_EQ(out.mediaKind, 16);
  EXPECT_EQ(out.genre, 7);
  EXPECT_EQ(out.time, 321);
  EXPECT_EQ(GetText(out.title) + GetText(out.artist2) + GetText(out.path) + GetText(out.url),
            "songsinger/music/song.mp3http://example.invalid/s");
  DiscRecord r;
  ASSERT_EQ(db.ReadRecord(db.FindTrack(album, 1), r), 0);
  // This description carries no CD offsets and no clip, so the record holds the same marks for
  // none that a new album has.
  EXPECT_EQ(r.offsetsFlag, 0xFF);
  EXPECT_EQ(r.clipLink, -1);
  EXPECT_EQ(r.cdStart, -1);

  // A deck's description keeps the path field and sets the deck genre.
  DeckTrackInfo deck;
  deck.flags = 0xC4;
  deck.mediaKind = 2;
  deck.time = 99;
  deck.attribute = 5;
  Set(deck.title, "deck");
  deck.cdStart = 10;
  deck.cdEnd = 20;
  // A clip is set first, so the -1 found afterwards shows that the deck's description removes it.
  ASSERT_EQ(db.SetTrackClip(album, 1, 4), 0);
  ASSERT_EQ(db.UpdateTrack(album, 1, deck), 0);
  ASSERT_EQ(db.ReadRecord(db.FindTrack(album, 1), r), 0);
  EXPECT_EQ(r.genre, 247);
  EXPECT_EQ(r.attribute(), 5);
  EXPECT_EQ(r.clipLink, -1);
  EXPECT_EQ(GetText(r.pictures), "/music/song.mp3");
  // The artist "singer" was stored by the first description. The deck's leaves the field empty and
  // that replaces it, whereas the path survives.
  EXPECT_EQ(GetText(r.artist2), "");
  EXPECT_EQ(db.GetTrackRecMode(album, 1), 1);

  const int disc = Disc({"1", "2"});
  EXPECT_FALSE(db.HasStoredOffsets(disc));
  // Offsets on a single track are enough for the disc to count as having them, even when it is not
  // the first track.
  ASSERT_EQ(db.SetTrackOffsets(disc, 2, 150, 300), 0);
  EXPECT_TRUE(db.HasStoredOffsets(disc));
  std::int32_t s = 0, e = 0;
  EXPECT_TRUE(db.GetTrackOffsets(disc, 2, s, e));
  EXPECT_EQ(s, 150);
  EXPECT_EQ(e, 300);
}

TEST_F(DiscDbTest, ClearTextsEmptiesARecordButKeepsItsIdentity) {
  const int disc = Disc({"1", "2", "3"}, 4);
  ASSERT_EQ(db.SetArtist(disc, 1, "artist"), 0);
  ASSERT_EQ(db.SetUrl(disc, "url"), 0);
  ASSERT_EQ(db.SetGenre(disc, 8), 0);
  // Four records are live before the call. The disc loses its texts and its list and the three
  // tracks are freed, which leaves the one counted at the end. The key still says three tracks,
  // since key and genre are not touched.
  ASSERT_EQ(db.ClearTexts(disc), 0);
  DiscRecord r;
  ASSERT_EQ(db.ReadRecord(disc, r), 0);
  EXPECT_EQ(GetText(r.title) + GetText(r.artist2) + GetText(r.url), "");
  EXPECT_EQ(r.childCount, 0);
  EXPECT_EQ(r.firstChild, -1);
  EXPECT_EQ(r.genre, 8);
  EXPECT_EQ(r.tocKey, (TocKey{1, 3, 0, 0, 0, 4}));
  EXPECT_EQ(r.clipLink, -1);
  EXPECT_EQ(db.GetLiveCount(), 1);
}

TEST_F(DiscDbTest, ClipLinksFollowTheirSlotsAcrossAnEdit) {
  const int disc = Disc({"1", "2", "3"});
  for (int t = 1; t <= 3; ++t) ASSERT_EQ(db.SetTrackClip(disc, t, 10 * t), 0);
  // Remembers the links by track number: 10 for track 1, 20 for track 2 and 30 for track 3. The
  // second argument has to be given again when they are restored.
  ASSERT_EQ(db.SaveClipLinks(disc, 2), 0);
  ASSERT_EQ(db.MoveTrack(disc, 1, 3), 0);  // the edit moves the tracks...
  ASSERT_EQ(db.RestoreClipLinks(disc, 2), 0);  // ...its undo restores the links by number
  // Whatever order the move left the links in, restoring writes 10, 20 and 30 back by number and
  // not by the track that once held them.
  for (int t = 1; t <= 3; ++t) EXPECT_EQ(db.GetTrackClip(disc, t), 10 * t);

  // Another kind changes nothing and forgets the saved links.
  ASSERT_EQ(db.SaveClipLinks(disc, 2), 0);
  // The links are emptied after saving, so one that was wrongly restored would show up as 10, 20
  // or 30.
  for (int t = 1; t <= 3; ++t) ASSERT_EQ(db.SetTrackClip(disc, t, -1), 0);
  ASSERT_EQ(db.RestoreClipLinks(disc, 5), 0);
  // The call with 5 has dropped what was saved under 2. This one finds nothing to restore and
  // still returns 0.
  ASSERT_EQ(db.RestoreClipLinks(disc, 2), 0);
  for (int t = 1; t <= 3; ++t) EXPECT_EQ(db.GetTrackClip(disc, t), -1);

  // A disc whose key no longer names the same track count is left alone.
  ASSERT_EQ(db.SetTrackClip(disc, 1, 5), 0);
  ASSERT_EQ(db.SaveClipLinks(disc, 1), 0);
  // The link is changed from the saved 5 to 6, so that the value read at the end tells whether the
  // restore has written.
  ASSERT_EQ(db.SetTrackClip(disc, 1, 6), 0);
  // The links were saved under a key for three tracks and the key now names two. The restore
  // returns 0 and leaves the 6 in place.
  ASSERT_EQ(db.SetTocKey(disc, {1, 2, 0, 0, 0, 0}), 0);
  ASSERT_EQ(db.RestoreClipLinks(disc, 1), 0);
  EXPECT_EQ(db.GetTrackClip(disc, 1), 6);
  // Puts the count in the key back to three, so that it agrees with the disc's tracks when
  // TearDown checks the file.
  ASSERT_EQ(db.SetTocKey(disc, {1, 3, 0, 0, 0, 0}), 0);
}
