// The JPEG conversion over any file: it ends with a BMP written (and at
// most the one box that says the file ended early) or a failure shown
// (never an exit or a read outside its buffers), refuses a picture above
// the size limits before decoding it, and leaves no BMP after a failure. The message box is replaced here by one that only counts, and
// the program's texts by empty ones.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "clips/jpeg_to_bmp.h"
#include "platform/ui/msgbox.h"
#include "tests/fuzz/scratch.h"

namespace plat {
int g_boxes = 0;
HWND GetActiveWindow() { return nullptr; }
int MessageBox(HWND, const std::string&, const std::string&, UINT) {
  ++g_boxes;
  return IDOK;
}
std::string LoadString(int) { return {}; }
}  // namespace plat

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string jpeg = fuzzscratch::Folder() + "in.jpg";
  const std::string bmp = fuzzscratch::Folder() + "out.bmp";
  fuzzscratch::WriteInput(jpeg, data, size);
  plat::g_boxes = 0;
  const int result = ConvertJpegToBmp(jpeg, bmp);
  struct stat st {};
  const bool left = ::stat(bmp.c_str(), &st) == 0;
  if (result == 1) {
    // A picture within the limits: its BMP is at most 3 bytes a pixel and
    // a row's padding over the header and grey table. One box may come with
    // it: the file ended before its picture did, and the user is told.
    const unsigned long most = 1078ul + 3ul * plat::kMaxPicturePixels + 4ul * plat::kMaxPictureSide;
    if (!left || plat::g_boxes > 1 || static_cast<unsigned long>(st.st_size) > most) std::abort();
    std::remove(bmp.c_str());
  } else if (result == 0) {
    if (left || plat::g_boxes != 1) std::abort();
  } else {
    std::abort();  // both files can always be opened here
  }
  return 0;
}
