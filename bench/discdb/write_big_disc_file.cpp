// Writes the disc database at its full size (big_disc_file.h) where a
// script wants it, for the program's own measures (bench/memory.py):
//   write_big_disc_file PATH
#include <cstdio>

#include "bench/discdb/big_disc_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_big_disc_file PATH\n");
    return 2;
  }
  return bigdisc::WriteBigFile(argv[1]) ? 0 : 1;
}
