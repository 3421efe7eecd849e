// The text variant's spellings: the decks' numbers, the MD deck's title
// kind and the database's "second" field, each to the same variant.
#include "units/text_variant.h"

#include <gtest/gtest.h>

namespace {

TEST(TextVariantTest, EachSpellingNamesTheSameVariant) {
  struct Case {
    TextVariant variant;
    int number, wireKind, dbSecond;
  } const cases[] = {
      {TextVariant::kFirst, 1, 0, 0},
      {TextVariant::kSecond, 0, 2, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VariantNumber(c.variant), c.number);
    EXPECT_EQ(VariantFromNumber(c.number), c.variant);
    EXPECT_EQ(TitleVariantFromNumber(c.number), c.variant);
    EXPECT_EQ(WireTitleKind(c.variant), c.wireKind);
    EXPECT_EQ(DbSecondField(c.variant), c.dbSecond);
    EXPECT_EQ(VariantFromDbSecond(c.dbSecond), c.variant);
  }
}

TEST(TextVariantTest, OtherNumbersFollowTheGettersAndSetters) {
  // A title getter takes any nonzero number as the first; an artist getter
  // and every setter take only 1.
  for (int n : {-1, 2, 255}) {
    EXPECT_EQ(TitleVariantFromNumber(n), TextVariant::kFirst) << n;
    EXPECT_EQ(VariantFromNumber(n), TextVariant::kSecond) << n;
  }
}

}  // namespace
