// The clip folder's register files over any text: the clip database
// (CLIPDB.inf) and the two picture registers, loaded, edited a little and
// saved; what a save wrote loads back as the same records.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "clips/clip_bmp_db.h"
#include "clips/clip_db.h"
#include "tests/fuzz/scratch.h"

namespace {
int Numbered(const CClipDB& db) {
  int n = 0;
  for (int i = 0; i < db.Count(); ++i) n += db.SlotAt(i).recordNo != -1 ? 1 : 0;
  return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string folder = fuzzscratch::Folder();
  fuzzscratch::WriteInput(folder + CClipDB::kFileName, data, size);
  fuzzscratch::WriteInput(folder + CClipBmpDB::kMainFileName, data, size);
  fuzzscratch::WriteInput(folder + CClipBmpDB::kTempFileName, data, size / 2);
  {
    CClipDB clips(folder);
    if (clips.Init() != 1 || clips.Load() != 1) std::abort();
    if (clips.Count() < 0 || clips.Count() > CClipDB::kSlots) std::abort();
    for (int i = 0; i < clips.Count() && i < 8; ++i) {
      const ClipRecord r = clips.SlotAt(i);
      clips.PictureAt(i, 30);
      clips.HasMarkAt(i, 10);
      clips.AddMark(r.recordNo, r.media, 600, 42);
      clips.DeleteMark(i, 1);
    }
    // A save keeps every record that has a number; a free slot (a record
    // read without one) is not written.
    const int before = Numbered(clips);
    clips.Save();
    clips.Close();
    CClipDB again(folder);
    again.Init();
    again.Load();
    if (Numbered(again) != before) std::abort();
  }
  {
    CClipBmpDB pictures(folder);
    if (pictures.Init() != 1 || pictures.Load() != 1) std::abort();
    for (ClipBmpKind kind : {ClipBmpKind{0x10}, ClipBmpKind{0x20}}) {
      const int count = pictures.GetCount(kind);
      for (int i = 0; i < count && i < 8; ++i) pictures.GetFileNameAt(kind, i);
    }
    pictures.AddPicture(0x11, "/tmp/a.bmp");
    pictures.Save();
  }
  return 0;
}
