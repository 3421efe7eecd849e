#pragma once
// TitleMode: what the title column of a list (and the label over it) shows,
// on one line or two, and what an edit there writes. A row has three texts:
// its title (text variant 0), its file name (text variant 1; a CD's English
// title) and its third text (the hard-disk unit's artist).
//
// It sits below the windows so that the hints, the application's
// interfaces and every window folder carry it as a mode. The stored view
// modes and a hint's record carry a mode as its word; a word becomes a mode
// once, where it is read (TitleModeFromWord), and a mode goes back to its
// word only where it is written (TitleModeWord). A list's choice of texts
// (title, file name, third text, on one line or two) becomes a mode
// through TitleModeOfColumns.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <type_traits>

enum class TitleMode : std::uint32_t {
  kThird = 0x10000,           // one line: the third text; an edit writes it
  kTitleWithThird = 0x20000,  // one line: the title with the third text; an edit writes nothing
  kTitle = 0x40000,           // one line: the title; an edit writes it
  kFileName = 0x80000,        // one line: the file name; an edit writes it
  kTitleOverFile = 0x100000,  // two lines: title / file name; an edit writes the line's text
  kTitleOverThird = 0x200000, // two lines: title / third text; an edit writes nothing
  kFileOverThird = 0x400000,  // two lines: file name / third text; an edit writes the line's text
  kThirdTwoLines = 0x800000,  // two lines: the third text; an edit writes nothing
};

namespace listmode {
using enum TitleMode;
}  // namespace listmode

static_assert(!std::is_convertible_v<std::uint32_t, TitleMode>, "a word is no title mode");
static_assert(!std::is_convertible_v<TitleMode, std::uint32_t>, "a title mode is no word");

constexpr std::uint32_t TitleModeWord(TitleMode m) { return static_cast<std::uint32_t>(m); }

// Writes the mode's word in hexadecimal (for diagnostics).
std::ostream& operator<<(std::ostream& out, TitleMode m);

// Every mode, one-line modes first.
inline constexpr TitleMode kTitleModes[] = {
    TitleMode::kThird,         TitleMode::kTitleWithThird, TitleMode::kTitle,          TitleMode::kFileName,
    TitleMode::kTitleOverFile, TitleMode::kTitleOverThird, TitleMode::kFileOverThird, TitleMode::kThirdTwoLines,
};

// The mode a word from a stored file or a hint names; none for a word that
// names no mode (0 where nothing was stored, or anything else).
constexpr std::optional<TitleMode> TitleModeFromWord(std::uint32_t word) {
  for (TitleMode m : kTitleModes)
    if (TitleModeWord(m) == word) return m;
  return std::nullopt;
}

// Rows of a two-line mode are 32 pixels high, of a one-line mode 16.
constexpr bool IsTwoLine(TitleMode m) {
  return m == TitleMode::kTitleOverFile || m == TitleMode::kTitleOverThird || m == TitleMode::kFileOverThird ||
         m == TitleMode::kThirdTwoLines;
}

// The mode that shows the title (`title`), the file name (`fileName`) and
// the third text (`third`), each 1 shown or 0 not, on one line or two; none
// for a choice no mode shows. On one line the title and the file name
// exclude each other and any nonzero `third` adds the third text; on two
// lines each text is 1 or 0.
constexpr std::optional<TitleMode> TitleModeOfColumns(int title, int fileName, int third, bool twoLines) {
  struct Row {
    bool twoLines;
    int title, fileName, third;  // third: -1 any nonzero
    TitleMode mode;
  };
  constexpr Row kRows[] = {
      {false, 1, 0, -1, TitleMode::kTitleWithThird}, {false, 1, 0, 0, TitleMode::kTitle},
      {false, 0, 1, -1, TitleMode::kThird},          {false, 0, 1, 0, TitleMode::kFileName},
      {true, 0, 0, 1, TitleMode::kThirdTwoLines},    {true, 0, 1, 1, TitleMode::kFileOverThird},
      {true, 1, 0, 1, TitleMode::kTitleOverThird},   {true, 1, 1, 0, TitleMode::kTitleOverFile},
  };
  for (const Row& r : kRows) {
    if (r.twoLines != twoLines || r.title != title || r.fileName != fileName) continue;
    if (r.third == -1 ? third != 0 : r.third == third) return r.mode;
  }
  return std::nullopt;
}
