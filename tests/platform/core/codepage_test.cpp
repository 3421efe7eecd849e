#include "platform/core/codepage.h"

#include <gtest/gtest.h>

#include "platform/core/devices.h"
#include "temp_home.h"

namespace {

using CodePageTest = TempHome;

TEST_F(CodePageTest, ShiftJisRoundTrips) {
  plat::SetCodePage(932);
  struct Case {
    const char* utf8;
    const char* cp932;
  } cases[] = {
      {"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88", "\x83\x65\x83\x58\x83\x67"},  // full-width katakana
      {"\xEF\xBD\xB1\xEF\xBE\x9D", "\xB1\xDD"},                              // half-width katakana
      {"\xEF\xBC\xA1\xEF\xBC\x91", "\x82\x60\x82\x50"},                      // full-width A and 1
      {"\xE2\x91\xA0", "\x87\x40"},                                          // circled 1 (code page 932 only)
      {"\xEF\xBD\x9E", "\x81\x60"},                                          // full-width tilde
      {"\xE6\xBC\xA2\xE5\xAD\x97 Track 1", "\x8A\xBF\x8E\x9A Track 1"},     // kanji and ASCII
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::FromUtf8(c.utf8), c.cp932) << c.utf8;
    EXPECT_EQ(plat::ToUtf8(c.cp932), c.utf8) << c.utf8;
  }
  // What the code page lacks, and broken input, become '?'.
  EXPECT_EQ(plat::FromUtf8("caf\xC3\xA9!"), "caf?!");
  EXPECT_EQ(plat::FromUtf8("a\xFF" "b"), "a?b");
  EXPECT_EQ(plat::ToUtf8("\x83 x"), "? x");      // lead byte without a trail byte
  EXPECT_EQ(plat::ToUtf8("ab\x83"), "ab?");      // cut at the end
}

TEST_F(CodePageTest, WesternRoundTripsLatinLetters) {
  plat::SetCodePage(1252);
  const std::string latin = "\xC0\xE9\xF1\xFC\xDF\x80";  // A-grave e-acute n-tilde u-umlaut sharp-s euro
  const std::string utf8 = "\xC3\x80\xC3\xA9\xC3\xB1\xC3\xBC\xC3\x9F\xE2\x82\xAC";
  EXPECT_EQ(plat::ToUtf8(latin), utf8);
  EXPECT_EQ(plat::FromUtf8(utf8), latin);
  EXPECT_EQ(plat::FromUtf8("\xE3\x83\x86" "x"), "?x");
  EXPECT_FALSE(plat::IsDBCSLeadByte(0x83));
  // Explicit code pages do not depend on the current one.
  EXPECT_EQ(plat::ToUtf8("\x83\x65", 932), "\xE3\x83\x86");
}

// ASCII reads as itself in both code pages, alone and beside the letters
// that go through the converter.
TEST_F(CodePageTest, AsciiIsTheSameInBothCodePages) {
  std::string ascii;
  for (int c = 1; c < 0x80; ++c) ascii += static_cast<char>(c);
  for (int cp : {932, 1252}) {
    EXPECT_EQ(plat::ToUtf8(ascii, cp), ascii) << cp;
    EXPECT_EQ(plat::FromUtf8(ascii, cp), ascii) << cp;
  }
  EXPECT_EQ(plat::ToUtf8(ascii + "\xE9", 1252), ascii + "\xC3\xA9");
  EXPECT_EQ(plat::ToUtf8(ascii + "\x83\x65", 932), ascii + "\xE3\x83\x86");
}

TEST_F(CodePageTest, WhatCanBeComposedIsComposedAndWhatIsLostIsTold) {
  struct Case {
    const char* name;
    int codePage;
    const char* utf8;
    const char* bytes;
    bool lost;
  } cases[] = {
      {"a combining acute accent composes into e-acute", 1252, "Cafe\xCC\x81", "Caf\xE9", false},
      {"a composed e-acute", 1252, "Caf\xC3\xA9", "Caf\xE9", false},
      {"A and a combining ring above", 1252, "A\xCC\x8A", "\xC5", false},
      {"a mark that composes with nothing", 1252, "x\xCC\x81", "x?", true},
      {"Hebrew", 1252, "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "????", true},
      {"Arabic", 932, "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", "????", true},
      {"ka and the combining voiced mark compose into ga", 932, "\xE3\x81\x8B\xE3\x82\x99", "\x82\xAA", false},
      {"invalid UTF-8", 1252, "a\xFF" "b", "a?b", true},
      {"ASCII", 932, "plain", "plain", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool lost = !c.lost;
    EXPECT_EQ(plat::FromUtf8(c.utf8, c.codePage, &lost), c.bytes);
    EXPECT_EQ(lost, c.lost);
  }
  EXPECT_EQ(plat::ComposeUtf8("e\xCC\x81"), "\xC3\xA9");
  // A character that stays decomposed grows the text (Devanagari QA).
  EXPECT_EQ(plat::ComposeUtf8("\xE0\xA5\x98"), "\xE0\xA4\x95\xE0\xA4\xBC");
  EXPECT_EQ(plat::ComposeUtf8("a\xFF"), "a\xFF") << "what is no UTF-8 stays as it is";
}

TEST_F(CodePageTest, LeadBytesAndTruncationAtALimit) {
  plat::SetCodePage(932);
  for (int b : {0x81, 0x9F, 0xE0, 0xFC}) EXPECT_TRUE(plat::IsDBCSLeadByte(static_cast<unsigned char>(b))) << b;
  for (int b : {0x41, 0x80, 0xA0, 0xB1, 0xDF, 0xFD}) EXPECT_FALSE(plat::IsDBCSLeadByte(static_cast<unsigned char>(b))) << b;
  const std::string text = "ab\x83\x65\xB1\x83\x58";  // a b [te] [half-width a] [su]
  struct Case {
    size_t max;
    size_t expected;
  } cases[] = {{0, 0}, {2, 2}, {3, 2}, {4, 4}, {5, 5}, {6, 5}, {7, 7}, {99, 7}};
  for (const Case& c : cases) EXPECT_EQ(plat::TruncateBytes(text, c.max), text.substr(0, c.expected)) << c.max;
  // In the Western code page every byte is a character.
  plat::SetCodePage(1252);
  EXPECT_EQ(plat::TruncateBytes(text, 3), text.substr(0, 3));
}

TEST_F(CodePageTest, DefaultFollowsProfileThenLocale) {
  std::string saved = getenv("LC_ALL") ? getenv("LC_ALL") : "";
  ::setenv("LC_ALL", "ja_JP.UTF-8", 1);
  plat::SetCodePage(0);
  EXPECT_EQ(plat::GetCodePage(), 932);
  ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  plat::SetCodePage(0);
  EXPECT_EQ(plat::GetCodePage(), 1252);
  plat::RegSetDword(plat::HKCU, plat::kPlatformSettingsKey, "CodePage", 932);
  plat::SetCodePage(0);
  EXPECT_EQ(plat::GetCodePage(), 932);
  if (saved.empty()) ::unsetenv("LC_ALL"); else ::setenv("LC_ALL", saved.c_str(), 1);
}

}  // namespace

TEST(Utf8Codec, CodePointsReadAndWrittenAndMalformedSequencesCostOneByte) {
  const struct {
    const char* name;
    std::string bytes;
    char32_t first;     // the code point read at the start
    std::size_t after;  // where the read leaves the position
  } cases[] = {
      {"ASCII", "A", U'A', 1},
      {"two bytes", "\xC3\xA9", U'\u00E9', 2},
      {"three bytes", "\xE3\x81\x82", U'\u3042', 3},
      {"four bytes", "\xF0\x9F\x8E\xB5", U'\U0001F3B5', 4},
      {"the largest", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
      {"a lone continuation byte", "\x80" "A", plat::kUtf8Replacement, 1},
      {"overlong", "\xC0\x81", plat::kUtf8Replacement, 1},
      {"overlong in three bytes", "\xE0\x80\x80", plat::kUtf8Replacement, 1},
      {"a surrogate", "\xED\xA0\x80", plat::kUtf8Replacement, 1},
      {"above U+10FFFF", "\xF4\x90\x80\x80", plat::kUtf8Replacement, 1},
      {"cut short", "\xE3\x81", plat::kUtf8Replacement, 1},
      {"a letter where a continuation belongs", "\xC3" "A", plat::kUtf8Replacement, 1},
  };
  for (const auto& c : cases) {
    std::size_t at = 0;
    EXPECT_EQ(plat::NextUtf8(c.bytes, &at), c.first) << c.name;
    EXPECT_EQ(at, c.after) << c.name;
    if (c.first == plat::kUtf8Replacement) continue;
    std::string written;
    plat::AppendUtf8(&written, c.first);
    EXPECT_EQ(written, c.bytes) << c.name;
  }
}

// A name from the file system (UTF-8) shown as text: in the code page, or
// as UTF-8 shown as written; bytes that start no character never pass on.
TEST(FileNames, AreDecodedFromTheFileSystemsUtf8) {
  plat::SetCodePage(plat::kCodePageWestern);
  const struct {
    const char* name;
    std::string fileName;
    std::string text;  // in code page 1252
    std::string utf8;
  } cases[] = {
      {"ASCII", "take 1.wav", "take 1.wav", "take 1.wav"},
      {"accented capitals", "\xC3\x9Cnnamed_\xC3\x96lfile.wav", "\xDCnnamed_\xD6lfile.wav",
       "\xC3\x9Cnnamed_\xC3\x96lfile.wav"},
      {"a letter and its combining mark", "U\xCC\x88.wav", "\xDC.wav", "\xC3\x9C.wav"},
      {"a character the code page lacks", "\xE6\xB8\xAF.wav", "?.wav", "\xE6\xB8\xAF.wav"},
      {"a byte that is no UTF-8", "\xDC.wav", "?.wav", "\xEF\xBF\xBD.wav"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plat::FileNameText(c.fileName), c.text) << c.name;
    EXPECT_EQ(plat::FileNameUtf8(c.fileName), c.utf8) << c.name;
  }
  plat::SetCodePage(0);
}
