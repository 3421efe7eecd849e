#pragma once
// The open CDDB protocol, as the CD-information host speaks it over HTTP:
// the disc id of a table of contents, the query, read and submit requests
// and their answers. Pure functions, no window and no network: the host
// runs the transfers.
//
// Answers come in UTF-8 (protocol level 6) and leave here in the program's
// code page; submissions go out in UTF-8.
#include <cstdint>
#include <string>
#include <vector>

#include "units/cddb_service.h"

namespace cddbproto {

// The text form of a request: each start from the first to the last track
// with one space after it, then the lead-out ("150 18000 36000 54000").
std::string TocText(const CCddbTocRequest& request);
// The CDDB disc id of the request's tracks (first to last) and lead-out.
std::uint32_t DiscId(const CCddbTocRequest& request);
std::string DiscIdText(std::uint32_t id);  // eight lower-case hex digits

// The identification every request carries: program name, a neutral user
// and host, no operator-issued id.
struct Hello {
  std::string user = "user";
  std::string host = "localhost";
  std::string program = "Tavrel";
  std::string version = "1.0";
};

std::string QueryUrl(const std::string& server, const CCddbTocRequest& request, const Hello& hello);
std::string ReadUrl(const std::string& server, const std::string& category, const std::string& discId,
                    const Hello& hello);

// One candidate of a query answer.
struct Match {
  std::string category;
  std::string discId;
  std::string title;   // code page
  std::string artist;  // code page
};

// Match states (as the selection dialog shows them).
inline constexpr int kStateNone = 1;
inline constexpr int kStateNear = 2;
inline constexpr int kStateExact = 3;
inline constexpr int kStateUnknown = 0;  // not an answer of the protocol

// Why an answer of the server cannot be used.
enum class AnswerFault {
  kNone,
  kUnreadable,  // no answer of the protocol, or one that names nothing to read
  kCutShort,    // a list or a disc's texts without the line "." that ends them
};

struct QueryResult {
  int state = kStateUnknown;
  std::vector<Match> matches;
  AnswerFault fault = AnswerFault::kNone;  // set with kStateUnknown
};
// 200 -> exact (one match); 210 with one line -> exact; 210 with several or
// 211 -> near; 202 -> none; anything else, and a list cut short -> unknown.
QueryResult ParseQueryAnswer(const std::string& body);

// The texts of one disc (code page). Track n is tracks[n - 1].
struct DiscTexts {
  std::string title, artist, genre, language;
  struct Track {
    std::string title, artist, genre;
  };
  std::vector<Track> tracks;
  // A text held characters the code page lacks (they became "?").
  bool lostCharacters = false;
};
// A whole "210" read answer, its last line the closing "." (ended by a line
// end or not); false for anything else (*fault, when given, says why: an
// answer cut short by a full disk or a kill is kCutShort). Missing genre and
// language are "Unknown"; a track without "artist / title" has the disc's
// artist.
bool ParseReadAnswer(const std::string& body, DiscTexts* out, AnswerFault* fault = nullptr);

// A submission: the xmcd text and the headers of the POST.
struct Submission {
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};
Submission BuildSubmission(const CCddbTocRequest& request, const std::string& category, const DiscTexts& texts,
                           const Hello& hello);
// "200 ..." accepts the entry.
bool SubmissionAccepted(const std::string& body);

// A category as the protocol names it (lower-case letters only) and a
// disc id (eight hex digits): only such values make cache file names.
bool IsCategory(const std::string& text);
bool IsDiscId(const std::string& text);

}  // namespace cddbproto
