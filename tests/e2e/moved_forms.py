"""A product workbook changed in LibreOffice Calc as a user changes it there, and saved as .xlsx.

  moved_forms.py SOURCE.xlsx OUT_FOLDER CHANGE...
      for each CHANGE, SOURCE opened in one headless LibreOffice, changed and saved as
      OUT_FOLDER/CHANGE.xlsx. A CHANGE is one of
        saved                    nothing changed: the workbook only saved again
        row-above-SHEET-ROW      a row inserted above row ROW of SHEET (row-above-Input-19)
        row-deleted-SHEET-ROW    row ROW of SHEET deleted
        row-emptied-SHEET-ROW    row ROW of SHEET deleted and an empty row inserted in its place
        row-retyped-SHEET-ROW    the same, then the Advanced Options' label and value of the row typed
                                 in BB and BC again (as the refusal of the empty row says)
        cells-down-SHEET-RANGE   Insert Cells on RANGE of SHEET, cells shifted down (cells-down-Input-BB40:BD40)
        cut-SHEET-RANGE-CELL     RANGE of SHEET cut and pasted at CELL (cut-Input-BB41:BD67-BB40)
        CHANGE+CHANGE            one change after the other, in one workbook
        label-SHEET-CELL-ELSEWHERE  the label of CELL typed into the cell ELSEWHERE, and CELL typed
                                 over with other words (label-Input-T22-T60)
        column-before-SHEET-COL  a column inserted before column COL (a letter) of SHEET
        renamed-SHEET-NEW        SHEET renamed NEW
        deleted-SHEET            SHEET deleted
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from user_content_office import Office, prop, url  # noqa: E402


def column_index(letters):
    n = 0
    for c in letters:
        n = n * 26 + ord(c.upper()) - 64
    return n - 1


def change(doc, what):
    if "+" in what:
        for one in what.split("+"):
            change(doc, one)
        return
    sheets = doc.Sheets
    kind, _, rest = what.partition("-")
    if kind == "saved":
        return
    if kind == "row":  # row-above-SHEET-ROW, row-deleted-SHEET-ROW
        how, sheet, row = rest.split("-")
        ws = sheets.getByName(sheet)
        rows = ws.Rows
        label = ws.getCellRangeByName("BB" + row).String
        value = ws.getCellRangeByName("BC" + row).Value
        if how == "above":
            rows.insertByIndex(int(row) - 1, 1)
        else:
            rows.removeByIndex(int(row) - 1, 1)
            if how in ("emptied", "retyped"):
                rows.insertByIndex(int(row) - 1, 1)
            if how == "retyped":
                ws.getCellRangeByName("BB" + row).String = label
                ws.getCellRangeByName("BC" + row).Value = value
    elif kind == "cells":  # cells-down-SHEET-RANGE
        from com.sun.star.sheet.CellInsertMode import DOWN

        _, sheet, cells = rest.split("-")
        ws = sheets.getByName(sheet)
        ws.insertCells(ws.getCellRangeByName(cells).RangeAddress, DOWN)
    elif kind == "cut":  # cut-SHEET-RANGE-CELL
        sheet, cells, at = rest.split("-")
        ws = sheets.getByName(sheet)
        ws.moveRange(ws.getCellRangeByName(at).CellAddress, ws.getCellRangeByName(cells).RangeAddress)
    elif kind == "label":  # label-SHEET-CELL-ELSEWHERE
        sheet, cell, elsewhere = rest.split("-")
        ws = sheets.getByName(sheet)
        label = ws.getCellRangeByName(cell).String
        ws.getCellRangeByName(elsewhere).String = label
        ws.getCellRangeByName(cell).String = label.split(" ")[0] + " (my words)"
    elif kind == "column":  # column-before-SHEET-COL
        _, sheet, col = rest.split("-")
        sheets.getByName(sheet).Columns.insertByIndex(column_index(col), 1)
    elif kind == "renamed":
        sheet, new = rest.split("-")
        sheets.getByName(sheet).Name = new
    elif kind == "deleted":
        sheets.removeByName(rest)
    else:
        raise SystemExit("unknown change " + what)


def main():
    source, folder, changes = sys.argv[1], sys.argv[2], sys.argv[3:]
    with Office(folder) as office:
        for what in changes:
            doc = office.load(source)
            change(doc, what)
            doc.storeToURL(url(os.path.join(folder, what + ".xlsx")), (prop("FilterName", "Calc MS Excel 2007 XML"),))
            doc.close(True)


if __name__ == "__main__":
    main()
