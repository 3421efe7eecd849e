// Title texts on their way between the PC and the units: the filters that
// keep what the units display, the folding of accented Latin-1 letters, and
// the two directions of the units' double-byte code.
#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/core/codepage.h"
#include "units/deck_text.h"
#include "units/disc_deck.h"

namespace {

bool IsUnitChar(unsigned char b) { return (b >= 0x20 && b <= 0x5A) || (b >= 0x5F && b <= 0x7A); }

// 0xA0-0xFF of Latin-1 folded to ASCII: letters without their accents, every
// other character a space.
constexpr char kFold[97] =
    "                                "   // A0-BF
    "AAAAAA CEEEEIIIIDNOOOOO OUUUUY  "   // C0-DF
    "aaaaaa ceeeeiiiidnooooo ouuuuy y";  // E0-FF
static_assert(sizeof kFold == 97);

// The units' code of half-width katakana, from 0xF997 to 0xF9EA in code
// order: the half-width byte of each.
constexpr std::uint8_t kUnitKana[] = {
    0xA7, 0xB1, 0xA8, 0xB2, 0xA9, 0xB3, 0xAA, 0xB4, 0xAB, 0xB5, 0xB6, 0xB6, 0xB7, 0xB7, 0xB8, 0xB8, 0xB9,
    0xB9, 0xBA, 0xBA, 0xBB, 0xBB, 0xBC, 0xBC, 0xBD, 0xBD, 0xBE, 0xBE, 0xBF, 0xBF, 0xC0, 0xC0, 0xC1, 0xC1,
    0xAF, 0xC2, 0xC2, 0xC3, 0xC3, 0xC4, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCA, 0xCA, 0xCB, 0xCB,
    0xCB, 0xCC, 0xCC, 0xCC, 0xCD, 0xCD, 0xCD, 0xCE, 0xCE, 0xCE, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xAC, 0xD4,
    0xAD, 0xD5, 0xAE, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDC, 0x20, 0x20, 0xA6, 0xDD, 0xB3,
};
static_assert(sizeof kUnitKana == 0xF9EA - 0xF997 + 1);
constexpr unsigned kUnitKanaFirst = 0xF997;
constexpr unsigned kUnitKanaLast = 0xF9EA;

constexpr unsigned kVoicedCodes[] = {0xF9A2, 0xF9A4, 0xF9A6, 0xF9A8, 0xF9AA, 0xF9AC, 0xF9AE,
                                     0xF9B0, 0xF9B2, 0xF9B4, 0xF9B6, 0xF9B8, 0xF9BB, 0xF9BD,
                                     0xF9BF, 0xF9C6, 0xF9C9, 0xF9CC, 0xF9CF, 0xF9D2, 0xF9EA};
constexpr unsigned kSemiVoicedCodes[] = {0xF9C7, 0xF9CA, 0xF9CD, 0xF9D0, 0xF9D3};
constexpr unsigned kKanaKeptAsPairs[] = {0xF9E4, 0xF9E6, 0xF9E7};

constexpr std::uint8_t kVoicedMark = 0xDE;
constexpr std::uint8_t kSemiVoicedMark = 0xDF;

// Half-width katakana 0xA6-0xDD to the units' code.
constexpr std::uint16_t kKanaToUnit[] = {
    0xF9E8, 0xF997, 0xF999, 0xF99B, 0xF99D, 0xF99F, 0xF9D9, 0xF9DB, 0xF9DD, 0xF9B9,  // A6-AF
    0xF840, 0xF998, 0xF99A, 0xF99C, 0xF99E, 0xF9A0, 0xF9A1, 0xF9A3, 0xF9A5, 0xF9A7,  // B0-B9
    0xF9A9, 0xF9AB, 0xF9AD, 0xF9AF, 0xF9B1, 0xF9B3, 0xF9B5, 0xF9B7, 0xF9BA, 0xF9BC,  // BA-C3
    0xF9BE, 0xF9C0, 0xF9C1, 0xF9C2, 0xF9C3, 0xF9C4, 0xF9C5, 0xF9C8, 0xF9CB, 0xF9CE,  // C4-CD
    0xF9D1, 0xF9D4, 0xF9D5, 0xF9D6, 0xF9D7, 0xF9D8, 0xF9DA, 0xF9DC, 0xF9DE, 0xF9DF,  // CE-D7
    0xF9E0, 0xF9E1, 0xF9E2, 0xF9E3, 0xF9E5, 0xF9E9,                                  // D8-DD
};
static_assert(sizeof kKanaToUnit / sizeof kKanaToUnit[0] == 0xDD - 0xA6 + 1);

struct KanaMark {
  std::uint8_t kana;
  std::uint8_t low;  // the low byte of the combined unit code
};
constexpr KanaMark kVoiced[] = {
    {0xB3, 0xEA}, {0xB6, 0xA2}, {0xB7, 0xA4}, {0xB8, 0xA6}, {0xB9, 0xA8}, {0xBA, 0xAA}, {0xBB, 0xAC},
    {0xBC, 0xAE}, {0xBD, 0xB0}, {0xBE, 0xB2}, {0xBF, 0xB4}, {0xC0, 0xB6}, {0xC1, 0xB8}, {0xC2, 0xBB},
    {0xC3, 0xBD}, {0xC4, 0xBF}, {0xCA, 0xC6}, {0xCB, 0xC9}, {0xCC, 0xCC}, {0xCD, 0xCF}, {0xCE, 0xD2},
};
constexpr KanaMark kSemiVoiced[] = {{0xCA, 0xC7}, {0xCB, 0xCA}, {0xCC, 0xCD}, {0xCD, 0xD0}, {0xCE, 0xD3}};

// Ranges of the units' code that stand for double-byte PC characters.
struct PairRange {
  unsigned unit;  // first unit code
  unsigned pc;    // first PC code
  unsigned count;
};
constexpr PairRange kPairRanges[] = {{0xF6BF, 0x8754, 5}, {0xF6C9, 0x8740, 20}, {0xF6E5, 0x8785, 3}};

// The units' code stops at the last pair that starts at or before this
// position, so a title never exceeds kMaxUnitTitleBytes.
constexpr std::size_t kLastPairPosition = kMaxUnitTitleBytes - 2;

template <std::size_t N>
bool Contains(const unsigned (&list)[N], unsigned code) {
  return std::find(std::begin(list), std::end(list), code) != std::end(list);
}

void AppendPair(std::string* out, unsigned code) {
  out->push_back(static_cast<char>(code >> 8));
  out->push_back(static_cast<char>(code & 0xFF));
}

// One pair of the units' code as PC text.
void AppendUnitPair(std::string* out, unsigned code) {
  for (const PairRange& r : kPairRanges)
    if (code >= r.unit && code < r.unit + r.count) return AppendPair(out, r.pc + (code - r.unit));
  if (code >= 0xF840 && code <= 0xF87E) return out->push_back(static_cast<char>(code - 0xF840 + 0x20));
  if (code == 0xF87F) return out->push_back(' ');
  if (code >= 0xF880 && code <= 0xF89F) return out->push_back(static_cast<char>(code - 0xF880 + 0x5F));
  if (code >= kUnitKanaFirst && code <= kUnitKanaLast) {
    if (Contains(kKanaKeptAsPairs, code)) return AppendPair(out, code);
    out->push_back(static_cast<char>(kUnitKana[code - kUnitKanaFirst]));
    if (Contains(kVoicedCodes, code)) out->push_back(static_cast<char>(kVoicedMark));
    if (Contains(kSemiVoicedCodes, code)) out->push_back(static_cast<char>(kSemiVoicedMark));
    return;
  }
  AppendPair(out, code);
}

// The units' code of a double-byte PC character.
unsigned PcPairToUnit(unsigned code) {
  for (const PairRange& r : kPairRanges)
    if (code >= r.pc && code < r.pc + r.count) return r.unit + (code - r.pc);
  return code;
}

template <std::size_t N>
const KanaMark* FindMark(const KanaMark (&marks)[N], int kana) {
  for (const KanaMark& m : marks)
    if (m.kana == kana) return &m;
  return nullptr;
}

}  // namespace

bool HasDoubleByteText(std::string_view text) {
  text = decktext::UpToNul(text).substr(0, 256);
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return plat::IsDBCSLeadByte(static_cast<unsigned char>(c)); });
}

void CDiscDeck::FilterTitleText(std::string_view source, std::string* out) {
  source = decktext::UpToNul(source).substr(0, kMaxUnitTitleBytes);
  out->assign(source);
  for (char& c : *out)
    if (!IsUnitChar(static_cast<unsigned char>(c))) c = ' ';
}

void CDiscDeck::MaskTitleText(std::string_view source, std::string* out) {
  source = decktext::UpToNul(source).substr(0, kMaxUnitTitleBytes);
  out->assign(source);
  for (char& c : *out) {
    const auto b = static_cast<unsigned char>(c);
    if (!IsUnitChar(b)) c = b >= 0x7B ? '*' : ' ';
  }
}

void CDiscDeck::FoldLatin1(std::string_view source, std::string* out) {
  source = decktext::UpToNul(source).substr(0, kMaxTitleInputChars);
  out->assign(source);
  for (char& c : *out) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0xA0) c = kFold[b - 0xA0];
  }
}

void CDiscDeck::UnitTextToPc(std::string_view source, std::string* out) {
  source = decktext::UpToNul(source);
  out->clear();
  for (std::size_t i = 0; i + 1 < source.size() && i <= kLastPairPosition; i += 2) {
    const auto high = static_cast<unsigned char>(source[i]);
    if (!plat::IsDBCSLeadByte(high)) break;  // the rest is not in the units' code
    AppendUnitPair(out, (high << 8) | static_cast<unsigned char>(source[i + 1]));
  }
}

void CDiscDeck::PcTextToUnit(std::string_view source, std::string* out) {
  source = decktext::UpToNul(source);
  out->clear();
  // The half-width katakana written last, for a voiced or semi-voiced mark
  // that follows it; -1 when the last character was anything else (a
  // trail byte of a double-byte character never combines).
  int lastKana = -1;
  for (std::size_t i = 0; i < source.size() && out->size() <= kLastPairPosition;) {
    const auto b = static_cast<unsigned char>(source[i]);
    if (plat::IsDBCSLeadByte(b)) {
      if (i + 1 >= source.size()) break;  // a lead byte without its trail byte
      AppendPair(out, PcPairToUnit((b << 8) | static_cast<unsigned char>(source[i + 1])));
      lastKana = -1;
      i += 2;
      continue;
    }
    ++i;
    const int kana = lastKana;
    lastKana = -1;
    if (b >= 0x20 && b <= 0x5E) {
      AppendPair(out, 0xF820 + b);
    } else if (b >= 0x5F && b <= 0x7E) {
      AppendPair(out, 0xF821 + b);
    } else if (b >= 0xA6 && b <= 0xDD) {
      AppendPair(out, kKanaToUnit[b - 0xA6]);
      lastKana = b;
    } else if (b == kVoicedMark || b == kSemiVoicedMark) {
      const KanaMark* m = b == kVoicedMark ? FindMark(kVoiced, kana) : FindMark(kSemiVoiced, kana);
      if (m != nullptr) out->back() = static_cast<char>(m->low);  // else the mark is dropped
    }
    // Every other byte (control bytes, 0x7F-0xA5, 0xE0-0xFF) is dropped.
  }
}
