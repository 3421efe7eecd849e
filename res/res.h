#pragma once
// The program's resources: bitmaps drawn by our own generator, icons,
// cursors, WAVE sounds and the string table, all by numeric id.
// Install() hands the tables to the window layer (plat::LoadBitmap etc.);
// call it once after the application object exists.
namespace res {

void Install();

}  // namespace res
