/*
 * Builds the messages for a workbook that cannot be saved, was not saved or is gone, each with its
 * reason and mostly with a way on. Three of the functions work alike: they find the real file, ask
 * the system what blocks writing, and word the answer for a read-only file or folder. Without such
 * a block they fall back on the reason the caller passes. The permissions are those at the time of
 * the call, not those at the time of the failure.
 */
#include "gui/workbook_file_messages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "host/xlsx/save_file.h"

namespace velantis::gui {
namespace {

namespace fs = std::filesystem;

// What keeps a save from writing the workbook at `path` where the user could change it.
enum class WriteBlock { None, ReadOnlyFile, ReadOnlyFolder };

// Follows symbolic links, since the folder that counts is that of the real file: for a link /a/x
// to /b/y it is /b. A missing file has no canonical path; the absolute one still gives a folder,
// where a bare file name would have an empty parent.
fs::path RealFile(const std::string& path) {
  std::error_code ec;
  fs::path real = fs::canonical(path, ec);
  if (ec) real = fs::absolute(path, ec);
  return real;
}

// The folder is tested first, so it is the one reported when folder and file are both read-only.
// Making a file in a folder takes both write and search permission there.
WriteBlock WhatKeepsFromWriting(const fs::path& real) {
  // A save writes the workbook anew beside the old file: the folder must take a new file.
  if (::access(real.parent_path().c_str(), W_OK | X_OK) != 0) return WriteBlock::ReadOnlyFolder;
  struct stat st {};
  // Mode 0444 has none of the three write bits, so the file counts as read-only even for a
  // superuser, whom access would let through. Mode 0644 on another user's file passes the bit
  // test, and access then refuses it. A file that is missing or not a regular one is not reported
  // as read-only.
  if (::stat(real.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(real.c_str(), W_OK) != 0)) {
    return WriteBlock::ReadOnlyFile;
  }
  return WriteBlock::None;
}

// Both phrases start in lower case and have no full stop, because the messages set them inside
// their sentences.
const char* const kMakeWritable =
    "make the file writable (in a file manager: its Properties > Permissions; in a terminal: chmod u+w and its name)";
const char* const kCopyAndOpen =
    "copy it into a folder where you may write and open the copy with File > Open...";

// "Cannot save 'PATH': WHY" -> "WHY".
std::string WhyWithoutPath(const std::string& path, std::string text) {
  // The messages already name the path, so it is cut from the reason. The search can match at
  // position 0 only; a text that begins otherwise comes back unchanged.
  const std::string prefix = "Cannot save '" + path + "': ";
  if (text.rfind(prefix, 0) == 0) text.erase(0, prefix.size());
  return text;
}

std::string WhereToFindIt() {
  return "If it was deleted, restore it (from the trash or a backup) or make a new workbook with File > New "
         "Workbook...; if it was renamed or moved, open it under its new name with File > Open... and choose the "
         "command again.";
}

}  // namespace

std::string NotStartedMessage(const std::string& path, const std::string& refused) {
  const fs::path real = RealFile(path);
  switch (WhatKeepsFromWriting(real)) {
    case WriteBlock::ReadOnlyFile:
      return "The workbook \"" + path +
             "\" is read-only, so the command was not started: its results could not be saved into it. The file "
             "was left as it was.\n\nTo work on it, " + kMakeWritable + " and choose the command again, or " +
             kCopyAndOpen + " and choose the command there.";
    case WriteBlock::ReadOnlyFolder:
      // The folder shown is that of the real file, which for a link differs from the folder in the
      // path as given.
      return "The workbook \"" + path + "\" is in a folder where you may not make files (" +
             real.parent_path().string() +
             "), and a save writes the workbook anew beside the old file, so the command was not started. The "
             "file was left as it was.\n\nTo work on it, " + kCopyAndOpen +
             " and choose the command there, or have the folder made writable for you and choose the command "
             "again.";
    case WriteBlock::None: break;
  }
  // No permission explains the refusal, so the caller's reason is used.
  return NotStartedBecauseUnsavable(path, refused);
}

// The wording takes it that the workbook could be written when the command began, so this is for a
// save that failed after a command ran.
std::string NotSavedMessage(const std::string& path, const std::string& error) {
  const fs::path real = RealFile(path);
  switch (WhatKeepsFromWriting(real)) {
    case WriteBlock::ReadOnlyFile:
      return "The workbook \"" + path +
             "\" was made read-only while the command ran, so its results were not saved. The file was left as it "
             "was.\n\nTo have them, " + kMakeWritable + " and choose the command again, or " + kCopyAndOpen +
             " and choose the command there.";
    case WriteBlock::ReadOnlyFolder:
      return "The folder of the workbook \"" + path + "\" (" + real.parent_path().string() +
             ") was made read-only while the command ran, so its results were not saved. The file was left as "
             "it was.\n\nTo have them, " + kCopyAndOpen +
             " and choose the command there, or have the folder made writable for you and choose the command "
             "again.";
    case WriteBlock::None: break;
  }
  // With the path b.xlsx, the error "Cannot save 'b.xlsx': disk full" ends this sentence as "disk
  // full".
  return "The workbook \"" + path + "\" could not be saved: " + WhyWithoutPath(path, error) +
         "\nThe file on disk was left as it was.";
}

// The flag chooses between a command that was cut off by the loss and one that never started; the
// advice after it is the same.
std::string WorkbookGoneMessage(const std::string& path, bool while_command_ran) {
  if (while_command_ran) {
    return DeletedWhileCommandRanMessage(path) + "\n\n" + WhereToFindIt();
  }
  return "The workbook \"" + path +
         "\" is no longer there: it was deleted or renamed since it was opened, so the command was not "
         "started.\n\n" + WhereToFindIt();
}

// For options opened to look at only: the advice names Advanced Options... as the thing to choose
// again, not a command.
std::string LookOnlyNotice(const std::string& path, const std::string& refused) {
  const fs::path real = RealFile(path);
  switch (WhatKeepsFromWriting(real)) {
    case WriteBlock::ReadOnlyFile:
      return "The workbook \"" + path + "\" is read-only: the options are shown here, not changed. To change them, " +
             kCopyAndOpen + ", or " + kMakeWritable + " and choose Advanced Options... again.";
    case WriteBlock::ReadOnlyFolder:
      return "The workbook \"" + path +
             "\" is in a folder where you may not make files: the options are shown here, not changed. To change "
             "them, " + kCopyAndOpen + ", or have the folder made writable for you and choose Advanced Options... "
             "again.";
    case WriteBlock::None: break;
  }
  return "The workbook \"" + path + "\" cannot be saved (" + WhyWithoutPath(path, refused) +
         "): the options are shown here, not changed.";
}

}  // namespace velantis::gui
