// The CDDB protocol's pure parts: TOC text, disc ids, answers, folding and
// the desktop proxy setting.
#include <gtest/gtest.h>

#include "cdinfo/cddb_manager.h"
#include "cdinfo/cddb_protocol.h"
#include "platform/core/codepage.h"
#include "platform/net/desktop_proxy.h"
#include "platform/net/http_client.h"
#include "sim/cddb_responder.h"

namespace {

// Builds a TOC from start positions in frames, 75 to the second. Entries are indexed by track
// number, not from 0: with first 3 and two starts, entries 3 and 4 are filled and lastTrack is 3 +
// 2 - 1 = 4.
CCddbTocRequest Toc(int first, std::vector<int> starts, int leadOut) {
  CCddbTocRequest r;
  r.firstTrack = static_cast<std::uint8_t>(first);
  r.lastTrack = static_cast<std::uint8_t>(first + static_cast<int>(starts.size()) - 1);
  for (size_t i = 0; i < starts.size(); ++i) {
    r.entries[first + i].track = static_cast<std::uint8_t>(first + i);
    r.entries[first + i].start = starts[i];
  }
  // Entry 0 belongs to no track and holds the lead-out, so first must be at least 1.
  r.entries[0].start = leadOut;
  return r;
}

TEST(CddbProtocol, TocTextAndDiscIdOfKnownTocs) {
  // The id is, in hex, the digit sum (two digits), the length in seconds (four) and the number of
  // tracks (two): 20, 718 and 3 give 14, 02ce and 03. For one track, 20000 frames are 266 whole
  // seconds, less 2 makes 264, which is 0108.
  struct Case {
    const char* name;
    CCddbTocRequest toc;
    const char* text;
    const char* discId;
  } cases[] = {
      // seconds 2, 240, 480: digit sums 2 + 6 + 12 = 20; length 720 - 2 = 718 s
      {"three tracks", Toc(1, {150, 18000, 36000}, 54000), "150 18000 36000 54000", "1402ce03"},
      {"one track", Toc(1, {150}, 20000), "150 20000", "02010801"},
      // only tracks 3 to 4 count; 40 s + 80 s: 4 + 8 = 12; 200 - 40 = 160 s
      {"first track 3", Toc(3, {3000, 6000}, 15000), "3000 6000 15000", "0c00a002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cddbproto::TocText(c.toc), c.text);
    EXPECT_EQ(cddbproto::DiscIdText(cddbproto::DiscId(c.toc)), c.discId);
  }
}

TEST(CddbProtocol, QueryAnswersGiveTheMatchState) {
  using Fault = cddbproto::AnswerFault;
  // The state depends on the code and on the number of readable matches: 210 with one line is
  // exact, with two it is near and the user has to choose, while 211 is near even with one. List
  // lines without a disc id are passed over, so a complete list of such lines gives kStateNone,
  // not a fault.
  struct Case {
    const char* body;
    // kStateNone is an answer that was read and holds no match; kStateUnknown goes with a fault,
    // when the answer says nothing about the disc.
    int state;
    size_t matches;
    Fault fault;
  } cases[] = {
      {"200 rock 1402ce03 Band / Album\r\n", cddbproto::kStateExact, 1, Fault::kNone},
      {"210 Found exact matches\r\nrock 1402ce03 Band / Album\r\n.\r\n", cddbproto::kStateExact, 1, Fault::kNone},
      {"210 Found exact matches\r\nrock 1402ce03 A / B\r\njazz 1402ce03 C / D\r\n.\r\n", cddbproto::kStateNear, 2,
       Fault::kNone},
      {"211 Found inexact matches\r\nrock 1402ce03 A / B\r\n.\r\n", cddbproto::kStateNear, 1, Fault::kNone},
      {"211 Found inexact matches\r\nrock\r\n\r\n.\r\n", cddbproto::kStateNone, 0, Fault::kNone},
      {"202 No match found.\r\n", cddbproto::kStateNone, 0, Fault::kNone},
      {"403 Database entry is corrupt.\r\n", cddbproto::kStateUnknown, 0, Fault::kUnreadable},
      {"<html>proxy error</html>", cddbproto::kStateUnknown, 0, Fault::kUnreadable},
      {"", cddbproto::kStateUnknown, 0, Fault::kUnreadable},
      // Answers cut short: no disc to read, never an exception.
      {"200", cddbproto::kStateUnknown, 0, Fault::kUnreadable},
      {"200 \r\n", cddbproto::kStateUnknown, 0, Fault::kUnreadable},
      {"200 rock\r\n", cddbproto::kStateUnknown, 0, Fault::kUnreadable},
      {"20", cddbproto::kStateUnknown, 0, Fault::kUnreadable},
      {"2000 rock 1402ce03 A / B\r\n", cddbproto::kStateUnknown, 0, Fault::kUnreadable},
      // A list without its "." line lost its end: none of it is offered.
      {"211 Found inexact matches\r\nrock\r\n\r\n", cddbproto::kStateUnknown, 0, Fault::kCutShort},
      {"211 Found inexact matches\r\nrock\r\njazz 1402ce03 C / D", cddbproto::kStateUnknown, 0, Fault::kCutShort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const auto r = cddbproto::ParseQueryAnswer(c.body);
    EXPECT_EQ(r.state, c.state);
    EXPECT_EQ(r.matches.size(), c.matches);
    EXPECT_EQ(r.fault, c.fault);
  }
  const auto one = cddbproto::ParseQueryAnswer("200 rock 1402ce03 Band / Album\r\n");
  EXPECT_EQ(one.matches[0].category, "rock");
  EXPECT_EQ(one.matches[0].discId, "1402ce03");
  EXPECT_EQ(one.matches[0].artist, "Band");
  EXPECT_EQ(one.matches[0].title, "Album");
}

TEST(CddbProtocol, ReadAnswerSplitsArtistsAndJoinsLongLines) {
  // The answer is UTF-8 and the texts come out in the code page, so the page has to be set first:
  // C3 A9 becomes the single byte E9.
  plat::SetCodePage(1252);
  cddbproto::DiscTexts t;
  ASSERT_TRUE(cddbproto::ParseReadAnswer(
      "210 rock 1402ce03 entry follows\r\n# xmcd\r\nDTITLE=Band / Caf\xC3\xA9\r\nDGENRE=\r\n"
      "TTITLE0=One\r\nTTITLE1=Guest / Two\r\nTTITLE2=Thr\r\nTTITLE2=ee\r\n.\r\n",
      &t));
  EXPECT_EQ(t.artist, "Band");
  EXPECT_EQ(t.title, "Caf\xE9");  // in the code page
  // DGENRE is there but empty, and the answer has no line for a language at all; both give
  // Unknown.
  EXPECT_EQ(t.genre, "Unknown");
  EXPECT_EQ(t.language, "Unknown");
  ASSERT_EQ(t.tracks.size(), 3u);
  // A title without a slash takes the artist of the disc; TTITLE1 brings its own.
  EXPECT_EQ(t.tracks[0].artist, "Band");
  EXPECT_EQ(t.tracks[1].artist, "Guest");
  EXPECT_EQ(t.tracks[1].title, "Two");
  // A repeated key continues the text: Thr and ee are joined with nothing between.
  EXPECT_EQ(t.tracks[2].title, "Three");
  // Control bytes of an answer (a bell, an escape, a tab, DEL) become
  // spaces, as the exports write them, in the texts and in the match list.
  ASSERT_TRUE(cddbproto::ParseReadAnswer(
      "210 rock 1402ce03 entry follows\r\nDTITLE=B\x1B[2Jand / Al\x07" "bum\r\nDGENRE=Ro\x7F" "ck\r\n"
      "TTITLE0=On\te\r\n.\r\n",
      &t));
  // One control byte becomes one space, and the [2J after the escape stays as plain text. The
  // literals above are split after \x07 and \x7F because the b and c that follow would be read as
  // hex digits of the escape.
  EXPECT_EQ(t.artist, "B [2Jand");
  EXPECT_EQ(t.title, "Al bum");
  EXPECT_EQ(t.genre, "Ro ck");
  EXPECT_EQ(t.tracks[0].title, "On e");
  EXPECT_EQ(cddbproto::ParseQueryAnswer("200 rock 1402ce03 Ba\x07nd / Al\x1B" "bum\r\n").matches[0].title, "Al bum");
  cddbproto::AnswerFault fault = cddbproto::AnswerFault::kNone;
  EXPECT_FALSE(cddbproto::ParseReadAnswer("401 rock 1402ce03 No such entry\r\n", &t, &fault));
  EXPECT_EQ(fault, cddbproto::AnswerFault::kUnreadable);
  // The texts without their "." line lost their end.
  EXPECT_FALSE(cddbproto::ParseReadAnswer("210 rock 1402ce03 entry follows\r\nDTITLE=Band / Album\r\nTTITLE0=On", &t,
                                          &fault));
  EXPECT_EQ(fault, cddbproto::AnswerFault::kCutShort);
}

TEST(CddbProtocol, AnAnswerIsWholeOnlyWithItsClosingLineLast) {
  using cddbproto::AnswerFault;
  // The rows below cut this text: taking two bytes off the end leaves the dot as an unterminated
  // last line, which still counts, and find("One") + 1 ends the answer after the O.
  const std::string whole = "210 rock 1402ce03 entry follows\r\nDTITLE=Band / Album\r\nTTITLE0=One\r\n.\r\n";
  const struct {
    const char* name;
    std::string body;
    // An answer that has no status line is unreadable even if its closing line is there; kCutShort
    // needs a good first line and a missing or misplaced end.
    AnswerFault fault;  // kNone: read whole
  } cases[] = {
      {"whole", whole, AnswerFault::kNone},
      {"without the last line end", whole.substr(0, whole.size() - 2), AnswerFault::kNone},
      {"with bare line ends", "210 rock 1402ce03 entry follows\nTTITLE0=One\n.\n", AnswerFault::kNone},
      {"blank lines after the closing line", whole + "\r\n\r\n", AnswerFault::kNone},
      {"cut before the closing line", whole.substr(0, whole.find(".\r\n")), AnswerFault::kCutShort},
      {"cut within a title", whole.substr(0, whole.find("One") + 1), AnswerFault::kCutShort},
      {"a dot within a line only", "210 rock 1402ce03 entry follows\r\nTTITLE0=.\r\n", AnswerFault::kCutShort},
      {"more after the closing line", "210 rock 1402ce03 entry follows\r\n.\r\nTTITLE0=One\r\n",
       AnswerFault::kCutShort},
      {"the closing line alone", ".\r\n", AnswerFault::kUnreadable},
      {"empty", "", AnswerFault::kUnreadable},
  };
  for (const auto& c : cases) {
    cddbproto::DiscTexts texts;
    AnswerFault fault = AnswerFault::kNone;
    EXPECT_EQ(cddbproto::ParseReadAnswer(c.body, &texts, &fault), c.fault == AnswerFault::kNone) << c.name;
    EXPECT_EQ(fault, c.fault) << c.name;
  }
}

TEST(CddbProtocol, FoldingTurnsAccentedLettersPlain) {
  // One byte in gives one byte out, so the length stays: a letter loses its accent, and a byte
  // from 0xA0 up with no single plain letter, such as sharp s or the AE ligature, becomes a space.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Caf\xE9 Ol\xE9", "Cafe Ole"},
      {"\xD7\xDF", "  "},                       // the multiplication sign and sharp s
      {"\xC0\xC7\xC8\xCC\xD0\xD1\xD2\xD8\xD9\xDD", "ACEIDNOOUY"},
      {"\xE5\xE7\xEB\xEF\xF0\xF1\xF6\xF8\xFC\xFD\xFF", "aceidnoouyy"},
      {"\xA0\xBF\xC6\xDE\xE6\xF7\xFE", "       "},
      {"plain 0x9F\x9F", "plain 0x9F\x9F"},  // below 0xA0 stays
  };
  for (const Case& c : cases) EXPECT_EQ(CCddbManagerWnd::FoldText(c.in), c.out) << c.in;
}

TEST(CddbProtocol, ProxyStringsFollowTheBrowserRules) {
  // From a list by protocol the http entry counts, so ftp alone leaves the proxy off. A host
  // without a port, as in gate, is dropped too; a scheme, a user name and a closing slash are
  // stripped.
  struct Case {
    const char* text;
    int enable;
    const char* host;
    int port;
  } cases[] = {
      {"http=gate:8080;ftp=other:21", 1, "gate", 8080},
      {"ftp=other:21", 0, "", 0},
      {"gate:3128", 1, "gate", 3128},
      {"gate", 0, "", 0},
      {"http://gate:3128/", 1, "gate", 3128},
      {"http://user:pw@gate:3128", 1, "gate", 3128},  // the user information is not kept
      {"", 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const plat::DesktopProxy p = plat::ParseProxySetting(c.text);
    EXPECT_EQ(p.enable, c.enable);
    EXPECT_EQ(p.host, c.host);
    EXPECT_EQ(p.port, c.port);
  }
}

TEST(CddbProtocol, SubmissionCarriesTheDiscInUtf8) {
  plat::SetCodePage(1252);
  cddbproto::DiscTexts texts;
  texts.artist = "Band";
  texts.title = "Caf\xE9";
  // The second title carries a line break and a field name, which would add another DTITLE line to
  // the body if the break were kept.
  texts.tracks = {{"One", "Band", ""}, {"Two\r\nDTITLE=x", "Band", ""}};
  const auto s = cddbproto::BuildSubmission(Toc(1, {150, 18000}, 36000), "misc", texts, cddbproto::Hello{});
  EXPECT_NE(s.body.find("DTITLE=Band / Caf\xC3\xA9\n"), std::string::npos);
  EXPECT_NE(s.body.find("TTITLE1=TwoDTITLE=x\n"), std::string::npos);  // a line break cannot start a field
  bool hasCategory = false;
  for (const auto& [k, v] : s.headers) hasCategory |= k == "Category" && v == "misc";
  EXPECT_TRUE(hasCategory);
  EXPECT_TRUE(cddbproto::IsCategory("rock"));
  EXPECT_FALSE(cddbproto::IsCategory("../x"));
  // Eight characters, so the length is right; the slash comes just before 0 in ASCII and tests the
  // lower edge of the digits.
  EXPECT_FALSE(cddbproto::IsDiscId("1402ce0/"));
}

}  // namespace

namespace {

// The run command's table: both discs answer the same disc id as exact
// matches, so the user chooses.
TEST(CddbResponderTable, TheShippedTableLoadsAndAnswers) {
  sim::CddbResponder responder;
  ASSERT_TRUE(responder.LoadTable(std::string(TAVREL_SOURCE_DIR) + "/sim/cddb/table.txt"));
  ASSERT_TRUE(responder.Start());
  plat::HttpRequest request;
  // The TOC of the three-track case above, whose disc id is 1402ce03.
  request.url = cddbproto::QueryUrl(responder.QueryUrl(), Toc(1, {150, 18000, 36000}, 54000), cddbproto::Hello{});
  const plat::HttpResponse answer = plat::HttpPerform(request);
  ASSERT_TRUE(answer.ok()) << answer.error;
  const auto result = cddbproto::ParseQueryAnswer(answer.body);
  EXPECT_EQ(result.state, cddbproto::kStateNear);
  ASSERT_EQ(result.matches.size(), 2u);
  EXPECT_EQ(result.matches[1].title, "Salt Air (Live)");
  // Only http and https addresses are fetched.
  request.url = "file:///etc/passwd";
  EXPECT_EQ(plat::HttpPerform(request).outcome, plat::HttpResponse::Outcome::kRefused);
}

}  // namespace
