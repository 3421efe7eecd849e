/*
 * Builds a Profile, the description of a simulated audio system, from line-based text given by a
 * caller, a file or the built-in strings below. Parse hands the text to a Parser, which passes the
 * statements inside a block to that block's handler and writes the results straight into the
 * Profile. Titles and groups of an MD block are collected first and composed by FinishMd, which
 * has to run before another block opens and once more at the end of the text. Find assembles a
 * built-in text by name and sends it through the same Parse. The first bad statement ends the
 * parse, and the half-filled Profile is dropped.
 */
#include "sim/profile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include <iconv.h>

#include "sim/text.h"

namespace sim {

// One named track is enough for true. A disc given with nothing but track times, such as cd 4 in
// kDiscs, has no text at all and yields false.
bool ChangerDisc::HasText() const {
  if (!title.empty() || !artist.empty() || !title2.empty() || !artist2.empty()) return true;
  for (const CdTrack& t : tracks)
    if (!t.title.empty() || !t.artist.empty() || !t.title2.empty()) return true;
  return false;
}

// Exactly one of the two lists is summed, as video() decides, so CD tracks stored on a video disc
// do not count. A disc without entries gives 0.
int ChangerDisc::TotalMs() const {
  int ms = 0;
  if (video())
    for (const VideoTitle& t : video_titles) ms += t.ms;
  else
    for (const CdTrack& t : tracks) ms += t.ms;
  return ms;
}

namespace {

// ------------------------------------------------------------ built-in texts

const char kDiscs[] = R"(
cd 1
  title Salt Air Sketches
  artist Quiet Tide Ensemble
  track 4:12 Opening Light
  track 3:55 Grey Morning
  track 5:03 Rope and Canvas
  track 3:41 Lantern Street
  track 6:20 Low Water
  track 4:47 Last Ferry Home
cd 2
  title Paper Satellites
  artist Orchard Signal
  title2 紙の衛星
  artist2 オーチャード・シグナル
  track 3:28 Static Bloom | 静かな花
  track 4:02 Window Seat | 窓際の席
  track 2:59 Tin Radio / Orchard Signal with Mira Vale
  track 5:15 Slow Orbit
  track 3:47 Kite Weather
cd 4
  track 2:31
  track 3:12
  track 4:05
  track 2:48
  track 3:33
  track 4:40
  track 3:02
  track 5:21
cd 5
  title Nocturnes for Small Rooms
  artist Lamplight Trio
  track 7:05 First Nocturne
  track 6:12 Attic Waltz
  track 8:30 Rain on the Skylight
  track 5:54 Closing Hour
)";

// Tracks 6 and 7 belong to no group. FinishMd turns the title and the two groups into the single
// string "0;Road Songs//1-3;Morning//4-5;Evening//".
const char kMd[] = R"(
md-a
  title Road Songs
  title2 ロードソング
  track 3:20 sp Early Start | 早起き
  track 4:05 sp Coffee at the Border
  track 3:48 sp Wide Open Lanes
  track 5:10 lp2 Dust and Chrome
  track 4:33 lp2 Night Drive | 夜のドライブ
  track 3:15 sp Service Station Blues
  track 2:58 sp Coming Home
  group 1-3 Morning | 朝
  group 4-5 Evening | 夕方
)";

// The two fm lines add up to one list of 20 presets, because TunerLine appends. Program 4 packs
// "fm5" as detail 5 and "md 1 sp" as disc and mode byte 0x01.
const char kTunerTimer[] = R"(
tuner
  band fm
  fm 87.60 88.20 89.10 90.40 91.30 92.80 93.50 94.90 95.80 96.70
  fm 97.60 98.30 99.50 100.20 101.10 102.40 103.60 104.80 106.10 107.30
  am 531 612 693 747 810 909 990 1089 1215 1458
timer
  clock 2024-05-04 09:30
  program 1 daily 07:00 07:45 tuner fm3 on
  program 4 weekly sat 21:00 22:00 tuner fm5 record md 1 sp off
)";

const char kK704vt[] = R"(
model HXR-K704VT
units main cd md-a tuner timer
info main 15 05 00 00 00 00 08 00 00 00
function cd
)";

const char kK704vtDvd[] = R"(
model HXR-K704VT
units main dvd md-a tuner timer
info main 11 05 00 02 00 00 08 00 00 00
function 19
)";

// The DVD changer's discs of the DVD systems.
const char kDvdDiscs[] = R"(
dvd 1 video
  title Harbour Festival Live
  video-title 1:04:30 14
  video-title 0:12:05 3
dvd 2 cd
  title Salt Air Sketches
  artist Quiet Tide Ensemble
  track 4:12 Opening Light
  track 3:55 Grey Morning
  track 5:03 Rope and Canvas
dvd 3 video
  video-title 1:32:00 24
)";

// A DVD-equipped model of the family: main unit, DVD changer, MD-A, tuner
// and timer; its BGMD mode (MD-A playing beside the DVD) answers 0xCF and
// follows 0xD0.
const char kDvdModel[] = R"(
model HXR-Q518KLE
units main dvd md-a tuner timer
info main 11 05 00 02 00 00 08 00 00 00
function 19
)";

const char kMdAlone[] = R"(
model HXR-MD5
units md-a
)";

// A row gives just the name and its description; the profile text itself comes from BuiltinText.
struct Builtin {
  const char* name;
  const char* describe;
};
// Names and Describe read this table while Find asks BuiltinText, so a new system needs an entry
// in both. A row without a matching text would be listed by Names, yet Find would return nothing
// for it.
const Builtin kBuiltins[] = {
    {"k704vt", "K704VT with CD changer, MD-A, tuner and timer"},
    {"k704vt-dvd", "K704VT with DVD changer, MD-A, tuner and timer"},
    {"k704vt-input6", "K704VT whose one outside input is input 6 (wire code 07), without the PC function"},
    {"dvd-model", "a DVD-equipped model (DVD changer, MD-A, tuner, timer), BGMD mode off"},
    {"dvd-model-bgmd", "the DVD-equipped model with its BGMD mode on at start"},
    {"md-alone", "an MD deck alone heading the system (no main unit)"},
    {"foreign", "a main unit of another model (HXR-BV2)"},
    {"silent", "a link on which nothing answers"},
    {"md-recording", "K704VT whose MD-A is recording at start"},
    {"md-synchro", "K704VT whose synchro key starts recording the CD changer's disc on MD-A 20 s after start"},
    {"sf-edit", "K704VT whose MD-A is in S.F Edit at start"},
    {"md-pc-mode", "K704VT whose MD-A is in the maker's PC-connection mode"},
};

// Variants are made by appending statements to the base text, which works because a later
// statement overrides an earlier one. The pieces can be joined freely since each raw string starts
// and ends with a newline. An unknown name gives an empty string, which Find takes as "no such
// system".
std::string BuiltinText(std::string_view name) {
  std::string base = std::string(kK704vt) + kDiscs + kMd + kTunerTimer;
  if (name == "k704vt") return base;
  if (name == "k704vt-dvd") return std::string(kK704vtDvd) + kDvdDiscs + kMd + kTunerTimer;
  // Input 6 (information byte 0 bit 7) and no other outside input: the
  // AudioFile slot records from it too, as the PC function is absent.
  if (name == "k704vt-input6") return base + "info main 95 00 00 00 00 00 00 00 00 00\n";
  if (name == "dvd-model") return std::string(kDvdModel) + kDvdDiscs + kMd + kTunerTimer;
  if (name == "dvd-model-bgmd") return std::string(kDvdModel) + "bgmd 1\n" + kDvdDiscs + kMd + kTunerTimer;
  if (name == "md-alone") return std::string(kMdAlone) + kMd;
  // The second model statement replaces the one in kK704vt; the units, discs and timer stay as
  // they were.
  if (name == "foreign") return base + "model HXR-BV2\n";
  if (name == "silent") return base + "silent\n";
  // Reopening md-a keeps the disc already read from kMd. The new block sets no title or group, so
  // FinishMd leaves the composed disc title alone.
  if (name == "md-recording") return base + "md-a\n  state recording\n";
  if (name == "md-synchro") return base + "md-a\n  synchro-key 20\n";
  if (name == "sf-edit") return base + "md-a\n  state sf-edit\n";
  if (name == "md-pc-mode") return base + "md-a\n  state pc-mode\n";
  return {};
}

// ------------------------------------------------------------ parsing helpers

std::string Trim(std::string_view s) {
  // Dropping "\r" lets text with CRLF line ends parse like any other, as Run splits at "\n" alone
  // and FromFile reads in binary mode.
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(" \t\r");
  return std::string(s.substr(a, b - a + 1));
}

// First word and the rest of a line.
std::pair<std::string, std::string> Word(std::string_view s) {
  // Both parts come back trimmed, so handlers can compare the rest directly with a keyword. A
  // single word gives an empty rest.
  std::string t = Trim(s);
  size_t sp = t.find_first_of(" \t");
  if (sp == std::string::npos) return {t, {}};
  return {t.substr(0, sp), Trim(t.substr(sp))};
}

std::vector<std::string> SplitWords(std::string_view s) {
  std::vector<std::string> out;
  std::istringstream in{std::string(s)};
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// UTF-8 text for a single-byte field: kept as the PC's 8-bit code.
std::string SingleByte(std::string_view utf8) {
  // Without a converter the text is passed on unchanged, so a profile still loads, with UTF-8
  // bytes in its single-byte fields.
  iconv_t cd = iconv_open("CP1252//TRANSLIT", "UTF-8");
  if (cd == iconv_t(-1)) return std::string(utf8);
  std::string out;
  char* src = const_cast<char*>(utf8.data());
  size_t left = utf8.size();
  // Twice the input length plus 8 leaves room for transliterations that are longer than the
  // character they replace.
  std::string buf(utf8.size() * 2 + 8, '\0');
  char* dst = buf.data();
  size_t room = buf.size();
  // iconv advances src, left, dst and room itself, so after an error the loop resumes where the
  // conversion stopped.
  while (left > 0) {
    if (iconv(cd, &src, &left, &dst, &room) == size_t(-1)) {
      if (errno == E2BIG) break;
      // A byte that cannot be converted is skipped and the rest of the text is still tried. This
      // also guarantees progress: without it the same byte would fail forever.
      ++src;
      --left;
    }
  }
  iconv_close(cd);
  // The length is taken from how far dst moved, which cuts off the unused zero bytes of the
  // buffer.
  out.assign(buf.data(), size_t(dst - buf.data()));
  return out;
}

// "M:SS" or "H:MM:SS" in milliseconds; -1 when malformed.
int ParseTime(const std::string& s) {
  int a = 0, b = 0, c = 0;
  char x = 0;
  // The final %c catches trailing characters: a clean "1:04:30" fills three fields and gives ((1 *
  // 60 + 4) * 60 + 30) * 1000 = 3870000, while "1:04:30x" fills four and is refused. "4:12" stops
  // after two fields here and is read by the next line as 252000.
  if (std::sscanf(s.c_str(), "%d:%d:%d%c", &a, &b, &c, &x) == 3) return ((a * 60 + b) * 60 + c) * 1000;
  if (std::sscanf(s.c_str(), "%d:%d%c", &a, &b, &x) == 2) return (a * 60 + b) * 1000;
  return -1;
}

// Accepts the string only if the number uses it up completely, so "12a" fails in base 10. On
// failure out keeps its former value, which lets callers preset a default.
bool ParseInt(const std::string& s, int& out, int base = 10) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, base);
  if (*end) return false;
  out = int(v);
  return true;
}

// Splits "a | b" at the first " | ".
std::pair<std::string, std::string> SplitBar(const std::string& s) {
  // The blanks around the bar are part of the separator, so a bar inside a word does not split the
  // text.
  size_t p = s.find(" | ");
  if (p == std::string::npos) {
    // Line trimming removes the blank after a bar that ends the line, so "Title |" has to be
    // recognised separately as a title with an empty second part.
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, " |") == 0) return {Trim(s.substr(0, s.size() - 2)), {}};
    return {s, {}};
  }
  return {Trim(s.substr(0, p)), Trim(s.substr(p + 3))};
}

// The result is stored as the track mode and also indexes kModeBits in TimerLine, so the numbering
// has to match in both places. Values from 2 up are the LP modes, which MdLine relies on for its
// title prefix.
int ModeOf(const std::string& w) {
  if (w == "sp") return 0;
  if (w == "mono") return 1;
  if (w == "lp2") return 2;
  if (w == "lp4") return 3;
  return -1;
}

// Sunday is 0, which makes (day + 1) % 7 in TimerLine step from Saturday (6) to Sunday.
int WeekdayOf(const std::string& w) {
  static const char* kDays[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
  for (int i = 0; i < 7; ++i)
    if (w == kDays[i]) return i;
  return -1;
}

// A word not in the table may be a decimal source code. Callers test for a negative result, so a
// negative number counts as an unknown source, just like an unknown word.
int SourceOf(const std::string& w) {
  struct S {
    const char* name;
    int code;
  };
  static const S kSources[] = {{"tuner", 0}, {"phono", 1},  {"cd", 2},       {"md", 4},
                               {"tape-b", 5}, {"tape-a", 6}, {"cs/bs", 7},   {"optical", 8},
                               {"md-a", 13}, {"ms", 14},     {"vcd", 24},    {"dvd", 25}};
  for (const S& s : kSources)
    if (w == s.name) return s.code;
  int v = 0;
  return ParseInt(w, v) ? v : -1;
}

// Reads one text into one Profile. It holds a reference to that Profile and pointers to the disc
// or album being filled, so the Profile has to outlive it and must not be moved while Run is
// working.
class Parser {
 public:
  explicit Parser(Profile& p) : p_(p) {}

  bool Run(std::string_view text, std::string* error) {
    std::istringstream in{std::string(text)};
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
      // Blank and comment lines are counted too, so the number in the error message matches the
      // line in the source text.
      ++n;
      std::string t = Trim(line);
      if (t.empty() || t[0] == '#') continue;
      std::string why;
      if (!Line(t, why)) {
        if (error) *error = "line " + std::to_string(n) + ": " + why;
        return false;
      }
    }
    // No later statement closes an MD block that stands last in the text, so its title would be
    // lost without this call.
    FinishMd();
    return true;
  }

 private:
  // None is the state at the start and after a system-wide statement; in it, block contents are
  // refused until a new block is opened.
  enum class Block { None, Cd, Dvd, Md, Tuner, Timer, Hd };

  // Block openers are tried first, then the system-wide statements, then the handler of the open
  // block. A keyword of the first two kinds therefore ends the current block even when it is
  // indented, as indentation carries no meaning.
  bool Line(const std::string& t, std::string& why) {
    auto [kw, rest] = Word(t);
    if (kw == "cd" || kw == "dvd") {
      // This has to come before block_ changes, because FinishMd does nothing unless the open
      // block is still the MD one.
      FinishMd();
      std::vector<std::string> w = SplitWords(rest);
      int slot = 0;
      if (w.empty() || !ParseInt(w[0], slot) || slot < 1 || slot > 5) return (why = "slot 1..5 expected", false);
      auto& slots = kw == "cd" ? p_.cd : p_.dvd;
      // A second statement for the same slot starts from an empty disc, unlike md-a and md-b,
      // which go on with the disc they have.
      slots[size_t(slot - 1)] = ChangerDisc{};
      disc_ = &*slots[size_t(slot - 1)];
      for (size_t i = 1; i < w.size(); ++i) {
        if (w[i] == "unreadable") disc_->readable = false;
        else if (w[i] == "video" && kw == "dvd") disc_->kind = 3;
        else if (w[i] == "vcd" && kw == "dvd") disc_->kind = 2;
        else if (w[i] == "scenes" && kw == "dvd") disc_->scenes = true;
        else if (w[i] == "cd") disc_->kind = 1;
        else return (why = "unknown word " + w[i], false);
      }
      block_ = kw == "cd" ? Block::Cd : Block::Dvd;
      return true;
    }
    if (kw == "md-a" || kw == "md-b") {
      FinishMd();
      // The deck may change only after FinishMd, which uses md_index_ and md_disc_ to find the
      // disc of the block being closed.
      md_index_ = kw == "md-a" ? 0 : 1;
      const auto i = size_t(md_index_);
      int slot = 1;
      if (!rest.empty()) {
        if (!ParseInt(rest, slot) || slot < 1 || slot > 3) return (why = "slot 1..3 expected", false);
        // Writing any slot number, even 1, makes the deck a three-disc one. A bare "md-a"
        // addresses slot 1 without changing the slot count.
        p_.md_slots[i] = 3;
      }
      // Slot 1 lives in md, slots 2 and 3 in md_more at index 0 and 1.
      std::optional<MdDisc>& target = slot == 1 ? p_.md[i] : p_.md_more[i][size_t(slot - 2)];
      if (!target) target = MdDisc{};
      md_disc_ = &*target;
      // The collected text is per block, not per disc. A block that reopens a disc and gives a
      // title or group replaces the whole composed title, so title, title2 and all groups of a
      // disc belong in one block.
      md_title_[i].clear();
      md_title2_[i].clear();
      md_groups_[i].clear();
      block_ = Block::Md;
      return true;
    }
    if (kw == "tuner" || kw == "timer" || kw == "hd") {
      FinishMd();
      block_ = kw == "tuner" ? Block::Tuner : kw == "timer" ? Block::Timer : Block::Hd;
      // Each hd block has to name an album before its first track, even if an earlier hd block
      // ended with one.
      hd_album_ = nullptr;
      return true;
    }
    if (Top(kw, rest, why)) return true;
    // An empty reason means Top did not know the keyword, so the open block gets its turn; a
    // filled one is a real error and must not be overwritten by the handler's message.
    if (!why.empty()) return false;
    switch (block_) {
      case Block::Cd:
      case Block::Dvd: return DiscLine(kw, rest, why);
      case Block::Md: return MdLine(kw, rest, why);
      case Block::Tuner: return TunerLine(kw, rest, why);
      case Block::Timer: return TimerLine(kw, rest, why);
      case Block::Hd: return HdLine(kw, rest, why);
      case Block::None: break;
    }
    why = "unknown statement \"" + kw + "\"";
    return false;
  }

  // Statements of the whole system; false with an empty reason when the
  // keyword is not one of them.
  bool Top(const std::string& kw, const std::string& rest, std::string& why) {
    static const char* kTop[] = {"model", "units",  "silent", "version", "info",     "function",
                                 "volume", "area", "bgmd",   "usb-value", "cd-alias", "partner"};
    if (std::find_if(std::begin(kTop), std::end(kTop), [&](const char* k) { return kw == k; }) == std::end(kTop))
      return false;
    // The pending MD title is written while block_ still says Md; with these two lines swapped
    // FinishMd would discard it.
    FinishMd();
    block_ = Block::None;
    std::vector<std::string> w = SplitWords(rest);
    int v = 0;
    if (kw == "model") {
      p_.model = rest;
    } else if (kw == "silent") {
      p_.silent = true;
    } else if (kw == "units") {
      // Every flag is cleared first, so a units statement gives the complete list and a later one
      // replaces it instead of adding to it.
      p_.has_main = p_.has_cd = p_.has_dvd = p_.has_tuner = p_.has_timer = false;
      p_.has_tape = p_.has_unit50 = p_.has_unitc3 = p_.has_hd = false;
      p_.has_md = {false, false};
      for (const std::string& u : w) {
        if (u == "main") p_.has_main = true;
        else if (u == "cd") p_.has_cd = true;
        else if (u == "dvd") p_.has_dvd = true;
        else if (u == "md-a") p_.has_md[0] = true;
        else if (u == "md-b") p_.has_md[1] = true;
        else if (u == "tuner") p_.has_tuner = true;
        else if (u == "timer") p_.has_timer = true;
        else if (u == "hd") p_.has_hd = true;
        else if (u == "tape") p_.has_tape = true;
        else if (u == "unit-50") p_.has_unit50 = true;
        else if (u == "unit-c3") p_.has_unitc3 = true;
        else return (why = "unknown unit " + u, false);
      }
    } else if (kw == "version") {
      int a = 0, b = 0, c = 0;
      // C may be left out and is then 0: "1.20" becomes 1, 20, 0.
      if (w.size() != 2 || std::sscanf(w[1].c_str(), "%d.%d.%d", &a, &b, &c) < 2)
        return (why = "version UNIT A.B[.C] expected", false);
      Version ver{uint8_t(a), uint8_t(b), uint8_t(c)};
      if (w[0] == "main") p_.main_version = ver;
      else if (w[0] == "cd") p_.cd_version = ver;
      else if (w[0] == "dvd") p_.dvd_version = ver;
      else if (w[0] == "md-a") p_.md_version[0] = ver;
      else if (w[0] == "md-b") p_.md_version[1] = ver;
      else if (w[0] == "tuner") p_.tuner_version = ver;
      else if (w[0] == "timer") p_.timer_version = ver;
      else if (w[0] == "hd") p_.hd_version = ver;
      else if (w[0] == "tape") p_.tape_version = ver;
      else if (w[0] == "unit-50") p_.unit50_version = ver;
      else if (w[0] == "unit-c3") p_.unitc3_version = ver;
      else return (why = "unknown unit " + w[0], false);
    } else if (kw == "info") {
      if (w.empty() || (w[0] != "main" && w[0] != "md" && w[0] != "tape" && w[0] != "hd"))
        return (why = "info main|md|tape|hd HEX... expected", false);
      // The bytes are gathered in a fresh list that replaces the former one as a whole. The
      // k704vt-input6 text depends on this to override the information bytes of its base.
      std::vector<uint8_t> bytes;
      for (size_t i = 1; i < w.size(); ++i) {
        if (!ParseInt(w[i], v, 16) || v < 0 || v > 255) return (why = "bad byte " + w[i], false);
        bytes.push_back(uint8_t(v));
      }
      if (w[0] == "main") p_.main_info = bytes;
      else if (w[0] == "md") p_.md_info = bytes;
      else if (w[0] == "tape") p_.tape_info = bytes;
      else p_.hd_info = bytes;
    } else if (kw == "function") {
      // The names have to be tried before the hex number: "cd" is also valid hex and would
      // otherwise be read as 0xCD instead of 0x02. "19" and "dvd" give the same code.
      if (rest == "cd") p_.function = 0x02;
      else if (rest == "md") p_.function = 0x04;
      else if (rest == "tuner") p_.function = 0x00;
      else if (rest == "dvd") p_.function = 0x19;
      else if (ParseInt(rest, v, 16) && v >= 0 && v <= 255) p_.function = uint8_t(v);
      else return (why = "bad function", false);
    } else if (kw == "cd-alias") {
      if (!ParseInt(rest, v, 16) || v < 0x90 || v > 0x95) return (why = "cd-alias 90..95 expected", false);
      p_.cd_alias = uint8_t(v);
    } else if (kw == "usb-value") {
      if (!ParseInt(rest, v, 16) || v < 0 || v > 0xFFFF) return (why = "bad value", false);
      p_.usb_value = uint16_t(v);
    } else {
      // What is left of kTop takes a decimal number, unlike the hex values above, and the last
      // branch stands for bgmd. A keyword added to kTop without a branch of its own would end up
      // there.
      if (!ParseInt(rest, v) || v < 0 || v > 255) return (why = "number 0..255 expected", false);
      if (kw == "volume") p_.volume = v;
      else if (kw == "area") p_.area = uint8_t(v);
      else if (kw == "partner") p_.changer_partner = uint8_t(v);
      else p_.bgmd = uint8_t(v);
    }
    return true;
  }

  // Fills the disc that Line selected in disc_. The plain names are stored in the single-byte
  // code, title2, artist2 and the part of a track name after the bar in Shift-JIS.
  bool DiscLine(const std::string& kw, const std::string& rest, std::string& why) {
    if (kw == "title") disc_->title = SingleByte(rest);
    else if (kw == "artist") disc_->artist = SingleByte(rest);
    else if (kw == "title2") disc_->title2 = text::Utf8ToSjis(rest);
    else if (kw == "artist2") disc_->artist2 = text::Utf8ToSjis(rest);
    else if (kw == "track") {
      auto [time, names] = Word(rest);
      CdTrack t;
      t.ms = ParseTime(time);
      // This refuses the -1 of a malformed time as well as a track of 0:00.
      if (t.ms <= 0) return (why = "track time M:SS expected", false);
      auto [first, second] = SplitBar(names);
      // The artist is looked for in the part before the bar only. "Tin Radio / Orchard Signal with
      // Mira Vale" gives the title "Tin Radio" and the rest as artist; the artist is cut out first
      // because the next step shortens the string.
      size_t slash = first.find(" / ");
      if (slash != std::string::npos) {
        t.artist = SingleByte(Trim(first.substr(slash + 3)));
        first = Trim(first.substr(0, slash));
      }
      t.title = SingleByte(first);
      t.title2 = text::Utf8ToSjis(second);
      disc_->tracks.push_back(t);
    } else if (kw == "video-title" && block_ == Block::Dvd) {
      std::vector<std::string> w = SplitWords(rest);
      VideoTitle vt;
      if (w.empty() || (vt.ms = ParseTime(w[0])) <= 0) return (why = "video-title H:MM:SS CHAPTERS expected", false);
      // The chapter count is optional; without it the default of VideoTitle stays.
      if (w.size() > 1 && (!ParseInt(w[1], vt.chapters) || vt.chapters < 1 || vt.chapters > 99))
        return (why = "chapters 1..99 expected", false);
      // A video title makes the disc a video disc whatever kind the dvd statement gave it.
      disc_->kind = 3;
      disc_->video_titles.push_back(vt);
    } else {
      return (why = "unknown disc statement \"" + kw + "\"", false);
    }
    return true;
  }

  bool MdLine(const std::string& kw, const std::string& rest, std::string& why) {
    // Disc properties go to the disc of this block, while state and synchro-key belong to the deck
    // and apply whichever slot the block names. Where a number is tested together with its
    // keyword, a bad value drops through to the "unknown MD statement" error.
    MdDisc& d = *md_disc_;
    int v = 0;
    // Title text is only collected here. The final string also needs the groups, which may come
    // later in the block, so FinishMd composes it.
    if (kw == "title") md_title_[md_index_] = SingleByte(rest), md_touched_ = true;
    else if (kw == "title2") md_title2_[md_index_] = rest, md_touched_ = true;
    else if (kw == "capacity" && ParseInt(rest, v) && v > 0) d.capacity_min = v;
    else if (kw == "write-protected") d.write_protected = true;
    else if (kw == "synchro-key" && ParseInt(rest, v) && v >= 0) p_.md_synchro_key_ms[size_t(md_index_)] = v * 1000;
    else if (kw == "language" && ParseInt(rest, v)) d.language = v;
    else if (kw == "state") {
      Profile::MdStart s;
      if (rest == "normal") s = Profile::MdStart::Normal;
      else if (rest == "recording") s = Profile::MdStart::Recording;
      else if (rest == "sf-edit") s = Profile::MdStart::SfEdit;
      else if (rest == "pc-mode") s = Profile::MdStart::PcMode;
      else return (why = "state normal|recording|sf-edit|pc-mode expected", false);
      p_.md_start[size_t(md_index_)] = s;
    } else if (kw == "track") {
      auto [time, names] = Word(rest);
      MdTrack t;
      t.ms = ParseTime(time);
      if (t.ms <= 0) return (why = "track time M:SS expected", false);
      // Mode words and "protected" may stand in any order before the title; the first other word
      // starts the title. A title that itself begins with a lower-case "sp" or "mono" would lose
      // that word. An empty rest ends the loop too.
      while (true) {
        auto [w, more] = Word(names);
        if (ModeOf(w) >= 0) t.mode = ModeOf(w);
        else if (w == "protected") t.protect = true;
        else break;
        names = more;
      }
      auto [first, second] = SplitBar(names);
      t.title = SingleByte(first);
      // Tracks in the two LP modes get the "LP:" marker in their single-byte title, so "lp2 Dust
      // and Chrome" is stored as "LP:Dust and Chrome". An untitled track stays empty, and title2
      // gets no marker.
      if (t.mode >= 2 && !t.title.empty()) t.title = "LP:" + t.title;
      t.title2 = text::Utf8ToMdCode(second);
      d.tracks.push_back(t);
    } else if (kw == "group") {
      auto [range, names] = Word(rest);
      MdGroup g;
      // One number is enough, for a group of a single track, and 0 stands for a group without
      // tracks. A range that runs backwards, such as 3-1, is refused.
      if (std::sscanf(range.c_str(), "%d-%d", &g.first, &g.last) < 1 || g.first < 0 || (g.last && g.last < g.first))
        return (why = "group FIRST[-LAST] NAME expected", false);
      // A last track of 0 means "no range", so "4-4" is written as "4" by FinishMd.
      if (g.last == g.first) g.last = 0;
      auto [first, second] = SplitBar(names);
      g.name = SingleByte(first);
      // The second name stays in UTF-8 until FinishMd has joined the whole title and converts it
      // in one go.
      g.name2 = second;
      md_groups_[md_index_].push_back(g);
      md_touched_ = true;
    } else {
      return (why = "unknown MD statement \"" + kw + "\"", false);
    }
    return true;
  }

  // Writes the disc titles of the MD block just read, with the group
  // notation when it has groups.
  void FinishMd() {
    // Clearing the flag here and at the end makes repeated calls harmless, so callers can invoke
    // this before every change of block. An untouched block keeps the title its disc already has.
    if (block_ != Block::Md || !md_touched_) {
      md_touched_ = false;
      return;
    }
    int i = md_index_;
    MdDisc& d = *md_disc_;
    auto& groups = md_groups_[i];
    std::stable_sort(groups.begin(), groups.end(), [](const MdGroup& a, const MdGroup& b) {
      // Groups are ordered by first track, with the trackless ones (first 0) at the end. The
      // stable sort keeps groups with equal first tracks in the order of the text.
      if ((a.first == 0) != (b.first == 0)) return b.first == 0;
      return a.first < b.first;
    });
    if (groups.empty()) {
      d.title = md_title_[i];
      d.title2 = text::Utf8ToMdCode(md_title2_[i]);
    } else {
      // The leading "0;" entry carries the disc title and each group follows as "range;name//". A
      // trackless group has an empty range and becomes ";name//". The second title is built in
      // step, with its digits and separators passed through FullWidth.
      std::string one = "0;" + md_title_[i] + "//";
      std::string two = text::FullWidth("0;") + md_title2_[i] + text::FullWidth("//");
      for (const MdGroup& g : groups) {
        std::string range;
        if (g.first) range = std::to_string(g.first) + (g.last ? "-" + std::to_string(g.last) : "");
        one += range + ";" + g.name + "//";
        two += text::FullWidth(range + ";") + g.name2 + text::FullWidth("//");
      }
      d.title = one;
      d.title2 = text::Utf8ToMdCode(two);
    }
    md_touched_ = false;
  }

  bool TunerLine(const std::string& kw, const std::string& rest, std::string& why) {
    static const char* kBands[] = {"fm", "am", "lw", "mw", "sw"};
    int band = -1;
    for (int b = 0; b < 5; ++b)
      if (kw == kBands[b]) band = b;
    if (band >= 0) {
      for (const std::string& w : SplitWords(rest)) {
        double f = 0;
        if (std::sscanf(w.c_str(), "%lf", &f) != 1 || f <= 0) return (why = "bad frequency " + w, false);
        // FM is stored in hundredths, so 87.60 becomes 8760, while the other bands keep the number
        // as written. Rounding is needed because the product may fall just below the whole number,
        // and a plain cast would then lose one.
        p_.presets[size_t(band)].push_back(band == 0 ? int(std::lround(f * 100)) : int(std::lround(f)));
      }
      return true;
    }
    if (kw == "band") {
      for (int b = 0; b < 5; ++b)
        if (rest == kBands[b]) p_.tuner_band = b, band = b;
      if (band < 0) return (why = "band fm|am|lw|mw|sw expected", false);
      return true;
    }
    if (kw == "last-band" && Trim(rest).empty()) return (p_.tuner_last_band = true, true);
    if (kw == "frequency") {
      double f = 0;
      if (std::sscanf(rest.c_str(), "%lf", &f) != 1 || f <= 0) return (why = "bad frequency", false);
      // The scale follows from how the number is written, not from the band: 89.10 becomes 8910
      // and 531 stays 531. An FM frequency therefore needs its decimal point.
      p_.tuner_frequency = rest.find('.') != std::string::npos ? int(std::lround(f * 100)) : int(f);
      return true;
    }
    why = "unknown tuner statement \"" + kw + "\"";
    return false;
  }

  bool TimerLine(const std::string& kw, const std::string& rest, std::string& why) {
    // This must be tested ahead of the general clock statement, which insists on a full date and
    // time.
    if (kw == "clock" && Trim(rest) == "unset") return (p_.clock_set = false, true);
    if (kw == "programs") {
      std::vector<std::string> w = SplitWords(rest);
      int play = 0, record = 0;
      if (w.size() != 3 || (w[0] != "date" && w[0] != "weekday") || !ParseInt(w[1], play) || !ParseInt(w[2], record) ||
          play < 1 || play > 3 || record < 1 || record > 5)
        return (why = "programs date|weekday PLAY(1-3) RECORD(1-5) expected", false);
      p_.clock_kind = w[0] == "date" ? 0x01 : 0x02;
      p_.play_programs = uint8_t(play);
      p_.record_programs = uint8_t(record);
      return true;
    }
    if (kw == "mode") {
      const std::string m = Trim(rest);
      int raw = 0;
      // The names win over raw numbers, so "12" means value 0 and "24" means value 2; other
      // numbers from 0 to 15 are stored as they are.
      if (m == "12") p_.display_mode = 0;
      else if (m == "12am") p_.display_mode = 1;
      else if (m == "24") p_.display_mode = 2;
      else if (ParseInt(m, raw) && raw >= 0 && raw <= 15) p_.display_mode = uint8_t(raw);
      else return (why = "mode 12|12am|24|0-15 expected", false);
      return true;
    }
    if (kw == "clock") {
      Profile& p = p_;
      if (std::sscanf(rest.c_str(), "%d-%d-%d %d:%d", &p.clock_year, &p.clock_month, &p.clock_day,
                      &p.clock_hour, &p.clock_minute) != 5)
        return (why = "clock YYYY-MM-DD HH:MM expected", false);
      return true;
    }
    if (kw != "program") return (why = "unknown timer statement \"" + kw + "\"", false);
    std::vector<std::string> w = SplitWords(rest);
    size_t i = 0;
    // Hands out the words one by one and gives an empty string past the end, so a line that is too
    // short fails in the check of the first part it lacks instead of reading beyond the list.
    auto next = [&]() { return i < w.size() ? w[i++] : std::string(); };
    TimerProgram prog;
    int n = 0;
    if (!ParseInt(next(), n) || n < 1 || n > 8) return (why = "program number 1..8 expected", false);
    prog.number = uint8_t(n);
    // Bytes that no part of the statement sets stay 0xFF.
    prog.bytes.fill(0xFF);
    prog.bytes[0] = uint8_t(n);
    std::string rep = next();
    int repeat = rep == "once" ? 0 : rep == "daily" ? 1 : rep == "weekly" ? 2 : -1;
    if (repeat < 0) return (why = "once|daily|weekly expected", false);
    // Programs 1 to 3 are always daily, whatever repeat word the line gives; the word is still
    // required.
    if (n <= 3) repeat = 1;
    int wd = 0xFF;
    // The weekday is optional and is consumed even for a daily program, where the next line
    // discards it, so that the times are read from the right place.
    if (i < w.size() && WeekdayOf(w[i]) >= 0) wd = WeekdayOf(next());
    if (repeat == 1) wd = 0xFF;
    int h1 = 0, m1 = 0, h2 = 0, m2 = 0;
    // The || operator evaluates left to right, so the first call of next() surely yields the start
    // time and the second the end time.
    if (std::sscanf(next().c_str(), "%d:%d", &h1, &m1) != 2 || std::sscanf(next().c_str(), "%d:%d", &h2, &m2) != 2)
      return (why = "start and end HH:MM expected", false);
    int source = SourceOf(next());
    if (source < 0) return (why = "unknown source", false);
    int detail = 0;
    // The detail may be missing; the words that open the following parts must not be taken for it.
    if (i < w.size() && w[i] != "record" && w[i] != "on" && w[i] != "off") {
      std::string d = next();
      static const char* kBands[] = {"fm", "am", "lw", "mw", "sw"};
      bool done = false;
      for (int b = 0; b < 5 && !done; ++b) {
        size_t len = std::char_traits<char>::length(kBands[b]);
        int pn = 0;
        // Band and preset are packed as band * 32 + preset: "fm5" gives 5 and "am2" gives 1 * 32 +
        // 2 = 34. Anything else has to be a plain number, which is used unchanged.
        if (d.compare(0, len, kBands[b]) == 0 && ParseInt(d.substr(len), pn)) detail = b * 32 + pn, done = true;
      }
      if (!done && !ParseInt(d, detail)) return (why = "bad source detail " + d, false);
    }
    int deck = 0xFF, disc_mode = 0xFF;
    if (i < w.size() && w[i] == "record") {
      ++i;
      std::string dk = next();
      deck = dk == "md" ? 4 : dk == "tape" ? 5 : -1;
      if (deck < 0) return (why = "record md|tape expected", false);
      // The low four bits hold the disc and the top two the recording mode, so "md 2 lp2" gives
      // 0x02 | 0x40 = 0x42. Both words may be missing, which leaves 0. For tape, or without
      // recording, the byte stays 0xFF.
      if (deck == 4) {
        disc_mode = 0;
        int disc = 0;
        if (i < w.size() && ParseInt(w[i], disc)) ++i, disc_mode = disc & 0x0F;
        if (i < w.size() && ModeOf(w[i]) >= 0) {
          // Indexed by the result of ModeOf in the order sp, mono, lp2, lp4; the bit patterns do
          // not rise in that order.
          static const int kModeBits[] = {0x00, 0x80, 0x40, 0xC0};
          disc_mode |= kModeBits[ModeOf(next())];
        }
      }
    }
    if (i < w.size() && (w[i] == "on" || w[i] == "off")) prog.on = next() == "on";
    if (i < w.size()) return (why = "unexpected " + w[i], false);
    uint8_t* b = prog.bytes.data();
    b[1] = uint8_t(repeat);
    b[2] = uint8_t(wd);
    b[3] = uint8_t(h1), b[4] = uint8_t(m1);
    // The end day is the start day if the end is later on the clock; otherwise the program runs
    // past midnight. Saturday 23:00 to 00:30 compares 30 with 1380 and ends on (6 + 1) % 7 = 0,
    // Sunday. Equal times also count as the next day, and a program without a weekday keeps 0xFF.
    b[5] = uint8_t(wd == 0xFF || h2 * 60 + m2 > h1 * 60 + m1 ? wd : (wd + 1) % 7);
    b[6] = uint8_t(h2), b[7] = uint8_t(m2);
    b[8] = uint8_t(source), b[9] = uint8_t(detail);
    b[10] = uint8_t(deck), b[11] = uint8_t(disc_mode);
    // A program given again replaces the earlier one with its number and moves to the end of the
    // list, so each number occurs at most once.
    p_.programs.erase(std::remove_if(p_.programs.begin(), p_.programs.end(),
                                     [&](const TimerProgram& x) { return x.number == prog.number; }),
                      p_.programs.end());
    p_.programs.push_back(prog);
    return true;
  }

  // "TITLE / ARTIST" of the hard-disk unit's albums and tracks.
  static std::pair<std::string, std::string> TitleArtist(const std::string& s) {
    size_t slash = s.find(" / ");
    if (slash == std::string::npos) return {SingleByte(s), {}};
    return {SingleByte(Trim(s.substr(0, slash))), SingleByte(Trim(s.substr(slash + 3)))};
  }

  bool HdLine(const std::string& kw, const std::string& rest, std::string& why) {
    int v = 0;
    if (kw == "album") {
      auto [num, names] = Word(rest);
      if (!ParseInt(num, v) || v < 1 || v > 510) return (why = "album 1..510 expected", false);
      // Unlike timer programs, a repeated album number is an error and does not replace the first
      // one.
      for (const HdAlbum& a : p_.hd_albums)
        if (a.number == v) return (why = "album " + num + " given twice", false);
      HdAlbum a;
      a.number = v;
      std::tie(a.title, a.artist) = TitleArtist(names);
      p_.hd_albums.push_back(a);
      // The pointer has to refer to the stored copy, not to the local a, because the following
      // track statements add to it. It is taken anew for every album.
      hd_album_ = &p_.hd_albums.back();
      return true;
    }
    if (kw == "track") {
      if (!hd_album_) return (why = "track before the first album", false);
      auto [time, names] = Word(rest);
      HdTrack t;
      t.ms = ParseTime(time);
      if (t.ms <= 0) return (why = "track time M:SS expected", false);
      std::tie(t.title, t.artist) = TitleArtist(names);
      hd_album_->tracks.push_back(t);
      return true;
    }
    // In these four statements the range check is part of the match, so a value out of range is
    // reported as an unknown hd statement. The comma expression stores the value and returns true.
    if (kw == "current" && ParseInt(rest, v) && v >= 1 && v <= 510) return p_.hd_current = v, true;
    if (kw == "capacity" && ParseInt(rest, v) && v > 0) return p_.hd_capacity_h = v, true;
    if (kw == "answer-from" && ParseInt(rest, v) && v >= 0) return p_.hd_answer_from = v, true;
    if (kw == "entries-used" && ParseInt(rest, v) && v >= 0 && v <= 20000) return p_.hd_entries_used = v, true;
    why = "unknown hd statement \"" + kw + "\"";
    return false;
  }

  Profile& p_;
  Block block_ = Block::None;
  HdAlbum* hd_album_ = nullptr;
  ChangerDisc* disc_ = nullptr;
  int md_index_ = 0;
  MdDisc* md_disc_ = nullptr;  // the MD block's disc
  bool md_touched_ = false;
  // Indexed by deck. The first title is already in the single-byte code, while the second one is
  // still UTF-8.
  std::string md_title_[2], md_title2_[2];
  std::vector<MdGroup> md_groups_[2];
};

}  // namespace

// On failure the partly filled Profile is discarded, so callers never see one. The error pointer
// may be null.
std::optional<Profile> Profile::Parse(std::string_view text, std::string* error) {
  Profile p;
  Parser parser(p);
  if (!parser.Run(text, error)) return std::nullopt;
  return p;
}

std::optional<Profile> Profile::FromFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  auto p = Parse(ss.str(), error);
  if (p) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is used.
    // The next line drops what follows the last dot: "dir/living.room.txt" becomes "living.room".
    std::string name = path.substr(path.find_last_of('/') + 1);
    p->name = name.substr(0, name.find_last_of('.'));
  } else if (error) {
    *error = path + ": " + *error;
  }
  return p;
}

std::optional<Profile> Profile::Find(std::string_view name) {
  std::string text = BuiltinText(name);
  if (text.empty()) return std::nullopt;
  std::string error;
  auto p = Parse(text, &error);
  // An unknown name is a normal result and returns nothing, but a built-in text that does not
  // parse is a mistake in this program, hence the exception.
  if (!p) throw std::logic_error("built-in profile " + std::string(name) + ": " + error);
  p->name = std::string(name);
  return p;
}

// For callers that cannot go on without the system: an unknown name throws here, where Find
// returns an empty result.
Profile Profile::Named(std::string_view name) {
  auto p = Find(name);
  if (!p) throw std::invalid_argument("no simulated system named \"" + std::string(name) + "\"");
  return *p;
}

std::vector<std::string> Profile::Names() {
  std::vector<std::string> out;
  for (const Builtin& b : kBuiltins) out.push_back(b.name);
  return out;
}

// An unknown name gives an empty string, not an error.
std::string Profile::Describe(std::string_view name) {
  for (const Builtin& b : kBuiltins)
    if (name == b.name) return b.describe;
  return {};
}

}  // namespace sim
