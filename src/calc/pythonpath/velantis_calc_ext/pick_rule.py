"""Which change of a drop-down's cell is a pick: the rule alone, without the office."""


# The cells that show the drop-downs' lists (the power curve on Input, the direction on Belvanne),
# and the routine that picking an entry there runs. The cells they are linked to are the program's
# business: it reads the entry picked from the cell that shows it.
DROP_DOWN_ROUTINES = (("Input", "AZ20", "PowerCurveCopyRoutine"), ("Belvanne", "H7", "SelectDirRoutine"))
# Where the program writes the entries of each drop-down's list: so many columns from the cell that
# shows it (the curve names in Input's column AW, the directions in Belvanne's column A). A list
# whose entries stand there is the program's, whatever its sheet is called and wherever rows or
# columns moved it.
LIST_ENTRY_COLUMNS = {"AZ20": -3, "H7": -7}
# The sheet that makes a workbook a Velantis workbook.
PRODUCT_SHEET = "Velantis"


def absolute_name(sheet, cell):
    """The office's absolute name of a cell ("$Input.$AZ$20") from a sheet and an A1 address."""
    column = cell.rstrip("0123456789")
    return "$%s.$%s$%s" % (sheet, column, cell[len(column):])


def cell_of(name):
    """(sheet, A1 address) of an absolute cell name of the office ("$Input.$AZ$21" gives ("Input",
    "AZ21"); "$'My sheet'.$A$1" gives ("My sheet", "A1"))."""
    sheet, _, cell = name.lstrip("$").rpartition(".")
    if sheet.startswith("'") and sheet.endswith("'"):
        sheet = sheet[1:-1].replace("''", "'")
    return sheet, cell.replace("$", "")


def list_entries(formula):
    """The entries a list validation spells out in its formula ('"a";"b"'), None when the formula
    is something else (a range: its cells hold the entries)."""
    entries, i = [], 0
    formula = (formula or "").strip()
    while i < len(formula):
        if formula[i] != '"':
            return None
        text, i = [], i + 1
        while True:
            end = formula.find('"', i)
            if end < 0:
                return None
            text.append(formula[i:end])
            i = end + 1
            if formula[i:i + 1] != '"':
                break
            text.append('"')  # a doubled quote stands for one
            i += 1
        entries.append("".join(text))
        if i < len(formula):
            if formula[i] != ";":
                return None
            i += 1
    return entries if entries else None


def pick_verdict(at, place, before, text, entries, undoing, typed=False, was_at=None):
    """What a change notice of the cell that shows a drop-down's list stands for. A pick ("pick")
    is the cell's text changed to another entry of its list by an edit of the cell, at the place
    the program reads it from (`place`, as `at`: "$Input.$AZ$20"). The same in a cell that was
    moved away from there, or whose sheet was renamed, is "moved": the program would not read it.
    A text that is none of the entries, typed into the cell as the window's whole selection
    (`typed`), is "off_list": the program says which entries it takes, and saves nothing.
    Anything else is no pick (None): a recalculation or a move that leaves the text as it was, a
    change that moved the cell (`was_at`, where it stood before, differs: a cut cell pasted), an
    emptied cell, a text that a wider edit put there (a replaced word), an undo or redo. `at` is
    None when the cell is gone; `entries` None when the list cannot be read (any text counts)."""
    if undoing or at is None or text is None or text == before or not text:
        return None
    if was_at is not None and was_at != at:
        return None
    if entries is not None and text not in entries:
        return "off_list" if typed and at == place else None
    return "pick" if at == place else "moved"


def moved_list_message(place, at, book=None, name_taken=False):
    """What a pick in a drop-down's cell that no longer stands where the program reads it says
    (`book`: the workbook's name; `name_taken`: another sheet of the workbook has the name of the
    list's sheet)."""
    sheet, cell = cell_of(place)
    now_sheet, now_cell = cell_of(at)
    of = " of %s" % book if book else ""
    if now_sheet != sheet:
        advice = ("Another sheet of the workbook is named %s now: give that sheet another name, then name the "
                  "sheet \"%s\" %s and pick the entry again." % (sheet, now_sheet, sheet) if name_taken else
                  "Name the sheet %s again, then pick the entry again." % sheet)
        moved = now_cell != cell
        return ("The drop-down list%s that Velantis reads at %s!%s is now on a sheet named \"%s\" (at %s!%s). "
                "Velantis reads the pick only from the sheet named %s%s: this pick runs nothing, and the "
                "workbook is left as it is.\n\n%s%s"
                % (of, sheet, cell, now_sheet, now_sheet, now_cell, sheet, ", at %s" % cell if moved else "", advice,
                   "\n\nThe list also stands in another cell than %s: undo the change that moved it (or move the "
                   "list back to %s) as well." % (cell, cell) if moved else ""))
    return ("The drop-down list%s that Velantis reads at %s!%s now stands at %s!%s: the cell was moved, or "
            "rows or columns were inserted or deleted before it. Velantis reads the pick only at %s!%s: this "
            "pick runs nothing, and the workbook is left as it is.\n\nUndo the change that moved it (or move "
            "the list back to %s!%s), then pick the entry again." % (of, sheet, cell, now_sheet, now_cell, sheet,
                                                                     cell, sheet, cell))
