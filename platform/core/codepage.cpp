/*
 * Converts text between UTF-8 and the code page of the process, and cuts code page text without
 * splitting characters. The code page is found once and kept in g_codePage. Both directions run
 * through Convert, which uses a converter cached per thread and replaces what cannot be converted
 * with '?'; the two callers differ in how many input bytes such a failure skips. Text going to the
 * code page is composed with ICU first, while NextUtf8 and AppendUtf8 decode and encode single
 * code points without a converter.
 */
#include "platform/core/codepage.h"

#include <iconv.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "platform/core/devices.h"
#include "platform/core/profile.h"

namespace plat {
namespace {

// 0 means not determined yet; GetCodePage fills it on first use.
std::atomic<int> g_codePage{0};

int FromLocale() {
  // The first variable that is set and not empty decides alone: with LC_ALL=C and LANG=ja_JP the
  // answer is Western.
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return (v[0] == 'j' && v[1] == 'a') ? kCodePageJapanese : kCodePageWestern;
  }
  return kCodePageWestern;
}

const char* IconvName(int codePage) {
  return codePage == kCodePageJapanese ? "CP932" : "CP1252";
}

// One converter per direction and code page for each thread.
struct Converter {
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  ~Converter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
};

iconv_t Get(const char* to, const char* from) {
  // One cache per thread, because a conversion descriptor carries shift state and must not be used
  // by two threads at once.
  thread_local std::map<std::string, std::unique_ptr<Converter>> cache;
  std::string key = std::string(to) + "<" + from;
  auto& c = cache[key];
  if (!c) {
    c = std::make_unique<Converter>();
    c->cd = iconv_open(to, from);
  } else {
    iconv(c->cd, nullptr, nullptr, nullptr, nullptr);  // initial state
  }
  return c->cd;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  // A stray continuation byte or an impossible lead byte counts as one byte, so skipping it moves
  // on by the least amount.
  return 1;
}

// Converts; an input sequence that cannot be converted becomes one '?'
// (*lost set) and is skipped by `skip(rest)` bytes.
template <class Skip>
std::string Convert(std::string_view in, const char* to, const char* from, Skip skip, bool* lost = nullptr) {
  std::string out;
  iconv_t cd = Get(to, from);
  // Without a converter ASCII still passes, and each other byte becomes its own '?'.
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (char c : in) {
      const bool ascii = static_cast<unsigned char>(c) < 0x80;
      out += ascii ? c : '?';
      if (!ascii && lost != nullptr) *lost = true;
    }
    return out;
  }
  out.reserve(in.size() * 3 / 2 + 4);
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char buf[1024];
  while (left > 0) {
    char* dst = buf;
    size_t room = sizeof buf;
    size_t r = iconv(cd, &src, &left, &dst, &room);
    // Appended before the result is looked at: even a call that fails has converted the input
    // ahead of the failure.
    out.append(buf, static_cast<size_t>(dst - buf));
    if (r != static_cast<size_t>(-1)) continue;
    // The 1024-byte buffer is full; `src` and `left` already stand behind what was converted, so
    // the next round goes on from there.
    if (errno == E2BIG) continue;
    // EILSEQ (no such character) or EINVAL (cut short at the end).
    size_t n = std::min(left, skip(std::string_view(src, left)));
    // `src` now points at the sequence that failed. `skip` has to return at least 1, or this loop
    // would meet the same bytes for ever.
    out += '?';
    if (lost != nullptr) *lost = true;
    src += n;
    left -= n;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

}  // namespace

int GetCodePage() {
  int cp = g_codePage.load();
  if (cp) return cp;
  auto stored = RegGetDword(HKCU, kPlatformSettingsKey, "CodePage");
  // A stored number other than the two supported pages is ignored, and the locale decides as if
  // nothing were stored.
  cp = (stored && (*stored == kCodePageJapanese || *stored == kCodePageWestern))
           ? static_cast<int>(*stored)
           : FromLocale();
  g_codePage.store(cp);
  return cp;
}

void SetCodePage(int codePage) {
  // An unsupported number has the same effect as 0: the page is determined anew on the next use.
  g_codePage.store(codePage == kCodePageJapanese || codePage == kCodePageWestern ? codePage : 0);
}

std::string ToUtf8(std::string_view bytes) { return ToUtf8(bytes, GetCodePage()); }

std::string ToUtf8(std::string_view bytes, int codePage) {
  // Both code pages keep ASCII as it is (most texts drawn: numbers, times).
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::string(bytes);
  return Convert(bytes, "UTF-8", IconvName(codePage), [codePage](std::string_view rest) {
    // A lead byte and a trail byte that make no character cost both; a
    // byte that cannot be a trail byte starts the next character.
    if (rest.size() < 2 || !IsDBCSLeadByteEx(codePage, static_cast<unsigned char>(rest[0])))
      return size_t{1};
    unsigned char t = static_cast<unsigned char>(rest[1]);
    // Under 932 the bytes 81 39 give "?9": 39 is below 40, so only the lead byte is dropped and
    // the digit survives. A pair such as 81 FC that has no character would cost both bytes and
    // give one '?'.
    return (t >= 0x40 && t <= 0xFC && t != 0x7F) ? size_t{2} : size_t{1};
  });
}

char32_t NextUtf8(std::string_view utf8, std::size_t* at) {
  const std::size_t i = *at;
  const auto c = static_cast<unsigned char>(utf8[i]);
  // Moved by one before any check, so every early return below leaves the position on the next
  // byte. The caller must pass *at below the size.
  ++*at;
  if (c < 0x80) return c;
  std::size_t len = 0;
  char32_t cp = 0, least = 0;
  // The lead byte gives the length and the top bits, and `least` the smallest code point that
  // needs that length. For E2 82 AC, `cp` starts at 2, becomes 82 and ends as 20AC, the euro sign.
  if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1Fu, least = 0x80;
  else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0Fu, least = 0x800;
  else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07u, least = 0x10000;
  else return kUtf8Replacement;
  if (i + len > utf8.size()) return kUtf8Replacement;
  for (std::size_t k = 1; k < len; ++k) {
    const auto t = static_cast<unsigned char>(utf8[i + k]);
    if ((t & 0xC0) != 0x80) return kUtf8Replacement;
    cp = cp << 6 | (t & 0x3Fu);
  }
  // `least` refuses overlong forms such as E0 80 80, which decodes to 0 although three bytes must
  // give at least 800.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kUtf8Replacement;
  *at = i + len;
  return cp;
}

void AppendUtf8(std::string* out, char32_t codePoint) {
  // The shifts bind tighter than the |. U+00E9 takes the two-byte branch: C0 | 3 is C3, and 80 |
  // 29 is A9.
  const auto c = static_cast<std::uint32_t>(codePoint);
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
  } else if (c < 0x10000) {
    *out += {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
             static_cast<char>(0x80 | (c & 0x3F))};
  } else {
    *out += {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
             static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
  }
}

std::string ComposeUtf8(std::string_view utf8) {
  // Plain ASCII is composed already.
  if (IsAscii(utf8)) return std::string(utf8);
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  // The buffers below grow to three units per input byte and then three bytes per unit; the limit
  // of a ninth keeps both sizes within int32_t.
  if (U_FAILURE(status) || utf8.size() > static_cast<size_t>(INT32_MAX / 9)) return std::string(utf8);
  const auto length = static_cast<int32_t>(utf8.size());
  // UTF-16 never needs more units than UTF-8 has bytes.
  std::u16string wide(utf8.size(), u'\0');
  int32_t wideLength = 0;
  u_strFromUTF8(reinterpret_cast<UChar*>(wide.data()), length, &wideLength, utf8.data(), length, &status);
  if (U_FAILURE(status)) return std::string(utf8);  // not UTF-8: left to the conversion
  if (unorm2_isNormalized(nfc, reinterpret_cast<const UChar*>(wide.data()), wideLength, &status) && U_SUCCESS(status))
    return std::string(utf8);
  // ICU calls return at once when they are handed a failed status, so a failure of the check above
  // must not reach the normalisation.
  status = U_ZERO_ERROR;
  // Composing grows a text at most threefold (a few characters decompose
  // and stay so); a unit of UTF-16 takes at most three bytes of UTF-8.
  std::u16string composed(static_cast<size_t>(wideLength) * 3, u'\0');
  const int32_t composedLength =
      unorm2_normalize(nfc, reinterpret_cast<const UChar*>(wide.data()), wideLength,
                       reinterpret_cast<UChar*>(composed.data()), static_cast<int32_t>(composed.size()), &status);
  if (U_FAILURE(status)) return std::string(utf8);
  std::string out(static_cast<size_t>(composedLength) * 3, '\0');
  int32_t outLength = 0;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &outLength, reinterpret_cast<const UChar*>(composed.data()),
              composedLength, &status);
  if (U_FAILURE(status)) return std::string(utf8);
  out.resize(static_cast<size_t>(outLength));
  return out;
}

std::string FromUtf8(std::string_view utf8) { return FromUtf8(utf8, GetCodePage(), nullptr); }

std::string FromUtf8(std::string_view utf8, int codePage) { return FromUtf8(utf8, codePage, nullptr); }

std::string FromUtf8(std::string_view utf8, int codePage, bool* lost) {
  if (lost != nullptr) *lost = false;
  // Composing a text that is not empty never yields an empty one, so an empty `composed` stands
  // for plain ASCII and the input is used directly.
  const std::string composed = IsAscii(utf8) ? std::string() : ComposeUtf8(utf8);
  return Convert(
      composed.empty() ? utf8 : std::string_view(composed), IconvName(codePage), "UTF-8",
      [](std::string_view rest) {
        // For E3 81 41 the lead byte announces three bytes, but 41 is no continuation byte: two
        // are skipped and the "A" is kept.
        size_t n = Utf8Length(static_cast<unsigned char>(rest[0]));
        // Only skip continuation bytes that are really there.
        size_t i = 1;
        while (i < n && i < rest.size() && (static_cast<unsigned char>(rest[i]) & 0xC0) == 0x80) ++i;
        return i;
      },
      lost);
}

std::string FileNameText(std::string_view name) { return FromUtf8(name); }

std::string FileNameUtf8(std::string_view name) {
  if (IsAscii(name)) return std::string(name);
  std::string valid;
  valid.reserve(name.size());
  // Malformed bytes are replaced before composing, since ComposeUtf8 hands a text with invalid
  // UTF-8 back uncomposed.
  for (std::size_t at = 0; at < name.size();) AppendUtf8(&valid, NextUtf8(name, &at));
  return ComposeUtf8(valid);
}

bool IsDBCSLeadByte(unsigned char byte) { return IsDBCSLeadByteEx(GetCodePage(), byte); }

bool IsDBCSLeadByteEx(int codePage, unsigned char byte) {
  if (codePage != kCodePageJapanese) return false;
  // The gap from A0 to DF holds the single-byte half-width katakana, which must not swallow the
  // byte behind them.
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

size_t TruncatedLength(std::string_view text, size_t maxBytes) {
  // Walks from the start because a trail byte can have the value of a lead byte, so the end alone
  // does not show where a character begins. For 83 41 83 42 and a limit of 3 the result is 2. A
  // lead byte that ends the text counts as one byte.
  int cp = GetCodePage();
  size_t i = 0;
  while (i < text.size()) {
    size_t n = (IsDBCSLeadByteEx(cp, static_cast<unsigned char>(text[i])) && i + 1 < text.size())
                   ? 2
                   : 1;
    if (i + n > maxBytes) break;
    i += n;
  }
  return i;
}

std::string TruncateBytes(std::string_view text, size_t maxBytes) {
  return std::string(text.substr(0, TruncatedLength(text, maxBytes)));
}

}  // namespace plat
