// cddb-sim: the loopback CDDB responder as a program, for the run command.
//
//   cddb-sim [--port N] [--table FILE]
//
// Prints "cddb-sim on <query address> <submit address>" and answers until
// it is ended (SIGINT or SIGTERM).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "sim/cddb_responder.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  std::string table;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--port" && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else if (a == "--table" && i + 1 < argc) {
      table = argv[++i];
    } else {
      std::fprintf(stderr, "usage: cddb-sim [--port N] [--table FILE]\n");
      return 2;
    }
  }
  sim::CddbResponder responder;
  if (!table.empty() && !responder.LoadTable(table)) {
    std::fprintf(stderr, "cddb-sim: cannot read the table %s\n", table.c_str());
    return 1;
  }
  if (!responder.Start(port)) {
    std::fprintf(stderr, "cddb-sim: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::printf("cddb-sim on %s %s\n", responder.QueryUrl().c_str(), responder.SubmitUrl().c_str());
  std::fflush(stdout);
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  responder.Stop();
  return 0;
}
