// radio-stream-server: the loopback web server of the web radio's tests as
// a program, for journeys through the real program. It listens on a free
// loopback port, prints "listening on PORT", and serves until its standard
// input ends, printing "open PATH" as it serves a request, "closed PATH"
// when it is done with one, and "stalled PATH" whenever a connection stalls:
//   /live.mp3   the MP3 file given, as a live stream at its bit rate
//   /live-stalls.mp3  the same, holding the line without a byte after 4 s
//   /live-ends.mp3    the same, closing the line after 4 s
//   /stall      200 audio/mpeg, four MPEG-looking bytes and 400 random
//               bytes, then nothing while it holds the line
//   /missing    404
//   /silent     takes the connection and never answers
//   /empty      200 with an empty body
//   /home.html  200 with a station's web page
//   /noise      200 with random bytes under a length of 10 GB
//   radio-stream-server MP3_FILE KBIT_PER_SECOND
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>

#include "tests/radio/stream_server.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s MP3_FILE KBIT_PER_SECOND\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream mp3;
  mp3 << in.rdbuf();
  const int kbps = std::atoi(argv[2]);
  if (!in || mp3.str().empty() || kbps <= 0) {
    std::fprintf(stderr, "cannot read %s or no rate\n", argv[1]);
    return 2;
  }
  radiotest::StreamServer server;
  radiotest::Route live{radiotest::Route::Kind::kLive};
  live.body = mp3.str();
  live.contentType = "audio/mpeg";
  live.bytesPerSecond = kbps * 1000 / 8;
  server.Add("/live.mp3", live);
  server.Add("/live-stalls.mp3", radiotest::Route::Live("audio/mpeg", live.body, live.bytesPerSecond, 4000));
  server.Add("/live-ends.mp3", radiotest::Route::Live("audio/mpeg", live.body, live.bytesPerSecond, 0, 4000));
  server.Add("/stall", radiotest::Route::Stalled("audio/mpeg", radiotest::MakeStallBytes()));
  server.Add("/missing", {radiotest::Route::Kind::kStatus, 404});
  server.Add("/silent", {radiotest::Route::Kind::kSilent});
  server.Add("/empty", radiotest::Route::Page("audio/mpeg", {}));
  server.Add("/home.html", radiotest::Route::Page("text/html",
                                                  "<!DOCTYPE html>\n<html><head><title>Loopback FM</title></head>\n"
                                                  "<body><h1>Loopback FM</h1><p>Listen live.</p></body></html>\n"));
  server.Add("/noise", radiotest::Route::Page("audio/mpeg", radiotest::MakeNoise(64 * 1024), 10'000'000'000ull));
  std::mutex out;
  server.OnStall([&out](const std::string& path) {
    std::lock_guard lock(out);
    std::printf("stalled %s\n", path.c_str());
    std::fflush(stdout);
  });
  server.OnServing([&out](const std::string& path, bool open) {
    std::lock_guard lock(out);
    std::printf("%s %s\n", open ? "open" : "closed", path.c_str());
    std::fflush(stdout);
  });
  // Started once its routes and hooks are set: the connections' threads
  // read them.
  if (!server.Start()) return 1;
  std::printf("listening on %d\n", server.Port());
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  server.Stop();
  return 0;
}
