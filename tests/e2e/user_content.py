"""What a user adds to a Velantis workbook, and what of it a saved workbook still holds.

  user_content.py make PRODUCT.xlsx OUT.xlsm   the product workbook with the user's additions (and
                                               two series files beside it that Belvanne names)
  user_content.py kinds FILE                   each kind of addition as the file holds it (JSON)
  user_content.py faults FILE                  what would make a spreadsheet program repair the file
  user_content.py put-object FILE SHEET KIND   an embedded object (ole), a form control (Button, Drop),
                                               or a cell style given by a DOCTYPE's entity (entity)
  user_content.py drawn PRODUCT.xlsx OUT.xlsx  the additions made with openpyxl, then more made in
                                               LibreOffice through UNO (a pivot table, shapes, a
                                               JPEG picture, rich text, a row group, print gridlines)
  user_content.py rich DRAWN.xlsx OUT.xlsm     a copy of DRAWN with what is put in by hand
  user_content.py office-list FILE...          LibreOffice opens each file, saves it as .ods and lists
                                               its DataPilot tables and shapes (JSON)
  user_content.py foreign-marks PRODUCT.xlsx OUT.xlsx
                                               an attribute of another namespace on every element of
                                               Input
  user_content.py foreign-marks-read FILE      how many of Input's cells keep that attribute
  user_content.py office-rows SHEET FILE...    the rows LibreOffice shows on SHEET of each file (JSON)

The additions are made with openpyxl as a user's script would; the VBA project, the external
link, the custom XML, the custom document properties and the file's extended attribute and ACL
are put in by hand, as openpyxl does not write them. `kinds` reads them back from the file's
parts, each in a form that does not depend on how a writer numbers or lays out its parts
(relationship ids resolved to their targets, differential format indexes to the formats, XML
canonicalised), so that two files holding the same additions give the same text. A sheet the
user owns is read whole, with every part its relationships reach, cell formats resolved to the
fonts, fills, borders and number formats they name and shared strings to their text and runs.
"""

import json
import math
import os
import posixpath
import re
import shutil
import struct
import subprocess
import sys
import time
import urllib.parse
import zipfile
import zlib

sys.dont_write_bytecode = True  # the LibreOffice helper is imported from the source folder
import xml.etree.ElementTree as ET

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
REL = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
PKG = "{http://schemas.openxmlformats.org/package/2006/relationships}"
CT = "{http://schemas.openxmlformats.org/package/2006/content-types}"
VBA_TYPE = "http://schemas.microsoft.com/office/2006/relationships/vbaProject"
XLINK_TYPE = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/externalLink"
CUSTOMXML_TYPE = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/customXml"
CUSTOMPROPS_TYPE = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/custom-properties"
MACRO_MAIN = "application/vnd.ms-excel.sheet.macroEnabled.main+xml"
VBA_BYTES = b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + bytes(range(256)) * 4  # a stand-in compound file
ACL_USER = 4242  # a second user the file's ACL lets read it


def make(product, out):
    user_additions(product, out)
    add_by_hand(out)
    set_attributes(out)


def user_additions(product, out):
    import openpyxl
    from openpyxl.formatting.rule import CellIsRule
    from openpyxl.styles import PatternFill
    from openpyxl.workbook.defined_name import DefinedName
    from openpyxl.worksheet.datavalidation import DataValidation
    from openpyxl.worksheet.table import Table, TableStyleInfo

    wb = openpyxl.load_workbook(product)
    calc = wb.create_sheet("MyCalc")
    for row in range(1, 11):
        calc.cell(row, 1, row)
    calc["B12"] = "=SUM(MyRange)"
    calc["C1"] = "mast documents"
    calc["C1"].hyperlink = "https://example.org/mast/documents.pdf"
    calc.conditional_formatting.add(
        "A1:A5", CellIsRule(operator="greaterThan", formula=["3"],
                            fill=PatternFill(start_color="FFFF00", end_color="FFFF00", fill_type="solid")))
    dv = DataValidation(type="list", formula1='"a,b,c"', allow_blank=True)
    dv.add("B1")
    calc.add_data_validation(dv)
    table = wb.create_sheet("Log")
    table.append(["Day", "Reading"])
    for day in range(1, 7):
        table.append([day, day * 1.5])
    t = Table(displayName="MyTable", ref="A1:B7")
    t.tableStyleInfo = TableStyleInfo(name="TableStyleMedium9", showRowStripes=True)
    table.add_table(t)
    table.print_title_rows = "1:1"
    secret = wb.create_sheet("Secret")
    secret["A1"] = "kept out of sight"
    secret.sheet_state = "veryHidden"
    # Two series of twenty days for a correlation, the target 0.9 of the reference turned 10 degrees.
    folder = os.path.dirname(os.path.abspath(out))
    for name, gain, turn in (("ref.txt", 1.0, 0.0), ("target.txt", 0.9, 10.0)):
        with open(os.path.join(folder, name), "w") as f:
            f.write("Date Time U D SD G\n")
            for k in range(20 * 144):
                speed = gain * (6 + 4 * math.sin(k / 15.0))
                f.write("%02d/01/2021 %02d:%02d %.3f %.1f %.3f %.3f\n" % (
                    1 + k // 144, (k % 144) // 6, (k % 6) * 10, speed, math.fmod(k * 5.0 + turn, 360.0),
                    0.1 * speed, 1.4 * speed))
    belvanne = wb["Belvanne"]
    belvanne["A2"] = os.path.join(folder, "ref.txt")
    belvanne["A4"] = os.path.join(folder, "target.txt")
    belvanne["A100"] = 1
    # On a sheet of hourly charts, which a run makes anew: a link there goes with the old sheet, a
    # name pointing there stays as it was written.
    hourly = wb["UhourG"]
    hourly["Z1"] = "old chart notes"
    hourly["Z1"].hyperlink = "https://example.org/mast/hourly.html"
    # The same on a result sheet that a run empties whole and fills again.
    tables = wb["Tables"]
    tables["Z1"] = "old table notes"
    tables["Z1"].hyperlink = "https://example.org/mast/tables.html"
    inp = wb["Input"]
    inp["X60"] = "mast report"
    inp["X60"].hyperlink = "https://example.org/mast/report.html"
    own = DataValidation(type="whole", operator="between", formula1="1", formula2="9")
    own.add("X61")
    inp.add_data_validation(own)
    wb.defined_names.append(DefinedName("MyRange", attr_text="MyCalc!$A$1:$A$10"))
    wb.defined_names.append(DefinedName("Rate", attr_text="0.07"))
    wb.defined_names.append(DefinedName("SiteName", attr_text='"North ridge"'))
    wb.defined_names.append(DefinedName("HourTop", attr_text="UhourG!$A$1"))
    wb.defined_names.append(DefinedName("Local", localSheetId=wb.sheetnames.index("MyCalc"), attr_text="MyCalc!$B$12"))
    wb.save(out)


def set_attributes(out):
    os.setxattr(out, "user.project", b"north-ridge-2013")
    st = os.stat(out)
    # An ACL: the owner and the group as the mode has them, and one more user who may read.
    mode = st.st_mode
    entries = [(0x01, (mode >> 6) & 7, 0xFFFFFFFF), (0x02, 4, ACL_USER), (0x04, (mode >> 3) & 7, 0xFFFFFFFF),
               (0x10, 4 | ((mode >> 3) & 7), 0xFFFFFFFF), (0x20, mode & 7, 0xFFFFFFFF)]
    os.setxattr(out, "system.posix_acl_access",
                struct.pack("<I", 2) + b"".join(struct.pack("<HHI", *e) for e in entries))


def add_by_hand(path):
    with zipfile.ZipFile(path) as z:
        parts = {n: z.read(n) for n in z.namelist()}
    had_custom = "docProps/custom.xml" in parts
    types = parts["[Content_Types].xml"].decode()
    types = types.replace("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml", MACRO_MAIN)
    extra_types = ('<Default Extension="bin" ContentType="application/vnd.ms-office.vbaProject"/>'
                   '<Override PartName="/xl/externalLinks/externalLink1.xml" '
                   'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.externalLink+xml"/>'
                   '<Override PartName="/customXml/itemProps1.xml" '
                   'ContentType="application/vnd.openxmlformats-officedocument.customXmlProperties+xml"/>')
    if not had_custom:
        extra_types += ('<Override PartName="/docProps/custom.xml" '
                        'ContentType="application/vnd.openxmlformats-officedocument.custom-properties+xml"/>')
    types = types.replace("</Types>", extra_types + "</Types>")
    parts["[Content_Types].xml"] = types.encode()
    parts["xl/vbaProject.bin"] = VBA_BYTES
    parts["xl/externalLinks/externalLink1.xml"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<externalLink xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
        '<externalBook r:id="rId1"><sheetNames><sheetName val="Prices"/></sheetNames>'
        '<sheetDataSet><sheetData sheetId="0"><row r="1"><cell r="A1"><v>42</v></cell></row></sheetData>'
        '</sheetDataSet></externalBook></externalLink>').encode()
    parts["xl/externalLinks/_rels/externalLink1.xml.rels"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
        'externalLinkPath" Target="prices.xlsx" TargetMode="External"/></Relationships>').encode()
    parts["customXml/item1.xml"] = b'<?xml version="1.0" encoding="UTF-8"?><site xmlns="urn:example:site"><mast>M5</mast></site>'
    parts["customXml/itemProps1.xml"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="no"?>'
        '<ds:datastoreItem ds:itemID="{6A4D7A52-0C0B-4F0B-9E55-2C1B8A9C0D11}" '
        'xmlns:ds="http://schemas.openxmlformats.org/officeDocument/2006/customXml">'
        '<ds:schemaRefs><ds:schemaRef ds:uri="urn:example:site"/></ds:schemaRefs></ds:datastoreItem>').encode()
    parts["customXml/_rels/item1.xml.rels"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
        'customXmlProps" Target="itemProps1.xml"/></Relationships>').encode()
    parts["docProps/custom.xml"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/custom-properties" '
        'xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">'
        '<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="2" name="Project">'
        '<vt:lpwstr>North ridge</vt:lpwstr></property></Properties>').encode()
    rels = parts["xl/_rels/workbook.xml.rels"].decode()
    rels = rels.replace("</Relationships>",
                        f'<Relationship Id="rIdVba" Type="{VBA_TYPE}" Target="vbaProject.bin"/>'
                        f'<Relationship Id="rIdLink" Type="{XLINK_TYPE}" Target="externalLinks/externalLink1.xml"/>'
                        f'<Relationship Id="rIdXml" Type="{CUSTOMXML_TYPE}" Target="../customXml/item1.xml"/>'
                        "</Relationships>")
    parts["xl/_rels/workbook.xml.rels"] = rels.encode()
    if not had_custom:
        root_rels = parts["_rels/.rels"].decode()
        root_rels = root_rels.replace("</Relationships>",
                                      f'<Relationship Id="rIdCustom" Type="{CUSTOMPROPS_TYPE}" '
                                      'Target="docProps/custom.xml"/></Relationships>')
        parts["_rels/.rels"] = root_rels.encode()
    workbook = parts["xl/workbook.xml"].decode()
    at = workbook.index("</sheets>") + len("</sheets>")
    workbook = (workbook[:at] + '<externalReferences><externalReference '
                'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" r:id="rIdLink"/>'
                "</externalReferences>" + workbook[at:])
    parts["xl/workbook.xml"] = workbook.encode()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in parts.items():
            z.writestr(name, data)


def put_object(path, sheet, kind):
    """Puts on a sheet what lives in its drawings: an embedded object ("ole"), or a form control
    ("Button", "Drop") with its control properties part, as a spreadsheet program writes them; or
    ("entity") gives the first styled cell its style number by an entity of the part's own DOCTYPE."""
    pkg = Package(path)
    parts = dict(pkg.parts)
    part = pkg.sheet_part(sheet)
    xml = parts[part].decode()
    r_ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    if kind == "entity":
        cell = re.search(r"<c [^>]*>", xml)
        style = re.search(r'\bs="(\d+)"', cell.group(0))
        tag = (cell.group(0)[:style.start()] + 's="&st;"' + cell.group(0)[style.end():] if style
               else '<c s="&st;" ' + cell.group(0)[3:])
        xml = xml[:cell.start()] + tag + xml[cell.end():]
        declaration = re.match(r"<\?xml[^>]*\?>", xml)
        at = declaration.end() if declaration else 0
        value = style.group(1) if style else "0"
        parts[part] = (xml[:at] + f'<!DOCTYPE worksheet [<!ENTITY st "{value}">]>' + xml[at:]).encode()
    elif kind == "ole":
        element = '<oleObjects><oleObject progId="Package" shapeId="1025"/></oleObjects>'
    else:
        element = f'<controls><control xmlns:r="{r_ns}" shapeId="1025" r:id="rIdCtrl" name="Control 1"/></controls>'
        parts["xl/ctrlProps/ctrlProp1.xml"] = (
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            f'<formControlPr xmlns="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main" objectType="{kind}"/>'
        ).encode()
        folder, name = posixpath.split(part)
        rels_part = posixpath.join(folder, "_rels", name + ".rels")
        rels = parts.get(rels_part, b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships '
                         b'xmlns="http://schemas.openxmlformats.org/package/2006/relationships"></Relationships>').decode()
        rels = rels.replace("</Relationships>", '<Relationship Id="rIdCtrl" Type="http://schemas.openxmlformats.org/'
                            'officeDocument/2006/relationships/ctrlProp" Target="../ctrlProps/ctrlProp1.xml"/>'
                            "</Relationships>")
        parts[rels_part] = rels.encode()
        types = parts["[Content_Types].xml"].decode()
        parts["[Content_Types].xml"] = types.replace(
            "</Types>", '<Override PartName="/xl/ctrlProps/ctrlProp1.xml" '
            'ContentType="application/vnd.ms-excel.controlproperties+xml"/></Types>').encode()
    if kind != "entity":
        # Where the order of a sheet's parts puts it: before its table parts and extensions.
        at = min(i for i in (xml.find("<tableParts"), xml.find("<extLst"), xml.rfind("</worksheet>")) if i >= 0)
        parts[part] = (xml[:at] + element + xml[at:]).encode()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in parts.items():
            z.writestr(name, data)


# ---- A workbook that LibreOffice drew into, and what is put in by hand after it --------------

SHEET_TYPE = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet"
THEME_TYPE = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme"
MACROSHEET_TYPE = "http://schemas.microsoft.com/office/2006/relationships/xlMacrosheet"
PERSON_TYPE = "http://schemas.microsoft.com/office/2017/10/relationships/person"
THREAD_TYPE = "http://schemas.microsoft.com/office/2017/10/relationships/threadedComment"
OFFICE_REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
EMPTY_RELS = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships '
              'xmlns="http://schemas.openxmlformats.org/package/2006/relationships"></Relationships>')
XML_HEAD = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
NS = f'xmlns="{MAIN[1:-1]}" xmlns:r="{REL[1:-1]}"'
THEME_ACCENT = "1F6E43"  # the edited theme's first accent; the template's is 4F81BD
USER_VALIDATION = ('<dataValidation type="decimal" operator="between" allowBlank="1" showInputMessage="1" '
                   'promptTitle="Heights" prompt="Mast height in metres" sqref="AY19:BA21">'
                   '<formula1>0</formula1><formula2>200</formula2></dataValidation>')


def drawn(product, out):
    """The openpyxl additions, then LibreOffice's, then by hand what LibreOffice does not write: the
    template's theme with one colour edited, and the very hidden state of Secret."""
    import user_content_office
    staged = os.path.join(os.path.dirname(os.path.abspath(out)), "staged-" + os.path.basename(out))
    user_additions(product, staged)
    user_content_office.draw(staged, out)
    os.remove(staged)
    with zipfile.ZipFile(product) as z:
        theme = z.read("xl/theme/theme1.xml").decode()
    assert "4F81BD" in theme
    parts = read_parts(out)
    parts["xl/theme/theme1.xml"] = theme.replace("4F81BD", THEME_ACCENT).encode()
    add_type(parts, "/xl/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml")
    add_rel(parts, "xl/workbook.xml", THEME_TYPE, "theme/theme1.xml")
    workbook = parts["xl/workbook.xml"].decode()
    parts["xl/workbook.xml"] = re.sub(r'(<sheet name="Secret"[^>]*?state=")hidden"', r'\1veryHidden"', workbook).encode()
    write_parts(out, parts)


def rich(drawn_path, out):
    shutil.copyfile(drawn_path, out)
    add_by_hand(out)
    add_rich_by_hand(out)
    set_attributes(out)


def read_parts(path):
    with zipfile.ZipFile(path) as z:
        return {n: z.read(n) for n in z.namelist()}


def write_parts(path, parts):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in parts.items():
            z.writestr(name, data)


def rels_name(part):
    folder, name = posixpath.split(part)
    return posixpath.join(folder, "_rels", name + ".rels")


def add_rel(parts, part, kind, target, external=False):
    """Adds a relationship from `part` and returns its id."""
    name = rels_name(part)
    rels = parts.get(name, EMPTY_RELS.encode()).decode()
    ids = set(re.findall(r'Id="([^"]+)"', rels))
    n = 1
    while f"rIdU{n}" in ids:
        n += 1
    mode = ' TargetMode="External"' if external else ""
    parts[name] = rels.replace("</Relationships>", f'<Relationship Id="rIdU{n}" Type="{kind}" Target="{target}"{mode}/>'
                               "</Relationships>").encode()
    return f"rIdU{n}"


def add_type(parts, part_name, content_type, default=False):
    types = parts["[Content_Types].xml"].decode()
    if default:
        if f'Extension="{part_name}"' in types:
            return
        entry = f'<Default Extension="{part_name}" ContentType="{content_type}"/>'
    else:
        entry = f'<Override PartName="{part_name}" ContentType="{content_type}"/>'
    parts["[Content_Types].xml"] = types.replace("</Types>", entry + "</Types>").encode()


def insert_in_sheet(xml, element, before):
    """Puts `element` where the order of a worksheet's children wants it: before the first of
    `before` the sheet holds, else at its end."""
    places = [xml.find("<" + tag) for tag in before] + [xml.rfind("</worksheet>")]
    at = min(i for i in places if i >= 0)
    return xml[:at] + element + xml[at:]


AFTER_DATA = ["sheetCalcPr", "sheetProtection", "protectedRanges", "scenarios", "autoFilter", "sortState",
              "dataConsolidate", "customSheetViews", "mergeCells", "phoneticPr", "conditionalFormatting",
              "dataValidations", "hyperlinks", "printOptions", "pageMargins", "pageSetup", "headerFooter",
              "rowBreaks", "colBreaks", "customProperties", "cellWatches", "ignoredErrors", "smartTags", "drawing",
              "legacyDrawing", "legacyDrawingHF", "picture", "oleObjects", "controls", "webPublishItems",
              "tableParts", "extLst"]


def after(tag):
    return AFTER_DATA[AFTER_DATA.index(tag) + 1:]


def put_cells(xml, cells):
    """Puts cells (reference -> the cell's XML) into a sheet's data, rows and columns in order."""
    def key(ref):
        letters = re.match(r"[A-Z]+", ref).group(0)
        column = 0
        for ch in letters:
            column = column * 26 + ord(ch) - 64
        return int(ref[len(letters):]), column

    for ref, cell in sorted(cells.items(), key=lambda item: key(item[0])):
        row, column = key(ref)
        cell = f'<c r="{ref}"' + cell[2:]
        found = re.search(r'<row r="%d"[^>]*?(/>|>)' % row, xml)
        if found is None:
            later = [m for m in re.finditer(r'<row r="(\d+)"', xml) if int(m.group(1)) > row]
            if "<sheetData/>" in xml:
                xml = xml.replace("<sheetData/>", "<sheetData></sheetData>")
            at = later[0].start() if later else xml.index("</sheetData>")
            xml = xml[:at] + f'<row r="{row}">{cell}</row>' + xml[at:]
            continue
        if found.group(1) == "/>":
            xml = xml[:found.start()] + found.group(0)[:-2] + ">" + cell + "</row>" + xml[found.end():]
            continue
        end = xml.index("</row>", found.end())
        body = xml[found.end():end]
        same = re.search(r'<c r="%s"( [^>]*?)?(/>|>.*?</c>)' % ref, body)
        if same is not None:
            # A cell the sheet holds already (empty, formatted): typed into, it keeps its format.
            style = re.search(r' s="\d+"', same.group(1) or "")
            if style and " s=" not in cell.split(">", 1)[0]:
                cell = cell.replace(f'<c r="{ref}"', f'<c r="{ref}"{style.group(0)}', 1)
            xml = xml[:found.end()] + body[:same.start()] + cell + body[same.end():] + xml[end:]
            continue
        at = len(body)
        for m in re.finditer(r'<c r="([A-Z]+\d+)"', body):
            if key(m.group(1))[1] > column:
                at = m.start()
                break
        xml = xml[:found.end()] + body[:at] + cell + body[at:] + xml[end:]
    return xml


def append_to(xml, holder, element):
    """Appends `element` to the list element `holder` (which the XML holds), updates its count and
    returns the XML and the new element's index in the list."""
    m = re.search(r"<%s( [^>]*)?(/>|>)" % holder, xml)
    if m.group(2) == "/>":
        xml = xml[:m.start()] + f"<{holder}{m.group(1) or ''}></{holder}>" + xml[m.end():]
        m = re.search(r"<%s( [^>]*)?>" % holder, xml)
    end = xml.index(f"</{holder}>", m.end())
    body = xml[m.end():end]
    index = len(ET.fromstring(f"<x {NS}>{body}</x>"))
    xml = xml[:end] + element + xml[end:]
    xml = re.sub(r'(<%s[^>]*?count=")\d+"' % holder, lambda mm: mm.group(1) + str(index + 1) + '"', xml, count=1)
    return xml, index


def vml_notes(block, shapes):
    """A sheet's notes drawing (VML), its shape ids in the block `block` numbers."""
    return ('<xml xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
            f'xmlns:x="urn:schemas-microsoft-com:office:excel"><o:shapelayout v:ext="edit"><o:idmap v:ext="edit" data="{block}"/>'
            '</o:shapelayout><v:shapetype id="_x0000_t202" coordsize="21600,21600" o:spt="202" '
            'path="m,l,21600r21600,l21600,xe"><v:stroke joinstyle="miter"/><v:path gradientshapeok="t" o:connecttype="rect"/>'
            '</v:shapetype>' + "".join(shapes) + "</xml>").encode()


def vml_note(shape_id, row, column, style, fill, anchor, visible):
    return (f'<v:shape id="_x0000_s{shape_id}" type="#_x0000_t202" style="position:absolute;{style}" fillcolor="{fill}" '
            f'o:insetmode="auto"><v:fill color2="{fill}"/><v:shadow on="t" color="black" obscured="t"/>'
            '<v:path o:connecttype="none"/><v:textbox style="mso-direction-alt:auto"><div style="text-align:left"/></v:textbox>'
            f'<x:ClientData ObjectType="Note"><x:MoveWithCells/><x:SizeWithCells/><x:Anchor>{anchor}</x:Anchor>'
            f'<x:AutoFill>False</x:AutoFill><x:Row>{row}</x:Row><x:Column>{column}</x:Column>'
            + ("<x:Visible/>" if visible else "") + "</x:ClientData></v:shape>")


def add_rich_by_hand(path):
    import user_content_office
    parts = read_parts(path)
    pkg = Package(path)
    calc, inp = pkg.sheet_part("MyCalc"), pkg.sheet_part("Input")

    # Styles: a font in a theme colour, a gradient fill, a named cell style, a differential format.
    styles = parts["xl/styles.xml"].decode()
    styles, theme_font = append_to(styles, "fonts", '<font><b/><sz val="11"/><color theme="4"/><name val="Arial"/></font>')
    styles, gradient = append_to(styles, "fills", '<fill><gradientFill degree="90"><stop position="0"><color rgb="FFFFFFFF"/>'
                                 '</stop><stop position="1"><color theme="5"/></stop></gradientFill></fill>')
    styles, named_xf = append_to(styles, "cellStyleXfs", f'<xf numFmtId="0" fontId="{theme_font}" fillId="0" borderId="0"/>')
    styles, _ = append_to(styles, "cellStyles", f'<cellStyle name="Mast heading" xfId="{named_xf}"/>')
    styles, theme_xf = append_to(styles, "cellXfs", f'<xf numFmtId="0" fontId="{theme_font}" fillId="0" borderId="0" '
                                 'xfId="0" applyFont="1"/>')
    styles, gradient_xf = append_to(styles, "cellXfs", f'<xf numFmtId="0" fontId="0" fillId="{gradient}" borderId="0" '
                                    'xfId="0" applyFill="1"/>')
    styles, named_cell_xf = append_to(styles, "cellXfs", f'<xf numFmtId="0" fontId="{theme_font}" fillId="0" borderId="0" '
                                      f'xfId="{named_xf}"/>')
    styles, hidden_xf = append_to(styles, "cellXfs", '<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" '
                                  'applyProtection="1"><protection locked="1" hidden="1"/></xf>')
    if "<dxfs" not in styles:
        styles = styles.replace("<tableStyles", '<dxfs count="0"/><tableStyles') if "<tableStyles" in styles else \
            styles.replace("</styleSheet>", '<dxfs count="0"/></styleSheet>')
    styles, dxf = append_to(styles, "dxfs", '<dxf><font><i/><color rgb="FF9C0006"/></font></dxf>')
    parts["xl/styles.xml"] = styles.encode()

    # Shared strings: a run of bold text for Input!X80.
    sst = parts["xl/sharedStrings.xml"].decode()
    sst, rich_string = append_to(sst, "sst", '<si><r><rPr><b/><sz val="10"/><color rgb="FF1F6E43"/><rFont val="Arial"/></rPr>'
                                 '<t>Checked</t></r><r><rPr><sz val="10"/><rFont val="Arial"/></rPr>'
                                 '<t xml:space="preserve"> by the site team</t></r></si>')
    sst = re.sub(r'(<sst[^>]*?uniqueCount=")\d+"', lambda m: m.group(1) + str(rich_string + 1) + '"', sst, count=1)
    parts["xl/sharedStrings.xml"] = sst.encode()

    # MyCalc: an array formula, a what-if data table, a theme-coloured font, a gradient fill, a named
    # style, a note and a threaded comment, an SVG picture.
    xml = parts[calc].decode()
    xml = put_cells(xml, {
        "C3": '<c><f t="array" ref="C3:C5">A3:A5*2</f><v>6</v></c>', "C4": "<c><v>8</v></c>", "C5": "<c><v>10</v></c>",
        "F3": "<c><v>1</v></c>", "F4": "<c><v>2</v></c>", "F5": "<c><v>3</v></c>",
        "G2": "<c><f>A1*3</f><v>3</v></c>",
        "G3": '<c><f t="dataTable" ref="G3:G5" dt2D="0" dtr="0" r1="A1"/><v>3</v></c>', "G4": "<c><v>6</v></c>",
        "G5": "<c><v>9</v></c>",
        "D2": f'<c s="{theme_xf}" t="inlineStr"><is><t>theme colour</t></is></c>',
        "D3": f'<c s="{gradient_xf}"><v>7</v></c>',
        "D4": f'<c s="{named_cell_xf}" t="inlineStr"><is><t>heading</t></is></c>',
        "H2": '<c t="inlineStr"><is><t>vane</t></is></c>', "H5": '<c t="inlineStr"><is><t>clock</t></is></c>',
    })
    add_rel(parts, calc, OFFICE_REL + "comments", "../comments/userComments1.xml")
    vml = add_rel(parts, calc, OFFICE_REL + "vmlDrawing", "../drawings/userNotes1.vml")
    add_rel(parts, calc, THREAD_TYPE, "../threadedComments/userThread1.xml")
    drawing = add_rel(parts, calc, OFFICE_REL + "drawing", "../drawings/userSvg1.xml")
    xml = insert_in_sheet(xml, f'<drawing r:id="{drawing}"/><legacyDrawing r:id="{vml}"/>', after("legacyDrawing"))
    if 'xmlns:r="' not in xml[:600]:
        xml = xml.replace("<worksheet ", f'<worksheet xmlns:r="{REL[1:-1]}" ', 1)
    parts[calc] = xml.encode()
    parts["xl/comments/userComments1.xml"] = (
        XML_HEAD + f'<comments xmlns="{MAIN[1:-1]}"><authors><author>Ada Field</author>'
        '<author>tc={2A1C0E44-5D1B-4C55-9D0B-4E3E0A6F7B01}</author></authors><commentList>'
        '<comment ref="H2" authorId="0"><text><r><rPr><b/><sz val="9"/><color indexed="81"/><rFont val="Tahoma"/></rPr>'
        '<t>Ada Field:</t></r><r><rPr><sz val="9"/><color indexed="81"/><rFont val="Tahoma"/></rPr>'
        '<t xml:space="preserve"> vane replaced on 2 May</t></r></text></comment>'
        '<comment ref="H5" authorId="1"><text><t>[Threaded comment] Is the logger clock in UTC? Reply: Yes, since March.'
        '</t></text></comment></commentList></comments>').encode()
    parts["xl/drawings/userNotes1.vml"] = vml_notes(1, [
        vml_note(1025, 1, 7, "margin-left:420pt;margin-top:6pt;width:160pt;height:64pt;z-index:1;visibility:visible",
                 "#ffcc99", "8, 15, 1, 2, 11, 40, 6, 4", True),
        vml_note(1026, 4, 7, "margin-left:420pt;margin-top:50pt;width:108pt;height:59.25pt;z-index:2;visibility:hidden",
                 "infoBackground [80]", "8, 15, 4, 2, 10, 15, 8, 4", False)])
    thread_ns = "http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments"
    parts["xl/threadedComments/userThread1.xml"] = (
        XML_HEAD + f'<ThreadedComments xmlns="{thread_ns}" xmlns:x="{MAIN[1:-1]}">'
        '<threadedComment ref="H5" dT="2013-05-02T10:00:00.00" personId="{6B1F7C52-1111-4A2B-9C3D-000000000001}" '
        'id="{2A1C0E44-5D1B-4C55-9D0B-4E3E0A6F7B01}"><text>Is the logger clock in UTC?</text></threadedComment>'
        '<threadedComment ref="H5" dT="2013-05-03T09:30:00.00" personId="{6B1F7C52-1111-4A2B-9C3D-000000000002}" '
        'id="{2A1C0E44-5D1B-4C55-9D0B-4E3E0A6F7B02}" parentId="{2A1C0E44-5D1B-4C55-9D0B-4E3E0A6F7B01}">'
        '<text>Yes, since March.</text></threadedComment></ThreadedComments>').encode()
    parts["xl/persons/person.xml"] = (
        XML_HEAD + f'<personList xmlns="{thread_ns}" xmlns:x="{MAIN[1:-1]}">'
        '<person displayName="Ada Field" id="{6B1F7C52-1111-4A2B-9C3D-000000000001}" userId="ada@example.org" '
        'providerId="None"/><person displayName="Ben Moor" id="{6B1F7C52-1111-4A2B-9C3D-000000000002}" '
        'userId="ben@example.org" providerId="None"/></personList>').encode()
    add_rel(parts, "xl/workbook.xml", PERSON_TYPE, "persons/person.xml")
    # An SVG picture with its PNG fallback, as a spreadsheet program inserts one.
    parts["xl/media/userFallback1.png"] = user_content_office.png(8, 8)
    parts["xl/media/userPicture1.svg"] = (
        b'<svg xmlns="http://www.w3.org/2000/svg" width="80" height="80"><circle cx="40" cy="40" r="30" '
        b'fill="#1f6e43"/></svg>')
    png_rel = add_rel(parts, "xl/drawings/userSvg1.xml", OFFICE_REL + "image", "../media/userFallback1.png")
    svg_rel = add_rel(parts, "xl/drawings/userSvg1.xml", OFFICE_REL + "image", "../media/userPicture1.svg")
    parts["xl/drawings/userSvg1.xml"] = (
        XML_HEAD + '<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" '
        'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><xdr:twoCellAnchor editAs="oneCell">'
        '<xdr:from><xdr:col>9</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>'
        '<xdr:to><xdr:col>10</xdr:col><xdr:colOff>300000</xdr:colOff><xdr:row>6</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>'
        '<xdr:pic><xdr:nvPicPr><xdr:cNvPr id="2" name="Graphic 1" descr="Site logo"/><xdr:cNvPicPr><a:picLocks '
        'noChangeAspect="1"/></xdr:cNvPicPr></xdr:nvPicPr><xdr:blipFill><a:blip xmlns:r="'
        f'{REL[1:-1]}" r:embed="{png_rel}"><a:extLst><a:ext uri="{{96DAC541-7B7A-43D3-8B79-37D633B846F1}}">'
        f'<asvg:svgBlip xmlns:asvg="http://schemas.microsoft.com/office/drawing/2016/SVG/main" r:embed="{svg_rel}"/>'
        '</a:ext></a:extLst></a:blip><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:xfrm>'
        '<a:off x="6000000" y="200000"/><a:ext cx="900000" cy="900000"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/>'
        '</a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/></xdr:twoCellAnchor></xdr:wsDr>').encode()
    add_type(parts, "/xl/comments/userComments1.xml",
             "application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml")
    add_type(parts, "vml", "application/vnd.openxmlformats-officedocument.vmlDrawing", default=True)
    add_type(parts, "/xl/threadedComments/userThread1.xml", "application/vnd.ms-excel.threadedcomments+xml")
    add_type(parts, "/xl/persons/person.xml", "application/vnd.ms-excel.person+xml")
    add_type(parts, "/xl/drawings/userSvg1.xml", "application/vnd.openxmlformats-officedocument.drawing+xml")
    add_type(parts, "png", "image/png", default=True)
    add_type(parts, "svg", "image/svg+xml", default=True)

    # Input: the user's validation around the program's drop-down cell AZ20, and cells the program
    # does not write: rich text, an array formula, an error constant.
    xml = parts[inp].decode()
    xml, _ = append_to(xml, "dataValidations", USER_VALIDATION)
    xml = put_cells(xml, {
        "X80": f'<c t="s"><v>{rich_string}</v></c>',
        "X82": '<c><f t="array" ref="X82:X84">Y82:Y84*2</f><v>2</v></c>', "X83": "<c><v>4</v></c>",
        "X84": "<c><v>6</v></c>", "Y82": "<c><v>1</v></c>", "Y83": "<c><v>2</v></c>", "Y84": "<c><v>3</v></c>",
        "X86": '<c t="e"><v>#N/A</v></c>', "X88": f'<c s="{hidden_xf}"><f>Y82+Y83</f><v>3</v></c>',
        "X90": '<c t="inlineStr"><is><t>anemometer</t></is></c>',
    })
    # A note on Input with its author, a bold run, a fill colour, a size of its own, always shown.
    add_rel(parts, inp, OFFICE_REL + "comments", "../comments/userComments2.xml")
    vml = add_rel(parts, inp, OFFICE_REL + "vmlDrawing", "../drawings/userNotes2.vml")
    xml = insert_in_sheet(xml, f'<legacyDrawing r:id="{vml}"/>', after("legacyDrawing"))
    parts[inp] = xml.encode()
    # A picture in Input's drawing, cropped, with a link and alt text.
    drawing = next(t for k, t, _ in pkg.rels(inp).values() if k == OFFICE_REL + "drawing")
    parts["xl/media/userPhoto1.png"] = user_content_office.png(12, 9)
    photo = add_rel(parts, drawing, OFFICE_REL + "image", "../media/userPhoto1.png")
    photo_link = add_rel(parts, drawing, OFFICE_REL + "hyperlink", "https://example.org/mast/photo.html", external=True)
    parts[drawing] = parts[drawing].decode().replace("</xdr:wsDr>", (
        '<xdr:twoCellAnchor editAs="absolute"><xdr:from><xdr:col>23</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>94</xdr:row>'
        '<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>25</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>100</xdr:row>'
        '<xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:pic><xdr:nvPicPr><xdr:cNvPr id="900" name="Mast photo" '
        f'descr="The M5 mast from the north"><a:hlinkClick xmlns:r="{REL[1:-1]}" r:id="{photo_link}"/></xdr:cNvPr>'
        '<xdr:cNvPicPr><a:picLocks noChangeAspect="1"/></xdr:cNvPicPr></xdr:nvPicPr><xdr:blipFill>'
        f'<a:blip xmlns:r="{REL[1:-1]}" r:embed="{photo}"/><a:srcRect l="10000" t="5000" r="10000" b="5000"/>'
        '<a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:xfrm><a:off x="17000000" y="15500000"/>'
        '<a:ext cx="1200000" cy="900000"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>'
        '<xdr:clientData/></xdr:twoCellAnchor></xdr:wsDr>')).encode()
    parts["xl/comments/userComments2.xml"] = (
        XML_HEAD + f'<comments xmlns="{MAIN[1:-1]}"><authors><author>Ben Moor</author></authors><commentList>'
        '<comment ref="X90" authorId="0"><text><r><rPr><b/><sz val="9"/><color indexed="81"/><rFont val="Tahoma"/></rPr>'
        '<t>Ben Moor:</t></r><r><rPr><sz val="9"/><color indexed="81"/><rFont val="Tahoma"/></rPr>'
        '<t xml:space="preserve"> cup anemometer serviced</t></r></text></comment></commentList></comments>').encode()
    parts["xl/drawings/userNotes2.vml"] = vml_notes(2, [
        vml_note(2049, 89, 23, "margin-left:1300pt;margin-top:1180pt;width:150pt;height:55pt;z-index:1;visibility:visible",
                 "#ccffcc", "24, 15, 88, 2, 26, 40, 92, 4", True)])
    add_type(parts, "/xl/comments/userComments2.xml",
             "application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml")

    # A sheet whose part name needs escaping, holding a link, a conditional format, a validation and
    # a table.
    link = add_rel(parts, "xl/worksheets/my notes.xml", OFFICE_REL + "hyperlink", "https://example.org/mast/notes.html",
                   external=True)
    table = add_rel(parts, "xl/worksheets/my notes.xml", OFFICE_REL + "table", "../tables/userTable1.xml")
    rows = "".join(f'<row r="{r}"><c r="A{r}"><v>{20 * r}</v></c><c r="B{r}"><v>{5 + r / 2}</v></c></row>'
                   for r in range(2, 6))
    parts["xl/worksheets/my notes.xml"] = (
        XML_HEAD + f'<worksheet {NS}><dimension ref="A1:C5"/><sheetData><row r="1">'
        '<c r="A1" t="inlineStr"><is><t>Height</t></is></c><c r="B1" t="inlineStr"><is><t>Speed</t></is></c>'
        '<c r="C1" t="inlineStr"><is><t>log book</t></is></c></row>' + rows + '</sheetData>'
        f'<conditionalFormatting sqref="B2:B5"><cfRule type="cellIs" dxfId="{dxf}" priority="1" operator="greaterThan">'
        '<formula>6</formula></cfRule></conditionalFormatting>'
        '<dataValidations count="1"><dataValidation type="whole" operator="between" allowBlank="1" sqref="A2:A5">'
        '<formula1>0</formula1><formula2>300</formula2></dataValidation></dataValidations>'
        f'<hyperlinks><hyperlink ref="C1" r:id="{link}"/></hyperlinks>'
        f'<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>'
        f'<tableParts count="1"><tablePart r:id="{table}"/></tableParts></worksheet>').encode()
    parts["xl/tables/userTable1.xml"] = (
        XML_HEAD + f'<table xmlns="{MAIN[1:-1]}" id="41" name="Heights" displayName="Heights" ref="A1:B5" '
        'totalsRowShown="0"><autoFilter ref="A1:B5"/><tableColumns count="2"><tableColumn id="1" name="Height"/>'
        '<tableColumn id="2" name="Speed"/></tableColumns><tableStyleInfo name="TableStyleLight9" showFirstColumn="0" '
        'showLastColumn="0" showRowStripes="1" showColumnStripes="0"/></table>').encode()
    add_type(parts, "/xl/worksheets/my%20notes.xml",
             "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml")
    add_type(parts, "/xl/tables/userTable1.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml")
    # An Excel 4 macro sheet.
    parts["xl/macrosheets/sheet1.xml"] = (
        XML_HEAD + f'<xm:macrosheet xmlns="{MAIN[1:-1]}" xmlns:r="{REL[1:-1]}" '
        'xmlns:xm="http://schemas.microsoft.com/office/excel/2006/main"><sheetData><row r="1">'
        '<c r="A1" t="str"><f>ECHO(FALSE)</f><v>TRUE</v></c></row><row r="2"><c r="A2" t="b"><f>RETURN()</f><v>1</v></c>'
        '</row></sheetData><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>'
        '</xm:macrosheet>').encode()
    add_type(parts, "/xl/macrosheets/sheet1.xml", "application/vnd.ms-excel.macrosheet+xml")
    notes_id = add_rel(parts, "xl/workbook.xml", SHEET_TYPE, "worksheets/my%20notes.xml")
    macro_id = add_rel(parts, "xl/workbook.xml", MACROSHEET_TYPE, "macrosheets/sheet1.xml")
    workbook = parts["xl/workbook.xml"].decode()
    top = max(int(v) for v in re.findall(r'sheetId="(\d+)"', workbook))
    workbook = workbook.replace("</sheets>", f'<sheet name="my notes" sheetId="{top + 1}" r:id="{notes_id}"/>'
                                f'<sheet name="Macro1" sheetId="{top + 2}" r:id="{macro_id}"/></sheets>')
    parts["xl/workbook.xml"] = workbook.encode()

    # Document properties a user or their organisation sets.
    parts["docProps/core.xml"] = (
        XML_HEAD + '<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" '
        'xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" '
        'xmlns:dcmitype="http://purl.org/dc/dcmitype/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">'
        '<dc:title>North ridge</dc:title><dc:subject>Wind resource</dc:subject><dc:creator>Ada Field</dc:creator>'
        '<cp:keywords>mast M5</cp:keywords><dc:description>Two-year campaign</dc:description>'
        '<cp:lastModifiedBy>Ben Moor</cp:lastModifiedBy><cp:revision>7</cp:revision><cp:version>2.1</cp:version>'
        '<cp:contentStatus>Draft</cp:contentStatus><dc:language>en-GB</dc:language><cp:category>Site</cp:category>'
        '<dcterms:created xsi:type="dcterms:W3CDTF">2013-04-01T08:00:00Z</dcterms:created>'
        '<dcterms:modified xsi:type="dcterms:W3CDTF">2013-05-03T09:30:00Z</dcterms:modified>'
        '</cp:coreProperties>').encode()
    app = parts["docProps/app.xml"].decode()
    parts["docProps/app.xml"] = app.replace("</Properties>", "<Company>North Ridge Wind</Company>"
                                            "<HyperlinkBase>https://example.org/mast/</HyperlinkBase></Properties>").encode()
    write_parts(path, parts)


# ---- Reading the additions back -------------------------------------------------------------

class Package:
    def __init__(self, path):
        with zipfile.ZipFile(path) as z:
            self.parts = {n: z.read(n) for n in z.namelist()}
        self.types = ET.fromstring(self.parts["[Content_Types].xml"])

    def xml(self, part):
        return ET.fromstring(self.parts[part])

    def rels(self, part):
        folder, name = posixpath.split(part)
        rels_part = posixpath.join(folder, "_rels", name + ".rels")
        out = {}
        if rels_part not in self.parts:
            return out
        for r in ET.fromstring(self.parts[rels_part]):
            target = r.get("Target")
            if r.get("TargetMode") != "External":
                target = urllib.parse.unquote(target)
                target = target[1:] if target.startswith("/") else posixpath.normpath(posixpath.join(folder, target))
                target = self.part_named(target)
            out[r.get("Id")] = (r.get("Type"), target, r.get("TargetMode") == "External")
        return out

    def part_named(self, name):
        """The part a name gives, as the package format reads names: ignoring ASCII letter case."""
        if name in self.parts:
            return name
        if not hasattr(self, "_folded"):
            self._folded = {}
            for n in self.parts:
                self._folded.setdefault(n.lower(), n)
        return self._folded.get(name.lower(), name)

    def content_type(self, part):
        for o in self.types.iter(CT + "Override"):
            if urllib.parse.unquote(o.get("PartName")) == "/" + part:
                return o.get("ContentType")
        ext = part.rsplit(".", 1)[-1]
        for d in self.types.iter(CT + "Default"):
            if d.get("Extension") == ext:
                return d.get("ContentType")
        return None

    def workbook_part(self):
        """The part the package's officeDocument relationship names, as the package format finds it."""
        return next(t for k, t, _ in self.rels("").values() if k.endswith("/officeDocument"))

    def workbook(self):
        return self.xml(self.workbook_part())

    def sheets(self):
        rels = self.rels(self.workbook_part())
        return [(s.get("name"), rels[s.get(REL + "id")][1], s.get("state") or "visible")
                for s in self.workbook().iter(MAIN + "sheet")]

    def sheet_part(self, name):
        return next(part for n, part, _ in self.sheets() if n == name)

    def dxfs(self):
        holder = self.styles().find(MAIN + "dxfs")
        return [] if holder is None else list(holder)

    def styles(self):
        if not hasattr(self, "_styles"):
            rels = self.rels(self.workbook_part())
            self._styles = self.xml(next(t for k, t, _ in rels.values() if k.endswith("/styles")))
        return self._styles

    def style_list(self, holder):
        found = self.styles().find(MAIN + holder)
        return [] if found is None else list(found)

    def cell_format(self, index, holder="cellXfs"):
        """What a cell format shows: its font, fill, border, number format, alignment, protection and
        named style, by content. Values a format leaves at their defaults and the apply flags (which
        writers set differently for the same look) are left out."""
        xf = self.style_list(holder)[int(index)]
        formats = {f.get("numFmtId"): f.get("formatCode") for f in self.style_list("numFmts")}
        number = xf.get("numFmtId", "0")
        out = [["number format", formats.get(number, "General" if number == "0" else "built-in " + number)]]
        for key, holder_name in (("fontId", "fonts"), ("fillId", "fills"), ("borderId", "borders")):
            out.append([holder_name, style_canon(self.style_list(holder_name)[int(xf.get(key, "0"))])])
        for child in xf:
            defaults = {"horizontal": "general", "vertical": "bottom", "textRotation": "0", "wrapText": "0",
                        "indent": "0", "shrinkToFit": "0", "locked": "1", "hidden": "0", "relativeIndent": "0",
                        "justifyLastLine": "0", "readingOrder": "0"}
            attrs = [[k, v] for k, v in sorted(canon(child)[1]) if defaults.get(k) != v]
            if attrs:
                out.append([child.tag, attrs])
        if holder == "cellXfs":
            parent = xf.get("xfId", "0")
            out.append(["named style", [n.get("name") for n in self.style_list("cellStyles") if n.get("xfId") == parent],
                        self.cell_format(parent, "cellStyleXfs")])
        return out

    def shared_strings(self):
        if not hasattr(self, "_strings"):
            rels = self.rels(self.workbook_part())
            part = next((t for k, t, _ in rels.values() if k.endswith("/sharedStrings")), None)
            self._strings = [] if part is None else list(self.xml(part))
        return self._strings


def style_canon(element):
    """A font, fill or border by content, without what only states a default: a border's diagonals
    off, a font's default character set."""
    tree = canon(element)
    tree[1] = [a for a in tree[1] if not (a[0] in ("diagonalUp", "diagonalDown") and a[1] == "0")]
    tree[3] = [c for c in tree[3] if not (c[0] == MAIN + "charset" and c[1] == [["val", "1"]])]
    return tree


def canon(element, pkg=None, part=None, reaching=()):
    """An element as nested lists: names in {namespace}local form, attributes sorted, relationship
    ids replaced by what they point at, format indexes by the formats, shared strings by their
    text and runs."""
    rels = pkg.rels(part) if pkg is not None and part is not None else {}
    attrs = []
    cell = element.tag in (MAIN + "c", MAIN + "row")
    for key, value in sorted(element.attrib.items()):
        if key.startswith(REL) and value in rels:
            kind, target, external = rels[value]
            value = [kind, target if external else canon_part(pkg, target, reaching)]
        elif pkg is not None and (key == "dxfId" or key.endswith("DxfId")):
            value = canon(pkg.dxfs()[int(value)])
        elif pkg is not None and ((cell and key == "s") or (element.tag == MAIN + "col" and key == "style")):
            value = pkg.cell_format(value)
        elif value in ("true", "false"):
            value = "1" if value == "true" else "0"
        attrs.append([key, value])
    text = element.text or ""
    if element.get("{http://www.w3.org/XML/1998/namespace}space") != "preserve":
        text = text.strip()
    shared = pkg is not None and element.tag == MAIN + "c" and element.get("t") == "s"
    children = []
    for c in element:
        if shared and c.tag == MAIN + "v":
            children.append(["shared string", canon(pkg.shared_strings()[int(c.text)])])
        else:
            children.append(canon(c, pkg, part, reaching))
    return [element.tag, attrs, text, children]


def canon_part(pkg, part, reaching=()):
    """A part and every part its relationships reach, whether an element names them or not."""
    data = pkg.parts.get(part)
    if data is None:
        return None
    if part in reaching:
        return ["reached again", pkg.content_type(part)]
    reaching = reaching + (part,)
    try:
        body = canon(ET.fromstring(data), pkg, part, reaching)
    except ET.ParseError:
        body = data.hex()
    return [pkg.content_type(part), body, canon_rels(pkg, part, reaching)]


def cells_of(sqref):
    """The cells a list of ranges (A1:B2 C5) covers."""
    def split(ref):
        letters = re.match(r"[A-Z]+", ref).group(0)
        column = 0
        for ch in letters:
            column = column * 26 + ord(ch) - 64
        return column, int(ref[len(letters):])

    def name(column, row):
        letters = ""
        while column:
            column, rest = divmod(column - 1, 26)
            letters = chr(65 + rest) + letters
        return f"{letters}{row}"

    out = set()
    for piece in sqref.split():
        first, _, last = piece.partition(":")
        (c1, r1), (c2, r2) = split(first), split(last or first)
        out.update(name(c, r) for c in range(c1, c2 + 1) for r in range(r1, r2 + 1))
    return out


# Sheets of the user's own that no command writes into, each read whole with what it reaches.
USER_SHEETS = ("MyCalc", "Log", "Secret", "Data", "Pivot", "my notes", "Macro1")
# Cells on Input the program does not write: rich text, an array formula over X82:X84, an error,
# a formula its format hides.
INPUT_UNWRITTEN_CELLS = ("X80", "X82", "X83", "X84", "Y82", "Y83", "Y84", "X86", "X88")


SAVER_PROPERTIES = ("Application", "AppVersion", "HeadingPairs", "TitlesOfParts", "TotalTime", "DocSecurity",
                    "ScaleCrop", "LinksUpToDate", "SharedDoc", "HyperlinksChanged")


def without_shape_ids(tree):
    """A drawing's element without the ids of its shapes: a drawing the program writes into numbers
    its shapes anew, the program's and the user's together (nothing in these fixtures refers to
    one by its id)."""
    tag, attrs, text, children = tree
    if tag.endswith("}cNvPr"):
        attrs = [a for a in attrs if a[0] != "id"]
    return [tag, attrs, text, [without_shape_ids(c) for c in children]]


def without_transform(tree):
    """A picture's element without the transform of its shape properties: the program writes the
    pictures it holds at their anchors and computes that transform from the anchor (which is
    compared)."""
    tag, attrs, text, children = tree
    return [tag, attrs, text, [without_transform(c) for c in children if not c[0].endswith("main}xfrm")]]


def input_note(pkg, inp):
    """The user's note on Input!X90: its author and text, and its shape in the notes drawing (all but
    the shape's id, which the drawing numbers)."""
    vml, excel = "{urn:schemas-microsoft-com:vml}", "{urn:schemas-microsoft-com:office:excel}"
    out = []
    for kind, target, _ in pkg.rels(inp).values():
        if kind == OFFICE_REL + "comments":
            root = pkg.xml(target)
            authors = [a.text for a in root.iter(MAIN + "author")]
            out += [["note", authors[int(c.get("authorId"))], canon(c.find(MAIN + "text"))]
                    for c in root.iter(MAIN + "comment") if c.get("ref") == "X90"]
        elif kind == OFFICE_REL + "vmlDrawing":
            try:
                root = pkg.xml(target)
            except ET.ParseError as e:
                out.append(["notes drawing that does not parse", str(e)])
                continue
            for shape in root.iter(vml + "shape"):
                data = shape.find(excel + "ClientData")
                if data is not None and data.findtext(excel + "Row") == "89" and data.findtext(excel + "Column") == "23":
                    tree = canon(shape)
                    tree[1] = [a for a in tree[1] if a[0] not in ("id", "{urn:schemas-microsoft-com:office:office}spid")]
                    out.append(["shape", tree])
    return sorted(out)


def rich_kinds(pkg):
    out = {}
    names = [n for n, _, _ in pkg.sheets()]
    for sheet in USER_SHEETS:
        if sheet in names:
            out[f"sheet {sheet}"] = canon_part(pkg, pkg.sheet_part(sheet))
    inp = pkg.sheet_part("Input")
    root = pkg.xml(inp)
    boxes, pictures = [], []
    for kind, target, external in pkg.rels(inp).values():
        if kind == OFFICE_REL + "drawing":
            for anchor in pkg.xml(target):
                if any(e.get("txBox") == "1" for e in anchor.iter()):
                    boxes.append(without_shape_ids(canon(anchor, pkg, target)))
                if any(e.get("name") == "Mast photo" for e in anchor.iter()):
                    pictures.append(without_transform(without_shape_ids(canon(anchor, pkg, target))))
    out["Input text box"] = boxes
    out["Input picture"] = pictures
    around = []
    for e in root.iter(MAIN + "dataValidation"):
        if e.get("promptTitle") == "Heights":
            attrs = {k: v for k, v in e.attrib.items() if k != "sqref"}
            bare = ET.Element(e.tag, attrs)
            bare.extend(list(e))
            around.append([sorted(cells_of(e.get("sqref")) - {"AZ20"}), canon(bare)])
    out["Input validation around AZ20"] = around
    out["Input note"] = input_note(pkg, inp)
    out["Input unwritten cells"] = [canon(c, pkg, inp) for c in root.iter(MAIN + "c")
                                    if c.get("r") in INPUT_UNWRITTEN_CELLS]
    wb_rels = pkg.rels("xl/workbook.xml")
    out["theme"] = [canon_part(pkg, t) for k, t, _ in wb_rels.values() if k == THEME_TYPE]
    out["persons"] = [canon_part(pkg, t) for k, t, _ in wb_rels.values() if k == PERSON_TYPE]
    out["named styles"] = sorted([n.get("name"), n.get("builtinId"), pkg.cell_format(n.get("xfId"), "cellStyleXfs")]
                                 for n in pkg.style_list("cellStyles"))
    core = pkg.xml("docProps/core.xml")
    # The title and the comments are a run's to write; the modified date every save's.
    dc = "{http://purl.org/dc/elements/1.1/}"
    out["core document properties"] = sorted(canon(e) for e in core if e.tag not in (
        "{http://purl.org/dc/terms/}modified", dc + "title", dc + "description"))
    out["document title and comments"] = [core.findtext(dc + "title"), core.findtext(dc + "description")]
    # Of the extended properties, those a user sets; the rest describe the saving program and the
    # workbook's sheets.
    out["extended document properties"] = sorted(canon(e) for e in pkg.xml("docProps/app.xml")
                                                 if e.tag.split("}")[1] not in SAVER_PROPERTIES)
    return out


def kinds(path):
    pkg = Package(path)
    out = {}
    wb = pkg.workbook()
    sheet_names = [s.get("name") for s in wb.iter(MAIN + "sheet")]
    names = []
    for n in wb.iter(MAIN + "definedName"):
        if n.get("name") in ("_xlnm.Print_Area", "Velantis_Print_Area", "Velantis_Tables"):
            continue
        scope = n.get("localSheetId")
        names.append([n.get("name"), sheet_names[int(scope)] if scope is not None else "", n.text, n.get("hidden")])
    out["defined names"] = sorted(names)
    for sheet in ("MyCalc", "Input", "Log", "UhourG", "Tables"):
        part = pkg.sheet_part(sheet)
        root = pkg.xml(part)
        out[f"{sheet} hyperlinks"] = [canon(e, pkg, part) for e in root.iter(MAIN + "hyperlink")]
        out[f"{sheet} conditional formats"] = [canon(e, pkg, part) for e in root.iter(MAIN + "conditionalFormatting")]
        out[f"{sheet} user validations"] = [canon(e) for e in root.iter(MAIN + "dataValidation")
                                            if e.get("sqref") in ("B1", "X61")]
        out[f"{sheet} tables"] = [canon(e, pkg, part) for e in root.iter(MAIN + "tablePart")]
    # (the user's validation around the drop-down cell is read apart: the save splits it)
    out["Input validation cells"] = sorted(e.get("sqref") for e in pkg.xml(pkg.sheet_part("Input")).iter(MAIN + "dataValidation")
                                           if e.get("promptTitle") != "Heights")
    out["MyCalc B12 formula"] = [c.findtext(MAIN + "f") for c in pkg.xml(pkg.sheet_part("MyCalc")).iter(MAIN + "c")
                                 if c.get("r") == "B12"]
    out["sheet states"] = [[n, state] for n, _, state in pkg.sheets() if n in ("MyCalc", "Log", "Secret")]
    out["external references"] = [canon(e, pkg, "xl/workbook.xml") for e in wb.iter(MAIN + "externalReference")]
    by_type = {}
    for _, (kind, target, external) in pkg.rels("xl/workbook.xml").items():
        if kind in (VBA_TYPE, CUSTOMXML_TYPE):
            by_type.setdefault(kind, []).append(canon_part(pkg, target) + [canon_rels(pkg, target)])
    for _, (kind, target, external) in pkg.rels("").items():
        if kind == CUSTOMPROPS_TYPE:
            by_type.setdefault(kind, []).append(canon_part(pkg, target))
    out["vba project"] = by_type.get(VBA_TYPE, [])
    out["custom xml"] = by_type.get(CUSTOMXML_TYPE, [])
    out["custom document properties"] = by_type.get(CUSTOMPROPS_TYPE, [])
    out["workbook content type"] = pkg.content_type("xl/workbook.xml")
    out["extended attributes"] = sorted([n, os.getxattr(path, n).hex()] for n in os.listxattr(path))
    out.update(rich_kinds(pkg))
    return out


def package_faults(path):
    """What would make a spreadsheet program repair the file: a part without a content type, a
    relationship to a missing part, a relationship id that names no relationship, XML that does not
    parse."""
    pkg = Package(path)
    faults = []
    for part, data in pkg.parts.items():
        if part.endswith("/") or part == "[Content_Types].xml":
            continue
        if pkg.content_type(part) is None:
            faults.append(f"{part}: no content type")
        if part.endswith((".xml", ".rels")):
            try:
                root = ET.fromstring(data)
            except ET.ParseError as e:
                faults.append(f"{part}: {e}")
                continue
            if part.endswith(".rels"):
                continue
            rels = pkg.rels(part)
            for kind, target, external in rels.values():
                if not external and target not in pkg.parts:
                    faults.append(f"{part}: relationship to missing {target}")
            for e in root.iter():
                for key, value in e.attrib.items():
                    if key.startswith(REL) and value not in rels:
                        faults.append(f"{part}: {e.tag} names no relationship {value}")
    return faults


def canon_rels(pkg, part, reaching=()):
    return sorted([kind, target if external else canon_part(pkg, target, reaching)]
                  for kind, target, external in pkg.rels(part).values())


# ---- A chart of the user's on Input with a picture fill -----------------------------------------
# The program's charts on Input are the template's; a chart the user puts beside them is kept as
# the file holds it, with what the program's chart model cannot hold: a picture fill and its part.

FILL_CHART = "Mast fill chart"
C_NS = "http://schemas.openxmlformats.org/drawingml/2006/chart"
A_NS = "http://schemas.openxmlformats.org/drawingml/2006/main"
R_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
XDR = "{http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing}"


def fill_png():
    """A 4 x 4 picture in PNG, made by hand."""
    raw = b"".join(b"\x00" + b"".join(bytes((60 * x, 60 * y, 200)) for x in range(4)) for y in range(4))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def put_fill_chart(path):
    """A column chart of Input!Y71:Y73 at X75, its chart area filled with a picture, put into Input's
    drawing by hand (as a spreadsheet program writes one)."""
    parts = read_parts(path)
    pkg = Package(path)
    inp = pkg.sheet_part("Input")
    drawings = [t for k, t, _ in pkg.rels(inp).values() if k == OFFICE_REL + "drawing"]
    assert drawings, "Input has no drawing"
    drawing = drawings[0]
    n = 1
    while f"xl/charts/chart{n}.xml" in parts:
        n += 1
    chart, picture = f"xl/charts/chart{n}.xml", f"xl/media/userfill{n}.png"
    parts[picture] = fill_png()
    parts[chart] = (
        f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><c:chartSpace xmlns:c="{C_NS}" xmlns:a="{A_NS}" '
        f'xmlns:r="{R_NS}"><c:chart><c:autoTitleDeleted val="1"/><c:plotArea><c:layout/><c:barChart>'
        '<c:barDir val="col"/><c:grouping val="clustered"/><c:varyColors val="0"/><c:ser><c:idx val="0"/>'
        '<c:order val="0"/><c:val><c:numRef><c:f>Input!$Y$71:$Y$73</c:f><c:numCache><c:formatCode>General'
        '</c:formatCode><c:ptCount val="3"/><c:pt idx="0"><c:v>1</c:v></c:pt><c:pt idx="1"><c:v>2</c:v></c:pt>'
        '<c:pt idx="2"><c:v>3</c:v></c:pt></c:numCache></c:numRef></c:val></c:ser><c:axId val="501"/>'
        '<c:axId val="502"/></c:barChart><c:catAx><c:axId val="501"/><c:scaling><c:orientation val="minMax"/>'
        '</c:scaling><c:delete val="0"/><c:axPos val="b"/><c:crossAx val="502"/></c:catAx><c:valAx>'
        '<c:axId val="502"/><c:scaling><c:orientation val="minMax"/></c:scaling><c:delete val="0"/>'
        '<c:axPos val="l"/><c:crossAx val="501"/></c:valAx></c:plotArea><c:plotVisOnly val="1"/></c:chart>'
        '<c:spPr><a:blipFill rotWithShape="1"><a:blip r:embed="rIdFill"/><a:stretch><a:fillRect/></a:stretch>'
        '</a:blipFill></c:spPr></c:chartSpace>').encode()
    parts[rels_name(chart)] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rIdFill" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" '
        f'Target="../media/userfill{n}.png"/></Relationships>').encode()
    add_type(parts, "/" + chart, "application/vnd.openxmlformats-officedocument.drawingml.chart+xml")
    if 'Extension="png"' not in parts["[Content_Types].xml"].decode():
        add_type(parts, "png", "image/png", default=True)
    rel_id = add_rel(parts, drawing, OFFICE_REL + "chart", posixpath.relpath(chart, posixpath.dirname(drawing)))
    anchor = (
        f'<xdr:twoCellAnchor xmlns:xdr="{XDR[1:-1]}" xmlns:a="{A_NS}" xmlns:r="{R_NS}" xmlns:c="{C_NS}">'
        '<xdr:from><xdr:col>23</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>74</xdr:row><xdr:rowOff>0</xdr:rowOff>'
        '</xdr:from><xdr:to><xdr:col>28</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>88</xdr:row><xdr:rowOff>0'
        '</xdr:rowOff></xdr:to><xdr:graphicFrame macro=""><xdr:nvGraphicFramePr>'
        f'<xdr:cNvPr id="900" name="{FILL_CHART}"/><xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr>'
        '<xdr:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/></xdr:xfrm><a:graphic>'
        f'<a:graphicData uri="{C_NS}"><c:chart r:id="{rel_id}"/></a:graphicData></a:graphic></xdr:graphicFrame>'
        '<xdr:clientData/></xdr:twoCellAnchor>')
    xml = parts[drawing].decode()
    at = xml.rindex("</")
    parts[drawing] = (xml[:at] + anchor + xml[at:]).encode()
    write_parts(path, parts)


def fill_chart_kinds(path, name=FILL_CHART):
    """The user's chart on Input as the file holds it: its anchor (but the shape ids, which a drawing
    the program writes numbers anew) with its chart part and the picture that part reaches. Another
    of the user's objects on Input by its `name` the same way."""
    pkg = Package(path)
    out = []
    for kind, drawing, _ in pkg.rels(pkg.sheet_part("Input")).values():
        if kind != OFFICE_REL + "drawing":
            continue
        for anchor in pkg.xml(drawing):
            if any(e.get("name") == name for e in anchor.iter()):
                out.append(without_shape_ids(canon(anchor, pkg, drawing)))
    return out


# ---- Package rows: part names in another letter case, a character reference, entries that are
# no part names (put in by hand in the package) ----------------------------------------------

# Parts outside the folders a spreadsheet program uses, each tried with every command.
MOVED_ROWS = ("sheet in a sub-folder", "sheet at the root", "drawing in a sub-folder", "package under book/")
PACKAGE_ROWS = ("sheet part in capitals", "table part in capitals", "character reference", "outside entries",
                "control character", "escape sequences", "workbook part xl/wb.xml") + MOVED_ROWS
CONTROL_ENTRY = "custom/a\x01b.txt"
# A name that, printed as it is, clears the terminal's screen, sets its window title and breaks
# the line.
ESCAPE_ENTRY = "custom/a\x1b[2J\x1b]0;owned\x07b\n.txt"
INPUT_PHOTO = "Mast photo"
MINE = "xl/worksheets/sub/mine.xml"


def moved(parts, names):
    """`parts` with each part of `names` (old name -> new) under its new name, as a tool that lays a
    package out otherwise writes it: a part's relationships part follows it, and every target to or
    from a moved part names the same part from where it is now (a relative one relative, one from the
    root from the root); the content types follow."""
    out = {}
    for name, data in parts.items():
        if not (name.endswith(".rels") and posixpath.basename(posixpath.dirname(name)) == "_rels"):
            out[names.get(name, name)] = data
            continue
        folder, file = posixpath.split(name)
        part = posixpath.join(posixpath.dirname(folder), file[:-len(".rels")])
        now = names.get(part, part)
        root = ET.fromstring(data)
        for r in root:
            if r.get("TargetMode") == "External":
                continue
            target = urllib.parse.unquote(r.get("Target"))
            was = target[1:] if target.startswith("/") else posixpath.normpath(posixpath.join(posixpath.dirname(part), target))
            there = names.get(was, was)
            if there != was or now != part:
                target = "/" + there if target.startswith("/") else posixpath.relpath(there, posixpath.dirname(now) or ".")
                r.set("Target", urllib.parse.quote(target))
        ET.register_namespace("", PKG[1:-1])
        out[rels_name(now) if now else "_rels/.rels"] = ET.tostring(root, encoding="UTF-8", xml_declaration=True)
    types = ET.fromstring(out["[Content_Types].xml"])
    for o in types.iter(CT + "Override"):
        part = urllib.parse.unquote(o.get("PartName"))[1:]
        if part in names:
            o.set("PartName", urllib.parse.quote("/" + names[part]))
    ET.register_namespace("", CT[1:-1])
    out["[Content_Types].xml"] = ET.tostring(types, encoding="UTF-8", xml_declaration=True)
    return out


def put_note(parts, sheet, comments, vml):
    """A note on A1 of `sheet` in the parts `comments` and `vml`, named relative to the sheet."""
    comments_id = add_rel(parts, sheet, OFFICE_REL + "comments", posixpath.relpath(comments, posixpath.dirname(sheet)))
    vml_id = add_rel(parts, sheet, OFFICE_REL + "vmlDrawing", posixpath.relpath(vml, posixpath.dirname(sheet)))
    assert comments_id and vml_id
    parts[comments] = (
        XML_HEAD + f'<comments xmlns="{MAIN[1:-1]}"><authors><author>Cleo Hart</author></authors><commentList>'
        '<comment ref="A1" authorId="0"><text><t>logger swapped in March</t></text></comment></commentList>'
        '</comments>').encode()
    parts[vml] = vml_notes(3, [vml_note(3073, 0, 0, "margin-left:60pt;margin-top:2pt;width:120pt;height:40pt;z-index:1;"
                                        "visibility:hidden", "#ffffe1", "1, 15, 0, 2, 3, 15, 3, 16", False)])
    parts[sheet] = insert_in_sheet(parts[sheet].decode(), f'<legacyDrawing xmlns:r="{REL[1:-1]}" r:id="{vml_id}"/>',
                                   after("legacyDrawing")).encode()
    add_type(parts, "/" + comments, "application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml")
    add_type(parts, "vml", "application/vnd.openxmlformats-officedocument.vmlDrawing", default=True)


def put_picture(parts, drawing, picture):
    """A picture of the user's, INPUT_PHOTO, at Z92 in `drawing`, its PNG in the part `picture`."""
    parts[picture] = fill_png()
    add_type(parts, "png", "image/png", default=True)
    rel_id = add_rel(parts, drawing, OFFICE_REL + "image", posixpath.relpath(picture, posixpath.dirname(drawing)))
    anchor = (
        f'<xdr:oneCellAnchor xmlns:xdr="{XDR[1:-1]}" xmlns:a="{A_NS}" xmlns:r="{R_NS}"><xdr:from><xdr:col>25</xdr:col>'
        '<xdr:colOff>0</xdr:colOff><xdr:row>91</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>'
        '<xdr:ext cx="952500" cy="952500"/><xdr:pic><xdr:nvPicPr>'
        f'<xdr:cNvPr id="901" name="{INPUT_PHOTO}" descr="the mast in March"/><xdr:cNvPicPr/></xdr:nvPicPr>'
        f'<xdr:blipFill><a:blip r:embed="{rel_id}"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>'
        '<xdr:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="952500" cy="952500"/></a:xfrm><a:prstGeom prst="rect">'
        '<a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/></xdr:oneCellAnchor>')
    xml = parts[drawing].decode()
    at = xml.rindex("</")
    parts[drawing] = (xml[:at] + anchor + xml[at:]).encode()


def is_part_name(name):
    segments = name.split("/")
    return (name != "" and not name.startswith("/") and "\\" not in name and
            not any(ord(ch) < 0x20 or ord(ch) == 0x7f for ch in name) and
            all(seg and seg not in (".", "..") and not seg.endswith(".") for seg in segments))


def renamed_in(data, tag, attribute, old, new):
    """The XML `data` with the `attribute` of its `tag` elements that is `old` made `new`."""
    root = ET.fromstring(data)
    found = [e for e in root.iter(tag) if e.get(attribute) == old]
    assert found, (tag, old)
    for e in found:
        e.set(attribute, new)
    return ET.tostring(root, encoding="UTF-8", xml_declaration=True)


def package_edit(path, row):
    """Edits the fixture for one package row as a script that writes the zip by hand would."""
    if row == "drawing in a sub-folder":
        put_fill_chart(path)
    with zipfile.ZipFile(path) as z:
        infos = z.infolist()
        parts = {i.filename: z.read(i.filename) for i in infos}
    pkg = Package(path)
    if row == "sheet part in capitals":
        # The workbook names MyCalc's part with a capital letter: xl/worksheets/Sheet19.xml.
        part = pkg.sheet_part("MyCalc")
        base = posixpath.basename(part)
        rels = parts["xl/_rels/workbook.xml.rels"].decode()
        found = re.search(r'Target="([^"]*/)' + re.escape(base) + '"', rels)
        assert found, rels
        parts["xl/_rels/workbook.xml.rels"] = rels.replace(found.group(0), f'Target="{found.group(1)}{base.capitalize()}"').encode()
    elif row == "table part in capitals":
        part = pkg.sheet_part("Log")
        rels_part = rels_name(part)
        rels = parts[rels_part].decode()
        found = re.search(r'Target="([^"]*tables/)(table\d+\.xml)"', rels)
        assert found, rels
        parts[rels_part] = rels.replace(found.group(0), f'Target="{found.group(1)}{found.group(2).capitalize()}"').encode()
    elif row == "character reference":
        # MyCalc!D1 in the workbook's last cell format, its number written as character references.
        part = pkg.sheet_part("MyCalc")
        index = len(pkg.style_list("cellXfs")) - 1
        assert index > 0
        reference = "".join(f"&#{ord(ch)};" for ch in str(index))
        xml = parts[part].decode()
        cell = f'<c r="D1" s="{reference}" t="inlineStr"><is><t>styled by reference</t></is></c>'
        at = xml.index('<c r="C1"')
        parts[part] = (xml[:at] + xml[at:].replace("</row>", cell + "</row>", 1)).encode()
    elif row == "outside entries":
        parts["../outside.xml"] = b"<outside/>"
        parts["/etc/outside.xml"] = b"<outside/>"
    elif row == "control character":
        parts[CONTROL_ENTRY] = b"a control character in the name"
    elif row == "escape sequences":
        parts[ESCAPE_ENTRY] = b"escape sequences in the name"
    elif row == "workbook part xl/wb.xml":
        # Every reference to the workbook part names it xl/wb.xml: the package's relationship, the
        # content types and its own relationships part.
        parts["xl/wb.xml"] = parts.pop("xl/workbook.xml")
        parts["xl/_rels/wb.xml.rels"] = parts.pop("xl/_rels/workbook.xml.rels")
        target = next(r.get("Target") for r in ET.fromstring(parts["_rels/.rels"])
                      if r.get("Type").endswith("/officeDocument"))
        parts["_rels/.rels"] = renamed_in(parts["_rels/.rels"], PKG + "Relationship", "Target", target, "xl/wb.xml")
        parts["[Content_Types].xml"] = renamed_in(parts["[Content_Types].xml"], CT + "Override", "PartName",
                                                  "/xl/workbook.xml", "/xl/wb.xml")
    elif row == "sheet in a sub-folder":
        # MyCalc at xl/worksheets/sub/mine.xml with a note whose parts lie two folders up from it.
        parts = moved(parts, {pkg.sheet_part("MyCalc"): MINE})
        put_note(parts, MINE, "xl/comments_mine.xml", "xl/drawings/vml_mine.vml")
    elif row == "sheet at the root":
        # Log (with its table and a note) at the package's root.
        parts = moved(parts, {pkg.sheet_part("Log"): "log.xml"})
        put_note(parts, "log.xml", "xl/comments_log.xml", "xl/drawings/vml_log.vml")
    elif row == "drawing in a sub-folder":
        # Input's drawing, with the user's chart and a picture of the user's, in xl/drawings/sub.
        drawing = next(t for k, t, _ in pkg.rels(pkg.sheet_part("Input")).values() if k == OFFICE_REL + "drawing")
        put_picture(parts, drawing, "xl/media/userphoto.png")
        parts = moved(parts, {drawing: "xl/drawings/sub/" + posixpath.basename(drawing)})
    elif row == "package under book/":
        # Every part of xl/ in book/, the workbook part found through the package's relationships.
        parts = moved(parts, {n: "book/" + n[3:] for n in parts if n.startswith("xl/")})
    else:
        raise SystemExit(f"no package row {row}")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in parts.items():
            z.writestr(zipfile.ZipInfo(name), data)


def input_photo(pkg):
    """The user's picture on Input (which the program reads, and may anchor anew): its name, alt text
    and the picture its blip reaches."""
    out = []
    for kind, drawing, _ in pkg.rels(pkg.sheet_part("Input")).values():
        if kind != OFFICE_REL + "drawing":
            continue
        rels = pkg.rels(drawing)
        for e in pkg.xml(drawing).iter(XDR + "pic"):
            names = [[n.get("name"), n.get("descr")] for n in e.iter(XDR + "cNvPr")]
            if names and names[0][0] == INPUT_PHOTO:
                out.append(names + [canon_part(pkg, rels[b.get(REL + "embed")][1]) if b.get(REL + "embed") in rels
                                    else "no picture" for b in e.iter("{%s}blip" % A_NS)])
    return out


def package_read(path, row):
    """What the row looks at: "same" must come back as the file had it; "faults" must be none in a
    saved file."""
    pkg = Package(path)
    same, faults = {}, []
    # Every relationship names its part exactly as the package holds it; every part is reached.
    reached = set()

    def reach(part):
        for kind, target, external in pkg.rels(part).values():
            if not external and target not in reached:
                reached.add(target)
                reach(target)
    reach("")
    for part, data in pkg.parts.items():
        if part.endswith(".rels"):
            folder = posixpath.dirname(posixpath.dirname(part))
            for r in ET.fromstring(data):
                target = r.get("Target")
                if r.get("TargetMode") == "External":
                    continue
                target = urllib.parse.unquote(target)
                target = target[1:] if target.startswith("/") else posixpath.normpath(posixpath.join(folder, target))
                if target not in pkg.parts:
                    faults.append(f"{part} names {target}, which the package holds as {pkg.part_named(target)}")
        elif (not part.endswith("/") and part not in ("[Content_Types].xml", "velantis/model.json")
              and part not in reached):  # (the program's own part is reached by no relationship)
            faults.append(f"{part}: nothing reaches it")
    faults += [f"{name}: not a part name" for name in pkg.parts if not is_part_name(name) and not name.endswith("/")]
    if row == "workbook part xl/wb.xml":
        import openpyxl
        same["MyCalc"] = canon_part(pkg, pkg.sheet_part("MyCalc"))
        same["openpyxl MyCalc A1:B12"] = [[c.value for c in r] for r in openpyxl.load_workbook(path)["MyCalc"]["A1:B12"]]
    if row in ("sheet part in capitals", "character reference"):
        part = pkg.sheet_part("MyCalc")
        if row == "sheet part in capitals":
            same["MyCalc"] = canon_part(pkg, part)
        if row == "character reference":
            # (the cell's own format; the workbook's Normal style is the program's to write)
            same["MyCalc D1 format"] = [[f for f in pkg.cell_format(c.get("s")) if f[0] != "named style"]
                                        for c in pkg.xml(part).iter(MAIN + "c") if c.get("r") == "D1"]
    if row in ("table part in capitals", "sheet at the root", "package under book/"):
        part = pkg.sheet_part("Log")
        same["Log tables"] = [canon(e, pkg, part) for e in pkg.xml(part).iter(MAIN + "tablePart")]
    if row in ("sheet in a sub-folder", "sheet at the root", "package under book/"):
        # A user's sheet whole, with every part it reaches: MyCalc's note, Log's table.
        for sheet in ("MyCalc", "Log"):
            same[sheet] = canon_part(pkg, pkg.sheet_part(sheet))
    for row_of, sheet in (("sheet in a sub-folder", "MyCalc"), ("sheet at the root", "Log")):
        if row == row_of:
            same[sheet + " note"] = [canon(c, pkg, t) for k, t, _ in pkg.rels(pkg.sheet_part(sheet)).values()
                                     if k == OFFICE_REL + "comments" and t in pkg.parts
                                     for c in pkg.xml(t).iter(MAIN + "comment")]
    if row == "drawing in a sub-folder":
        same["Input chart"] = fill_chart_kinds(path)
        same["Input picture"] = input_photo(pkg)
    if row in MOVED_ROWS:
        # (a run adds its result sheets)
        same["user sheets"] = [[n, state] for n, _, state in pkg.sheets() if n in USER_SHEETS]
    else:
        same["sheets"] = [[n, state] for n, _, state in pkg.sheets()]
    return {"same": same, "faults": faults}


# ---- Input's free cells after another program's save, and drop-down entries written by hand ----
# (issue rows of the cell rows: kept apart from the fixtures above)

# Input's free cells X60:Y68 lie in the template's formatted block: the content is put there with no
# format (s="0"), so that the program gives the cells the template's format, and with a gradient fill.
FREE_CELLS = {
    "X60": '<c s="0"><f t="array" ref="X60:X62">CX60:CX62*2</f><v>2</v></c>', "X61": '<c s="0"><v>4</v></c>',
    "X62": '<c s="0"><v>6</v></c>',
    "X64": '<c s="0" t="inlineStr"><is><r><rPr><b/><sz val="10"/><color rgb="FF1F6E43"/><rFont val="Arial"/></rPr>'
           '<t>Checked</t></r><r><rPr><sz val="10"/><rFont val="Arial"/></rPr><t xml:space="preserve"> by hand</t></r></is></c>',
    "Y60": '<c s="0"><f t="dataTable" ref="Y60:Y62" dt2D="0" dtr="0" r1="CX60"/><v>3</v></c>', "Y61": '<c s="0"><v>6</v></c>',
    "Y62": '<c s="0"><v>9</v></c>',
    "Y66": '<c s="0" t="e"><v>#N/A</v></c>',
}
FREE_CELLS_FIRST = {"CX60": "<c><v>1</v></c>", "CX61": "<c><v>2</v></c>", "CX62": "<c><v>3</v></c>"}
FREE_GRADIENT_CELLS = ("Y64", "Y68")  # a number, and an empty cell


def free_cells(product, out, how):
    """The product workbook filled by openpyxl (`how` openpyxl) or re-saved by LibreOffice (office),
    then the free cells of Input put in by hand."""
    if how == "openpyxl":
        import openpyxl
        wb = openpyxl.load_workbook(product)
        wb["Input"]["CX59"] = "filled by a script"
        wb.save(out)
    else:
        import user_content_office
        with user_content_office.Office(os.path.dirname(os.path.abspath(out))) as office:
            doc = office.load(product)
            doc.storeToURL(user_content_office.url(out),
                           (user_content_office.prop("FilterName", "Calc MS Excel 2007 XML"),))
            doc.close(True)
    parts = read_parts(out)
    inp = Package(out).sheet_part("Input")
    styles = parts["xl/styles.xml"].decode()
    styles, gradient = append_to(styles, "fills", '<fill><gradientFill degree="90"><stop position="0"><color rgb="FFFFFFFF"/>'
                                 '</stop><stop position="1"><color rgb="FF4F81BD"/></stop></gradientFill></fill>')
    styles, gradient_xf = append_to(styles, "cellXfs", f'<xf numFmtId="0" fontId="0" fillId="{gradient}" borderId="0" '
                                    'xfId="0" applyFill="1"/>')
    parts["xl/styles.xml"] = styles.encode()
    cells = dict(FREE_CELLS)
    cells.update(FREE_CELLS_FIRST)
    cells["Y64"] = f'<c s="{gradient_xf}"><v>7</v></c>'
    cells["Y68"] = f'<c s="{gradient_xf}"/>'
    xml = parts[inp].decode()
    # The cells typed into lose the template's format (put_cells keeps a format the cell had).
    for ref in list(FREE_CELLS) + list(FREE_GRADIENT_CELLS):
        xml = re.sub(r'<c r="%s"( [^>]*?)?(/>|>.*?</c>)' % ref, "", xml)
    parts[inp] = put_cells(xml, cells).encode()
    write_parts(out, parts)


def free_cells_read(path):
    """Input's free cells as the file holds them, without their format (a command gives them the
    template's), and the fill of the gradient cells."""
    pkg = Package(path)
    inp = pkg.sheet_part("Input")
    out = {}
    for c in pkg.xml(inp).iter(MAIN + "c"):
        ref = c.get("r")
        if ref not in FREE_CELLS and ref not in FREE_GRADIENT_CELLS:
            continue
        style = c.attrib.pop("s", "0")
        out[ref] = canon(c, pkg, inp)
        if ref in FREE_GRADIENT_CELLS:
            out[ref + " fill"] = next(v for k, v in pkg.cell_format(style) if k == "fills")
    return out


FOREIGN_NS = "urn:example:x"
FOREIGN_VALUE = "p>q<r&s\"t'u"


def foreign_marks(product, out):
    """The product workbook with an attribute of another namespace, declared on the sheet's root,
    on every element of Input, its value holding each character XML escapes."""
    from xml.dom import minidom
    parts = read_parts(product)
    inp = Package(product).sheet_part("Input")
    doc = minidom.parseString(parts[inp])
    doc.documentElement.setAttribute("xmlns:x", FOREIGN_NS)
    for e in [doc.documentElement] + doc.documentElement.getElementsByTagName("*"):
        e.setAttribute("x:foo", FOREIGN_VALUE)
    parts[inp] = doc.toxml(encoding="UTF-8")
    write_parts(out, parts)


def foreign_marks_read(path):
    """How many of Input's cells still hold the attribute of another namespace with its value."""
    pkg = Package(path)
    return sum(1 for c in pkg.xml(pkg.sheet_part("Input")).iter(MAIN + "c")
               if c.get("{%s}foo" % FOREIGN_NS) == FOREIGN_VALUE)


def set_shown(path, sheet, ref, text):
    """Writes `text` into the cell `ref` of `sheet` as a script that edits the package does (the
    cell keeps its format; every other part, the program's own included, stays)."""
    parts = read_parts(path)
    part = Package(path).sheet_part(sheet)
    escaped = text.replace("&", "&amp;").replace("<", "&lt;")
    parts[part] = put_cells(parts[part].decode(), {ref: f'<c t="inlineStr"><is><t xml:space="preserve">{escaped}</t></is></c>'}).encode()
    write_parts(path, parts)


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "drawn":
        drawn(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "rich":
        rich(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "office-list":
        import user_content_office
        json.dump(user_content_office.listing(sys.argv[2:]), sys.stdout, indent=1, sort_keys=True)
        print()
    elif sys.argv[1] == "put-object":
        put_object(sys.argv[2], sys.argv[3], sys.argv[4])
    elif sys.argv[1] == "faults":
        print("\n".join(package_faults(sys.argv[2])))
    elif sys.argv[1] == "put-fill-chart":
        put_fill_chart(sys.argv[2])
    elif sys.argv[1] == "fill-chart":
        json.dump(fill_chart_kinds(sys.argv[2]), sys.stdout, indent=1, sort_keys=True)
    elif sys.argv[1] == "package-edit":
        package_edit(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "package-read":
        json.dump(package_read(sys.argv[2], sys.argv[3]), sys.stdout, indent=1, sort_keys=True)
        print()
    elif sys.argv[1] == "kinds":
        json.dump(kinds(sys.argv[2]), sys.stdout, indent=1, sort_keys=True)
        print()
    elif sys.argv[1] == "free-cells":
        free_cells(sys.argv[2], sys.argv[3], sys.argv[4])
    elif sys.argv[1] == "free-cells-read":
        json.dump(free_cells_read(sys.argv[2]), sys.stdout, indent=1, sort_keys=True)
        print()
    elif sys.argv[1] == "foreign-marks":
        foreign_marks(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "foreign-marks-read":
        print(foreign_marks_read(sys.argv[2]))
    elif sys.argv[1] == "office-rows":
        import user_content_office
        json.dump(user_content_office.used_rows(sys.argv[3:], sys.argv[2]), sys.stdout, indent=1, sort_keys=True)
    elif sys.argv[1] == "set-shown":
        set_shown(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5])
