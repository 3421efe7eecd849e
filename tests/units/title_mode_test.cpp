// The title mode: a list's choice of texts names one mode, and a mode's
// word, as a stored file or a hint carries it, reads back as that mode.
#include "units/title_mode.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(TitleModeTest, AChoiceOfTextsNamesItsMode) {
  struct Case {
    int title, fileName, third;
    bool twoLines;
    std::optional<TitleMode> mode;
  } const cases[] = {
      {1, 0, 1, false, listmode::kTitleWithThird}, {1, 0, 0, false, listmode::kTitle},
      {0, 1, 2, false, listmode::kThird},          {0, 1, 0, false, listmode::kFileName},
      {0, 0, 1, true, listmode::kThirdTwoLines},   {0, 1, 1, true, listmode::kFileOverThird},
      {1, 0, 1, true, listmode::kTitleOverThird},  {1, 1, 0, true, listmode::kTitleOverFile},
      // Choices no mode shows: both texts on one line, nothing on two, a
      // third text other than 1 on two lines.
      {1, 1, 1, false, std::nullopt},              {0, 0, 0, true, std::nullopt},
      {0, 1, 2, true, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TitleModeOfColumns(c.title, c.fileName, c.third, c.twoLines), c.mode)
        << c.title << c.fileName << c.third << c.twoLines;
}

TEST(TitleModeTest, EveryModeReadsBackFromItsWordAndNoOtherWordNamesOne) {
  for (TitleMode m : kTitleModes) EXPECT_EQ(TitleModeFromWord(TitleModeWord(m)), m) << m;
  for (std::uint32_t word : {0u, 3u, 0x30000u, 0x1000000u}) EXPECT_EQ(TitleModeFromWord(word), std::nullopt) << word;
}

}  // namespace
