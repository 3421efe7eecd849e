// The title texts of the decks: the two filters, the Latin-1 folding, the
// units' double-byte code in both directions, and the double-byte test, under
// both code pages.
#include <gtest/gtest.h>

#include <string>

#include "tests/units/scoped_code_page.h"
#include "units/disc_deck.h"

using unittest::ScopedCodePage;

namespace {

// Unit codes written as 16-bit values.
std::string Units(std::initializer_list<unsigned> codes) {
  std::string out;
  for (unsigned c : codes) {
    out.push_back(static_cast<char>(c >> 8));
    out.push_back(static_cast<char>(c & 0xFF));
  }
  return out;
}

std::string Filter(std::string_view s) {
  std::string out;
  CDiscDeck::FilterTitleText(s, &out);
  return out;
}
std::string Mask(std::string_view s) {
  std::string out;
  CDiscDeck::MaskTitleText(s, &out);
  return out;
}
std::string Fold(std::string_view s) {
  std::string out;
  CDiscDeck::FoldLatin1(s, &out);
  return out;
}
std::string ToUnit(std::string_view s) {
  std::string out;
  CDiscDeck::PcTextToUnit(s, &out);
  return out;
}
std::string ToPc(std::string_view s) {
  std::string out;
  CDiscDeck::UnitTextToPc(s, &out);
  return out;
}

TEST(DeckTitleFilters, KeepWhatTheUnitsShow) {
  struct Case {
    std::string in, filtered, masked;
  };
  const Case cases[] = {
      {"Abc Z_az 09!?", "Abc Z_az 09!?", "Abc Z_az 09!?"},
      {"[\\]^", "    ", "    "},                         // brackets, backslash, caret
      {"{|}~\x7F", "     ", "*****"},                    // 0x7B and up
      {"Caf\xE9 \xC9t\xE9", "Caf   t ", "Caf* *t*"},     // accented letters
      {"a\tb\nc\x01", "a b c ", "a b c "},               // control bytes
      {"\x88\x9F", "  ", "**"},                          // a double-byte character
      {std::string("ab\0cd", 5), "ab", "ab"},            // a text ends at its NUL
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Filter(c.in), c.filtered) << c.in;
    EXPECT_EQ(Mask(c.in), c.masked) << c.in;
  }
  // The units' longest title: 1792 bytes.
  EXPECT_EQ(Filter(std::string(2000, 'A')), std::string(kMaxUnitTitleBytes, 'A'));
  EXPECT_EQ(Mask(std::string(1792, '{')), std::string(1792, '*'));
}

TEST(DeckTitleFilters, FoldLatin1LettersToAscii) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"\xC9t\xE9", "Ete"},                               // E and e with acute accent
      {"K\xF6ln", "Koln"},                                // o with diaeresis
      {"Stra\xDF" "e", "Stra e"},                         // sharp s: a space
      {"\xC0\xC5\xC7\xD1\xD8\xDD", "AACNOY"},
      {"\xE0\xE7\xF1\xF8\xFD\xFF", "acnoyy"},
      {"\xC6\xE6\xD7\xF7\xDE\xFE\xD0\xF0", "      Dd"},   // ligatures, signs, thorn; eth is D
      {"\xA0\xA9\xBF", "   "},                           // 0xA0-0xBF: spaces
      {"\x80\x9F" "abc", "\x80\x9F" "abc"},               // below 0xA0: kept
  };
  for (const Case& c : cases) EXPECT_EQ(Fold(c.in), c.out) << c.in;

  // An entered title holds at most 255 characters ("The number of input
  // characters exceeded the upper limit (255)."): longer ones are cut there.
  for (std::size_t n : {254u, 255u, 256u, 1000u}) {
    const std::string folded = Fold(std::string(n, '\xE9'));
    EXPECT_EQ(folded, std::string(std::min<std::size_t>(n, kMaxTitleInputChars), 'e')) << n;
  }
}

TEST(DeckTitleUnitCode, PcTextToUnitCode) {
  ScopedCodePage cp(plat::kCodePageJapanese);
  struct Case {
    const char* what;
    std::string in, out;
  };
  const Case cases[] = {
      {"A and underscore", "A_", Units({0xF861, 0xF880})},
      {"space, caret, tilde", " ^~", Units({0xF840, 0xF87E, 0xF89F})},
      {"tab and line break vanish", "a\tb\r\n", Units({0xF882, 0xF883})},
      {"other single bytes vanish", "\x7F\xA0\xA5\xFD\xFE\xFF", ""},
      {"KA with voiced mark", "\xB6\xDE", Units({0xF9A2})},
      {"HA with semi-voiced mark", "\xCA\xDF", Units({0xF9C7})},
      {"U with voiced mark", "\xB3\xDE", Units({0xF9EA})},
      {"voiced mark at the start", "\xDE\xB6", Units({0xF9A1})},
      {"voiced mark after A", "\xB1\xDE", Units({0xF998})},
      {"semi-voiced mark after KA", "\xB6\xDF", Units({0xF9A1})},
      {"second voiced mark", "\xB6\xDE\xDE", Units({0xF9A2})},
      {"mark after a dropped byte", "\xB6\x7F\xDE", Units({0xF9A1})},
      {"prolonged sound mark", "\xB0", Units({0xF840})},
      {"WO and N", "\xA6\xDD", Units({0xF9E8, 0xF9E9})},
      {"circled digits", "\x87\x40\x87\x53\x87\x54\x87\x58", Units({0xF6C9, 0xF6DC, 0xF6BF, 0xF6C3})},
      {"further symbols", "\x87\x85\x87\x87", Units({0xF6E5, 0xF6E7})},
      {"other double-byte characters", "\x88\x9F\x82\xA0", Units({0x889F, 0x82A0})},
      // 0xB6 here is the trail byte of a double-byte character, not a KA.
      {"mark after a trail byte", "\x83\xB6\xDE", Units({0x83B6})},
      {"lead byte without trail byte", "A\x88", Units({0xF861})},
  };
  for (const Case& c : cases) EXPECT_EQ(ToUnit(c.in), c.out) << c.what;

  // At most 896 characters (1792 bytes).
  EXPECT_EQ(ToUnit(std::string(1000, 'A')).size(), kMaxUnitTitleBytes);
}

TEST(DeckTitleUnitCode, UnitCodeToPcText) {
  ScopedCodePage cp(plat::kCodePageJapanese);
  struct Case {
    const char* what;
    std::string in, out;
  };
  const Case cases[] = {
      {"A and underscore", Units({0xF861, 0xF880}), "A_"},
      {"0xF87F is a space", Units({0xF87F}), " "},
      {"voiced KA", Units({0xF9A2}), "\xB6\xDE"},
      {"semi-voiced HA", Units({0xF9C7}), "\xCA\xDF"},
      {"voiced U", Units({0xF9EA}), "\xB3\xDE"},
      {"small A, WO, N", Units({0xF997, 0xF9E8, 0xF9E9}), "\xA7\xA6\xDD"},
      {"small WA, WI, WE stay pairs", Units({0xF9E4, 0xF9E6, 0xF9E7}), Units({0xF9E4, 0xF9E6, 0xF9E7})},
      {"circled digits", Units({0xF6C9, 0xF6DC, 0xF6BF}), "\x87\x40\x87\x53\x87\x54"},
      {"other pairs", Units({0x889F}), "\x88\x9F"},
      {"stops at a single byte", Units({0xF861}) + "bc" + Units({0xF862}), "A"},
      {"lead byte without trail byte", Units({0xF861}) + "\xF8", "A"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToPc(c.in), c.out) << c.what;

  // Pairs up to position 1790 are read.
  std::string longTitle;
  for (int i = 0; i < 1000; ++i) longTitle += Units({0xF861});
  EXPECT_EQ(ToPc(longTitle), std::string(896, 'A'));
}

TEST(DeckTitleUnitCode, EveryKatakanaSurvivesTheRoundTrip) {
  ScopedCodePage cp(plat::kCodePageJapanese);
  for (int b = 0xA6; b <= 0xDD; ++b) {
    if (b == 0xB0) continue;  // the prolonged sound mark is sent as a space
    const std::string kana(1, static_cast<char>(b));
    EXPECT_EQ(ToPc(ToUnit(kana)), kana) << std::hex << b;
  }
  for (int b : {0xB3, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4,
                0xCA, 0xCB, 0xCC, 0xCD, 0xCE}) {
    const std::string voiced{static_cast<char>(b), '\xDE'};
    EXPECT_EQ(ToPc(ToUnit(voiced)), voiced) << std::hex << b;
  }
  for (int b = 0xCA; b <= 0xCE; ++b) {
    const std::string semi{static_cast<char>(b), '\xDF'};
    EXPECT_EQ(ToPc(ToUnit(semi)), semi) << std::hex << b;
  }
  for (unsigned pc = 0x8740; pc <= 0x8758; ++pc) {
    const std::string c{static_cast<char>(pc >> 8), static_cast<char>(pc & 0xFF)};
    EXPECT_EQ(ToPc(ToUnit(c)), c) << std::hex << pc;
  }
  const std::string ascii = "The Quick_Brown 0123 ~^ {fox}";
  EXPECT_EQ(ToPc(ToUnit(ascii)), ascii);
}

TEST(DeckTitleUnitCode, WesternCodePageHasNoDoubleByteCharacters) {
  ScopedCodePage cp(plat::kCodePageWestern);
  // No byte starts a pair: the units' code reads as nothing, and bytes that
  // would be a double-byte character are single bytes that the units lack.
  EXPECT_EQ(ToPc(Units({0xF861, 0xF9A2})), "");
  EXPECT_EQ(ToUnit("\x88\x9F" "A"), Units({0xF861}));
}

TEST(DeckTitleDoubleByte, LeadByteInTheFirst256Bytes) {
  struct Case {
    const char* what;
    std::string text;
    bool japanese, western;
  };
  const Case cases[] = {
      {"plain text", "Harbour Road", false, false},
      {"kanji", "Best \x88\x9F", true, false},
      {"half-width katakana", "\xB6\xDE", false, false},
      {"lead byte at byte 255", std::string(255, 'a') + "\x88\x9F", true, false},
      {"lead byte at byte 256", std::string(256, 'a') + "\x88\x9F", false, false},
      {"after the terminator", std::string("a\0\x88\x9F", 4), false, false},
  };
  for (const Case& c : cases) {
    {
      ScopedCodePage cp(plat::kCodePageJapanese);
      EXPECT_EQ(HasDoubleByteText(c.text), c.japanese) << c.what;
    }
    ScopedCodePage cp(plat::kCodePageWestern);
    EXPECT_EQ(HasDoubleByteText(c.text), c.western) << c.what;
  }
}

}  // namespace
