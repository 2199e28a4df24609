"""Sheets of a user's named as other tools name them, and the formulas that name them.

  sheet_names.py make PRODUCT.xlsx OUT.xlsx NAME=VALUE...
      the product workbook with a sheet per NAME (VALUE in its B1, A1:B1 its print area) and a
      sheet "Calc" whose column C names each of them in turn (C1 = 'NAME'!B1, ...) and whose chart
      plots their B1, as a user's script writes them with openpyxl; a name openpyxl refuses
      ("a[b]", a tab, an apostrophe at an end) is written into the workbook part afterwards, as
      other tools write such names
  sheet_names.py read FILE
      the sheets as the saved package lists them, in order, with B1 of each, the formulas of Calc
      and the print areas of the user's sheets by the sheet each names (JSON), read from the
      package's own parts
"""

import json
import re
import shutil
import sys
import tempfile
import warnings
import zipfile
import xml.etree.ElementTree as ET

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
REL = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
PKG = "{http://schemas.openxmlformats.org/package/2006/relationships}"


def quoted(name):
    return "'" + name.replace("'", "''") + "'"


def attribute_character(c):
    """A character of an attribute's value as XML writers write it: a tab, a line break or a
    carriage return as a character reference, which a reader keeps (a literal one reads as a space)."""
    if ord(c) < 32:
        return "&#%d;" % ord(c)
    return {"&": "&amp;", "<": "&lt;", '"': "&quot;"}.get(c, c)


def make(product, out, pairs):
    import openpyxl

    wb = openpyxl.load_workbook(product)
    stand_ins = {}
    for i, pair in enumerate(pairs):
        name, value = pair.rsplit("=", 1)
        title = name
        if re.search(r"[\\*?:/\[\]\x00-\x1f]", name) or name.startswith("'") or name.endswith("'"):
            title = "StandIn%d" % i
            stand_ins[title] = name
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")  # openpyxl warns of a title longer than 31 characters
            ws = wb.create_sheet(title)
        ws["A1"] = "value"
        ws["B1"] = float(value)
        ws.print_area = "A1:B1"
    calc = wb.create_sheet("Calc")
    for i, pair in enumerate(pairs):
        name = pair.rsplit("=", 1)[0]
        calc.cell(row=i + 1, column=3, value="=" + quoted(name) + "!B1")
    # A chart of the user's with a series of each sheet written under its own name: B1 as openpyxl
    # names it ('Tom''s data'!$B$1).
    from openpyxl.chart import BarChart, Reference

    chart = BarChart()
    for pair in pairs:
        name = pair.rsplit("=", 1)[0]
        if name not in stand_ins.values():
            chart.add_data(Reference(wb[name], min_col=2, min_row=1), titles_from_data=False)
    if chart.series:
        calc.add_chart(chart, "E2")
    wb.save(out)
    if not stand_ins:
        return
    # The workbook part with each stand-in's real name, every other part as openpyxl wrote it.
    with tempfile.NamedTemporaryFile(suffix=".xlsx", delete=False) as tmp:
        pass
    with zipfile.ZipFile(out) as src, zipfile.ZipFile(tmp.name, "w", zipfile.ZIP_DEFLATED) as dst:
        for info in src.infolist():
            data = src.read(info.filename)
            if info.filename == "xl/workbook.xml":
                text = data.decode("utf-8")
                for title, name in stand_ins.items():
                    escaped = "".join(attribute_character(c) for c in name)
                    text = text.replace('name="%s"' % title, 'name="%s"' % escaped)
                    # The print area names the sheet in the name's text, where only a carriage
                    # return needs a reference (a literal one reads as a line feed).
                    text = re.sub(r">'?%s'?!" % title, lambda m: ">" + quoted(escaped) + "!", text)
                data = text.encode("utf-8")
            dst.writestr(info, data)
    shutil.move(tmp.name, out)


def resolve(base, target):
    if target.startswith("/"):
        return target[1:]
    parts = base.rsplit("/", 1)[0].split("/") if "/" in base else []
    for piece in target.split("/"):
        if piece == "..":
            parts.pop()
        elif piece not in ("", "."):
            parts.append(piece)
    return "/".join(parts)


def read(path):
    with zipfile.ZipFile(path) as z:
        rels = ET.fromstring(z.read("_rels/.rels"))
        book = next(r.get("Target") for r in rels.iter(PKG + "Relationship") if r.get("Type").endswith("/officeDocument"))
        book = resolve("", book)
        book_rels_name = book.rsplit("/", 1)[0] + "/_rels/" + book.rsplit("/", 1)[1] + ".rels"
        targets = {r.get("Id"): resolve(book, r.get("Target")) for r in ET.fromstring(z.read(book_rels_name)).iter(PKG + "Relationship")}
        strings = []
        names = [n for n in z.namelist() if n.endswith("sharedStrings.xml")]
        if names:
            for si in ET.fromstring(z.read(names[0])).iter(MAIN + "si"):
                strings.append("".join(t.text or "" for t in si.iter(MAIN + "t")))
        sheets, values, formulas, print_areas, marked = [], {}, {}, {}, set()
        for name in ET.fromstring(z.read(book)).iter(MAIN + "definedName"):
            if name.get("name") == "_xlnm.Print_Area":
                sheet, area = name.text.rsplit("!", 1)
                if sheet.startswith("'"):
                    sheet = sheet[1:-1].replace("''", "'")
                print_areas[sheet] = area
        for sheet in ET.fromstring(z.read(book)).iter(MAIN + "sheet"):
            name = sheet.get("name")
            sheets.append(name)
            part = targets[sheet.get(REL + "id")]
            if "worksheets/" not in part:
                continue
            for c in ET.fromstring(z.read(part)).iter(MAIN + "c"):
                f, v = c.find(MAIN + "f"), c.find(MAIN + "v")
                if name == "Calc" and f is not None:
                    formulas[c.get("r")] = f.text
                if c.get("r") == "B1" and v is not None:
                    values[name] = strings[int(v.text)] if c.get("t") == "s" else float(v.text)
                if c.get("r") == "A1":
                    text = strings[int(v.text)] if c.get("t") == "s" and v is not None else "".join(
                        t.text or "" for t in c.iter(MAIN + "t"))
                    if text == "value":
                        marked.add(name)  # a user's sheet this script made
        users = {name: area for name, area in print_areas.items() if name in marked}
        json.dump({"sheets": sheets, "B1": values, "Calc formulas": formulas, "print areas": users}, sys.stdout,
                  ensure_ascii=False, sort_keys=True)
        print()


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3], sys.argv[4:])
    elif sys.argv[1] == "read":
        read(sys.argv[2])
    else:
        sys.exit("unknown command " + sys.argv[1])
