// The preset files and station lists byte for byte: the written forms of
// the three preset files, reading them back, and the area lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "radio/preset_file.h"

namespace {

StationPreset Preset(std::uint32_t f, std::string name) {
  StationPreset p;
  p.frequency = f;
  p.name = std::move(name);
  return p;
}

// Fills the six fields that the files store as key lines. The second text stays unset, because in
// the files it has no key and follows the name on the frequency line.
StationPreset Full(std::uint32_t f, std::string name) {
  StationPreset p = Preset(f, std::move(name));
  p.bcsInfo = "b";
  p.address = "1 Pier Road";
  p.tel = "555-0101";
  p.url = "http://harbour.example/";
  p.jacketSam = "/j/s.bmp";
  p.jacketOrg = "/j/o.bmp";
  return p;
}

// One case serves both directions: bytes is what the writer must produce and also what the reader
// is given.
struct FileCase {
  const char* name;
  PresetFileKind kind;
  // The FM cases write this as the first line, even when it is empty; the AM and AM2 cases leave
  // it empty and expect no such line.
  std::string areaAll;
  std::vector<StationPreset> presets;
  std::string bytes;
};

// An FM frequency is held in hundredths of a MHz, so 8750 is written as 87.50, while the AM kinds
// write the number as it stands. A preset's key lines come before its frequency line. The kinds
// also differ in their separators: Tel takes one tab before the equals sign in FM and two in AM,
// and the jacket keys take spaces in FM and tabs in AM. AM2 puts no blank line between presets.
const std::vector<FileCase>& FileCases() {
  static const std::vector<FileCase> cases = {
      {"FmAbc", PresetFileKind::kFm, "Nationwide", {Preset(8750, "ABC")},
       "AREA = Nationwide\r\n\r\n87.50,   ABC\r\n\r\n"},
      {"FmEmptyArea", PresetFileKind::kFm, "", {Preset(10110, "Ridge")}, "AREA = \r\n\r\n101.10,   Ridge\r\n\r\n"},
      {"FmAllKeys", PresetFileKind::kFm, "N", {Full(9000, "X")},
       "AREA = N\r\n\r\nBCS_Info\t=\tb\r\nAddress\t=\t1 Pier Road\r\nTel\t=\t555-0101\r\n"
       "URL\t=\thttp://harbour.example/\r\nJacketSAM = /j/s.bmp\r\nJacketORG = /j/o.bmp\r\n90.00,   X\r\n\r\n"},
      {"AmAllKeys", PresetFileKind::kAm, "", {Full(531, "Coast")},
       "BCS_Info\t=\tb\r\nAddress\t=\t1 Pier Road\r\nTel\t\t=\t555-0101\r\nURL\t=\thttp://harbour.example/\r\n"
       "JacketSAM\t=\t/j/s.bmp\r\nJacketORG\t=\t/j/o.bmp\r\n531,   Coast\r\n\r\n"},
      {"AmEmptyPresetsAreLoneLines", PresetFileKind::kAm, "", {Preset(0, ""), Preset(612, "")},
       "0,   \r\n\r\n612,   \r\n\r\n"},
      {"Am2NoBlankLine", PresetFileKind::kAm2, "", {Preset(153, "Long"), Full(198, "Wave")},
       "153,   Long\r\nBCS_Info\t=\tb\r\nAddress\t=\t1 Pier Road\r\nTel\t\t=\t555-0101\r\n"
       "URL\t=\thttp://harbour.example/\r\nJacketSAM\t=\t/j/s.bmp\r\nJacketORG\t=\t/j/o.bmp\r\n198,   Wave\r\n"},
  };
  return cases;
}

class PresetFileCase : public ::testing::TestWithParam<FileCase> {};

TEST_P(PresetFileCase, WritesTheBytesAndReadsThemBack) {
  const FileCase& c = GetParam();
  const std::string written = WritePresetFile(c.kind, c.areaAll, c.presets);
  EXPECT_EQ(written, c.bytes);
  // Two slots more than the file has presets, so the count returned must come from the file and
  // not from the size of the vector.
  std::vector<StationPreset> back(c.presets.size() + 2);
  EXPECT_EQ(ReadPresetBlocks(written, c.kind, back), static_cast<int>(c.presets.size()));
  for (std::size_t i = 0; i < c.presets.size(); ++i) EXPECT_EQ(back[i], c.presets[i]) << i;
  // The first spare slot must still be as constructed. A preset with frequency 0 and no name looks
  // the same, so only the count tells the two apart.
  EXPECT_EQ(back[c.presets.size()], StationPreset{});
  // Written again it is the same file.
  back.resize(c.presets.size());
  // The spare slots have to be gone here, or each would be written as a further block. The area
  // text comes from the case, since the reader hands back presets only.
  EXPECT_EQ(WritePresetFile(c.kind, c.areaAll, back), c.bytes);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Files, PresetFileCase, ::testing::ValuesIn(FileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Files as people and other programs leave them.
struct ReadCase {
  const char* name;
  PresetFileKind kind;
  std::string bytes;
  // Must be at least the length of expected, because the test indexes the slots without a check.
  int slots;
  // Blocks found, which may be fewer than both the slots and the expected entries:
  // ShortFileLeavesTheRest has 10 slots, reads 2 and compares 3, the third being an untouched
  // slot.
  int read;
  std::vector<StationPreset> expected;  // the first presets
};

// The pointer to member picks which text to set. The preset is taken by value, so the result can
// go straight into a table.
StationPreset With(StationPreset p, std::string StationPreset::*field, std::string value) {
  p.*field = std::move(value);
  return p;
}

// Without a decimal point an FM number is taken as it stands: 87.5 gives 8750, but 90 gives 90.
// Text after a second comma is the second text, and a third comma ends it, so "612, B,Sports Desk,
// x" gives B and Sports Desk. A key line with no frequency line after it makes no preset.
const std::vector<ReadCase>& ReadCases() {
  static const std::vector<ReadCase> cases = {
      {"FmOneDigitAfterPoint", PresetFileKind::kFm, "AREA = x\r\n\r\n87.5,   ABC\r\n\r\n90,   N\r\n", 2, 2,
       {Preset(8750, "ABC"), Preset(90, "N")}},
      {"TelWithOneOrTwoTabs", PresetFileKind::kAm, "Tel\t=\tone\r\n531,   A\r\n\r\nTel\t\t=\ttwo\r\n612,   B\r\n", 2,
       2, {With(Preset(531, "A"), &StationPreset::tel, "one"), With(Preset(612, "B"), &StationPreset::tel, "two")}},
      {"EmptyKeysReadEmpty", PresetFileKind::kAm, "URL\t=\t\r\nAddress\r\nTel\t=   \n531,   A\r\n", 1, 1,
       {Preset(531, "A")}},
      {"ValueEndsAtTab", PresetFileKind::kAm, "URL\t=\t  http://a.example/\tjunk\r\n531,A\r\n", 1, 1,
       {With(Preset(531, "A"), &StationPreset::url, "http://a.example/")}},
      {"UnknownKeysSkipped", PresetFileKind::kAm, "Comment = hi\r\nAREA = x\r\n531,   A\r\n", 1, 1,
       {Preset(531, "A")}},
      {"SecondText", PresetFileKind::kAm, "531,   Coast Talk,News\r\n612, B,Sports Desk, x\r\n", 2, 2,
       {With(Preset(531, "Coast Talk"), &StationPreset::second, "News"),
        With(Preset(612, "B"), &StationPreset::second, "Sports Desk")}},
      {"ShortFileLeavesTheRest", PresetFileKind::kAm, "531,   A\r\n\r\n612,   B\r\n\r\n", 10, 2,
       {Preset(531, "A"), Preset(612, "B"), Preset(0, "")}},
      {"NoCommaEndsTheBlock", PresetFileKind::kAm, "531\r\n612,   B\r\n", 2, 2, {Preset(531, ""), Preset(612, "B")}},
      {"EmptyNameStaysInItsLine", PresetFileKind::kAm2, "153,   \r\n198,   W\r\n", 2, 2,
       {Preset(153, ""), Preset(198, "W")}},
      {"EndOfBufferInKeyLine", PresetFileKind::kAm, "531,   A\r\nURL\t=", 3, 1, {Preset(531, "A"), Preset(0, "")}},
      {"EndOfBufferInName", PresetFileKind::kFm, "87.50,   AB", 1, 1, {Preset(8750, "AB")}},
      {"Empty", PresetFileKind::kFm, "", 3, 0, {Preset(0, "")}},
  };
  return cases;
}

class PresetReadCase : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PresetReadCase, ReadsWhatIsThere) {
  const ReadCase& c = GetParam();
  // The buffer ends exactly at the file's last byte.
  const std::string_view bytes(c.bytes);
  std::vector<StationPreset> out(static_cast<std::size_t>(c.slots));
  EXPECT_EQ(ReadPresetBlocks(bytes, c.kind, out), c.read);
  for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(out[i], c.expected[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Files, PresetReadCase, ::testing::ValuesIn(ReadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AreaFile, RecordLinesGiveStations) {
  // Six lines give five stations, as the line without a leading number is skipped. The keys may
  // stand in any order, and the last line is cut off on purpose.
  const std::string file =
      "3,AREA=X,STNAME=Y,BAND=FM,URL=Z,80.0,\r\n"
      "5,BAND=am,STNAME=Talk,AREA=X,URL=,1134,\r\n"
      "comment line\r\n"
      "1,AREA=Hill,STNAME=S,BAND=SW,URL=u,9580,\r\n"
      "2,AREA=Hill,STNAME=Q,BAND=XX,URL=,777,\r\n"
      "7,AREA=Cut";
  const auto s = ReadAreaFile(file);
  // Stops the test here if the count is wrong, since the lines below index up to s[4].
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0].area, "X");
  EXPECT_EQ(s[0].station, "Y");
  EXPECT_EQ(s[0].band, "FM");
  EXPECT_EQ(s[0].url, "Z");
  EXPECT_EQ(s[0].preset, 3);
  EXPECT_EQ(s[0].frequency, 8000u);
  // The band keeps its spelling, yet lower case is still recognised: 1134 is read as an AM
  // frequency.
  EXPECT_EQ(s[1].band, "am");
  EXPECT_EQ(s[1].frequency, 1134u);
  EXPECT_EQ(s[1].url, "");
  EXPECT_EQ(s[2].frequency, 9580u);
  EXPECT_EQ(s[3].frequency, 0u);  // a band nobody knows
  EXPECT_EQ(s[4].preset, 7);
  EXPECT_EQ(s[4].frequency, 0u);
}

// The value must be in quotes that close on the same line, otherwise the result is the error text.
// A missing key and an empty pair of quotes both give an empty string, so the result does not tell
// them apart.
TEST(AreaFile, AreaAllWithAndWithoutQuotes) {
  const struct {
    const char* file;
    const char* text;
  } cases[] = {
      {"[FM]\r\nAreaAll\t=\t\"Nationwide\"\r\n", "Nationwide"},
      {"AreaAll = \"\"\r\n", ""},
      {"AreaAll = Nationwide\r\n", "SyntaxErr!="},
      {"AreaAll = \"Nationwide\r\n\"x\"\r\n", "SyntaxErr!="},
      {"Other = \"a\"\r\n", ""},
      {"AreaAll = \"Open", "SyntaxErr!="},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadAreaAll(c.file), c.text) << c.file;
}

}  // namespace
