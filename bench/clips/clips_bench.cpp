// The main picture register at its sizes: loading a full register file and
// adding a picture to a register of 100,000 entries; converting a small JPEG
// that declares a picture of 6200 x 6200 pixels.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "clips/clip_bmp_db.h"
#include "clips/jpeg_to_bmp.h"
#include "platform/ui/testing.h"
#include "tests/clips/jpeg_fixture.h"

namespace {

std::string MakeFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "clips-bench-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) return {};
  return tmpl + "/";
}

void BM_LoadFullMainRegister(benchmark::State& state) {
  const std::string folder = MakeFolder();
  {
    std::ofstream f(folder + CClipBmpDB::kMainFileName, std::ios::binary);
    for (int i = 0; i < CClipBmpDB::kMainSize; ++i) {
      f << "Record No." << i << "\r\nORGPATH:\"" << folder << "PICTURE_" << i << ".JPG.bmp\"\r\nSAMPATH:\""
        << folder << "SAM_PICTURE_" << i << ".JPG.bmp\"\r\nSam Num.1\r\n";
    }
  }
  for (auto _ : state) {
    CClipBmpDB db(folder);
    db.Init();
    db.Load();
    if (db.GetCount(0x10) != CClipBmpDB::kMainSize) state.SkipWithError("register not loaded whole");
    benchmark::DoNotOptimize(db);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadFullMainRegister)->Unit(benchmark::kMillisecond);

// The headers of a grey JPEG and a few bytes of data, 336 bytes in all,
// declaring 6200 x 6200 pixels: the windows wait for this conversion.
void BM_ConvertJpegDeclaringAHugePicture(benchmark::State& state) {
  const std::string folder = MakeFolder();
  cliptest::JpegSpec spec;
  spec.width = spec.height = 8;
  spec.components = 1;
  auto bytes = cliptest::MakeJpeg(spec);
  for (size_t i = 0; i + 8 < bytes.size(); ++i) {
    if (bytes[i] != 0xFF || bytes[i + 1] != 0xC0) continue;
    bytes[i + 5] = bytes[i + 7] = 6200 >> 8;
    bytes[i + 6] = bytes[i + 8] = 6200 & 0xFF;
    break;
  }
  bytes.resize(std::min<size_t>(bytes.size(), 336));
  cliptest::WriteBytes(folder + "huge.jpg", bytes);
  plat::test::SetMessageBoxHook([](const std::string&, const std::string&, plat::UINT) { return plat::IDOK; });
  for (auto _ : state) {
    if (ConvertJpegToBmp(folder + "huge.jpg", folder + "huge.bmp") != 1) state.SkipWithError("not converted");
  }
  plat::test::SetMessageBoxHook(nullptr);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ConvertJpegDeclaringAHugePicture)->Unit(benchmark::kMillisecond);

void BM_AddPictureTo100kRegister(benchmark::State& state) {
  const std::string folder = MakeFolder();
  CClipBmpDB db(folder);
  db.Init();
  for (int i = 0; i < 100000; ++i) db.AddPicture(0x10, folder + "PICTURE_" + std::to_string(i) + ".bmp");
  // The first add after filling builds the path index once.
  db.AddPicture(0x10, folder + "PICTURE_0.bmp");
  int next = 100000;
  for (auto _ : state) {
    const int record = db.AddPicture(0x10, folder + "NEW_" + std::to_string(next++) + ".bmp");
    if (record < 0) state.SkipWithError("register full");
    benchmark::DoNotOptimize(record);
  }
  state.counters["entries"] = db.GetCount(0x10);
  std::filesystem::remove_all(folder);
}
// Each iteration adds one more picture: the register grows from 100,000 to
// 120,000 entries.
BENCHMARK(BM_AddPictureTo100kRegister)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

// ---- the clip editor's full repaint

#include "bench/skin_app.h"
#include "clips/clip_win.h"

namespace {

// No decks: the editor draws without a unit.
class NoDecks : public CClipDeckSource {
 public:
  CDiscDeck* Deck(SourceId) override { return nullptr; }
  CDiscDatabase* Database(docdb::Kind) override { return nullptr; }
};

// The editor at 688 x 428 with a stock of eight pictures and a clip of six
// marks, painted whole into an off-screen surface of its size.
void BM_ClipEditorFullRepaint(benchmark::State& state) {
  benchapp::SkinApp("clips_bench");
  const std::string folder = MakeFolder();
  NoDecks decks;
  auto* win = new CClipWin(nullptr, ClipEditorEnv{folder, &decks});
  if (!win->CreateEx(0, "Clip Window", plat::WS_POPUP, 0, 0, 10, 10, nullptr) ||
      win->CreateEditorView(slot::kCd, 0, 1, 0, 1) != 1) {
    state.SkipWithError("editor not made");
    return;
  }
  CClipView& view = *win->View();
  for (int i = 0; i < 8; ++i) view.BmpDb()->AddPicture(0x21, folder + "PICTURE_" + std::to_string(i) + ".JPG.bmp");
  for (int t : {4, 9, 15, 22, 28, 40}) view.ClipDb()->AddMark(view.ClipRecordNo(), 0, 235, t);
  view.ReloadClip();
  plat::MoveWindow(win->GetSafeHwnd(), 100, 100, 688, 428, true);
  plat::Bitmap surface = plat::Bitmap::Create(688, 428);
  plat::Dc dc;
  dc.SelectBitmap(surface);
  for (auto _ : state) {
    view.Draw(dc);
    benchmark::DoNotOptimize(surface);
  }
  state.counters["marks"] = view.MarkCount();
  state.counters["stock"] = view.StockCount();
  win->DestroyWindow();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ClipEditorFullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
