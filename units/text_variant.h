#pragma once
// The two text variants every title and artist has: the first, single-byte
// text (what the units accept), and the second, double-byte text.
//
// A variant is a TextVariant. Each place that spells it as a number spells
// it its own way, and turns it into a variant (or back) only through the
// converters here:
//   the decks' operations  1 the first, 0 the second (kTextFirst,
//                          kTextSecond); a title getter takes any nonzero
//                          number as the first, an artist getter and every
//                          setter only 1;
//   the MD deck's requests the title kind: 0 the first, 2 the second;
//   the disc database      the "second" field: 0 the first, 1 the second.
#include <cstdint>
#include <type_traits>

enum class TextVariant : std::uint8_t { kFirst, kSecond };

static_assert(!std::is_convertible_v<int, TextVariant>, "a number is no text variant");
static_assert(!std::is_convertible_v<TextVariant, int>, "a text variant is no number");

// The decks' numbers.
inline constexpr int kTextFirst = 1;   // single-byte text
inline constexpr int kTextSecond = 0;  // double-byte text

constexpr int VariantNumber(TextVariant v) { return v == TextVariant::kFirst ? kTextFirst : kTextSecond; }
// As a setter or an artist getter reads its number: 1 the first, any other
// the second.
constexpr TextVariant VariantFromNumber(int n) { return n == kTextFirst ? TextVariant::kFirst : TextVariant::kSecond; }
// As a title getter reads its number: any nonzero number the first.
constexpr TextVariant TitleVariantFromNumber(int n) { return n != 0 ? TextVariant::kFirst : TextVariant::kSecond; }

// The MD deck's title kind in its text requests.
constexpr int WireTitleKind(TextVariant v) { return v == TextVariant::kFirst ? 0 : 2; }

// The disc database's "second" field.
constexpr int DbSecondField(TextVariant v) { return v == TextVariant::kSecond ? 1 : 0; }
constexpr TextVariant VariantFromDbSecond(int second) { return second != 0 ? TextVariant::kSecond : TextVariant::kFirst; }
