// Writes the disc database at its full size (big_disc_file.h) where a
// script wants it, for the program's own measures (bench/memory.py,
// bench/user_waits.py), optionally with another number of discs than the
// 10,000 a user has (how the waits grow with the collection):
//   write_big_disc_file PATH [DISCS]
#include <cstdio>
#include <cstdlib>

#include "bench/discdb/big_disc_file.h"

int main(int argc, char** argv) {
  constexpr int kMostDiscs = 99999;  // the titles have five digits
  const int discs = argc == 3 ? std::atoi(argv[2]) : bigdisc::kDiscs;
  if (argc < 2 || argc > 3 || discs < 1 || discs > kMostDiscs) {
    std::fprintf(stderr, "usage: write_big_disc_file PATH [DISCS (1-%d)]\n", kMostDiscs);
    return 2;
  }
  return bigdisc::WriteBigFile(argv[1], discs) ? 0 : 1;
}
