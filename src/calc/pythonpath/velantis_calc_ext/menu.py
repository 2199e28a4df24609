"""The Velantis menu's items in Calc: each starts its command; its caption and visibility follow
the settings."""

import traceback

import unohelper
from com.sun.star.frame import FeatureStateEvent, XDispatch
from com.sun.star.frame.status import Visibility

from velantis_calc_ext import runner
from velantis_calc_ext.dialogs import CalcDialogs, tell_extension_error
from velantis_calc_ext.main_thread import MainThread
from velantis_calc_ext.program import current_menu, menu_item, velantis_program
from velantis_calc_ext.transcript import ScriptedAnswers
from velantis_calc_ext.workbook_window import model_of


class Dispatcher(unohelper.Base, XDispatch):
    """One menu item's command; its status (caption and visibility) follows the settings."""

    _listeners = []  # (listener, url) of every menu item shown

    def __init__(self, ctx, frame):
        self.ctx = ctx
        self.frame = frame

    def dispatch(self, url, arguments):
        # The menu item starts on Calc's main thread, whoever dispatched it (a macro or another
        # program may): saving the workbook, the reload and every window belong there.
        MainThread(self.ctx).later(lambda: self._start(url.Path))

    def _start(self, variable):
        try:
            # (A window closed meanwhile is told by the command's start.)
            runner.watch(self.ctx, model_of(self.frame))
            self._run_item(variable)
        except Exception:
            # An error of the extension itself never takes Calc down: it is told and logged.
            tell_extension_error(self.ctx, self.frame, traceback.format_exc(), "the menu item did not run")

    def _run_item(self, variable):
        item = menu_item(self.ctx, variable, fresh=True)
        if item is None:
            missing = CalcDialogs(self.ctx, self.frame, ScriptedAnswers())
            missing.message({"type": "message", "title": "Velantis", "icon": "critical", "buttons": "ok",
                             "text": "The velantis program (%s) does not offer this menu item." %
                                     velantis_program(self.ctx)})
            missing.close()
            return
        # A change of language renames the menu's items once it has run.
        after = self._language_changed if item["command"] == "language" else None
        runner.start_command(self.ctx, self.frame, [item["command"]], after=after,
                             title=item.get("caption", "").replace("&", "").rstrip(". "))

    def _language_changed(self):
        current_menu(self.ctx, fresh=True)
        Dispatcher.refresh_all(self.ctx)

    @classmethod
    def send_state(cls, ctx, listener, url):
        item = menu_item(ctx, url.Path)
        if item is None:
            return
        event = FeatureStateEvent()
        event.FeatureURL = url
        event.IsEnabled = True
        event.Requery = False
        if item.get("kind") == "dropdown":
            chosen = item.get("list_index", 0)
            shown = item["list"][chosen - 1] if 0 < chosen <= len(item.get("list", [])) else ""
            caption = item["caption"] + shown
        else:
            caption = item["caption"]
        visible = bool(item.get("visible", True))
        # A hidden item keeps no underlined letter: Alt and the letter would stop at it, not on the
        # shown item of the same letter.
        event.State = caption.replace("&", "~" if visible else "")
        listener.statusChanged(event)
        visibility = Visibility()
        visibility.bVisible = visible
        event.State = visibility
        listener.statusChanged(event)

    @classmethod
    def refresh_all(cls, ctx):
        for listener, url in list(cls._listeners):
            try:
                cls.send_state(ctx, listener, url)
            except Exception:
                cls._listeners.remove((listener, url))

    def addStatusListener(self, listener, url):
        Dispatcher._listeners.append((listener, url))
        Dispatcher.send_state(self.ctx, listener, url)

    def removeStatusListener(self, listener, url):
        Dispatcher._listeners[:] = [(l, u) for (l, u) in Dispatcher._listeners if l != listener]
