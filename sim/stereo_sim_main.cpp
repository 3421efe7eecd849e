// stereo-sim: a simulated HXR-K704VT system on a pseudo-terminal.
//
//   stereo-sim --profile k704vt        (or --config FILE)
//
// The first line on standard output is "stereo-sim: NAME on /dev/pts/N";
// then the stereo runs in real time until SIGINT or SIGTERM. With
// --console, lines on standard input act at the stereo (sim/console.h).
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sim/console.h"
#include "sim/mmc_drive.h"
#include "sim/stereo.h"

namespace {

// The caller picks the stream: --help prints to standard output and exits with 0, while an unknown
// option prints to standard error and exits with 2.
void Usage(FILE* out) {
  std::fputs(
      "usage: stereo-sim [--profile NAME | --config FILE] [--trace] [--fault SPEC]...\n"
      "                  [--cd-drive SOCKET [--cd-speed X] [--cd-disc N:SECONDS]] [--speed X]\n"
      "                  [--console] [--link PATH]\n"
      "       stereo-sim --list-profiles\n"
      "Runs a simulated stereo on a pseudo-terminal until SIGINT/SIGTERM.\n"
      "  --profile NAME   built-in system (default k704vt; see --list-profiles)\n"
      "  --config FILE    system described by a profile file (see sim/profiles/)\n"
      "  --cd-drive SOCKET  also serve an emulated CD-ROM drive with a generated\n"
      "                   audio CD on the Unix socket SOCKET (TAVREL_CD_DRIVE)\n"
      "  --cd-speed X     read speed of that drive (default 8, 0 unpaced)\n"
      "  --cd-disc N:SECONDS  the disc in that drive: N audio tracks of SECONDS\n"
      "                   each (default 12:180)\n"
      "  --speed X        run the stereo's time X times faster than real time\n"
      "  --link PATH      keep a symbolic link PATH to the terminal, also to the\n"
      "                   new one that opens when a hang-up ends\n"
      "  --console        read lines on standard input that act at the CD changer\n"
      "                   or press the remote's keys for the PC:\n"
      "                   open | close | out SLOT | in SLOT [TRACKS] | slots |\n"
      "                   key KEY | text TRACK [PIECE] | pc | md [a|b] | state |\n"
      "                   fault SPEC | clear | help\n"
      "  --trace          every frame in and out, in hexadecimal, on stderr\n"
      "  --fault SPEC     noanswer[:UNIT[:OP]][*N]  late[:UNIT[:OP[:MS]]][*N]\n"
      "                   error[:UNIT[:OP[:0e|0f]]][*N]  lost[:UNIT[:OP]][*N]\n"
      "                   garble[*N]  split[*N]  off[@MS]  burst[:UNIT[:N]][@MS]\n"
      "                   usbpause:MS[@MS]  drop[:FOR][@MS]  delay:MS[:FOR][@MS]\n"
      "                   hangup[:FOR][@MS]\n"
      "                   UNIT: main cd dvd md-a md-b tuner timer hd tape unit-50 unit-c3,\n"
      "                         a hex address or *\n",
      out);
}

// Answers the lines on standard input until a signal comes (or, at the end
// of the input, waits for it).
void RunConsole(sim::Stereo& stereo, const sigset_t& signals) {
  // signalfd reports only signals that are blocked, so main must have blocked SIGINT and SIGTERM
  // before this call. It lets one poll wait for a signal and for console input together.
  int sfd = signalfd(-1, &signals, SFD_CLOEXEC);
  // Without the descriptor there is no console, but the stereo still runs until a signal comes.
  if (sfd < 0) {
    int sig = 0;
    sigwait(&signals, &sig);
    return;
  }
  sim::Console console(stereo);
  std::string pending;
  bool input = true;
  while (true) {
    // poll skips a negative descriptor. After the end of the input, descriptor 0 would stay
    // readable for ever and make this loop spin, so -1 takes its place and only the signal can
    // wake it.
    pollfd p[2] = {{sfd, POLLIN, 0}, {input ? 0 : -1, POLLIN, 0}};
    if (poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // The signal comes first: when both descriptors are ready, the waiting input is left unread.
    if (p[0].revents) break;
    if (!p[1].revents) continue;
    char buf[512];
    ssize_t n = read(0, buf, sizeof buf);
    // The end of the input and a read error are treated alike. A last line without a newline stays
    // in pending and is never run.
    if (n <= 0) {
      input = false;
      continue;
    }
    pending.append(buf, size_t(n));
    // One read can bring several lines or a part of one. After "slots\nsta" this runs "slots" and
    // keeps "sta" until the next read completes it. The line passed to Run is a view into pending,
    // so the erase has to wait until Run has returned.
    for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
      std::string answer = console.Run(std::string_view(pending).substr(0, nl));
      if (!answer.empty()) std::printf("%s\n", answer.c_str());
      std::fflush(stdout);
    }
  }
  close(sfd);
}

}  // namespace

// The exit status is 0 after a signal or an option that only prints, 2 for a bad option or
// profile, and 1 when the terminal or the CD socket cannot be opened.
int main(int argc, char** argv) {
  std::string profile_name = "k704vt", config;
  bool trace = false, console = false;
  std::string cd_socket, link;
  double cd_speed = 8, speed = 1;
  int cd_tracks = 12;
  double cd_seconds = 180;
  std::vector<sim::Fault> faults;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves i on to the value, so the loop does not read it as an option. Whatever comes next is
    // taken, even if it starts with dashes.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "stereo-sim: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--profile") {
      profile_name = value();
    } else if (a == "--config") {
      config = value();
    } else if (a == "--cd-drive") {
      cd_socket = value();
    } else if (a == "--cd-speed") {
      cd_speed = std::atof(value().c_str());
    } else if (a == "--cd-disc") {
      // The text needs a name because end points into it. "10:240" gives 10 tracks of 240 s, and
      // "10" alone keeps the 180 s. "10:240x" is refused because end stops at the x, and "10:"
      // because its seconds come out as 0.
      const std::string v = value();
      char* end = nullptr;
      cd_tracks = static_cast<int>(std::strtol(v.c_str(), &end, 10));
      if (*end == ':') cd_seconds = std::strtod(end + 1, &end);
      if (*end != '\0' || cd_tracks < 1 || cd_tracks > 99 || cd_seconds < 4) {
        std::fprintf(stderr, "stereo-sim: --cd-disc needs N:SECONDS (1-99 tracks of 4 s or more)\n");
        return 2;
      }
    } else if (a == "--speed") {
      speed = std::atof(value().c_str());
      // atof returns 0 for text that is not a number, so this refuses such text as well.
      if (speed <= 0) {
        std::fprintf(stderr, "stereo-sim: --speed needs a number above 0\n");
        return 2;
      }
    } else if (a == "--link") {
      link = value();
    } else if (a == "--console") {
      console = true;
    } else if (a == "--trace") {
      trace = true;
    } else if (a == "--fault") {
      sim::Fault f;
      std::string error;
      if (!sim::Fault::Parse(value(), f, &error)) {
        std::fprintf(stderr, "stereo-sim: %s\n", error.c_str());
        return 2;
      }
      // Only kept for now: the faults can be injected once the stereo exists, after all options
      // are read.
      faults.push_back(f);
    } else if (a == "--list-profiles") {
      for (const std::string& n : sim::Profile::Names())
        std::printf("%-14s %s\n", n.c_str(), sim::Profile::Describe(n).c_str());
      return 0;
    } else if (a == "--help" || a == "-h") {
      Usage(stdout);
      return 0;
    } else {
      std::fprintf(stderr, "stereo-sim: unknown option %s\n", a.c_str());
      Usage(stderr);
      return 2;
    }
  }

  std::optional<sim::Profile> profile;
  std::string error;
  // A --config file wins over --profile, wherever the two stand on the command line.
  if (!config.empty()) {
    profile = sim::Profile::FromFile(config, &error);
  } else {
    profile = sim::Profile::Find(profile_name);
    if (!profile) error = "no built-in profile \"" + profile_name + "\" (see --list-profiles)";
  }
  if (!profile) {
    std::fprintf(stderr, "stereo-sim: %s\n", error.c_str());
    return 2;
  }

  // Signals are taken by sigwait below, not by handlers.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Has to come before the stereo is built: threads inherit the mask of their creator, and a
  // thread with these signals unblocked could take one and end the process by the default action.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // A write to a socket whose reader has gone then fails with EPIPE and does not kill the process.
  signal(SIGPIPE, SIG_IGN);

  sim::Stereo stereo(*profile);
  if (trace) stereo.SetTrace([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  for (const sim::Fault& f : faults) stereo.InjectFault(f);
  const std::string name = profile->name;
  // (On standard error: standard output carries the console's answers.)
  stereo.OnReopened([name](const std::string& path) { std::fprintf(stderr, "stereo-sim: %s on %s\n", name.c_str(), path.c_str()); });
  std::string path = stereo.OpenPty(link);
  if (path.empty()) {
    std::fprintf(stderr, "stereo-sim: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
    return 1;
  }
  stereo.RunInRealTime(true, speed);
  std::printf("stereo-sim: %s on %s\n", profile->name.c_str(), path.c_str());
  // Standard output is fully buffered on a pipe, so a program waiting there for the terminal's
  // name would not see it without the flush.
  std::fflush(stdout);

  // Both objects exist even without --cd-drive, but nothing is served until Start. The server is
  // declared after the drive it is given, so it is destroyed first.
  sim::MmcDrive cd_drive(sim::CdImageSpec::Audio(cd_tracks, cd_seconds));
  sim::MmcDriveServer cd_server(cd_drive);
  if (!cd_socket.empty()) {
    cd_drive.SetSpeed(cd_speed);
    if (!cd_server.Start(cd_socket)) {
      std::fprintf(stderr, "stereo-sim: cannot serve the CD drive on %s\n", cd_socket.c_str());
      stereo.Close();
      return 1;
    }
    std::printf("stereo-sim: CD-ROM drive on %s\n", cd_socket.c_str());
    std::fflush(stdout);
  }

  if (console) {
    RunConsole(stereo, signals);
  } else {
    int sig = 0;
    sigwait(&signals, &sig);
  }
  // Also reached when Start was never called.
  cd_server.Stop();
  stereo.Close();
  return 0;
}
