#include "host/files/command_folder_owner.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "host/process/stop_signals.h"

namespace velantis {

namespace fs = std::filesystem;

namespace {

constexpr const char* kOwnerFile = ".velantis-command";
constexpr const char* kFirstLine = "velantis command folder";
constexpr std::size_t kMaxOwnerFile = 4096;

// The whole of a small file; nothing when it cannot be read. `at` is a folder descriptor or
// AT_FDCWD; links are not followed when `no_follow` is set.
std::optional<std::string> ReadSmallFile(int at, const char* name, bool no_follow) {
  const int fd = ::openat(at, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | (no_follow ? O_NOFOLLOW : 0));
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || text.size() > kMaxOwnerFile) break;
    text.append(buffer, std::size_t(n));
  }
  ::close(fd);
  return text;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// What says which process of which machine made a folder.
struct Owner {
  std::string host, boot, pid_namespace;
  long long pid = 0;
  std::string start;  // the process's start time, in clock ticks after the boot, as text
};

std::string ThisHost() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

std::string ThisBoot() {
  return Trimmed(ReadSmallFile(AT_FDCWD, "/proc/sys/kernel/random/boot_id", false).value_or(""));
}

std::string ThisPidNamespace() {
  char target[128] = {};
  const ssize_t n = ::readlink("/proc/self/ns/pid", target, sizeof target - 1);
  return n > 0 ? std::string(target, std::size_t(n)) : std::string();
}

// The start time of process `pid` (field 22 of /proc/PID/stat); nothing when no such process runs.
std::optional<std::string> StartTimeOf(long long pid) {
  const std::string stat_file = "/proc/" + std::to_string(pid) + "/stat";
  const std::optional<std::string> stat = ReadSmallFile(AT_FDCWD, stat_file.c_str(), false);
  if (!stat) return std::nullopt;
  // "PID (NAME) STATE ...": the name may hold blanks and parentheses; the fields follow the last ')'.
  const std::size_t close = stat->rfind(')');
  if (close == std::string::npos) return std::string();
  std::string_view rest = std::string_view(*stat).substr(close + 1);
  for (int field = 3; field <= 22; ++field) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const std::size_t end = std::min(rest.find(' '), rest.size());
    if (field == 22) return std::string(rest.substr(0, end));
    rest.remove_prefix(end);
  }
  return std::string();
}

std::optional<Owner> ThisProcess() {
  Owner me;
  me.host = ThisHost();
  me.boot = ThisBoot();
  me.pid_namespace = ThisPidNamespace();
  me.pid = ::getpid();
  std::optional<std::string> start = StartTimeOf(me.pid);
  if (me.host.empty() || me.boot.empty() || me.pid_namespace.empty() || !start || start->empty()) return std::nullopt;
  me.start = *start;
  return me;
}

std::optional<Owner> ParseOwner(const std::string& text) {
  Owner owner;
  std::size_t from = 0;
  int line_number = 0;
  bool has_pid = false;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(from, end - from);
    from = end + 1;
    if (line_number++ == 0) {
      if (line != kFirstLine) return std::nullopt;
      continue;
    }
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    const std::string key = line.substr(0, blank), value = line.substr(blank + 1);
    if (key == "host") owner.host = value;
    if (key == "boot") owner.boot = value;
    if (key == "pidns") owner.pid_namespace = value;
    if (key == "start") owner.start = value;
    if (key == "pid") {
      const auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), owner.pid);
      has_pid = ec == std::errc() && p == value.data() + value.size() && owner.pid > 0;
    }
  }
  if (!has_pid || owner.host.empty() || owner.boot.empty() || owner.pid_namespace.empty() || owner.start.empty())
    return std::nullopt;
  return owner;
}

// True when the command that made a folder owned by `owner` has certainly ended.
bool CommandIsGone(const Owner& owner, const Owner& me) {
  if (owner.host != me.host) return false;  // a folder shared with another machine: not ours to judge
  if (owner.boot != me.boot) return true;   // made before this machine last started
  if (owner.pid_namespace != me.pid_namespace) return false;  // its process is not visible from here
  const std::optional<std::string> start = StartTimeOf(owner.pid);
  if (!start) return true;  // no such process
  return !start->empty() && *start != owner.start;  // the id was given to a later process
}

bool IsCommandFolderName(const char* name) {
  constexpr std::string_view prefix = "velantis-";
  const std::string_view n(name);
  if (n.size() != prefix.size() + 6 || n.substr(0, prefix.size()) != prefix) return false;
  for (char c : n.substr(prefix.size())) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

}  // namespace

bool MarkCommandFolder(const fs::path& folder) {
  const std::optional<Owner> me = ThisProcess();
  if (!me) return false;
  const std::string text = std::string(kFirstLine) + "\nhost " + me->host + "\nboot " + me->boot + "\npidns " +
                           me->pid_namespace + "\npid " + std::to_string(me->pid) + "\nstart " + me->start + "\n";
  // Written whole under another name first: a command looking at the folder meanwhile finds no
  // owner file, never half of one.
  const fs::path file = folder / kOwnerFile;
  const fs::path part = folder / (std::string(kOwnerFile) + ".new");
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(part.c_str(), file.c_str()) == 0;
  if (!ok) ::unlink(part.c_str());
  return ok;
}

void UnmarkCommandFolder(const fs::path& folder) { ::unlink((folder / kOwnerFile).c_str()); }

int RemoveFoldersOfEndedCommands(const fs::path& base) {
  const std::optional<Owner> me = ThisProcess();
  if (!me) return 0;
  const int base_fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (base_fd < 0) return 0;
  DIR* dir = ::fdopendir(base_fd);
  if (dir == nullptr) {
    ::close(base_fd);
    return 0;
  }
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsCommandFolderName(entry->d_name)) continue;
    const int folder_fd = ::openat(base_fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder_fd < 0) continue;
    struct stat folder_stat {};
    struct stat owner_stat {};
    bool gone = false;
    // Only a private folder of this user, with an owner file of this user that names a command
    // that has ended.
    if (::fstat(folder_fd, &folder_stat) == 0 && S_ISDIR(folder_stat.st_mode) && folder_stat.st_uid == ::geteuid() &&
        (folder_stat.st_mode & 077) == 0 && ::fstatat(folder_fd, kOwnerFile, &owner_stat, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(owner_stat.st_mode) && owner_stat.st_uid == ::geteuid() && owner_stat.st_size <= off_t(kMaxOwnerFile)) {
      if (std::optional<std::string> text = ReadSmallFile(folder_fd, kOwnerFile, true)) {
        if (std::optional<Owner> owner = ParseOwner(*text)) gone = CommandIsGone(*owner, *me);
      }
    }
    ::close(folder_fd);
    if (gone && RemoveTreeSignalSafe((base / entry->d_name).c_str())) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace velantis
