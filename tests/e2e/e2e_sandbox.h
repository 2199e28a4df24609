#pragma once

// Runs the built `velantis` program the way a user does, inside a private sandbox: its own HOME,
// configuration folder, temporary folder and work folder, so a test never reads or changes the
// files of the person running the tests.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace velantis::e2e {

struct CommandResult {
  int exit_code = -1;     // -1 when the program did not end normally (signal, timeout)
  bool timed_out = false;
  std::string out;        // standard output
  std::string err;        // standard error
  std::string Describe() const;  // for failure messages
};

// Starts `argv` (argv[0] is the program's path) with exactly `environment` ("NAME=value"), in
// `folder`, with no standard input, and waits at most `timeout`; past it the program's process
// group is killed. `started`, when given, gets the program's process id as soon as it runs (for a
// test that signals it). The program starts with the default handling of every stop signal.
// With `answer`, the standard input is a pipe instead: every whole line of standard output goes
// to `answer`, and what it gives back (unless empty) is written to the program as one line.
CommandResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                         const std::filesystem::path& folder, std::chrono::seconds timeout,
                         const std::function<void(pid_t)>& started = {},
                         const std::function<std::string(const std::string& line)>& answer = {});

class Sandbox {
 public:
  Sandbox();

  // The folder for the test's own files (workbooks, data).
  std::filesystem::path files() const { return root_.path() / "files"; }
  std::filesystem::path operator/(const std::string& name) const { return files() / name; }
  // The folder where the program's work files go.
  std::filesystem::path work() const { return root_.path() / "work"; }

  // The process environment with every user-specific folder pointed into the sandbox, and the
  // neutral locale C.UTF-8 in place of the user's regional settings.
  std::vector<std::string> Environment() const;

  // Runs the velantis program with these arguments. The time limit catches a hang; it is sized for
  // a machine with two processors that are busy with other work, not for speed.
  CommandResult Velantis(const std::vector<std::string>& arguments,
                         std::chrono::seconds timeout = std::chrono::seconds(600)) const;

 private:
  testing::TempFolder root_;
};

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

}  // namespace velantis::e2e
