// Runs two or more commands alternately and reports the median wall time of each, so that
// drift of the machine (frequency, caches, other load) falls on all of them alike.
//
//   run_alternating [--runs N] [--warmup W] -- NAME STDIN STDOUT PROGRAM ARGS... [--- NAME ...]
//
// Each command is started directly (posix_spawn, no shell), with standard input read from
// STDIN, standard output written to STDOUT (truncated) and standard error sent to /dev/null.
// Rounds alternate the order (A B, B A, ...). After W untimed rounds, N timed rounds follow;
// one line per command is printed:
//   NAME median_s min_s max_s exit_status max_rss_kib
// The exit status is that of every run, or -1 when the runs disagreed.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

#include "support/command_words.h"

extern char** environ;

namespace {

struct Command {
  std::string name;
  std::string input;
  std::string output;
  std::vector<std::string> argv;
  std::vector<double> seconds;
  int status = 0;
  bool statusSeen = false;
  long maxRssKib = 0;
};

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

[[noreturn]] void usage() {
  std::fprintf(stderr, "usage: run_alternating [--runs N] [--warmup W] -- NAME STDIN STDOUT "
                       "PROGRAM ARGS... [--- NAME STDIN STDOUT PROGRAM ARGS...]\n");
  std::exit(2);
}

// One run; returns its wall time in seconds.
double runOnce(Command& c, bool timed) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, c.input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, c.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args = torivect::testing::argvOf(c.argv);

  const double start = now();
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  if (rc != 0) {
    std::fprintf(stderr, "run_alternating: cannot start %s: %s\n", args[0], std::strerror(rc));
    std::exit(2);
  }
  int wstatus = 0;
  rusage usage{};
  while (wait4(pid, &wstatus, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("run_alternating: wait4");
      std::exit(2);
    }
  }
  const double elapsed = now() - start;
  posix_spawn_file_actions_destroy(&actions);

  if (timed) {
    int status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    if (!c.statusSeen) {
      c.status = status;
      c.statusSeen = true;
    } else if (c.status != status) {
      c.status = -1;
    }
    c.maxRssKib = std::max(c.maxRssKib, usage.ru_maxrss);
  }
  return elapsed;
}

} // namespace

int main(int argc, char** argv) {
  int runs = 11;
  int warmup = 1;
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (a == "--warmup" && i + 1 < argc) {
      warmup = std::atoi(argv[++i]);
    } else if (a == "--") {
      ++i;
      break;
    } else {
      usage();
    }
  }
  std::vector<Command> commands;
  while (i < argc) {
    if (argc - i < 4) {
      usage();
    }
    Command c;
    c.name = argv[i++];
    c.input = argv[i++];
    c.output = argv[i++];
    while (i < argc && std::string(argv[i]) != "---") {
      c.argv.emplace_back(argv[i++]);
    }
    if (i < argc) {
      ++i; // "---"
    }
    commands.push_back(std::move(c));
  }
  if (commands.empty() || runs < 1 || warmup < 0) {
    usage();
  }

  const std::size_t count = commands.size();
  for (int round = 0; round < warmup + runs; ++round) {
    const bool timed = round >= warmup;
    for (std::size_t k = 0; k < count; ++k) {
      // Odd rounds run the commands in reverse order.
      Command& c = commands[round % 2 == 0 ? k : count - 1 - k];
      double s = runOnce(c, timed);
      if (timed) {
        c.seconds.push_back(s);
      }
    }
  }

  for (Command& c : commands) {
    std::vector<double> s = c.seconds;
    std::sort(s.begin(), s.end());
    const std::size_t n = s.size();
    const double median = n % 2 == 1 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2.0;
    std::printf("%s %.6f %.6f %.6f %d %ld\n", c.name.c_str(), median, s.front(), s.back(), c.status,
                c.maxRssKib);
  }
  return 0;
}
