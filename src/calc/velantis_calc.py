# The Velantis menu inside LibreOffice Calc: a protocol handler for the "vnd.velantis:" commands
# of the menu (see Addons.xcu). Each item stores the open workbook, runs the same `velantis`
# command that the terminal runs, answers its questions with Calc dialogs (the JSON-line
# protocol of `velantis --json-ui`), shows its status texts, and reloads the workbook when the
# command saved it, so the result sheets appear in the same window.
#
# The command runs beside Calc: its conversation is read on a thread of its own, and every
# dialog, status text and the reload are handed to Calc's main thread (where its windows live),
# so Calc repaints and shows the texts as they come. A viewer window that the command leaves
# open belongs to the program, which has ended the conversation (and saved) before opening it.
# Picking an entry of one of the workbook's drop-downs runs that drop-down's routine on the saved
# workbook and shows the result in the same window: the extension listens to the cells that show
# the lists on every Velantis workbook Calc loads (a job on the office's OnLoad event). Only a change
# of such a cell's text to another entry of its list, made where the program reads it, is a pick:
# a recalculation, a moved cell or sheet, an undo run nothing (see pick_verdict). A pick that
# is the workbook's only unsaved change is not saved first: the program is told the entry picked
# and takes it into the file as it is on disk (the office's save of a workbook full of charts
# takes far longer than the routine).
#
# This file is the component the office loads; the work is in the extension's own Python folder
# (pythonpath/velantis_calc_ext, on the office's path for this extension): the dialogs, the
# conversation with the program, the pick rule, the picks, the listeners, the window's steps, the
# hold of a workbook while a command runs, the command runner and the menu's items; each depends
# only on those before it in this list (the listeners hand a pick to the runner through the
# function they were given, the menu hands a command to the runner).

import traceback

import unohelper
from com.sun.star.frame import XDispatchProvider
from com.sun.star.lang import XInitialization, XServiceInfo
from com.sun.star.task import XJob

from velantis_calc_ext.dialogs import tell_extension_error
from velantis_calc_ext.menu import Dispatcher
from velantis_calc_ext.runner import watch

IMPLEMENTATION_NAME = "org.velantis.calc.ProtocolHandler"
SERVICE_NAME = "com.sun.star.frame.ProtocolHandler"
JOB_IMPLEMENTATION_NAME = "org.velantis.calc.DropDownJob"
JOB_SERVICE_NAME = "com.sun.star.task.Job"
PROTOCOL = "vnd.velantis:"


class DropDownJob(unohelper.Base, XJob):
    """Run by the office for every document it loads (Jobs.xcu, event OnLoad): a Velantis workbook
    gets its drop-downs listened to from the start, also after a reload."""

    def __init__(self, ctx, *args):
        self.ctx = ctx

    def execute(self, arguments):
        try:
            model = None
            for argument in arguments:
                if argument.Name == "Environment":
                    for value in argument.Value:
                        if value.Name == "Model":
                            model = value.Value
                        elif value.Name == "Frame" and model is None and value.Value is not None:
                            model = value.Value.getController().getModel()
            watch(self.ctx, model)
        except Exception:
            tell_extension_error(self.ctx, None, traceback.format_exc(),
                                 "does not hear the picks in this workbook's drop-downs; open it again")
        return None



class ProtocolHandler(unohelper.Base, XDispatchProvider, XInitialization, XServiceInfo):
    def __init__(self, ctx, *args):
        self.ctx = ctx
        self.frame = None

    def initialize(self, arguments):
        if arguments:
            self.frame = arguments[0]

    def queryDispatch(self, url, target, flags):
        if url.Protocol == PROTOCOL and self.frame is not None:
            # The menu asks for its items whenever a document shows in the frame (the load job
            # has listened to its drop-downs already; once is enough).
            try:
                watch(self.ctx, self.frame.getController().getModel())
            except Exception:
                pass
            return Dispatcher(self.ctx, self.frame)
        return None

    def queryDispatches(self, requests):
        return tuple(self.queryDispatch(r.FeatureURL, r.FrameName, r.SearchFlags) for r in requests)

    def getImplementationName(self):
        return IMPLEMENTATION_NAME

    def supportsService(self, name):
        return name == SERVICE_NAME

    def getSupportedServiceNames(self):
        return (SERVICE_NAME,)


g_ImplementationHelper = unohelper.ImplementationHelper()
g_ImplementationHelper.addImplementation(ProtocolHandler, IMPLEMENTATION_NAME, (SERVICE_NAME,))
g_ImplementationHelper.addImplementation(DropDownJob, JOB_IMPLEMENTATION_NAME, (JOB_SERVICE_NAME,))
