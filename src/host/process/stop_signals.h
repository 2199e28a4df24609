#pragma once

// What a command leaves behind when it is stopped from outside (Ctrl-C, a kill, the terminal
// closing): SIGINT, SIGTERM and SIGHUP remove the working folders and files registered here,
// say on the standard error stream that the command was stopped, and end the program with the
// exit code of a stopped command (1). The workbook file is never touched by them: it is replaced
// only by the rename that ends a save, so it holds either what it held before or the saved result.
//
// The signals are blocked in every thread of the program and taken by one thread that waits for
// them, so a signal never interrupts a thread in the middle of its work and never ends the
// program by its default action once the program has started. The stop itself waits while a
// thread holds a StopSignalHold: an entry made and registered inside one is either not there
// yet when the stop comes, or registered and removed by it.

#include <filesystem>
#include <mutex>
#include <string>

namespace velantis {

// Blocks the stop signals and starts the thread that waits for them; called once at the start
// of the program, before any other thread is made (threads inherit the blocked signals). A
// signal ignored by whoever started the program (nohup, a background job) stays ignored. A child
// made by fork gets the signals unblocked and their default action.
// It also takes SIGXFSZ: a write past the limit on file size (ulimit -f) fails with EFBIG like one
// on a full disk, and is counted, instead of ending the program.
void InstallStopSignalHandlers();

// How many writes of this process went past the limit on file size since it started. A caller
// that takes the count before writing and compares after it knows whether a file it wrote was
// cut short (however the library that wrote it reported the failure).
unsigned long WritesPastFileSizeLimit();

// "the limit on file size of this process (ulimit -f) is N bytes".
std::string FileSizeLimitText();

// While one lives, a stop waits (a stop that began first makes its constructor wait until the
// program ends). Hold one around making a file or folder and registering it, around the rename
// that ends a save, and while the program ends with its exit code.
class StopSignalHold {
 public:
  StopSignalHold();
  ~StopSignalHold();
  StopSignalHold(const StopSignalHold&) = delete;
  StopSignalHold& operator=(const StopSignalHold&) = delete;
  // Ends the hold before the object goes.
  void Release();

 private:
  std::unique_lock<std::recursive_mutex> lock_;
};

// Registers a folder (removed with all it holds) or a file (removed) for removal on a stop
// signal; up to 16 at a time. Forget removes the registration (call it before removing the entry
// yourself). Both are cheap and may be called whether or not the handlers are installed.
void RemoveOnStopSignal(const std::filesystem::path& entry, bool folder);
void ForgetOnStopSignal(const std::filesystem::path& entry);
// Registers a file together with the temporaries a library makes of it beside it, under its
// name and a suffix ("NAME.XXXXXX"); ForgetOnStopSignal removes the registration.
void RemoveWithTemporariesOnStopSignal(const std::filesystem::path& file);

// Notes that the command replaced its workbook file (under a StopSignalHold), or that a new
// command starts with its workbook untouched: the message of a stop says which.
void NoteWorkbookSavedBeforeStop(bool saved);

// The descriptor a stop's message goes to: the standard error stream as the user sees it, also
// while the save holds back what a library prints (the held-back text is dropped on a stop).
void SetStopMessageStream(int fd);

// Removes a folder and all it holds without following links, using only calls that are safe in
// a signal handler; for the handler and its tests. False when something was left.
bool RemoveTreeSignalSafe(const char* folder);

// Removes a folder and all it holds (as RemoveTreeSignalSafe) while other threads may still be
// making files in it: tries again until the folder itself is gone, or gives up after a while.
bool RemoveTreeWhileOthersWrite(const char* folder);

}  // namespace velantis
