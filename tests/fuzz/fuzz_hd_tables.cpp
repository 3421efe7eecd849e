// The hard-disk unit's page files over any contents: each of the five files
// of the copy holds the input (repeated to its length), and every reader
// is asked at the numbers the input names and at the edges of the ranges.
// No read leaves its file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "hdunit/hd_tables.h"
#include "tests/fuzz/memory_files.h"

namespace {

int Number(const std::uint8_t* data, std::size_t size, std::size_t at) {
  if (size < 2) return 1;
  return static_cast<int>((data[at % size] << 8) | data[(at + 1) % size]) % 21000 - 100;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The page files have fixed lengths: no write grows them, and every
  // reader checks its range before it reads. Each holds the input repeated
  // to its length, without the megabytes being made.
  fuzzfiles::PatternFiles fs(data, size);
  for (int area = 0; area < hddb::kAreaCount; ++area) fs.Add(hddb::kAreaFiles[area].name, hddb::kAreaFiles[area].size);
  CHdListTable lists(fs, hddb::kAreaFiles[hddb::kAreaLists].name, hddb::kAreaLists);
  CHdDirTable dir(fs, hddb::kAreaFiles[hddb::kAreaDirectory].name, hddb::kAreaDirectory);
  CHdTitleTable names(fs, hddb::kAreaFiles[hddb::kAreaNames].name, hddb::kAreaNames);
  CHdIndexTable times(fs, hddb::kAreaFiles[hddb::kAreaTimes].name, hddb::kAreaTimes);
  CHdGroupTable cds(fs, hddb::kAreaFiles[hddb::kAreaCds].name, hddb::kAreaCds);
  for (CHdDbTable* t : std::initializer_list<CHdDbTable*>{&lists, &dir, &names, &times, &cds})
    if (t->Open() < 0) std::abort();
  dir.Serial();
  std::vector<int> numbers = {-1, 0, 1, 2, 399, 400, 401, 500, 501, 510, 511, 19999, 20000, 20001};
  for (std::size_t at = 0; at < 16; ++at) numbers.push_back(Number(data, size, at * 2));
  for (int n : numbers) {
    dir.ListOfAlbum(n);
    dir.AlbumInUse(n);
    lists.TrackCount(n);
    for (int track : {0, 1, n % 401, 400, 401}) lists.TrackEntry(n, track);
    for (int kind : {hddb::kNameAlbum, hddb::kNameEntry, 0, 3}) {
      names.NamePresent(kind, n);
      names.Name(kind, n, hddb::kTitle);
      names.Name(kind, n, hddb::kArtist);
    }
    times.EntryAlbum(n);
    times.EntryTime(n);
    times.EntryCd(n);
    times.EntryCdTrack(n);
    hddb::CdRecord record;
    if (cds.Record(n, &record) && record.slots.size() > 4u * 104) std::abort();
    cds.First(n);
    cds.Last(n);
    cds.TrackCount(n);
  }
  // Writes at the same numbers stay inside the files as well.
  lists.SetTrackCount(numbers.back(), 3);
  lists.SetTrackEntry(numbers.back(), 1, 7);
  names.WriteName(hddb::kNameEntry, numbers.back(), hddb::kTitle, 0, std::string(200, 'x'));
  return 0;
}
