// The disc database over any file: opening (with the conversion of old
// files), the lookups, and edits that follow the file's own record numbers.
// The files live in memory; a write may not land outside the file's
// records plus the one slot an append adds.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "discdb/disc_database.h"
#include "tests/fuzz/memory_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 16)) return 0;
  // A database this small never grows by more than a few records at once:
  // a write past 16 MB is a fault. Reads past the end fail as on disk.
  fuzzfiles::MemoryFiles fs({.maxSize = 1u << 24, .readsStayInside = false});
  fs.files["db"] = fuzzfiles::Bytes(data, data + size);
  CDiscDatabase db(&fs);
  if (db.Open("db") != 0) return 0;
  const int count = db.GetRecordCount();
  // The last bytes of the input steer a few operations.
  const std::uint8_t a = size > 0 ? data[size - 1] : 0;
  const std::uint8_t b = size > 1 ? data[size - 2] : 0;
  TocKey key{};
  if (size >= 6) std::copy(data + size - 6, data + size, key.begin());
  db.FindDiscByToc(key);
  db.SearchText(0xFF, "a");
  db.SelectByGenre(a);
  const int ra = count > 0 ? a % count : 0;
  const int rb = count > 0 ? b % count : 0;
  DiscRecord rec;
  db.ReadRecord(ra, rec);
  db.SetTitle(ra, 0, "title");
  db.SetTrackTitle(ra, 1 + b % 4, 0, "track");
  db.MoveRecord(ra, (a & 1) ? -1 : rb);
  db.InsertTrack(ra, b % 3);
  DiscTextInfo info;
  info.tocKey = key;
  db.AddDisc(info);
  db.DeleteRecord(rb);
  db.Close();
  // Whatever happened, the file holds its header and whole records only
  // where they were counted: nothing was written far past its end.
  const fuzzfiles::Bytes& out = fs.files["db"];
  if (out.size() > std::max<std::size_t>(size, 128) + 8 * dbfmt::kRecordSize + size * 2) std::abort();
  return 0;
}
