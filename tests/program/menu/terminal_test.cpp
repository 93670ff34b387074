// The program in a real terminal (a tmux pane): every prompt must be on the screen before the
// answer is typed, with nothing held back in a buffer, for the main menu, a number prompt and
// the follow-up prompt; the run then ends through the exit screen with status 0.
//
// tmux is driven from outside: send-keys types, capture-pane reads the screen. Without tmux
// the test is skipped, except in CI (CI set), where .ci/run installs it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/lines.h"
#include "support/program_run.h"

namespace torivect::testing {
namespace {

struct Shell {
  std::string out;
  int status = -1;
};

Shell shell(const std::string& command) {
  Shell result;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    return result;
  }
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    result.out.append(buffer, n);
  }
  result.status = ::pclose(pipe);
  return result;
}

std::string lastNonBlankLine(const std::string& screen) {
  std::vector<std::string> lines = splitLines(screen);
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (it->find_first_not_of(" \r") != std::string::npos) {
      std::string text = *it;
      text.erase(text.find_last_not_of(" \r") + 1);
      return text;
    }
  }
  return {};
}

class Terminal : public ::testing::Test {
protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "tmux cannot run a Windows program";
#endif
    if (shell("command -v tmux").status != 0) {
      if (std::getenv("CI") != nullptr) {
        FAIL() << "tmux is missing (.ci/run installs it)";
      }
      GTEST_SKIP() << "tmux is not installed";
    }
    dir_ = makeTempDirectory();
    tmux_ = "env -u TMUX tmux -f /dev/null -S '" + dir_ + "/socket' ";
    // One pane of 100 x 60 running the program, whose shell records the exit status; the
    // pane stays after the program ends, so that the last screen can be read.
    Shell started =
        shell(tmux_ + "new-session -d -s run -x 100 -y 60 '" + programShellCommand() +
              "; echo $? >" + dir_ + "/status' \\; set-option -t run remain-on-exit on");
    ASSERT_EQ(started.status, 0) << started.out;
  }
  void TearDown() override {
    if (!dir_.empty()) {
      shell(tmux_ + "kill-server");
      removeTree(dir_);
    }
  }

  std::string screen() {
    return shell(tmux_ + "capture-pane -p -t run").out;
  }

  // Waits until the given line is the last one on the screen that is not blank.
  void expectPromptShown(const std::string& prompt) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string shown;
    while (std::chrono::steady_clock::now() < deadline) {
      shown = screen();
      if (lastNonBlankLine(shown) == prompt) {
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "the prompt [" << prompt << "] is not on the screen; the screen shows:\n"
                  << shown;
  }

  void type(const std::string& answer) {
    Shell typed =
        shell(tmux_ + "send-keys -t run -l -- '" + answer + "' \\; send-keys -t run Enter");
    ASSERT_EQ(typed.status, 0) << typed.out;
  }

  // The exit status once the program has ended (empty until then).
  std::string exitStatus() {
    return readFile(dir_ + "/status");
  }

  std::string dir_;
  std::string tmux_;
};

TEST_F(Terminal, EveryPromptIsOnTheScreenBeforeTheAnswer) {
  expectPromptShown("       exit                    (4)");
  type("1");
  expectPromptShown("       sphere (D)");
  type("-2");
  expectPromptShown("       cylinder (D)");
  type("-0.5");
  expectPromptShown("       axis (deg)");
  type("30");
  expectPromptShown("       sphere (D)");
  type("0.5");
  expectPromptShown("       cylinder (D)");
  type("-0.75");
  expectPromptShown("       axis (deg)");
  type("60");
  expectPromptShown("       again (1), menu (2), or exit (3)");
  const std::string result = screen();
  EXPECT_NE(result.find(" new sphere      -1.50 D"), std::string::npos) << result;
  EXPECT_NE(result.find(" new cylinder    -1.00 D at  48 deg"), std::string::npos) << result;
  type("3");

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string status = exitStatus();
  while (status.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    status = exitStatus();
  }
  EXPECT_EQ(status, "0\n") << "the program ends with exit status 0";
  EXPECT_NE(screen().find(" TORIVECT collapsed to DOS"), std::string::npos) << screen();
}

} // namespace
} // namespace torivect::testing
