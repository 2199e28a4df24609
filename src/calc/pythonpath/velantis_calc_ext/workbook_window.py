"""What a command does to the window of its workbook, step by step: how many windows show it, the
save before the command, the reload after it, the cell selected, and the word the status bar keeps
at the end. Nothing here knows of commands running or of picks."""

import fcntl
import os
import time

import uno
from com.sun.star.beans import PropertyValue


def windows_of(model):
    """The frames of every window that shows the workbook; None when they cannot be read."""
    frames = []
    try:
        controllers = model.getControllers()
        while controllers.hasMoreElements():
            frames.append(controllers.nextElement().getFrame())
    except Exception:
        return None
    return frames


def window_count(model):
    """How many windows show the workbook (Window > New Window opens more); None when unknown."""
    frames = windows_of(model)
    return None if frames is None else max(len(frames), 1)


def window_open(frame):
    try:
        return frame.getController() is not None
    except Exception:  # closed and disposed
        return False


def model_of(frame):
    """The workbook a window shows, None when the window was closed."""
    try:
        controller = frame.getController()
        return controller.getModel() if controller is not None else None
    except Exception:
        return None


def reload(frame):
    """Loads the saved workbook again into the same window (a hidden window stays hidden). Other
    windows of the workbook (opened while the command ran) would go on showing it as it was: they
    are closed. Gives how many were."""
    model = frame.getController().getModel()
    location = model.getLocation()
    kept = tuple(a for a in model.getArgs() if a.Name in ("Hidden", "FilterName"))
    model.setModified(False)
    others = [f for f in (windows_of(model) or []) if f != frame]
    for other in others:
        try:
            other.close(True)
        except Exception:
            pass
    frame.loadComponentFromURL(location, "_self", 0, kept)
    return len(others)


def select(frame, selection):
    """Selects (sheet, cell) in the window, where the sheet is there."""
    if not selection or not selection[0]:
        return
    model = frame.getController().getModel()
    sheets = model.getSheets()
    if not sheets.hasByName(selection[0]):
        return
    sheet = sheets.getByName(selection[0])
    controller = frame.getController()
    controller.setActiveSheet(sheet)
    controller.select(sheet.getCellRangeByName(selection[1]))


SAVING_BEFORE_THE_COMMAND = "Saving the workbook before the command..."


def save_failed_message(title, path):
    """What the user is told when the save before a command was cancelled or failed (the office
    tells the two apart only in its own dialogs: both end its save as aborted)."""
    return ("The workbook was not saved as %s (the save was cancelled, or its folder is gone or not "
            "writable), so Velantis did not start %s and nothing was changed. Save it with File > Save to see "
            "why, then choose the menu item again." % (path, title))


def changed_while_running_message(command, path):
    """What the user is told when the workbook was changed in its window while a command ran that
    saved it: the window is about to show the saved file, without those changes."""
    what = "the drop-down's routine" if command == "macro" else "the Velantis command"
    return ("The workbook was changed in this window while %s ran. Velantis has saved its result in "
            "%s, and the window now shows that file: the changes made meanwhile are not in it.\n\n"
            "Make them again, and wait for the status bar to say the command has ended before "
            "changing the workbook." % (what, path))


def store_with_progress(model, dialogs):
    """Saves the workbook before a command, on the main thread. A workbook full of charts takes
    LibreOffice a while (its export reports no progress of its own while it works on the charts),
    so the status bar says so first (setting the text repaints the bar); a filter that reports
    progress moves the bar of its own indicator."""
    began = time.monotonic()
    arguments = ()
    if dialogs.indicator is not None:
        dialogs.indicator.setText(SAVING_BEFORE_THE_COMMAND)
        try:
            arguments = (PropertyValue("StatusIndicator", 0, dialogs.frame.createStatusIndicator(), 0),)
        except Exception:
            arguments = ()
    model.storeSelf(arguments)
    if dialogs.indicator is not None:
        dialogs.indicator.setText("Starting the command...")
    dialogs.script.record({"type": "saved_before_command", "seconds": round(time.monotonic() - began, 1)})


def system_path(model):
    return uno.fileUrlToSystemPath(model.getLocation())


def held_by_another_command(path):
    """True when another Velantis command holds the workbook at `path` (its lock file beside the
    real file, as the program takes it): the command started now waits for it. Looked at without
    making the lock file, and let go at once."""
    real = os.path.realpath(path)
    lock_file = os.path.join(os.path.dirname(real), "." + os.path.basename(real) + ".lock")
    try:
        fd = os.open(lock_file, os.O_RDONLY | os.O_NOFOLLOW | os.O_CLOEXEC)
    except OSError:
        return False
    try:
        fcntl.flock(fd, fcntl.LOCK_SH | fcntl.LOCK_NB)
        fcntl.flock(fd, fcntl.LOCK_UN)
        return False
    except OSError:
        return True
    finally:
        os.close(fd)


# The words the status bars keep until the next command of their window: (frame, indicator).
_kept_words = []


def show_end_summary(frame, text):
    """Keeps `text` in the status bar of `frame` until its next command (on the main thread)."""
    clear_end_summary(frame)
    try:
        indicator = frame.createStatusIndicator()
        indicator.start(text, 0)
    except Exception:  # a frame without a status bar (headless)
        return
    _kept_words.append((frame, indicator))


def clear_end_summary(frame):
    for shown in [s for s in _kept_words if s[0] == frame]:
        _kept_words.remove(shown)
        try:
            shown[1].end()
        except Exception:
            pass
