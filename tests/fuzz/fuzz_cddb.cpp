// The CD-information server's answers over any bytes (the query, read and
// submission answers, and a cached read answer, which is read the same
// way): each parser answers with its result code, never an exception, and
// a disc named in an answer always has what a read needs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cdinfo/cddb_protocol.h"
#include "platform/core/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool once = [] {
    plat::SetCodePage(1252);
    return true;
  }();
  (void)once;
  const std::string body(reinterpret_cast<const char*>(data), size);
  const cddbproto::QueryResult query = cddbproto::ParseQueryAnswer(body);
  if (query.state < cddbproto::kStateUnknown || query.state > cddbproto::kStateExact) std::abort();
  if (query.state == cddbproto::kStateUnknown || query.state == cddbproto::kStateNone) {
    if (!query.matches.empty()) std::abort();
  } else if (query.matches.empty()) {
    std::abort();
  }
  for (const cddbproto::Match& m : query.matches) {
    if (m.category.empty() || m.discId.empty()) std::abort();
    cddbproto::IsCategory(m.category);
    cddbproto::IsDiscId(m.discId);
  }
  cddbproto::DiscTexts texts;
  if (cddbproto::ParseReadAnswer(body, &texts) && texts.tracks.size() > static_cast<std::size_t>(cddb::kMaxTracks))
    std::abort();
  cddbproto::SubmissionAccepted(body);
  return 0;
}
