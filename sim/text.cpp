/*
 * Converts titles between UTF-8, Shift-JIS and the decks' double-byte code, and widens ASCII.
 * Shift-JIS is the hub: iconv does the UTF-8 step, while the tables and range arithmetic do the
 * step to and from the deck code. The functions build a new string and keep no state between
 * calls. No conversion reports an error: input that fits no rule is dropped or copied through.
 */
#include "sim/text.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>

namespace sim::text {
namespace {

// Converts with iconv, skipping input that has no form in the target.
std::string Convert(const char* to, const char* from, std::string_view in, bool from_utf8) {
  iconv_t cd = iconv_open(to, from);
  // Without a converter for this pair of encodings the text comes back unconverted.
  if (cd == iconv_t(-1)) return std::string(in);
  std::string out;
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char buf[256];
  while (left > 0) {
    char* dst = buf;
    size_t room = sizeof buf;
    size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, size_t(dst - buf));
    if (r == size_t(-1)) {
      // E2BIG only means buf is full: its bytes are already in out and iconv has advanced src and
      // left, so the loop goes on from there.
      if (errno == E2BIG) continue;
      // Skip one character (UTF-8 sequence) or one byte.
      size_t skip = 1;
      if (from_utf8) {
        unsigned char c = static_cast<unsigned char>(*src);
        // The lead byte gives the length, so 0xE3 skips three bytes and its continuation bytes do
        // not fail one by one. The limit below keeps a cut-off sequence from wrapping left around.
        skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (skip > left) skip = left;
      }
      src += skip;
      left -= skip;
    }
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  iconv_close(cd);
  return out;
}

bool IsLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Half-width katakana 0xA6..0xDD -> MD code.
constexpr std::array<uint16_t, 0xDE - 0xA6> kKanaToCode = {
    0xF9E8, 0xF997, 0xF999, 0xF99B, 0xF99D, 0xF99F, 0xF9D9, 0xF9DB, 0xF9DD, 0xF9B9,  // A6-AF
    0xF840, 0xF998, 0xF99A, 0xF99C, 0xF99E, 0xF9A0, 0xF9A1, 0xF9A3, 0xF9A5, 0xF9A7,  // B0-B9
    0xF9A9, 0xF9AB, 0xF9AD, 0xF9AF, 0xF9B1, 0xF9B3, 0xF9B5, 0xF9B7, 0xF9BA, 0xF9BC,  // BA-C3
    0xF9BE, 0xF9C0, 0xF9C1, 0xF9C2, 0xF9C3, 0xF9C4, 0xF9C5, 0xF9C8, 0xF9CB, 0xF9CE,  // C4-CD
    0xF9D1, 0xF9D4, 0xF9D5, 0xF9D6, 0xF9D7, 0xF9D8, 0xF9DA, 0xF9DC, 0xF9DE, 0xF9DF,  // CE-D7
    0xF9E0, 0xF9E1, 0xF9E2, 0xF9E3, 0xF9E5, 0xF9E9};                                 // D8-DD

struct Mark {
  uint8_t kana;
  uint16_t code;
};
// A voiced kana and its plain form share the high byte 0xF9, so SjisToMdCode can combine them by
// rewriting the low byte alone.
constexpr Mark kVoiced[] = {
    {0xB3, 0xF9EA}, {0xB6, 0xF9A2}, {0xB7, 0xF9A4}, {0xB8, 0xF9A6}, {0xB9, 0xF9A8},
    {0xBA, 0xF9AA}, {0xBB, 0xF9AC}, {0xBC, 0xF9AE}, {0xBD, 0xF9B0}, {0xBE, 0xF9B2},
    {0xBF, 0xF9B4}, {0xC0, 0xF9B6}, {0xC1, 0xF9B8}, {0xC2, 0xF9BB}, {0xC3, 0xF9BD},
    {0xC4, 0xF9BF}, {0xCA, 0xF9C6}, {0xCB, 0xF9C9}, {0xCC, 0xF9CC}, {0xCD, 0xF9CF},
    {0xCE, 0xF9D2}};
constexpr Mark kSemiVoiced[] = {
    {0xCA, 0xF9C7}, {0xCB, 0xF9CA}, {0xCC, 0xF9CD}, {0xCD, 0xF9D0}, {0xCE, 0xF9D3}};

// MD code 0xF997.. -> half-width byte.
constexpr uint8_t kCodeToKana[] = {
    0xA7, 0xB1, 0xA8, 0xB2, 0xA9, 0xB3, 0xAA, 0xB4, 0xAB, 0xB5, 0xB6, 0xB6, 0xB7, 0xB7,
    0xB8, 0xB8, 0xB9, 0xB9, 0xBA, 0xBA, 0xBB, 0xBB, 0xBC, 0xBC, 0xBD, 0xBD, 0xBE, 0xBE,
    0xBF, 0xBF, 0xC0, 0xC0, 0xC1, 0xC1, 0xAF, 0xC2, 0xC2, 0xC3, 0xC3, 0xC4, 0xC4, 0xC5,
    0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCA, 0xCA, 0xCB, 0xCB, 0xCB, 0xCC, 0xCC, 0xCC, 0xCD,
    0xCD, 0xCD, 0xCE, 0xCE, 0xCE, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xAC, 0xD4, 0xAD, 0xD5,
    0xAE, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDC, 0x20, 0x20, 0xA6, 0xDD, 0xB3};
// One entry for each code from 0xF997 to 0xF9EA, so a range check is enough before indexing by c -
// 0xF997. Voiced codes hold their plain kana.
static_assert(sizeof kCodeToKana == 84);

void Put(std::string& s, uint16_t code) {
  s.push_back(char(code >> 8));
  s.push_back(char(code & 0xFF));
}

}  // namespace

std::string Utf8ToSjis(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8, true); }
std::string SjisToUtf8(std::string_view sjis) { return Convert("UTF-8", "CP932", sjis, false); }

std::string SjisToMdCode(std::string_view sjis) {
  std::string out;
  uint8_t prev = 0;
  for (size_t i = 0; i < sjis.size(); ++i) {
    uint8_t b = uint8_t(sjis[i]);
    // A lead byte with nothing after it fails this test, matches no range below and is dropped.
    if (IsLead(b) && i + 1 < sjis.size()) {
      uint16_t pair = uint16_t(b << 8 | uint8_t(sjis[++i]));
      // These signs keep their order in the deck code, so an offset moves them: 0x8756 becomes
      // 0xF6C1.
      if (pair >= 0x8754 && pair <= 0x8758) pair = uint16_t(pair - 0x8754 + 0xF6BF);
      else if (pair >= 0x8740 && pair <= 0x8753) pair = uint16_t(pair - 0x8740 + 0xF6C9);
      else if (pair >= 0x8785 && pair <= 0x8787) pair = uint16_t(pair - 0x8785 + 0xF6E5);
      Put(out, pair);
      // A sound mark after a double-byte character must not alter it.
      prev = 0;
      continue;
    }
    if (b >= 0x20 && b <= 0x5E) {
      Put(out, uint16_t(0xF820 + b));
    } else if (b >= 0x5F && b <= 0x7E) {
      // The deck code leaves out 0xF87F, so from 0x5F on the offset is one higher: 0x5E gives
      // 0xF87E, 0x5F gives 0xF880.
      Put(out, uint16_t(0xF821 + b));
    } else if (b >= 0xA6 && b <= 0xDD) {
      Put(out, kKanaToCode[b - 0xA6]);
    } else if (b == 0xDE || b == 0xDF) {
      bool done = false;
      if (b == 0xDE) {
        // 0xB6 was written as 0xF9A1; a following 0xDE turns its last byte into 0xA2, giving
        // 0xF9A2.
        for (const Mark& m : kVoiced)
          if (m.kana == prev && !out.empty()) { out.back() = char(m.code & 0xFF); done = true; }
      } else {
        for (const Mark& m : kSemiVoiced)
          if (m.kana == prev && !out.empty()) { out.back() = char(m.code & 0xFF); done = true; }
      }
      (void)done;  // a mark that does not combine is dropped
    }
    // Marks are remembered too, so a second mark in a row finds no kana to join.
    prev = b;
  }
  return out;
}

std::string MdCodeToSjis(std::string_view code) {
  std::string out;
  for (size_t i = 0; i + 1 < code.size(); i += 2) {
    uint16_t c = uint16_t(uint8_t(code[i]) << 8 | uint8_t(code[i + 1]));
    if (c >= 0xF6BF && c <= 0xF6C3) Put(out, uint16_t(c - 0xF6BF + 0x8754));
    else if (c >= 0xF6C9 && c <= 0xF6DC) Put(out, uint16_t(c - 0xF6C9 + 0x8740));
    else if (c >= 0xF6E5 && c <= 0xF6E7) Put(out, uint16_t(c - 0xF6E5 + 0x8785));
    else if (c >= 0xF840 && c <= 0xF87E) out.push_back(char(c - 0xF840 + 0x20));
    else if (c == 0xF87F) out.push_back(' ');
    else if (c >= 0xF880 && c <= 0xF89F) out.push_back(char(c - 0xF880 + 0x5F));
    else if (c >= 0xF997 && c <= 0xF9EA) {
      if (c == 0xF9E4 || c == 0xF9E6 || c == 0xF9E7) { Put(out, c); continue; }
      out.push_back(char(kCodeToKana[c - 0xF997]));
      // The table gave the plain kana, so a voiced code gets its mark back: 0xF9A2 becomes 0xB6
      // 0xDE.
      for (const Mark& m : kVoiced)
        if (m.code == c) out.push_back(char(0xDE));
      for (const Mark& m : kSemiVoiced)
        if (m.code == c) out.push_back(char(0xDF));
    } else {
      Put(out, c);
    }
  }
  return out;
}

std::string FullWidth(std::string_view ascii) {
  std::string out;
  for (char ch : ascii) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == ' ') {
      out += "\xE3\x80\x80";  // ideographic space
    } else if (c > 0x20 && c < 0x7F) {
      // 'A' (0x41) gives U+FF21, written as the three bytes EF BC A1.
      unsigned cp = 0xFF01 + (c - 0x21);  // full-width forms block
      out.push_back(char(0xE0 | (cp >> 12)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

}  // namespace sim::text
