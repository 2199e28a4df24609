/*
 * Starts a program as a child process, gathers its two output streams until both close or the time
 * runs out, and reports the text and how the program ended. Sandbox creates private folders and
 * builds an environment that points into them, and its Velantis method hands that environment and
 * the files folder to RunProgram. The folders must exist before the first run, because the child
 * changes into one of them before it executes the program. Lines cuts captured text into lines for
 * the checks.
 */
#include "test_paths.h"
#include "e2e/e2e_sandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace velantis::e2e {

namespace {

namespace fs = std::filesystem;

// Variables that point a program at the user's own folders or change how velantis behaves.
const char* const kPrivateVariables[] = {"HOME",           "XDG_CONFIG_HOME",     "VELANTIS_CONFIG_DIR",
                                         "TMPDIR",         "VELANTIS_WORK_DIR",   "VELANTIS_LIBRARY_DIR",
                                         "VELANTIS_DEVELOPER", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME",
                                         "XDG_DATA_HOME"};

// Judges an entry by the name before its '='; an entry without one is compared whole. True means
// Environment() drops the entry.
bool IsPrivate(const std::string& entry) {
  const std::string name = entry.substr(0, entry.find('='));
  // The user's regional settings: the program follows them (decimal separator, date order).
  if (name == "LANG" || name == "LANGUAGE" || name.rfind("LC_", 0) == 0 || name == "LOCPATH") return true;
  for (const char* p : kPrivateVariables) {
    if (name == p) return true;
  }
  return false;
}

void CloseBoth(int fds[2]) {
  close(fds[0]);
  close(fds[1]);
}

}  // namespace

std::string CommandResult::Describe() const {
  std::ostringstream s;
  s << "exit code " << exit_code << (timed_out ? " (timed out)" : "") << "\n--- stdout ---\n"
    << out << "\n--- stderr (last 4000 characters) ---\n"
    << (err.size() > 4000 ? err.substr(err.size() - 4000) : err);
  return s.str();
}

CommandResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                         const fs::path& folder, std::chrono::seconds timeout,
                         const std::function<void(pid_t)>& started,
                         const std::function<std::string(const std::string& line)>& answer) {
  int out_pipe[2];
  int err_pipe[2];
  int in_pipe[2] = {-1, -1};
  // Close-on-exec keeps these ends out of programs that other threads start meanwhile; a stray
  // copy of a write end would hold back the end of file that the read loop waits for. The copies
  // dup2 makes in the child do not carry the flag.
  if (pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (pipe2(err_pipe, O_CLOEXEC) != 0) {
    CloseBoth(out_pipe);
    throw std::runtime_error("pipe failed");
  }
  // An answer to a program that has ended fails with EPIPE rather than ending the test.
  if (answer) signal(SIGPIPE, SIG_IGN);
  if (answer && pipe2(in_pipe, O_CLOEXEC) != 0) {
    CloseBoth(out_pipe);
    CloseBoth(err_pipe);
    throw std::runtime_error("pipe failed");
  }
  // Both pointer arrays are built before fork, since a child forked from a process with threads
  // should not allocate memory. They borrow the callers' strings and end in the null pointer
  // execve requires.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) {
    CloseBoth(out_pipe);
    CloseBoth(err_pipe);
    throw std::runtime_error("fork failed");
  }
  if (pid == 0) {
    // The child: its own process group, so a timeout can end it with everything it started.
    setpgid(0, 0);
    // An ignored signal stays ignored across execve, so the SIG_IGN set above for SIGPIPE would
    // otherwise reach the program.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(sig, SIG_DFL);
    if (answer) {
      dup2(in_pipe[0], 0);
    } else {
      const int null_in = open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (null_in >= 0) dup2(null_in, 0);
    }
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    // 126 tells that the folder could not be entered, 127 that the program could not be executed.
    // _exit leaves without flushing the output buffers copied from the parent.
    if (chdir(folder.c_str()) != 0) _exit(126);
    execve(args[0], args.data(), env.data());
    _exit(127);
  }
  // While the parent held a write end open, the read loop would never see end of file.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (answer) close(in_pipe[0]);
  if (started) started(pid);
  std::size_t answered_up_to = 0;  // the part of standard output handed to `answer`

  CommandResult result;
  std::array<pollfd, 2> fds{pollfd{out_pipe[0], POLLIN, 0}, pollfd{err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int open_streams = 2;
  std::array<char, 65536> buffer{};
  while (open_streams > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      // The negative id addresses the whole process group that the child made with setpgid.
      kill(-pid, SIGKILL);
      break;
    }
    const int ready = poll(fds.data(), fds.size(), int(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) break;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // A closed stream may report POLLHUP alone, and the read is what then finds the remaining
      // bytes or the end.
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t n = read(fds[i].fd, buffer.data(), buffer.size());
      if (n > 0) {
        sinks[i]->append(buffer.data(), std::size_t(n));
        // Only whole lines are handed over: with "a\nb" received, `answer` gets "a",
        // answered_up_to becomes 2, and "b" waits for its line end.
        for (std::size_t end; answer && i == 0 && (end = result.out.find('\n', answered_up_to)) != std::string::npos;) {
          const std::string reply = answer(result.out.substr(answered_up_to, end - answered_up_to));
          answered_up_to = end + 1;
          if (!reply.empty()) {
            const std::string line = reply + "\n";
            if (write(in_pipe[1], line.data(), line.size()) < 0) {
              // The program has gone: what it wrote says why.
            }
          }
        }
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        // poll skips a negative descriptor, so the other stream can go on alone.
        fds[i].fd = -1;
        --open_streams;
      }
    }
  }
  for (pollfd& f : fds) {
    if (f.fd >= 0) close(f.fd);
  }
  if (answer) close(in_pipe[1]);
  int status = 0;
  // Collects the ended child so that no zombie stays; a wait cut short by a signal is repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.exit_code = (!result.timed_out && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
  return result;
}

Sandbox::Sandbox() {
  for (const char* sub : {"files", "home", "config", "tmp", "work"}) fs::create_directories(root_.path() / sub);
  // The program takes only a private working folder.
  fs::permissions(work(), fs::perms::owner_all, fs::perm_options::replace);
}

std::vector<std::string> Sandbox::Environment() const {
  std::vector<std::string> env;
  // Copies what is not private, then adds the sandbox's values. VELANTIS_LIBRARY_DIR and
  // VELANTIS_DEVELOPER are dropped without a replacement. With the LC_ names gone too, LANG
  // decides every locale category.
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    if (!IsPrivate(*e)) env.emplace_back(*e);
  }
  const fs::path& r = root_.path();
  env.push_back("HOME=" + (r / "home").string());
  env.push_back("XDG_CONFIG_HOME=" + (r / "config").string());
  env.push_back("VELANTIS_CONFIG_DIR=" + (r / "config" / "velantis").string());
  env.push_back("TMPDIR=" + (r / "tmp").string());
  env.push_back("VELANTIS_WORK_DIR=" + work().string());
  env.push_back("LANG=C.UTF-8");
  return env;
}

CommandResult Sandbox::Velantis(const std::vector<std::string>& arguments, std::chrono::seconds timeout) const {
  std::vector<std::string> argv{VELANTIS_EXECUTABLE};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProgram(argv, Environment(), files(), timeout);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // "a\r\nb\n" gives "a" and "b"; the final line end adds no empty line, and an empty text gives
    // no lines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace velantis::e2e
