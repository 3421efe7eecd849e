/*
 * Turns a disc's table of contents into CDDB requests, and the server's answers into match lists
 * and disc texts. A lookup runs from DiscId through QueryUrl to ParseQueryAnswer, whose match
 * gives the category and disc id for ReadUrl and ParseReadAnswer. BuildSubmission goes the other
 * way and SubmissionAccepted judges the reply. Track starts are in frames, entries[0] holds the
 * lead-out, and no state is kept between calls.
 */
#include "cdinfo/cddb_protocol.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "platform/core/codepage.h"
#include "platform/net/http_client.h"

namespace cddbproto {
namespace {

constexpr int kFramesPerSecond = 75;

int DigitSum(int n) {
  int sum = 0;
  for (; n > 0; n /= 10) sum += n % 10;
  return sum;
}

// Splits at "\n" and drops one "\r" before it, so both kinds of line end read alike. An empty body
// gives no lines, so the parsers test for that before they read lines[0].
std::vector<std::string> Lines(const std::string& body) {
  std::vector<std::string> out;
  std::istringstream in(body);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// The three-digit result code that starts an answer; -1 without one.
int Code(const std::string& line) {
  if (line.size() < 3) return -1;
  int code = 0;
  for (int i = 0; i < 3; ++i) {
    const auto c = static_cast<unsigned char>(line[static_cast<std::size_t>(i)]);
    if (!std::isdigit(c)) return -1;
    code = code * 10 + (c - '0');
  }
  // A fourth character must end the number, so "2100" is no 210. The line ends count because
  // SubmissionAccepted passes a whole body that was not split.
  return line.size() == 3 || line[3] == ' ' || line[3] == '\r' || line[3] == '\n' ? code : -1;
}

// "Artist / Title" -> both; a text without the separator is the title.
void SplitDTitle(const std::string& dtitle, std::string* artist, std::string* title) {
  // The first separator counts: "A / B / C" gives "A" and "B / C", and "Either/Or" has none.
  // Without one *artist stays as it was, so callers pass an empty string.
  const auto sep = dtitle.find(" / ");
  if (sep == std::string::npos) {
    *title = dtitle;
    return;
  }
  *artist = dtitle.substr(0, sep);
  *title = dtitle.substr(sep + 3);
}

// A text of the answer in the code page. Its control bytes (below a space,
// or DEL: a bell, an escape) become spaces, as the exports write them, so
// that none reaches the database or the screen; in code pages 1252 and 932
// no byte of a character is one.
std::string Local(const std::string& utf8, bool* lost = nullptr) {
  bool lostHere = false;
  std::string text = plat::FromUtf8(utf8, plat::GetCodePage(), &lostHere);
  // Set but never cleared here, so one flag can gather the losses of several texts.
  if (lost != nullptr && lostHere) *lost = true;
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return text;
}

// Whether the list that starts at lines[1] is whole: its last line (blank
// lines after it aside) is the closing ".". An answer cut short (a dropped
// connection, a full disk, a kill) is not.
bool Ended(const std::vector<std::string>& lines) {
  auto last = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& line) { return !line.empty(); });
  // The second test keeps the status line from counting as the end: a body of just "." is not
  // whole, while "210 ok" followed by "." is a whole, empty list.
  return last != lines.rend() && std::next(last) != lines.rend() && *last == ".";
}

std::string HelloArgs(const Hello& h) {
  return "&hello=" + plat::UrlEncodeForm(h.user + " " + h.host + " " + h.program + " " + h.version) + "&proto=6";
}

// Reads "rock 1402ce03 Artist / Title": two words, then the rest of the line with its spaces. A
// missing word leaves its field empty, and ParseQueryAnswer drops such a match.
Match ParseMatch(const std::string& line) {
  Match m;
  std::istringstream in(line);
  in >> m.category >> m.discId;
  std::string rest;
  std::getline(in, rest);
  if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
  std::string artist, title;
  SplitDTitle(rest, &artist, &title);
  m.artist = Local(artist);
  m.title = Local(title);
  return m;
}

}  // namespace

std::string TocText(const CCddbTocRequest& request) {
  std::string text;
  for (int t = request.firstTrack; t >= 1 && t <= request.lastTrack && t <= cddb::kMaxTracks; ++t)
    text += std::to_string(request.entries[static_cast<std::size_t>(t)].start) + " ";
  return text + std::to_string(request.entries[0].start);
}

// Packs the digit sum of the start seconds modulo 255, the length in seconds and the track count
// into one number. For starts 150, 18000, 36000 and lead-out 54000 the tracks begin at seconds 2,
// 240 and 480, with digit sums 2 + 6 + 12 = 20 (0x14); the length is 720 - 2 = 718 (0x2CE) and the
// count 3, giving 0x1402ce03.
std::uint32_t DiscId(const CCddbTocRequest& request) {
  int n = 0, count = 0;
  const int first = std::max<int>(request.firstTrack, 1);
  const int last = std::min<int>(request.lastTrack, cddb::kMaxTracks);
  for (int t = first; t <= last; ++t, ++count) n += DigitSum(request.entries[static_cast<std::size_t>(t)].start / kFramesPerSecond);
  const int firstStart = count > 0 ? request.entries[static_cast<std::size_t>(first)].start : 0;
  // Each time is cut to whole seconds before the subtraction, and the id depends on it: a first
  // start of 182 with lead-out 54000 gives 720 - 2 = 718, while dividing the difference would give
  // 717.
  const int length = request.entries[0].start / kFramesPerSecond - firstStart / kFramesPerSecond;
  return (static_cast<std::uint32_t>(n % 0xFF) << 24) | (static_cast<std::uint32_t>(std::max(length, 0)) << 8) |
         static_cast<std::uint32_t>(count);
}

std::string DiscIdText(std::uint32_t id) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", id);
  return text;
}

// For the disc in DiscId's example the command is "cddb query 1402ce03 3 150 18000 36000 720": the
// starts in frames, but the lead-out in seconds. The track range has the same limits as in DiscId,
// so id, count and starts agree.
std::string QueryUrl(const std::string& server, const CCddbTocRequest& request, const Hello& hello) {
  std::string cmd = "cddb query " + DiscIdText(DiscId(request));
  const int first = std::max<int>(request.firstTrack, 1);
  const int last = std::min<int>(request.lastTrack, cddb::kMaxTracks);
  cmd += " " + std::to_string(std::max(last - first + 1, 0));
  for (int t = first; t <= last; ++t) cmd += " " + std::to_string(request.entries[static_cast<std::size_t>(t)].start);
  cmd += " " + std::to_string(request.entries[0].start / kFramesPerSecond);
  return server + "?cmd=" + plat::UrlEncodeForm(cmd) + HelloArgs(hello);
}

std::string ReadUrl(const std::string& server, const std::string& category, const std::string& discId,
                    const Hello& hello) {
  return server + "?cmd=" + plat::UrlEncodeForm("cddb read " + category + " " + discId) + HelloArgs(hello);
}

QueryResult ParseQueryAnswer(const std::string& body) {
  QueryResult result;
  // Set first, so that an early return or an unlisted code leaves it as the reason; it is cleared
  // once a state is known.
  result.fault = AnswerFault::kUnreadable;
  const auto lines = Lines(body);
  if (lines.empty()) return result;
  const int code = Code(lines[0]);
  if (code == 200) {
    // "200 category discid title": without its category and disc id the
    // line names no disc to read.
    Match m = ParseMatch(lines[0].size() > 4 ? lines[0].substr(4) : std::string());
    if (m.category.empty() || m.discId.empty()) return result;
    result.matches.push_back(std::move(m));
    result.state = kStateExact;
  } else if (code == 202) {
    result.state = kStateNone;
  } else if (code == 210 || code == 211) {
    if (!Ended(lines)) {
      result.fault = AnswerFault::kCutShort;
      return result;
    }
    for (std::size_t i = 1; i < lines.size() && lines[i] != "."; ++i) {
      if (lines[i].empty()) continue;
      Match m = ParseMatch(lines[i]);
      if (!m.category.empty() && !m.discId.empty()) result.matches.push_back(std::move(m));
    }
    // A whole list with no usable line counts as no match. A single match is exact under code 210
    // but stays near under 211.
    if (result.matches.empty()) result.state = kStateNone;
    else result.state = code == 210 && result.matches.size() == 1 ? kStateExact : kStateNear;
  }
  if (result.state != kStateUnknown) result.fault = AnswerFault::kNone;
  return result;
}

bool ParseReadAnswer(const std::string& body, DiscTexts* out, AnswerFault* fault) {
  AnswerFault none;
  AnswerFault& why = fault != nullptr ? *fault : none;
  const auto lines = Lines(body);
  // The reason is set ahead of each test, so a false return already carries it; *out is written
  // only after the tests have passed.
  why = AnswerFault::kUnreadable;
  if (lines.empty() || Code(lines[0]) != 210) return false;
  // The disc's texts end with their "." line; without it some are missing.
  why = AnswerFault::kCutShort;
  if (!Ended(lines)) return false;
  why = AnswerFault::kNone;
  std::map<std::string, std::string> fields;
  for (std::size_t i = 1; i < lines.size() && lines[i] != "."; ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line[0] == '#') continue;
    // Only the first "=" splits, so a value may hold others. "TTITLE0=Long " and "TTITLE0=name"
    // join to "Long name" before any splitting or conversion, so a separator cut across two lines
    // is still found.
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    fields[line.substr(0, eq)] += line.substr(eq + 1);  // long values continue on the next line
  }
  DiscTexts texts;
  bool* lost = &texts.lostCharacters;
  std::string artist, title;
  SplitDTitle(fields["DTITLE"], &artist, &title);
  texts.artist = Local(artist, lost);
  texts.title = Local(title, lost);
  texts.genre = fields["DGENRE"].empty() ? "Unknown" : Local(fields["DGENRE"], lost);
  texts.language = "Unknown";
  // Tracks must stay in step with their index, so the first missing number ends the list: TTITLE0,
  // TTITLE1 and TTITLE3 give two tracks. An empty "TTITLE2=" still makes a track.
  for (int n = 0; n < cddb::kMaxTracks; ++n) {
    auto it = fields.find("TTITLE" + std::to_string(n));
    if (it == fields.end()) break;
    std::string trackArtist, trackTitle;
    SplitDTitle(it->second, &trackArtist, &trackTitle);
    texts.tracks.push_back({Local(trackTitle, lost), trackArtist.empty() ? texts.artist : Local(trackArtist, lost), "Unknown"});
  }
  *out = std::move(texts);
  return true;
}

Submission BuildSubmission(const CCddbTocRequest& request, const std::string& category, const DiscTexts& texts,
                           const Hello& hello) {
  Submission s;
  const std::string id = DiscIdText(DiscId(request));
  s.headers = {{"Category", category},
               {"Discid", id},
               {"User-Email", hello.user + "@" + hello.host},
               {"Submit-Mode", "submit"},
               {"Charset", "UTF-8"},
               {"X-Cddbd-Note", "Sent by " + hello.program + " " + hello.version},
               {"Content-Type", "text/plain; charset=UTF-8"}};
  // Takes out line breaks, as each field is one line of the entry and a break inside a title would
  // start a new one.
  auto utf8 = [](const std::string& text) {
    std::string out = plat::ToUtf8(text);
    out.erase(std::remove_if(out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }), out.end());
    return out;
  };
  std::string& b = s.body;
  b = "# xmcd\n#\n# Track frame offsets:\n";
  const int first = std::max<int>(request.firstTrack, 1);
  const int last = std::min<int>(request.lastTrack, cddb::kMaxTracks);
  for (int t = first; t <= last; ++t) b += "#\t" + std::to_string(request.entries[static_cast<std::size_t>(t)].start) + "\n";
  b += "#\n# Disc length: " + std::to_string(request.entries[0].start / kFramesPerSecond) + " seconds\n#\n";
  b += "# Revision: 0\n# Submitted via: " + hello.program + " " + hello.version + "\n#\n";
  b += "DISCID=" + id + "\n";
  // The separator is written even without an artist, so that a title holding " / " itself is read
  // back whole by SplitDTitle.
  b += "DTITLE=" + utf8(texts.artist) + " / " + utf8(texts.title) + "\n";
  b += "DYEAR=\nDGENRE=" + (texts.genre == "Unknown" ? std::string() : utf8(texts.genre)) + "\n";
  // One line for each track of the disc, numbered from 0 whatever the first track's number: tracks
  // 3 to 5 become TTITLE0 to TTITLE2. A track without a text gets an empty title, and texts beyond
  // the last track are left out.
  for (int n = 0; n <= last - first; ++n) {
    const std::string title = n < static_cast<int>(texts.tracks.size()) ? utf8(texts.tracks[static_cast<std::size_t>(n)].title) : "";
    b += "TTITLE" + std::to_string(n) + "=" + title + "\n";
  }
  b += "EXTD=\n";
  for (int n = 0; n <= last - first; ++n) b += "EXTT" + std::to_string(n) + "=\n";
  b += "PLAYORDER=\n";
  return s;
}

bool SubmissionAccepted(const std::string& body) { return Code(body) == 200; }

bool IsCategory(const std::string& text) {
  return !text.empty() && text.size() <= 32 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Capitals fail, since DiscIdText writes lower case: "1402ce03" passes, "1402CE03" does not.
bool IsDiscId(const std::string& text) {
  return text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace cddbproto
