#pragma once

// Every window of the desktop opens within the screen it is shown on, its frame (the title bar and
// borders the window manager draws) included: when it is first shown it keeps the size it was
// given where the screen's free area (the screen less its panels) has room for it with its frame,
// and is made smaller where there is none; it is placed over the window it belongs to (or in the
// middle of the screen), moved inside the free area where that would put a part of it off the
// screen. It stays resizable and movable as before.
//
// The frame is known only once the window manager has drawn it: until then room is kept for as
// much as common desktops draw, and the window's own corner (its content's) is placed inside that
// room, so that a window manager that puts the content where it is asked (Qt's windows ask so)
// leaves the title bar on the screen. Once the frame is known, every window and dialog of the
// program (message boxes and file dialogs too) whose frame is not within the free area is moved
// (and made smaller where it must be) once so that it is.

class QWidget;

namespace velantis::gui {

// Fits `window` (a top-level widget) to its screen each time it is about to be shown for the
// first time after this call; a later show keeps what the user made of it.
void OpenWithinScreen(QWidget* window);

// A window that belongs to another opens on that one's screen (Qt creates it on the first
// screen, and moves it later by making it anew); before it is first shown.
void OpenOnScreenOfParent(QWidget* window);

// From now on every top-level window and dialog of the program is moved within the free area of
// its screen once its frame is known (OpenWithinScreen calls it; calling it again does nothing).
void KeepFramesWithinScreens();

}  // namespace velantis::gui
