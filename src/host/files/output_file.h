#pragma once

// Output files written for the user beside the workbook (or in a folder the user named): such a
// folder may be shared, so a symbolic link found under the file's name is replaced, never written
// through, and an existing file is replaced only after the user agreed.

#include <filesystem>
#include <string>
#include <string_view>

namespace velantis {

class Ui;

// True when something has that name: a file, a folder, or a link (also one that leads nowhere).
bool NameIsTaken(const std::filesystem::path& path);

// The overwrite question: "The file NAME exists", two line breaks, "Overwrite it ?", Yes and No
// with No the default, the exclamation icon, titled "Velantis: Overwrite file ?". True for Yes.
bool AskToOverwrite(Ui& ui, const std::string& shown_name);

// Asks the overwrite question when something other than a folder has that name; true when
// nothing does or the user answered Yes.
bool MayWriteOutputFile(Ui& ui, const std::filesystem::path& path, const std::string& shown_name);

// Writes `bytes` as `path`: into a new file beside it (made exclusively, so nothing is followed),
// renamed over `path` at the end. A link of that name is replaced, never written through, and a
// reader never sees half a file. Empty on success, else the reason (naming the file).
std::string ReplaceFileNoFollow(const std::filesystem::path& path, std::string_view bytes);

}  // namespace velantis
