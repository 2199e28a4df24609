#pragma once

// What a command leaves behind when it is stopped from outside (Ctrl-C, a kill, the terminal
// closing): SIGINT, SIGTERM and SIGHUP remove the working folders and lock files registered here,
// say on the standard error stream that the command was stopped, and end the program with the
// exit code of a stopped command (1). The workbook file is never touched by them: it is replaced
// only by the rename that ends a save, so it holds either what it held before or the saved result.

#include <filesystem>

namespace velantis {

// Installs the handlers; called once at the start of the program, before any thread is made.
void InstallStopSignalHandlers();

// Registers a folder (removed with all it holds) or a file (removed) for removal on a stop
// signal; up to 16 at a time. Forget removes the registration (call it before removing the entry
// yourself). Both are cheap and may be called whether or not the handlers are installed.
void RemoveOnStopSignal(const std::filesystem::path& entry, bool folder);
void ForgetOnStopSignal(const std::filesystem::path& entry);

// Removes a folder and all it holds without following links, using only calls that are safe in
// a signal handler; for the handler and its tests. False when something was left.
bool RemoveTreeSignalSafe(const char* folder);

}  // namespace velantis
