#include "host/xlsx/save_file.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "host/files/file_kind.h"
#include "host/files/output_file.h"
#include "host/model/host_error.h"
#include "host/model/text_metrics.h"
#include "host/process/stop_signals.h"

namespace velantis {

namespace fs = std::filesystem;

namespace {

// Follows a chain of symbolic links to the file it ends in (which need not exist yet).
fs::path FollowLinks(fs::path p, const std::string& shown) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
    fs::path next = fs::read_symlink(p, ec);
    if (ec) throw HostError("Cannot save '" + shown + "': the link cannot be read (" + ec.message() + ").");
    p = next.is_absolute() ? next : p.parent_path() / next;
    p = p.lexically_normal();
  }
  throw HostError("Cannot save '" + shown + "': too many levels of symbolic links.");
}

bool FsyncPath(const std::string& path, int flags) {
  int fd = open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

// Removes the temporaries that killed saves of `file` left behind (only old ones: a save of the
// same file by another program still running keeps its own).
void RemoveStaleTemps(const fs::path& file) {
  const std::string prefix = SaveTempPrefix(file);
  const auto cutoff = fs::file_time_type::clock::now() - std::chrono::minutes(10);
  std::error_code ec;
  for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    std::error_code e2;
    if (!it->is_regular_file(e2) || it->is_symlink(e2)) continue;
    if (fs::last_write_time(it->path(), e2) < cutoff && !e2) fs::remove(it->path(), e2);
  }
}

// Gives the open file `fd` the extended attributes of the file at `from` (its ACL among them, and
// whatever labels or notes the user or the system set); "" when done, else what could not be kept.
std::string CopyExtendedAttributes(const fs::path& from, int fd) {
  ssize_t size = listxattr(from.c_str(), nullptr, 0);
  if (size < 0) return errno == ENOTSUP ? std::string() : std::string("its extended attributes cannot be read (") + std::strerror(errno) + ")";
  std::vector<char> names(std::size_t(size) + 1, '\0');
  size = listxattr(from.c_str(), names.data(), names.size());
  if (size < 0) return std::string("its extended attributes cannot be read (") + std::strerror(errno) + ")";
  for (const char* name = names.data(); name < names.data() + size; name += std::strlen(name) + 1) {
    ssize_t length = getxattr(from.c_str(), name, nullptr, 0);
    std::vector<char> value(length > 0 ? std::size_t(length) : 1);
    if (length >= 0) length = getxattr(from.c_str(), name, value.data(), value.size());
    if (length >= 0 && fsetxattr(fd, name, value.data(), std::size_t(length), 0) == 0) continue;
    const int err = errno;
    // A label the system gives every new file of the folder (a security context) may be one a
    // user cannot set, and is then kept when the new file has it already.
    std::vector<char> now(value.size() + 1);
    if (length >= 0 && fgetxattr(fd, name, now.data(), now.size()) == length &&
        std::equal(value.begin(), value.begin() + length, now.begin()))
      continue;
    return std::string("its extended attribute ") + name + " cannot be kept (" + std::strerror(err) + ")";
  }
  return {};
}

}  // namespace

std::string SaveTempPrefix(const fs::path& file) { return "." + file.filename().string() + ".velantis-save-"; }

namespace {

// The longest name among the temporaries a save makes beside the file: the save's own
// (SaveTempPrefix, then six letters) and the zip library's copy of it (seven more: ".XXXXXX").
std::size_t LongestTemporaryName(const fs::path& file) { return SaveTempPrefix(file).size() + 6 + 7; }

// A file name too long for the temporaries of its save is refused before anything is written.
void CheckNameLength(const std::string& path, const fs::path& target) {
  const long name_max = ::pathconf(target.parent_path().c_str(), _PC_NAME_MAX);
  if (name_max <= 0) return;
  const std::size_t longest = LongestTemporaryName(target);
  if (longest <= std::size_t(name_max)) return;
  // The folder's limit counts bytes; a name of plain ASCII letters has as many characters.
  const std::size_t bytes = target.filename().string().size();
  const std::size_t characters = Utf8Length(target.filename().string());
  const std::string at_most = std::to_string(bytes - (longest - std::size_t(name_max)));
  if (characters == bytes) {
    throw HostError("Cannot save '" + path + "': its file name is too long (" + std::to_string(bytes) +
                    " characters): the save writes the file beside it under a longer temporary name, and this " +
                    "folder takes names of at most " + std::to_string(name_max) + " characters. Save the workbook " +
                    "under a name of at most " + at_most + " characters.");
  }
  throw HostError("Cannot save '" + path + "': its file name is too long (" + std::to_string(characters) +
                  " characters, " + std::to_string(bytes) + " bytes): the save writes the file beside it under a " +
                  "longer temporary name, and this folder takes names of at most " + std::to_string(name_max) +
                  " bytes. Save the workbook under a name of at most " + at_most +
                  " bytes (a plain ASCII letter takes one, a Greek letter two).");
}

// In a shared folder with the sticky bit (such as /tmp) only the owner of a file, the folder's
// owner or a privileged user may replace it, however its permissions read.
bool StickyFolderKeepsFromUser(const fs::path& dir, const struct stat& file) {
  struct stat folder {};
  if (::stat(dir.c_str(), &folder) != 0 || (folder.st_mode & S_ISVTX) == 0) return false;
  const uid_t me = ::geteuid();
  return me != 0 && file.st_uid != me && folder.st_uid != me;
}

// True when the device of `folder` has (nearly) no room left for this user: a save that failed
// there failed for want of space, whatever the library that wrote the file called it.
bool FolderOutOfSpace(const fs::path& folder) {
  struct statvfs fs {};
  if (::statvfs(folder.c_str(), &fs) != 0) return false;
  const unsigned long long blocks = ::geteuid() == 0 ? fs.f_bfree : fs.f_bavail;
  return blocks * fs.f_frsize < 64 * 1024;
}

// The file a save of `path` replaces and its state; throws HostError naming `path` when it
// cannot be replaced.
fs::path CheckReplaceable(const std::string& path, bool* existed, struct stat* original) {
  const fs::path requested = fs::absolute(path);
  const fs::path target = FollowLinks(requested, path);
  const fs::path dir = target.parent_path();
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw HostError("Cannot save '" + path + "': the folder " + dir.string() + " does not exist.");
  CheckNameLength(path, target);
  struct stat st {};
  if (stat(target.c_str(), &st) == 0) {
    *existed = true;
    *original = st;
    if (S_ISDIR(st.st_mode)) throw HostError("Cannot save '" + path + "': it is a folder, not a file.");
    if (!S_ISREG(st.st_mode)) throw HostError("Cannot save '" + path + "': it is not a regular file.");
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(target.c_str(), W_OK) != 0)
      throw HostError("Cannot save '" + path + "': the file is read-only. Save the workbook under another name.");
    if (st.st_nlink > 1)
      throw HostError("Cannot save '" + path + "': the file has " + std::to_string(st.st_nlink - 1) +
                      " other hard link(s), which saving would separate from it. Save the workbook under another name.");
    if (StickyFolderKeepsFromUser(dir, st))
      throw HostError("Cannot save '" + path + "': the file belongs to another user, and its folder " + dir.string() +
                      " is a shared one (with the sticky bit), where only a file's owner may replace it. Save the "
                      "workbook under another name.");
  } else if (errno != ENOENT) {
    throw HostError("Cannot save '" + path + "': " + std::strerror(errno) + ".");
  }
  if (access(dir.c_str(), W_OK | X_OK) != 0) {
    throw HostError("Cannot save '" + path + "': the folder " + dir.string() + " cannot take a new file (" +
                    std::strerror(errno) + ").");
  }
  return target;
}

}  // namespace

std::string WhyFileCannotBeReplaced(const std::string& path) {
  bool existed = false;
  struct stat original {};
  try {
    CheckReplaceable(path, &existed, &original);
  } catch (const HostError& e) {
    return e.what();
  }
  return {};
}

std::string NotStartedBecauseUnsavable(const std::string& path, const std::string& refused) {
  std::string why = refused;
  const std::string prefix = "Cannot save '" + path + "': ";
  if (why.rfind(prefix, 0) == 0) why.erase(0, prefix.size());
  return "The workbook \"" + path + "\" cannot be saved, so the command was not started: " + why +
         "\nThe file on disk was left as it was.";
}

FileExistsAlready::FileExistsAlready(const std::string& path) : HostError(AlreadyExistsMessage(path)) {}

FileChangedMeanwhile::FileChangedMeanwhile(const std::string& path)
    : HostError("Cannot save '" + path +
                "': another program changed the file since it was read, so it was not replaced.") {}

std::string ChangedByAnotherProgramMessage(const std::string& path) {
  return "The workbook \"" + path +
         "\" was changed by another program while the command ran, so nothing was saved: the file is as "
         "the other program left it, without this command's results. Run the command again.";
}

std::string DeletedWhileCommandRanMessage(const std::string& path) {
  return "The workbook \"" + path +
         "\" was deleted or renamed while the command ran, so the command's results were not saved: there is no "
         "file to save them into.";
}

FileReplacement::FileReplacement(const std::string& path, const FileStamp* expected, SaveTarget mode)
    : path_(path), mode_(mode), writes_past_limit_(WritesPastFileSizeLimit()) {
  if (mode == SaveTarget::NewFile) {
    // Nothing is followed: a link of the name, also one that leads nowhere, is a taken name.
    if (NameIsTaken(path)) throw FileExistsAlready(path);
    target_ = fs::absolute(path);
    CheckNameLength(path, target_);
  } else {
    target_ = CheckReplaceable(path, &existed_, &original_);
  }
  if (expected != nullptr) {
    check_expected_ = true;
    expected_ = *expected;
    if (FileStamp::Of(target_) != expected_) throw FileChangedMeanwhile(path_);
  }
  const fs::path dir = target_.parent_path();
  RemoveStaleTemps(target_);
  std::string pattern = (dir / (SaveTempPrefix(target_) + "XXXXXX")).string();
  std::vector<char> tmpl(pattern.begin(), pattern.end());
  tmpl.push_back('\0');
  // A stop while the file is written removes the temporary with the working folder.
  StopSignalHold hold;
  int fd = mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) throw HostError("Cannot save '" + path + "': the folder " + dir.string() + " cannot take a new file (" + std::strerror(errno) + ").");
  close(fd);
  temp_ = tmpl.data();
  RemoveWithTemporariesOnStopSignal(temp_);  // the zip library writes "TEMP.XXXXXX" first
}

FileReplacement::~FileReplacement() {
  if (!committed_ && !temp_.empty()) RemoveTemp();
}

void FileReplacement::RemoveTemp() {
  StopSignalHold hold;
  ForgetOnStopSignal(temp_);
  unlink(temp_.c_str());
}

void FileReplacement::Fail(const std::string& why) {
  const int error = errno;
  // Looked at before the temporary goes (which gives its space back).
  const bool no_space = error == ENOSPC || error == EDQUOT || FolderOutOfSpace(target_.parent_path());
  if (!temp_.empty()) RemoveTemp();
  temp_.clear();
  // Whatever a library made of a write past the limit on file size, that limit is the cause.
  if (WritesPastFileSizeLimit() != writes_past_limit_) {
    throw HostError("Cannot save '" + path_ + "': the file would be larger than this process may write (" +
                    FileSizeLimitText() + ").");
  }
  // Whatever words a library had for it, a full device is named as such, with its folder.
  if (no_space) throw HostError("Cannot save '" + path_ + "': " + WriteFailureText(ENOSPC, target_) + ".");
  throw HostError("Cannot save '" + path_ + "': " + why + ".");
}

void FileReplacement::Commit() {
  // A file cut short at the limit on file size is never put in the place of the original.
  if (WritesPastFileSizeLimit() != writes_past_limit_) Fail("the file was cut short");
  int fd = open(temp_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) Fail(std::string("the written file cannot be reopened (") + std::strerror(errno) + ")");
  if (existed_) {
    // Owner and group where permitted (a user may give a file only to a group of their own).
    if (fchown(fd, original_.st_uid, original_.st_gid) != 0) {
      [[maybe_unused]] int ignored = fchown(fd, static_cast<uid_t>(-1), original_.st_gid);
    }
    fchmod(fd, original_.st_mode & 07777);
    // Its extended attributes and ACL, after the mode (an ACL holds the mode's bits too).
    if (std::string why = CopyExtendedAttributes(target_, fd); !why.empty()) {
      close(fd);
      Fail(why);
    }
  } else {
    // mkstemp creates the file for its owner only; give it the permissions a new file gets.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
  if (fsync(fd) != 0) {
    const int err = errno;
    close(fd);
    Fail(std::string("the file could not be written to the disk (") + std::strerror(err) + ")");
  }
  saved_ = FileStamp::OfOpenFile(fd);
  close(fd);
  {
    // A stop comes either before the rename (the file stays as it was) or after it.
    StopSignalHold hold;
    // Another program's save while this file was written is never replaced.
    if (check_expected_ && FileStamp::Of(target_) != expected_) {
      RemoveTemp();
      temp_.clear();
      throw FileChangedMeanwhile(path_);
    }
    if (mode_ == SaveTarget::NewFile) {
      // Put in place only while nothing has the name: a file another program made meanwhile stays.
      if (const int error = LinkIntoPlace(temp_, target_); error != 0) {
        if (error != EEXIST) Fail(std::strerror(error));
        RemoveTemp();
        temp_.clear();
        throw FileExistsAlready(path_);
      }
    } else if (rename(temp_.c_str(), target_.c_str()) != 0) {
      Fail(std::strerror(errno));
    }
    ForgetOnStopSignal(temp_);
    committed_ = true;
    NoteWorkbookSavedBeforeStop(true);
  }
  FsyncPath(target_.parent_path().string(), O_RDONLY | O_DIRECTORY);
}

}  // namespace velantis
