#pragma once

// Whether a window can open: the display the window library would open is asked before it is.
// An X display is asked in a child process with a time limit: a server that takes the connection
// and never answers (a stopped server, a stale forwarded session) would hold the program in the
// window library for good.

#include <string>

namespace velantis::gui {

// How long an X display has to answer.
inline constexpr int kXDisplayAnswerSeconds = 5;

enum class XDisplayAnswer { Answers, NotNamed, Refused, Silent };

// Asks the X display `name` (as DISPLAY names one) for a connection, within
// kXDisplayAnswerSeconds. An empty name is NotNamed.
XDisplayAnswer AskXDisplay(const std::string& name);

// Why the X display `name` takes no window, for an answer other than Answers: "The display ":5"
// that DISPLAY names does not answer", "... did not answer within 5 seconds", "DISPLAY names no
// display".
std::string XDisplayCause(XDisplayAnswer answer, const std::string& name);

// A Wayland display whose socket is there (WAYLAND_DISPLAY: a name relative to XDG_RUNTIME_DIR,
// or a path).
bool WaylandDisplayPresent();

// For the desktop, before its QApplication is made: empty when the window system Qt is to start
// has a display that answers, or when Qt is told to start one that needs no display (-platform or
// QT_QPA_PLATFORM naming offscreen, for one); else why the window cannot open, in the program's
// words. Reads the arguments Qt reads (-platform, -display) and the environment.
std::string WhyTheWindowCannotOpen(int argc, char** argv);

}  // namespace velantis::gui
