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

// What an output name stands for when no output file may go there: "a folder", "a named pipe
// (FIFO)", "a device", "a socket", or "the workbook itself" (`workbook`, the command's workbook,
// under the name it was opened by or as its real file); "" when nothing has that name, or an
// ordinary file or a symbolic link has it (a link is replaced, never written through). A device
// or pipe would take the output as its own (/dev/null replaced, a reader fed), and an output
// over the workbook would be lost under the workbook's save.
std::string OutputNameIsNoFile(const std::filesystem::path& path, const std::filesystem::path& workbook);

// The message that refuses such a name: `what` names the file and the cell that gives it ("The
// output file in U37, NAME"), `kind` is what OutputNameIsNoFile gave.
std::string RefusedOutputNameMessage(const std::string& what, const std::string& kind);

// Asks the overwrite question when something other than a folder has that name; true when
// nothing does or the user answered Yes.
bool MayWriteOutputFile(Ui& ui, const std::filesystem::path& path, const std::string& shown_name);

// What the check of an output name found: the file may be written (nothing has the name, or the
// user agreed to replace it); or `refusal` holds the message that refuses the name for what it
// is; or neither, when the user answered No to the overwrite question.
struct OutputNameCheck {
  bool may_write = false;
  std::string refusal;
};

// The check every output file of the program passes before its command writes anything, with
// the one set of rules: the workbook itself, a device, a pipe, a socket or a folder refused
// whatever the answers (`what` names the file and where it was given, as for
// RefusedOutputNameMessage); an existing ordinary file or a link replaced only after the
// overwrite question about `shown_name` (a link is then replaced, never written through).
OutputNameCheck CheckOutputName(Ui& ui, const std::filesystem::path& path, const std::filesystem::path& workbook,
                                const std::string& what, const std::string& shown_name);

// Writes `bytes` as `path`: into a new file beside it (made exclusively, so nothing is followed),
// renamed over `path` at the end. A link of that name is replaced, never written through, and a
// reader never sees half a file. Empty on success, else the reason (naming the file).
std::string ReplaceFileNoFollow(const std::filesystem::path& path, std::string_view bytes);

// Writes `bytes` as a new file `path`: into a temporary beside it, put in place only while
// nothing has that name (a link, also one that leads nowhere, or a file another program made
// meanwhile is never replaced nor followed). Empty on success; AlreadyExistsMessage when the name
// was taken; else the reason, naming the file.
std::string CreateFileNoFollow(const std::filesystem::path& path, std::string_view bytes);

// "The file PATH already exists; it was left as it is."
std::string AlreadyExistsMessage(const std::filesystem::path& path);

// Gives a finished temporary file the name `path` only while nothing has that name: 0, or the
// error number (EEXIST when the name was taken). The temporary's name is gone on success.
int LinkIntoPlace(const std::string& temporary, const std::filesystem::path& path);

// Removes a temporary file registered for removal on a stop signal, and its registration.
void RemoveTemporary(const std::string& temporary);

}  // namespace velantis
