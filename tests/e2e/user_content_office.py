"""What a user makes in LibreOffice Calc, made through its UNO interface as its menus would, and
what LibreOffice sees in a file it opens. Run by /usr/bin/python3, which has the uno module.

Each call starts a headless LibreOffice of its own, with a private profile in a folder beside the
files and a pipe named after this process, and ends it before returning.
"""

import os
import struct
import subprocess
import time
import zlib

import uno
from com.sun.star.awt import Size
from com.sun.star.beans import PropertyValue
from com.sun.star.table import CellAddress, CellRangeAddress


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def url(path):
    return uno.systemPathToFileUrl(os.path.abspath(path))


def enum(kind, value):
    return uno.Enum("com.sun.star." + kind, value)


class Office:
    """A headless LibreOffice, connected through a pipe; ended when the block ends."""

    def __init__(self, folder):
        self.folder = folder

    def __enter__(self):
        pipe = "velantis_user_content_%d" % os.getpid()
        profile = os.path.join(os.path.abspath(self.folder), "office-profile")
        self.process = subprocess.Popen(
            ["/usr/bin/soffice", "-env:UserInstallation=file://" + profile, "--headless", "--invisible", "--norestore",
             "--nologo", "--nolockcheck", "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        start = time.time()
        while True:
            try:
                self.context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:
                if time.time() - start > 300 or self.process.poll() is not None:
                    self.process.kill()
                    raise
                time.sleep(0.3)
        self.manager = self.context.ServiceManager
        self.desktop = self.manager.createInstanceWithContext("com.sun.star.frame.Desktop", self.context)
        return self

    def __exit__(self, *_):
        try:
            self.desktop.terminate()
        except Exception:
            pass
        try:
            self.process.wait(60)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def load(self, path):
        return self.desktop.loadComponentFromURL(url(path), "_blank", 0, (prop("Hidden", True),))

    def service(self, name):
        return self.manager.createInstanceWithContext(name, self.context)


def png(width, height):
    """A small RGB picture in PNG, written out by hand."""
    raw = b"".join(b"\x00" + b"".join(bytes(((x * 16) % 256, (y * 20) % 256, 120)) for x in range(width))
                   for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def draw(source, out):
    """Opens `source` in Calc, adds what a user draws and arranges there, saves it as `out` (xlsx)."""
    folder = os.path.dirname(os.path.abspath(out))
    with Office(folder) as office:
        doc = office.load(source)
        graphics = office.service("com.sun.star.graphic.GraphicProvider")
        # A JPEG picture, as a user inserts one from a file: LibreOffice keeps the file's bytes.
        with open(os.path.join(folder, "picture.png"), "wb") as f:
            f.write(png(16, 12))
        picture = graphics.queryGraphic((prop("URL", url(os.path.join(folder, "picture.png"))),))
        jpeg = os.path.join(folder, "picture.jpg")
        graphics.storeGraphic(picture, (prop("URL", url(jpeg)), prop("MimeType", "image/jpeg")))

        sheets = doc.Sheets
        sheets.insertNewByName("Data", sheets.Count)
        sheets.insertNewByName("Pivot", sheets.Count)
        data, pivot = sheets.getByName("Data"), sheets.getByName("Pivot")
        data_index, pivot_index = sheets.Count - 2, sheets.Count - 1
        for column, title in enumerate(("Month", "Mast", "Hours")):
            data.getCellByPosition(column, 0).setString(title)
        for i in range(12):
            data.getCellByPosition(0, i + 1).setString(("Jan", "Feb", "Mar")[i % 3])
            data.getCellByPosition(1, i + 1).setString(("M5", "M7")[i % 2])
            data.getCellByPosition(2, i + 1).setValue(100 + 7 * i)

        # A pivot table (DataPilot) over Data!A1:C13: hours summed by month and mast.
        source_range = CellRangeAddress()
        source_range.Sheet, source_range.StartColumn, source_range.StartRow = data_index, 0, 0
        source_range.EndColumn, source_range.EndRow = 2, 12
        pilots = pivot.getDataPilotTables()
        descriptor = pilots.createDataPilotDescriptor()
        descriptor.setSourceRange(source_range)
        fields = descriptor.getDataPilotFields()
        fields.getByIndex(0).Orientation = enum("sheet.DataPilotFieldOrientation", "ROW")
        fields.getByIndex(1).Orientation = enum("sheet.DataPilotFieldOrientation", "COLUMN")
        hours = fields.getByIndex(2)
        hours.Orientation = enum("sheet.DataPilotFieldOrientation", "DATA")
        hours.Function = enum("sheet.GeneralFunction", "SUM")
        at = CellAddress()
        at.Sheet, at.Column, at.Row = pivot_index, 0, 0
        pilots.insertNewByName("MastHours", at, descriptor)

        # Rich text: "North" bold, "ridge" dark red.
        cell = data.getCellByPosition(4, 1)
        cell.setString("North ridge mast")
        cursor = cell.createTextCursor()
        cursor.gotoStart(False)
        cursor.goRight(5, True)
        cursor.CharWeight = 150.0
        cursor.gotoStart(False)
        cursor.goRight(6, False)
        cursor.goRight(5, True)
        cursor.CharColor = 0xC00000

        # Rows 5 to 9 grouped (an outline), and gridlines printed, on a page style of the sheet's own.
        group = CellRangeAddress()
        group.Sheet, group.StartColumn, group.EndColumn, group.StartRow, group.EndRow = data_index, 0, 0, 4, 8
        data.group(group, enum("table.TableOrientation", "ROWS"))
        page_style = doc.createInstance("com.sun.star.style.PageStyle")
        doc.StyleFamilies.getByName("PageStyles").insertByName("MastData", page_style)
        page_style.PrintGrid = True
        data.PageStyle = "MastData"

        def shape(sheet, kind, column, row, width, height, text=None):
            made = doc.createInstance("com.sun.star.drawing." + kind)
            sheet.DrawPage.add(made)
            made.setSize(Size(width, height))
            made.setPosition(sheet.getCellByPosition(column, row).Position)
            if text:
                made.setString(text)
            made.Anchor = sheet.getCellByPosition(column, row)
            return made

        shape(pivot, "RectangleShape", 6, 2, 3000, 1500)
        shape(pivot, "TextShape", 6, 8, 4000, 1200, "Hours by month")
        shape(pivot, "GraphicObjectShape", 6, 14, 2000, 1500).Graphic = graphics.queryGraphic((prop("URL", url(jpeg)),))
        # A text box beside the inputs, far from the cells the program writes.
        shape(sheets.getByName("Input"), "TextShape", 23, 69, 5000, 1500, "Mast notes: checked in May")

        doc.storeToURL(url(out), (prop("FilterName", "Calc MS Excel 2007 XML"),))
        doc.close(True)


def opened(paths):
    """Each file as LibreOffice opens it, one after the other in one office (None for a file it
    does not open); the caller closes each document."""
    folder = os.path.dirname(os.path.abspath(paths[0]))
    with Office(folder) as office:
        for path in paths:
            yield path, office.load(path)


def listing(paths):
    """For each file: whether LibreOffice opened it and saved it again (as .ods), and per sheet its
    DataPilot tables (name, range) and its shapes (kind, text)."""
    out = {}
    for path, doc in opened(paths):
        if doc is None:
            out[path] = None
            continue
        sheets = {}
        for i in range(doc.Sheets.Count):
            sheet = doc.Sheets.getByIndex(i)
            pilots = sheet.getDataPilotTables()
            tables = [[name, pilots.getByName(name).getOutputRange().EndRow + 1]
                      for name in pilots.getElementNames()]
            shapes = []
            for k in range(sheet.DrawPage.Count):
                s = sheet.DrawPage.getByIndex(k)
                text = s.getString() if hasattr(s, "getString") else ""
                shapes.append([s.ShapeType, text])
            if tables or shapes:
                sheets[sheet.Name] = {"pivot tables": tables, "shapes": sorted(shapes)}
        ods = os.path.splitext(path)[0] + ".ods"
        doc.storeToURL(url(ods), (prop("FilterName", "calc8"),))
        doc.close(True)
        out[path] = {"sheets": sheets, "saved as ods": os.path.getsize(ods) > 0}
    return out


def used_rows(paths, sheet_name):
    """For each file: the last row holding anything on the sheet as LibreOffice opens it (None when
    it does not open the file)."""
    out = {}
    for path, doc in opened(paths):
        if doc is None:
            out[path] = None
            continue
        cursor = doc.Sheets.getByName(sheet_name).createCursor()
        cursor.gotoEndOfUsedArea(False)
        out[path] = cursor.getRangeAddress().EndRow + 1
        doc.close(True)
    return out
