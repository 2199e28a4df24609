#pragma once

// What stands at a path that should be an ordinary file, in words for a message.

#include <cstdint>
#include <filesystem>
#include <string>

namespace velantis {

// "" for an ordinary file (or a link to one); else the end of a sentence that starts with the
// file's name: " does NOT exist", " is a folder, not a file", " is not an ordinary file (a pipe,
// device or socket)", " cannot be reached (<reason>)".
std::string NotAnOrdinaryFile(const std::filesystem::path& path);

// What stands at `path` (links followed) when it is neither an ordinary file nor missing: "a
// folder", "a named pipe (FIFO)", "a device" or "a socket"; else "".
std::string SpecialFileKind(const std::filesystem::path& path);

// Why a write into `file` failed with the error number `error`, for a message: for a full device
// (ENOSPC, or EDQUOT for a full quota) that no space is left there, naming the file's folder; else
// the system's words for the error.
std::string WriteFailureText(int error, const std::filesystem::path& file);

// The size of the file at `path` for people ("812 bytes", "3.4 MB", "20.0 GB"); "" when it
// cannot be read.
std::string FileSizeText(const std::filesystem::path& path);

}  // namespace velantis
