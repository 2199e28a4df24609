#pragma once

// Every window of the desktop opens within the screen it is shown on: when it is first shown it
// keeps the size it was given where the screen's free area (the screen less its panels) has room
// for it with the window manager's frame, and is made smaller where there is none; it is placed
// over the window it belongs to (or in the middle of the screen), moved inside the free area where
// that would put a part of it off the screen. It stays resizable and movable as before.

class QWidget;

namespace velantis::gui {

// Fits `window` (a top-level widget) to its screen each time it is about to be shown for the
// first time after this call; a later show keeps what the user made of it.
void OpenWithinScreen(QWidget* window);

}  // namespace velantis::gui
