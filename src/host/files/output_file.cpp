/*
 * Puts output files in place so that the target name gets either the complete new content or none
 * of it. CheckOutputName settles beforehand whether a name may be used, and asks the user where
 * something would be replaced. ReplaceFileNoFollow and CreateFileNoFollow then both write a
 * temporary in the target's own folder and differ in the last step: a rename that replaces, or a
 * link that fails when the name is taken. The temporary stays registered for removal on a stop
 * signal until it has been placed or removed. Functions that return a reason as text use the empty
 * text for success.
 */
#include "host/files/output_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/files/file_kind.h"
#include "host/process/stop_signals.h"
#include "host/ui/ui.h"
#include "velantis2_files.h"

namespace velantis {

namespace fs = std::filesystem;

bool NameIsTaken(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::string OutputNameIsNoFile(const fs::path& path, const fs::path& workbook) {
  struct stat named {};
  if (::lstat(path.c_str(), &named) != 0) return "";
  if (!workbook.empty()) {
    struct stat book {};
    // Device and inode numbers together identify a file, so another spelling of the path or a hard
    // link to the workbook matches too.
    const auto same = [&](const struct stat& other) {
      return other.st_dev == named.st_dev && other.st_ino == named.st_ino;
    };
    // With book.xlsm a link to real.xlsm, lstat matches an output named book.xlsm and stat matches
    // one named real.xlsm.
    if ((::lstat(workbook.c_str(), &book) == 0 && same(book)) || (::stat(workbook.c_str(), &book) == 0 && same(book))) {
      return "the workbook itself";
    }
  }
  // Comes after the workbook test, since the workbook is itself an ordinary file and would pass
  // here.
  if (S_ISREG(named.st_mode) || S_ISLNK(named.st_mode)) return "";
  if (S_ISDIR(named.st_mode)) return "a folder";
  if (S_ISFIFO(named.st_mode)) return "a named pipe (FIFO)";
  if (S_ISCHR(named.st_mode) || S_ISBLK(named.st_mode)) return "a device";
  if (S_ISSOCK(named.st_mode)) return "a socket";
  return "a special file";
}

std::string RefusedOutputNameMessage(const std::string& what, const std::string& kind) {
  // Compares with the exact text OutputNameIsNoFile returns, so both must change together.
  if (kind == "the workbook itself") {
    return what + " is the workbook itself: the output would take the workbook's place (or be lost under its "
                  "save).\r\n\r\nName another file; nothing was written.";
  }
  return what + " is " + kind + ", not an ordinary file: the command writes its output only as a file of its " +
         "own.\r\n\r\nName a new file or an ordinary one; nothing was written.";
}

bool AskToOverwrite(Ui& ui, const std::string& shown_name) {
  return ui.Message("The file " + shown_name + " exists\r\n\r\nOverwrite it ?", "Velantis: Overwrite file ?",
                    MsgIcon::Exclamation, MsgButtons::YesNo, 2) == MsgAnswer::Yes;
}

bool MayWriteOutputFile(Ui& ui, const fs::path& path, const std::string& shown_name) {
  struct stat st {};
  // A folder gets no question, because agreeing could not make it replaceable; CheckOutputName has
  // refused it before this call.
  if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return true;
  return AskToOverwrite(ui, shown_name);
}

OutputNameCheck CheckOutputName(Ui& ui, const fs::path& path, const fs::path& workbook, const std::string& what,
                                const std::string& shown_name) {
  OutputNameCheck check;
  // The refusal comes first, so the user is never asked about overwriting something that is then
  // refused.
  if (const std::string kind = OutputNameIsNoFile(path, workbook); !kind.empty()) {
    check.refusal = RefusedOutputNameMessage(what, kind);
    return check;
  }
  check.may_write = MayWriteOutputFile(ui, path, shown_name);
  return check;
}

namespace {

// Writes `bytes` into a new temporary file beside `path` (made exclusively, so nothing is
// followed), readable as a new file is. Empty on success with `temporary` named (and removed on a
// stop signal until ForgetOnStopSignal), else the reason, naming `path`.
std::string WriteTemporaryBeside(const fs::path& path, std::string_view bytes, std::string& temporary) {
  // A bare file name has no parent path and means the current folder. The temporary must share the
  // target's folder, as neither rename nor link works across file systems.
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::string pattern = (folder / ("." + path.filename().string() + ".velantis-XXXXXX")).string();
  // mkostemp overwrites the six X characters in place, so it needs a writable buffer ending in
  // NUL.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // A stop while the file is written removes the temporary beside the output file.
  StopSignalHold registering;
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return "The file " + path.string() + " cannot be created: " + std::strerror(errno);
  temporary = name.data();
  RemoveOnStopSignal(temporary, /*folder=*/false);
  registering.Release();
  // mkostemp makes the file for its owner only; an output file gets what a new file gets.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  const bool written = files::WriteAll(fd, bytes);
  // Saved at once, because close may change errno.
  const int write_error = errno;
  errno = 0;
  // Some file systems report a failed write only at close, so its result counts as well.
  const bool closed = ::close(fd) == 0;
  const int close_error = errno;
  if (written && closed) return {};
  RemoveTemporary(temporary);
  // The write error wins over the close error; EIO stands in when close failed without giving a
  // number.
  const int error = !written ? write_error : close_error != 0 ? close_error : EIO;
  return "The file " + path.string() + " cannot be written: " + WriteFailureText(error, path);
}

}  // namespace

void RemoveTemporary(const std::string& temporary) {
  // Held over both steps, so that a stop cannot come between them and leave an unregistered file
  // behind.
  StopSignalHold hold;
  ForgetOnStopSignal(temporary);
  ::unlink(temporary.c_str());
}

int LinkIntoPlace(const std::string& temporary, const fs::path& path) {
  int error = 0;
  // link tests and takes the name in one step, leaving no gap in which another program's file
  // could be overwritten.
  if (::link(temporary.c_str(), path.c_str()) == 0) {
    ::unlink(temporary.c_str());
    return 0;
  }
  error = errno;
  if (error == EEXIST) return error;
  // A file system without hard links: the rename that never replaces.
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // EINVAL or ENOSYS only says that this kind of rename is not supported, so link's error is the
  // useful one: EPERM from link, then EINVAL here, returns EPERM. Other errors, EEXIST among them,
  // are returned as they are.
  return errno == EINVAL || errno == ENOSYS ? error : errno;
}

std::string ReplaceFileNoFollow(const fs::path& path, std::string_view bytes) {
  std::string temporary;
  if (std::string failed = WriteTemporaryBeside(path, bytes, temporary); !failed.empty()) return failed;
  // The kind is checked again because the name may have changed hands since CheckOutputName. No
  // workbook is passed, so this check does not protect it.
  StopSignalHold replacing;
  // A device, pipe or socket of that name is never replaced (the rename itself refuses a folder).
  if (const std::string kind = OutputNameIsNoFile(path, {}); !kind.empty() && kind != "a folder") {
    RemoveTemporary(temporary);
    return "The file " + path.string() + " was not written: that name is " + kind + " now, not an ordinary file.";
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    // Kept before RemoveTemporary, whose own calls may change errno.
    const int error = errno;
    RemoveTemporary(temporary);
    return "The file " + path.string() + " cannot be replaced: " + std::strerror(error);
  }
  ForgetOnStopSignal(temporary);
  return {};
}

std::string CreateFileNoFollow(const fs::path& path, std::string_view bytes) {
  std::string temporary;
  if (std::string failed = WriteTemporaryBeside(path, bytes, temporary); !failed.empty()) return failed;
  StopSignalHold placing;
  const int error = LinkIntoPlace(temporary, path);
  if (error == 0) {
    // LinkIntoPlace has already removed the temporary's name, so only the registration is left to
    // drop.
    ForgetOnStopSignal(temporary);
    return {};
  }
  RemoveTemporary(temporary);
  if (error == EEXIST) return AlreadyExistsMessage(path);
  return "The file " + path.string() + " cannot be created: " + std::strerror(error);
}

std::string AlreadyExistsMessage(const fs::path& path) {
  return "The file " + path.string() + " already exists; it was left as it is.";
}

}  // namespace velantis
