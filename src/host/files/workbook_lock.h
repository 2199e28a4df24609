#pragma once

// The lock that keeps two commands off one workbook file at the same time. It is an exclusive
// flock on a small lock file beside the workbook's real file (links resolved: a command through
// a link and one on the file itself take the same lock), ".NAME.lock", made new for each holder
// and removed when released, held from the opening of the workbook to its saving. The lock file
// can be opened by every user who can read the folder (mode 0644; a lock needs no write access),
// so users sharing a project folder wait for each other.

#include <chrono>
#include <filesystem>
#include <string>

namespace velantis {

class Ui;

class WorkbookLock {
 public:
  WorkbookLock() = default;
  ~WorkbookLock();
  WorkbookLock(const WorkbookLock&) = delete;
  WorkbookLock& operator=(const WorkbookLock&) = delete;

  // Takes the lock of `workbook`, waiting up to `wait` while another command holds it. Empty on
  // success; else the message for the user, naming the file: a command never goes on unlocked.
  std::string Acquire(const std::filesystem::path& workbook,
                      std::chrono::milliseconds wait = std::chrono::seconds(20));
  void Release();
  bool held() const { return fd_ >= 0; }

  // The file the lock is taken on: `workbook` with every link resolved (as given when it cannot
  // be resolved).
  static std::filesystem::path RealFileOf(const std::filesystem::path& workbook);
  // The lock file of a workbook's real file.
  static std::filesystem::path LockFileOf(const std::filesystem::path& workbook);
  // The lock file LibreOffice keeps beside a workbook it has open (".~lock.NAME#"), when there is
  // one; empty otherwise. `holder` gets the user named in it, when it names one.
  static std::filesystem::path OfficeLockFileOf(const std::filesystem::path& workbook, std::string* holder = nullptr);

 private:
  int fd_ = -1;
  std::filesystem::path lock_file_;
};

// True when the workbook is not open in LibreOffice, or when the user, asked, chose to go on
// although it is (a save there would overwrite what the command saves).
bool MayWorkBesideOffice(Ui& ui, const std::filesystem::path& workbook);

}  // namespace velantis
