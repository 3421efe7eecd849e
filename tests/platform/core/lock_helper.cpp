// Helper process for the single-instance tests:
//   lock_helper hold <name>   takes the lock, prints "held" or "refused",
//                             then (when held) waits until killed
//   lock_helper try <name>    exits 0 when the lock could be taken, 1 if not
// TAVREL_HOME comes from the environment of the test.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/core/instance_lock.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  plat::InstanceLock lock;
  bool held = lock.Acquire(argv[2]);
  if (std::strcmp(argv[1], "try") == 0) return held ? 0 : 1;
  std::printf("%s\n", held ? "held" : "refused");
  std::fflush(stdout);
  if (!held) return 1;
  for (;;) ::pause();
}
