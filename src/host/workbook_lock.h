#pragma once

// The lock that keeps two commands off one workbook file at the same time. It is an exclusive
// flock on a small lock file beside the workbook (".NAME.lock", made new for each holder and
// removed when released), held from the opening of the workbook to its saving.

#include <chrono>
#include <filesystem>
#include <string>

namespace velantis {

class WorkbookLock {
 public:
  WorkbookLock() = default;
  ~WorkbookLock();
  WorkbookLock(const WorkbookLock&) = delete;
  WorkbookLock& operator=(const WorkbookLock&) = delete;

  // Takes the lock of `workbook`, waiting up to `wait` while another command holds it. Empty on
  // success (also when the workbook's folder does not allow a lock file: then nothing could be
  // saved there either); else the message for the user, naming the file.
  std::string Acquire(const std::filesystem::path& workbook,
                      std::chrono::milliseconds wait = std::chrono::seconds(20));
  void Release();
  bool held() const { return fd_ >= 0; }

  // The lock file of a workbook.
  static std::filesystem::path LockFileOf(const std::filesystem::path& workbook);

 private:
  int fd_ = -1;
  std::filesystem::path lock_file_;
};

}  // namespace velantis
