"""The Velantis menu's items in Calc: each starts its command; its caption and visibility follow
the settings."""

import traceback

import unohelper
from com.sun.star.frame import FeatureStateEvent, XDispatch
from com.sun.star.frame.status import Visibility

from velantis_calc_ext import listeners, runner
from velantis_calc_ext.dialogs import tell_extension_error
from velantis_calc_ext.main_thread import MainThread
from velantis_calc_ext.program import menu_item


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
            listeners.watch_drop_downs(self.ctx, self.frame.getController().getModel())
            runner.run_menu_item(self.ctx, self.frame, variable)
        except Exception:
            # An error of the extension itself never takes Calc down: it is told and logged.
            tell_extension_error(self.ctx, self.frame, traceback.format_exc(), "the menu item did not run")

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
        event.State = caption.replace("&", "~")
        listener.statusChanged(event)
        visibility = Visibility()
        visibility.bVisible = bool(item.get("visible", True))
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
