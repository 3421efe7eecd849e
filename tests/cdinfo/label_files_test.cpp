// The files of the label export, byte for byte: Label5.INF, the TITLE.INF
// label script, the CSV file and the two text reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "cdinfo/label_files.h"
#include "platform/core/codepage.h"

using namespace labels;

namespace {

constexpr int kWestern = plat::kCodePageWestern;

// A small disc whose A and B titles all differ, so the output shows which set a mode took. The
// jacket name has no extension, and the second track has no time, which covers both optional parts
// of the XML file.
LabelDisc SmallMd() {
  LabelDisc d;
  d.mediaKind = 2;
  d.titleA = "R&R first";
  d.titleB = "Rock & Roll";
  d.tocHours = 0;
  d.tocMinutes = 44;
  d.tocSeconds = 12;
  d.jacketFile = "cover";
  // The fields are titleA, titleB, artist0, artist1 and the seconds. 185 seconds is written as
  // 00:03:05.
  d.tracks = {{"one A", "One", "", "", 185}, {"two A", "Two <live>", "", "", kNoTime}};
  return d;
}

// Makes a disc of n tracks named t1 to tn, with i minutes for track i. The A titles stay empty, so
// it is of use only with modes that read the B titles.
LabelDisc Numbered(int n) {
  LabelDisc d;
  d.mediaKind = 1;
  d.titleB = "T&x";
  for (int i = 1; i <= n; ++i) d.tracks.push_back({"", "t" + std::to_string(i), "", "", 60 * i});
  return d;
}

TEST(Label5Inf, WholeFileOfASmallMd) {
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
      "<labelPrint version=\"1.00\">\r\n<content>\r\n<album>\r\n"
      "<name>Rock &amp; Roll</name>\r\n"
      "<jacket href=\"/j/TAVREL_TMP_HEADER_cover\"/>\r\n"
      "<play-time>00:44:12</play-time>\r\n"
      "<track>\r\n<number>1</number>\r\n<name>One</name>\r\n<play-time>00:03:05</play-time>\r\n</track>\r\n"
      "<track>\r\n<number>2</number>\r\n<name>Two &lt;live&gt;</name>\r\n</track>\r\n"
      "</album>\r\n</content>\r\n<media>\r\n<type>MD</type>\r\n</media>\r\n</labelPrint>\r\n";
  // The href is the path given as the third argument, not the disc's jacketFile. Lines end in CR
  // LF, and the second track goes straight from its name to the closing tag.
  EXPECT_EQ(Label5Inf(SmallMd(), listmode::kTitle, "/j/TAVREL_TMP_HEADER_cover", kWestern), expected);
}

TEST(Label5Inf, Cases) {
  struct Case {
    const char* name;
    LabelDisc disc;
    TitleMode mode;
    int codePage;
    // Must occur in the file; the field after it must not, and is null when there is nothing to
    // rule out.
    const char* present;
    const char* absent;
  };
  LabelDisc jpg = SmallMd();
  // The content type comes from this name and keeps its case, giving image/JPG, although the path
  // passed to Label5Inf is just /j/c.
  jpg.jacketFile = "cover.JPG";
  LabelDisc dotFirst = SmallMd();
  dotFirst.jacketFile = ".hidden";
  LabelDisc cd = SmallMd();
  cd.mediaKind = 6;
  // 255 in these fields means the disc time is not known, so the album gets no play-time element.
  cd.tocHours = cd.tocMinutes = cd.tocSeconds = 255;
  LabelDisc western = SmallMd();
  // Byte E9 exists in ISO-8859-1 and is written as it is. The euro does not, so it becomes the
  // character reference &#8364;, the decimal form of U+20AC.
  western.titleB = "Caf\xE9 \x80";  // e acute and the euro sign of code page 1252
  LabelDisc quote = SmallMd();
  quote.titleB = "It's \"x\"";
  LabelDisc japanese = SmallMd();
  // Three characters of two bytes each. Their second bytes 65, 58 and 67 are also the ASCII
  // letters e, X and g, so code that walked the text byte by byte could take them for characters
  // of their own.
  japanese.titleB = "\x83\x65\x83\x58\x83\x67";
  const std::vector<Case> cases = {
      {"an extension gives the picture type", jpg, listmode::kTitle, kWestern,
       "<jacket href=\"/j/c\" Content-Type=\"image/JPG\"/>", nullptr},
      {"a leading dot is no extension", dotFirst, listmode::kTitle, kWestern, "<jacket href=\"/j/c\"/>", "Content-Type"},
      {"the file-name mode takes the first titles", SmallMd(), listmode::kFileName, kWestern, "<name>R&amp;R first</name>",
       "Rock"},
      {"media kind 6 is an audio CD; no disc time", cd, listmode::kTitle, kWestern, "<type>Audio CD</type>",
       "<play-time>00:44"},
      {"western text in ISO-8859-1, the euro as a reference", western, listmode::kTitle, kWestern,
       "<name>Caf\xE9 &#8364;</name>", nullptr},
      {"quotes and apostrophes", quote, listmode::kTitle, kWestern, "<name>It&apos;s &quot;x&quot;</name>", nullptr},
      {"Shift_JIS keeps its bytes", japanese, listmode::kTitle, plat::kCodePageJapanese,
       "encoding=\"Shift_JIS\"?>\r\n<labelPrint", nullptr},
  };
  for (const Case& c : cases) {
    const std::string file = Label5Inf(c.disc, c.mode, "/j/c", c.codePage);
    EXPECT_NE(file.find(c.present), std::string::npos) << c.name << "\n" << file;
    if (c.absent != nullptr) {
      EXPECT_EQ(file.find(c.absent), std::string::npos) << c.name;
    }
  }
  // The Shift_JIS case above spends its one search on the encoding line, so the unchanged title
  // bytes are looked for separately.
  EXPECT_NE(Label5Inf(japanese, listmode::kTitle, "/j/c", plat::kCodePageJapanese).find("<name>\x83\x65\x83\x58\x83\x67</name>"),
            std::string::npos);
}

// One text object of the label script. The fields hold the raw rest of their lines, quotes and
// extra blanks included, so comparisons cover the formatting as well as the values.
struct Object {
  std::string x, y, style, size, data;
  bool operator==(const Object&) const = default;
};

// Splits a script into its text objects. A line "Text" opens a new one and the known keys after it
// fill its fields; the header before the first "Text" and keys such as tfont are passed over.
std::vector<Object> Objects(const std::string& script) {
  std::vector<Object> out;
  std::istringstream in(script);
  std::string line;
  while (std::getline(in, line)) {
    // Gives what follows the key, or an empty string if the line starts otherwise. A key takes
    // just one blank after the equals sign, so "tsize =  4" yields " 4", and tdata has none at
    // all.
    auto value = [&line](const std::string& key) { return line.rfind(key, 0) == 0 ? line.substr(key.size()) : ""; };
    if (line == "Text") out.emplace_back();
    else if (out.empty()) continue;
    else if (auto v = value("toffsetX = "); !v.empty()) out.back().x = v;
    else if (auto v = value("toffsetY = "); !v.empty()) out.back().y = v;
    else if (auto v = value("tstyle = "); !v.empty()) out.back().style = v;
    else if (auto v = value("tsize = "); !v.empty()) out.back().size = v;
    else if (auto v = value("tdata ="); !v.empty()) out.back().data = v;
  }
  return out;
}

TEST(TitleInf, TwoTracksWholeScript) {
  LabelDisc d = Numbered(2);
  // A quote or a line break would end the quoted, one-line tdata value early. They are dropped,
  // and the title comes back as "Ab".
  d.tracks[0].titleB = "A\"b\r\n";
  const std::string script = TitleInf(d, listmode::kTitle);
  // Checks the header and all lines of the first object, since Objects() skips the font, rotation
  // and colour lines.
  ASSERT_EQ(script.rfind("#Fotoklavier Etikon Title File version 2.5\n\nText\ntoffsetX = 16.5\ntoffsetY = 5.0\n"
                         "tfont = \"Arial\"\ntstyle = \"Bold\"\ntrotate = 0\ntsize =  4\ntcolor = 0\n"
                         "tbcolor = ffffffff\ntdirection = \"horizontal\"\ntdata =\"T&x\"\n",
                         0),
            0u);
  // The track list appears three times, at x 16.5, 58.5 and 19.6, each under a bold disc title
  // with the tracks in italics 4.0 apart. Two more titles at x 26.0 stand without tracks, which
  // makes 3 * 3 + 2 = 11 objects.
  const std::vector<Object> expected = {
      {"16.5", "5.0", "\"Bold\"", " 4", "\"T&x\""},      {"16.5", "10.0", "\"Italic\"", " 4", "\"  1. Ab\""},
      {"16.5", "14.0", "\"Italic\"", " 4", "\"  2. t2\""}, {"58.5", "5.0", "\"Bold\"", " 4", "\"T&x\""},
      {"58.5", "10.0", "\"Italic\"", " 4", "\"  1. Ab\""}, {"58.5", "14.0", "\"Italic\"", " 4", "\"  2. t2\""},
      {"19.6", "64.0", "\"Bold\"", " 5", "\"T&x\""},     {"19.6", "70.0", "\"Italic\"", " 5", "\"  1. Ab\""},
      {"19.6", "74.0", "\"Italic\"", " 5", "\"  2. t2\""}, {"26.0", "117.3", "\"Bold\"", " 5", "\"T&x\""},
      {"26.0", "125.6", "\"Bold\"", " 5", "\"T&x\""},
  };
  EXPECT_EQ(Objects(script), expected);
}

// The layout depends on the number of tracks. With 10 the full list appears three times: 3 * 11 +
// 2 = 35 objects. With 25 there are two lists, each split into 20 and 5 tracks, for 54 objects.
// With 150 the two lists stop at 40 tracks and the other 110 follow as 107 and 3, for 194.
TEST(TitleInf, KindsByTrackCount) {
  struct Case {
    int tracks;
    size_t objects;
    // With 10 tracks the last one lies nine steps of 4.0 below the first: 10.0 + 36.0 = 46.0 in
    // the first two lists and 70.0 + 36.0 = 106.0 in the third.
    std::vector<std::pair<std::string, std::string>> samples;  // (x, y) that must appear
    // Columns that must stay unused at this track count, so that no object of another layout slips
    // in.
    std::vector<std::string> noX;
  } cases[] = {
      {10, 1 + 10 + 1 + 10 + 1 + 10 + 2, {{"16.5", "46.0"}, {"58.5", "46.0"}, {"19.6", "106.0"}}, {"54.6"}},
      {25, 1 + 20 + 5 + 1 + 20 + 5 + 2, {{"16.5", "48.0"}, {"58.5", "18.0"}, {"19.6", "62.0"}, {"54.6", "75.0"}},
       {"110.0"}},
      {150, 1 + 20 + 20 + 1 + 20 + 20 + 107 + 3 + 2, {{"110.0", "215.0"}, {"160.0", "7.0"}}, {}},
  };
  for (const Case& c : cases) {
    const std::vector<Object> objects = Objects(TitleInf(Numbered(c.tracks), listmode::kTitle));
    EXPECT_EQ(objects.size(), c.objects) << c.tracks;
    for (const auto& [x, y] : c.samples) {
      bool found = false;
      for (const Object& o : objects) found = found || (o.x == x && o.y == y);
      EXPECT_TRUE(found) << c.tracks << " tracks: no object at " << x << ", " << y;
    }
    for (const std::string& x : c.noX)
      for (const Object& o : objects) EXPECT_NE(o.x, x) << c.tracks;
  }
  // 25 tracks: no kind-3 title (58.5, 5.0).
  for (const Object& o : Objects(TitleInf(Numbered(25), listmode::kTitle))) EXPECT_FALSE(o.x == "58.5" && o.y == "5.0");
}

// The disc for the CSV and report tests: quotes in both shown titles, a running time over one
// hour, and a second track whose 45-byte titles are longer than the 40-byte name column of the
// reports.
LabelDisc CsvDisc() {
  LabelDisc d;
  d.mediaKind = 2;
  d.titleA = "First";
  d.titleB = "Say \"hi\"";
  d.tocHours = 1;
  d.tocMinutes = 2;
  d.tocSeconds = 3;
  d.tracks = {{"a1", "Tr \"1\"", "", "", 65}, {std::string(45, 'y'), std::string(45, 'x'), "", "", kNoTime}};
  return d;
}

TEST(Exports, CsvOfADatabaseRecord) {
  // Times are minutes and seconds without hours, so 1:02:03 becomes 062'03". Quotes inside a title
  // are doubled, while the seconds mark stands outside any quoted field and stays single. The
  // 45-byte title of a database record is written whole here.
  EXPECT_EQ(CsvFile(CsvDisc(), listmode::kTitle, kWestern),
            "\"Say \"\"hi\"\"\",\"\",062'03\",\n"
            "  1,\"Tr \"\"1\"\"\",001'05\",\n"
            "  2,\"" + std::string(45, 'x') + "\",--'--\",\n");
  // Artist modes: a database has no track artists.
  EXPECT_EQ(CsvFile(CsvDisc(), listmode::kTitleOverThird, kWestern),
            "\"Say \"\"hi\"\"\",\"\",062'03\",\n  1,\"Tr \"\"1\"\"\",001'05\",\n,\"\",\n  2,\"" + std::string(45, 'x') +
                "\",--'--\",\n,\"\",\n");
  // This mode shows the artist in place of the track title. A database record has none, so the
  // fields are empty, but the disc title and the times stay.
  EXPECT_EQ(CsvFile(CsvDisc(), listmode::kThird, kWestern),
            "\"Say \"\"hi\"\"\",\"\",062'03\",\n  1,\"\",001'05\",\n  2,\"\",--'--\",\n");
}

TEST(Exports, ReportsOfADatabaseRecord) {
  // The time is passed in and not read from the clock, so the date line can be compared byte for
  // byte.
  const Stamp at{2026, 12, 14, 9, 5};
  // Fills a name with blanks to the 40 bytes of the name column.
  auto pad = [](std::string s) {
    s.resize(40, ' ');
    return s;
  };
  // In the title mode a long name keeps 34 bytes plus three dots, 37 in all, and is then padded to
  // 40. The file-name mode further down keeps 37 bytes, which with the dots fills the column
  // exactly.
  const std::string cut34 = std::string(34, 'x') + "...";
  // An unknown time has three dashes for the minutes here, ---'--", where the CSV file has two.
  EXPECT_EQ(TextReport(CsvDisc(), listmode::kTitle, 1, at, kWestern),
            "Date: 2026/12/14 09:05\r\nMEDIA: MD\r\n"
            "Disc Name: " + pad("Say \"hi\"") + " Disc Time : 062'03\"\r\n"
            "Track 001: " + pad("Tr \"1\"") + " Track Time: 001'05\"\r\n"
            "Track 002: " + pad(cut34) + " Track Time: ---'--\"\r\n");
  // The file-name mode: 37 bytes and "...".
  EXPECT_NE(TextReport(CsvDisc(), listmode::kFileName, 1, at, kWestern).find(std::string(37, 'y') + "... Track Time"),
            std::string::npos);
  const std::string table = TextReport(CsvDisc(), listmode::kTitle, 2, at, kWestern);
  const std::string rule = "+-------------------------------------------------------------------+\r\n";
  EXPECT_EQ(table,
            "Date: 2026/12/14 09:05\r\n" + rule +
                "|   MEDIA   |                Disc Name                 |  Disc Time |\r\n"
                "|-------------------------------------------------------------------|\r\n"
                "|    MD     | " + pad("Say \"hi\"") + " |   062'03\"  |\r\n" + rule + "\r\n" + rule +
                "| Track No. |                Track Name                | Track Time |\r\n"
                "|-------------------------------------------------------------------|\r\n"
                "|    001    | " + pad("Tr \"1\"") + " |   001'05\"  |\r\n"
                "|-------------------------------------------------------------------|\r\n"
                "|    002    | " + pad(cut34) + " |   ---'--\"  |\r\n" + rule + "\r\n");
  // Kinds other than 1 and 2 give an empty text; the exporter reports that as a failure.
  EXPECT_EQ(TextReport(CsvDisc(), listmode::kTitle, 3, at, kWestern), "");
}

TEST(Exports, HardDiskAlbum) {
  LabelDisc d;
  // With this flag the album time comes from albumSeconds and not from the toc fields, and artists
  // are available.
  d.hardDisk = true;
  d.titleA = "Album A";
  d.titleB = "Album \"B\"";
  d.albumArtist0 = "Artist 0";
  d.albumArtist1 = "Artist 1";
  d.albumSeconds = 70 * 60 + 5;
  d.tracks = {{"a", "b", "art0", "art1", 61}};
  EXPECT_EQ(CsvFile(d, listmode::kTitle, kWestern), "\"Album \"\"B\"\"\",\"\",070'05\",\n  1,\"b\",001'01\",\n");
  // This mode takes the A titles and artist 1. The album artist gets a line of its own under the
  // album, and the track artist a line that starts with an empty field, so it lines up under the
  // title.
  EXPECT_EQ(CsvFile(d, listmode::kFileOverThird, kWestern),
            "\"Album A\",\"\",070'05\",\n\"Artist 1\",\n  1,\"a\",001'01\",\n,\"art1\",\n");
  // Here the artist comes from set 0. The reports give a hard-disk album's time with hours,
  // 01:10:05, while the CSV file above counts the same 4205 seconds as 070'05".
  const std::string report = TextReport(d, listmode::kTitleWithThird, 1, Stamp{2026, 1, 2, 3, 4}, kWestern);
  EXPECT_NE(report.find("MEDIA: HD\r\nAlbum Artist: Artist 0"), std::string::npos) << report;
  EXPECT_NE(report.find("Album Time : 01:10:05\r\n"), std::string::npos);
  EXPECT_NE(report.find("Track    001: art0"), std::string::npos);
  // No media kind is set on this disc: the hardDisk flag alone leads to the HDD prefix.
  EXPECT_EQ(ReportFileName(d, 2), "HDD_data2");
}

TEST(Exports, UnknownDiscTimesAreDashes) {
  LabelDisc db;
  db.mediaKind = 1;
  db.titleB = "Disc";
  // A database record marks an unknown disc time with 255 in these fields; a hard-disk album uses
  // kNoTime in albumSeconds. Both have to come out as dashes in all three formats.
  db.tocHours = db.tocMinutes = db.tocSeconds = 255;
  // The track has a real time, 001'01", so a zero time found in the text below can only have come
  // from the disc.
  db.tracks = {{"", "t", "", "", 61}};
  LabelDisc hd;
  hd.hardDisk = true;
  hd.titleB = "Album";
  hd.albumSeconds = kNoTime;
  hd.tracks = db.tracks;
  const Stamp at{2026, 1, 2, 3, 4};
  struct Case {
    const char* name;
    const LabelDisc& disc;
    int kind;  // 0: CSV
    std::string line;
  } const cases[] = {
      {"database CSV", db, 0, "\"Disc\",\"\",--'--\",\n"},
      {"database list", db, 1, " Disc Time : ---'--\"\r\n"},
      {"database table", db, 2, "|   ---'--\"  |\r\n"},
      {"hard-disk CSV", hd, 0, "\"Album\",\"\",--'--\",\n"},
      {"hard-disk list", hd, 1, " Album Time : --:--:--\r\n"},
      {"hard-disk table", hd, 2, "|  --:--:--  |\r\n"},
  };
  for (const Case& c : cases) {
    const std::string text =
        c.kind == 0 ? CsvFile(c.disc, listmode::kTitle, kWestern) : TextReport(c.disc, listmode::kTitle, c.kind, at, kWestern);
    EXPECT_NE(text.find(c.line), std::string::npos) << c.name << ":\n" << text;
    EXPECT_EQ(text.find("000'00"), std::string::npos) << c.name;
    // The marker itself must not be printed as if it were a number of minutes or seconds.
    EXPECT_EQ(text.find("255"), std::string::npos) << c.name;
  }
}

TEST(Exports, CutsAndNames) {
  // One single byte and twenty pairs make 41 bytes, just over the limit, and the leading single
  // byte puts every pair at an odd offset.
  std::string doubleBytes = "a";
  for (int i = 0; i < 20; ++i) doubleBytes += "\x82\xA0";
  // 34 bytes would split the 17th character: 33 bytes are kept.
  const std::string cut = Cut40(doubleBytes, listmode::kTitle, plat::kCodePageJapanese);
  // In the Japanese code page the three dots are two-byte characters, so the result has 33 + 6 =
  // 39 bytes and still fits the column.
  EXPECT_EQ(cut, doubleBytes.substr(0, 33) + "\x81\x44\x81\x44\x81\x44");
  // A text that fits is returned whole. The 34-byte limit applies once a text is too long, not to
  // these 39 bytes.
  EXPECT_EQ(Cut40(std::string(39, 'z'), listmode::kTitle, kWestern), std::string(39, 'z'));
  LabelDisc md;
  md.mediaKind = 2;
  LabelDisc other;
  // A kind without a name of its own gives a file name without prefix, "data2".
  other.mediaKind = 9;
  EXPECT_EQ(ReportFileName(md, 1), "MD_data1");
  EXPECT_EQ(ReportFileName(other, 2), "data2");
}

// --- Files their readers parse, whatever the titles hold ---------------------------------------

// The element texts of <name> in document order (UTF-8); nothing when the
// file is no well-formed XML.
std::optional<std::vector<std::string>> ParsedNames(const std::string& file) {
  // Parses from memory without network access and without recovery, so any breach of
  // well-formedness gives null. The file name is just a label for the parser.
  xmlDocPtr doc = xmlReadMemory(file.data(), static_cast<int>(file.size()), "Label5.INF", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) return std::nullopt;
  std::vector<std::string> names;
  // A std::function, because the lambda calls itself for the children and needs a name it can
  // capture.
  std::function<void(xmlNodePtr)> walk = [&](xmlNodePtr node) {
    for (xmlNodePtr n = node; n != nullptr; n = n->next) {
      if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST "name") == 0) {
        // The parser returns a string the caller owns. It is copied into names first and then
        // released with xmlFree.
        xmlChar* text = xmlNodeGetContent(n);
        names.emplace_back(reinterpret_cast<const char*>(text));
        xmlFree(text);
      }
      // A node is handled before its children and its next sibling, which gives document order:
      // the album's name first, then those of the tracks.
      walk(n->children);
    }
  };
  walk(xmlDocGetRootElement(doc));
  xmlFreeDoc(doc);
  return names;
}

TEST(Label5Inf, NastyTitlesParseBack) {
  struct Case {
    const char* name;
    int codePage;
    std::string title;     // in the code page
    std::string readBack;  // UTF-8
  };
  // A parser turns a raw CR into a line feed, so the CR in the second case survives only if it is
  // written as a character reference. Bytes with no meaning in the code page, such as 81 in code
  // page 1252 or a lead byte without its partner, read back as a question mark. Some literals are
  // split in two because a hex escape would otherwise swallow a following B or C as another digit.
  const std::vector<Case> cases = {
      {"control bytes XML cannot carry become spaces", kWestern, "A\x01" "B\x1F" "C\x1B[0m", "A B C [0m"},
      {"tab and line breaks come back as they were", kWestern, "Tab\tLine\nCR\rEnd", "Tab\tLine\nCR\rEnd"},
      {"markup", kWestern, "<a href=\"x\"> & 'b' ]]>", "<a href=\"x\"> & 'b' ]]>"},
      {"the euro, a byte 1252 lacks, DEL", kWestern, "\x80 \x81 caf\xE9 \x7F", "\xE2\x82\xAC ? caf\xC3\xA9 \x7F"},
      {"empty", kWestern, "", ""},
      {"Shift_JIS text", plat::kCodePageJapanese, "\x83\x65\x83\x58\x83\x67 \xB1\xB2",
       "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88 \xEF\xBD\xB1\xEF\xBD\xB2"},
      {"a vendor character Shift_JIS lacks", plat::kCodePageJapanese, "\x87\x40 one", "\xE2\x91\xA0 one"},
      {"a lead byte without its trail byte", plat::kCodePageJapanese, "ab\x82", "ab?"},
      {"a lead byte before a control byte", plat::kCodePageJapanese, "\x82\x01x", "? x"},
      {"control bytes and markup in Shift_JIS", plat::kCodePageJapanese, "\x1B<&>\x7F", " <&>\x7F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LabelDisc disc = SmallMd();
    disc.titleB = c.title;
    // The title is used for the album and for track 2, with "One" between them, so a title that
    // upset the markup would also disturb its neighbours.
    disc.tracks[1].titleB = c.title;
    disc.jacketFile = "cover.jpg";
    // The jacket path carries a control byte, markup and the byte FF too, since the attribute has
    // to survive the same treatment as the texts.
    const std::string file = Label5Inf(disc, listmode::kTitle, "/j/c\x01<&>\xFF.jpg", c.codePage);
    const auto names = ParsedNames(file);
    // An ASSERT, because the next check dereferences the result.
    ASSERT_TRUE(names.has_value()) << file;
    EXPECT_EQ(*names, (std::vector<std::string>{c.readBack, "One", c.readBack}));
  }
}

// The fields of each line of a CSV text as a spreadsheet reads them: a
// field that starts with a quote ends at a quote that is not doubled, and
// nothing but a comma or the line's end may follow it; a quote inside an
// unquoted field (the seconds mark of the times) is a character. Nothing
// when a line is malformed.
std::optional<std::vector<std::vector<std::string>>> ParsedCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  // quoted says that the current field began with a quote, and remains set after the closing one;
  // inQuotes says that the position is still between the two; fieldStarted tells an opening quote
  // from one in the middle of a field.
  bool quoted = false, inQuotes = false, fieldStarted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inQuotes) {
      if (c != '"') field += c;
      else if (i + 1 < text.size() && text[i + 1] == '"') field += '"', ++i;
      else inQuotes = false;
    } else if (c == '"' && !fieldStarted) {
      quoted = inQuotes = fieldStarted = true;
    } else if (c == ',' || c == '\n') {
      // A comma or line end always finishes a field, even an empty one. A line that ends in a
      // comma therefore yields an extra empty field, which the expected rows below include.
      row.push_back(field);
      field.clear();
      quoted = fieldStarted = false;
      // The clear() is needed because a vector that has been moved from is valid but has no
      // specified content.
      if (c == '\n') rows.push_back(std::move(row)), row.clear();
    } else {
      if (quoted) return std::nullopt;  // text after a closing quote
      field += c;
      fieldStarted = true;
    }
  }
  // The text must end with a complete line: an open quote or leftovers after the last line feed
  // make it malformed.
  if (inQuotes || !row.empty() || !field.empty()) return std::nullopt;
  return rows;
}

TEST(Exports, NastyTitlesParseBackFromTheCsvAndKeepTheReportsLines) {
  // With 33 letters in front, a quote is byte 34, the last one kept by the cut. The text must be
  // cut before its quotes are doubled; the other way round, the cut could keep half of a pair and
  // leave the field open.
  const std::string a33(33, 'a');
  struct Case {
    const char* name;
    std::string title;
    std::string cut;  // the hard disk's album field, read back
  };
  const std::vector<Case> cases = {
      {"a quote at the cut", a33 + "\"tail that makes it long", a33 + "\"..."},
      {"a quote pair across the cut", a33 + "\"\"tail that makes it long", a33 + "\"..."},
      {"line breaks", "two\r\nlines", "two  lines"},
      {"commas and quotes", "a, \"b\", c", "a, \"b\", c"},
      {"control bytes", "x\x01y\x7F", "x y "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LabelDisc d;
    d.hardDisk = true;
    // The same title goes into every place that this mode prints, so each kind of field meets the
    // awkward text.
    d.titleA = d.titleB = d.albumArtist1 = c.title;
    d.albumSeconds = 61;
    d.tracks = {{c.title, c.title, c.title, c.title, 61}};
    const std::string csv = CsvFile(d, listmode::kFileOverThird, kWestern);
    const auto rows = ParsedCsv(csv);
    ASSERT_TRUE(rows.has_value()) << csv;
    ASSERT_EQ(rows->size(), 4u) << csv;
    // The track title is not cut in the CSV file, unlike the album title and the artists. Titles
    // with control bytes or line breaks are the exception to c.title, because those bytes turn
    // into blanks; they are short, so their cut form is also their whole form.
    const std::string whole = c.title.find_first_of("\r\n\x01\x7F") == std::string::npos ? c.title : c.cut;
    EXPECT_EQ((*rows)[0], (std::vector<std::string>{c.cut, "", "001'01\"", ""}));
    EXPECT_EQ((*rows)[1], (std::vector<std::string>{c.cut, ""}));
    EXPECT_EQ((*rows)[2], (std::vector<std::string>{"  1", whole, "001'01\"", ""}));
    EXPECT_EQ((*rows)[3], (std::vector<std::string>{"", c.cut, ""}));
    for (const int kind : {1, 2}) {
      const std::string report = TextReport(d, listmode::kFileOverThird, kind, Stamp{2026, 1, 2, 3, 4}, kWestern);
      // The same disc with harmless texts gives the number of lines the report should have. A line
      // break that got through from a title would add to the count.
      LabelDisc plain = d;
      plain.titleA = plain.albumArtist1 = plain.tracks[0].titleA = plain.tracks[0].artist1 = "plain";
      const std::string expected = TextReport(plain, listmode::kFileOverThird, kind, Stamp{2026, 1, 2, 3, 4}, kWestern);
      EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), std::count(expected.begin(), expected.end(), '\n'));
    }
  }
}

// A text that begins with =, +, - or @ would be taken for a formula, so an apostrophe is put in
// front. The first character alone decides: "a=b" and " =x" stay as they are, and an empty text
// stays empty.
TEST(Exports, CsvTextsASpreadsheetWouldRunGetAnApostrophe) {
  struct Case {
    std::string title, field;  // as written between the field's quotes
  } const cases[] = {
      {"=HYPERLINK(\"http://x\",\"y\")", "'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")"},
      {"+1", "'+1"},
      {"-2+3", "'-2+3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"a=b", "a=b"},
      {" =x", " =x"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    LabelDisc d;
    d.titleB = c.title;
    // Zero is a known time and prints as 000'00", unlike the 255 of an unknown one.
    d.tocHours = d.tocMinutes = d.tocSeconds = 0;
    d.tracks = {{"", c.title, "", "", 61}};
    EXPECT_EQ(CsvFile(d, listmode::kTitle, kWestern),
              "\"" + c.field + "\",\"\",000'00\",\n  1,\"" + c.field + "\",001'01\",\n");
    // The hard disk's cut texts and artist lines too.
    LabelDisc hd = d;
    hd.hardDisk = true;
    hd.albumArtist0 = c.title;
    hd.tracks[0].artist0 = c.title;
    const auto rows = ParsedCsv(CsvFile(hd, listmode::kTitleOverThird, kWestern));
    ASSERT_TRUE(rows.has_value());
    // The parser has already undone the doubled quotes, so c.field cannot be compared directly;
    // the expected text is the title with or without the apostrophe. The check for an empty field
    // comes first, before its first character is looked at.
    const std::string shown = c.field.empty() || c.field[0] != '\'' ? c.title : "'" + c.title;
    EXPECT_EQ((*rows)[1][0], shown);
    // Row 3 is the track's artist line, which starts with an empty field, so the artist is the
    // second one. Row 1 is the album artist's line, with the text in front.
    EXPECT_EQ((*rows)[3][1], shown);
  }
}

}  // namespace
