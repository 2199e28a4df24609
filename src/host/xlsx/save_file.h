#pragma once

// Replacing a file on disk safely: the new content goes to a hidden temporary file beside the
// file that is replaced, is flushed to the disk, takes the mode, the extended attributes (its
// ACL among them) and (where permitted) the owner and group of the file it replaces, and is renamed over it; the folder is flushed after the
// rename. A failure at any step leaves the original untouched.
//
//  - A symbolic link is followed: the file it points to is replaced (in that file's folder) and
//    the link stays a link.
//  - A read-only file is refused with a message; it is never replaced.
//  - A file with more than one hard link is refused with a message: replacing it by a rename
//    would split it from its other names, and writing into it in place could leave it half
//    written if the program were stopped during the copy.
//  - A write past the limit on file size of the process (ulimit -f) fails the save like a full
//    disk does, with that limit named, whatever the library that wrote the file made of it.
//  - Given the stamp of the file as it was read, a file that is no longer that one (another
//    program saved over it meanwhile, in place or by a rename) is not replaced: checked when the
//    replacement begins and again just before the rename (FileChangedMeanwhile).
//  - Temporaries of saves that were killed (hidden files ".NAME.velantis-save-*" older than
//    ten minutes, of this file only) are removed by the next save of the same file.

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "host/files/file_stamp.h"
#include "host/model/host_error.h"

namespace velantis {

// The file to be replaced was changed by another program since it was read: nothing was saved.
class FileChangedMeanwhile : public HostError {
 public:
  explicit FileChangedMeanwhile(const std::string& path);
};

// A new file was to be made under a name that something has (a file, a folder, a link, also
// one made by another program while the file was written): nothing was replaced.
class FileExistsAlready : public HostError {
 public:
  explicit FileExistsAlready(const std::string& path);
};

// How a save treats the file of its name.
enum class SaveTarget {
  Replace,  // an existing file is replaced (through its links)
  NewFile,  // the file is made new: a link is never followed, and nothing is ever replaced
};

class FileReplacement {
 public:
  // Checks the target and creates the temporary file. Throws HostError naming `path` when the
  // file cannot be replaced (read-only, hard-linked, not a regular file, folder missing), and
  // FileChangedMeanwhile when `expected` (the file as it was read) is given and the file is no
  // longer that one. With SaveTarget::NewFile, FileExistsAlready when the name is taken (now or
  // when the file is put in place by Commit).
  explicit FileReplacement(const std::string& path, const FileStamp* expected = nullptr,
                           SaveTarget mode = SaveTarget::Replace);
  // Removes the temporary file unless Commit succeeded.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // The temporary file to write the new content into.
  const std::string& temp_path() const { return temp_; }
  // The file that will be replaced: `path`, or the end of its chain of symbolic links.
  const std::filesystem::path& target() const { return target_; }

  // Flushes the temporary file, gives it the mode and owner, renames it over the target and
  // flushes the folder. Throws HostError naming the file on failure (the original is kept), and
  // FileChangedMeanwhile when the file changed since it was read (checked just before the rename).
  void Commit();
  // The stamp of the file as this replacement saved it (after Commit).
  const FileStamp& saved() const { return saved_; }

  // Throws HostError "Cannot save 'PATH': WHY." after removing the temporary file.
  [[noreturn]] void Fail(const std::string& why);

 private:
  void RemoveTemp();

  std::string path_;
  std::filesystem::path target_;
  std::string temp_;
  bool existed_ = false;
  struct stat original_ {};
  bool committed_ = false;
  bool check_expected_ = false;
  SaveTarget mode_ = SaveTarget::Replace;
  FileStamp expected_;
  FileStamp saved_;
  unsigned long writes_past_limit_ = 0;  // WritesPastFileSizeLimit() when the save began
};

// Empty when a save could replace `path` now (the checks of FileReplacement, with no file made);
// else "Cannot save 'PATH': WHY.".
std::string WhyFileCannotBeReplaced(const std::string& path);

// The message of a command refused before it started because its workbook could not be saved
// afterwards; `refused` is what WhyFileCannotBeReplaced gave.
std::string NotStartedBecauseUnsavable(const std::string& path, const std::string& refused);

// The message of a command whose workbook another program saved while the command ran.
std::string ChangedByAnotherProgramMessage(const std::string& path);

// The message of a command whose workbook was deleted or renamed while the command ran.
std::string DeletedWhileCommandRanMessage(const std::string& path);

// The prefix of the hidden temporary files of saves of `file` (in the file's folder).
std::string SaveTempPrefix(const std::filesystem::path& file);

}  // namespace velantis
