#pragma once

// Which command a working folder belongs to, so that the folders of commands that were killed
// (SIGKILL, a machine that went down) can be removed by a later command. Each command folder holds
// a small file naming its process: the machine, the boot of the machine, the process namespace,
// the process id and the process's start time. A folder is another command's to remove only when
// all of that says the command is gone: made by this user on this machine, and either made before
// the machine last started or its process no longer runs (its process id free, or taken by a
// process started at another time). A folder that says less, is another user's, is open to others
// or belongs to a command that still runs is never touched.

#include <filesystem>

namespace velantis {

// Writes the owner file into `folder`, a new private folder of this process. False when it could
// not be written (the folder then stays unattributed: it is never removed by another command).
bool MarkCommandFolder(const std::filesystem::path& folder);

// Removes the owner file: a folder kept on purpose (developer mode) is nobody's to remove.
void UnmarkCommandFolder(const std::filesystem::path& folder);

// Removes the command folders ("velantis-XXXXXX") in `base` whose commands are gone, as above;
// how many were removed.
int RemoveFoldersOfEndedCommands(const std::filesystem::path& base);

}  // namespace velantis
