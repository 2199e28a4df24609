"""What a user adds to a Velantis workbook, and what of it a saved workbook still holds.

  user_content.py make PRODUCT.xlsx OUT.xlsm   the product workbook with the user's additions (and
                                               two series files beside it that Belvanne names)
  user_content.py kinds FILE                   each kind of addition as the file holds it (JSON)
  user_content.py faults FILE                  what would make a spreadsheet program repair the file
  user_content.py put-object FILE SHEET KIND   an embedded object (ole) or a form control (Button, Drop)

The additions are made with openpyxl as a user's script would; the VBA project, the external
link, the custom XML, the custom document properties and the file's extended attribute and ACL
are put in by hand, as openpyxl does not write them. `kinds` reads them back from the file's
parts, each in a form that does not depend on how a writer numbers or lays out its parts
(relationship ids resolved to their targets, differential format indexes to the formats, XML
canonicalised), so that two files holding the same additions give the same text.
"""

import json
import math
import os
import posixpath
import struct
import sys
import zipfile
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
    add_by_hand(out)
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
    types = parts["[Content_Types].xml"].decode()
    types = types.replace("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml", MACRO_MAIN)
    extra_types = ('<Default Extension="bin" ContentType="application/vnd.ms-office.vbaProject"/>'
                   '<Override PartName="/xl/externalLinks/externalLink1.xml" '
                   'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.externalLink+xml"/>'
                   '<Override PartName="/customXml/itemProps1.xml" '
                   'ContentType="application/vnd.openxmlformats-officedocument.customXmlProperties+xml"/>'
                   '<Override PartName="/docProps/custom.xml" '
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
    ("Button", "Drop") with its control properties part, as a spreadsheet program writes them."""
    pkg = Package(path)
    parts = dict(pkg.parts)
    part = pkg.sheet_part(sheet)
    xml = parts[part].decode()
    r_ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    if kind == "ole":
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
    # Where the order of a sheet's parts puts it: before its table parts and extensions.
    at = min(i for i in (xml.find("<tableParts"), xml.find("<extLst"), xml.rfind("</worksheet>")) if i >= 0)
    parts[part] = (xml[:at] + element + xml[at:]).encode()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in parts.items():
            z.writestr(name, data)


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
                target = target[1:] if target.startswith("/") else posixpath.normpath(posixpath.join(folder, target))
            out[r.get("Id")] = (r.get("Type"), target, r.get("TargetMode") == "External")
        return out

    def content_type(self, part):
        for o in self.types.iter(CT + "Override"):
            if o.get("PartName") == "/" + part:
                return o.get("ContentType")
        ext = part.rsplit(".", 1)[-1]
        for d in self.types.iter(CT + "Default"):
            if d.get("Extension") == ext:
                return d.get("ContentType")
        return None

    def workbook(self):
        return self.xml("xl/workbook.xml")

    def sheets(self):
        rels = self.rels("xl/workbook.xml")
        return [(s.get("name"), rels[s.get(REL + "id")][1], s.get("state") or "visible")
                for s in self.workbook().iter(MAIN + "sheet")]

    def sheet_part(self, name):
        return next(part for n, part, _ in self.sheets() if n == name)

    def dxfs(self):
        styles = self.xml("xl/styles.xml")
        holder = styles.find(MAIN + "dxfs")
        return [] if holder is None else list(holder)


def canon(element, pkg=None, part=None):
    """An element as nested lists: names in {namespace}local form, attributes sorted, relationship
    ids replaced by what they point at, format indexes by the formats."""
    rels = pkg.rels(part) if pkg is not None and part is not None else {}
    attrs = []
    for key, value in sorted(element.attrib.items()):
        if key.startswith(REL) and value in rels:
            kind, target, external = rels[value]
            value = [kind, target if external else canon_part(pkg, target)]
        elif pkg is not None and (key == "dxfId" or key.endswith("DxfId")):
            value = canon(pkg.dxfs()[int(value)])
        attrs.append([key, value])
    text = (element.text or "").strip()
    return [element.tag, attrs, text, [canon(c, pkg, part) for c in element]]


def canon_part(pkg, part):
    data = pkg.parts.get(part)
    if data is None:
        return None
    try:
        return [pkg.content_type(part), canon(ET.fromstring(data), pkg, part)]
    except ET.ParseError:
        return [pkg.content_type(part), data.hex()]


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
    out["Input validation cells"] = sorted(e.get("sqref") for e in pkg.xml(pkg.sheet_part("Input")).iter(MAIN + "dataValidation"))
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


def canon_rels(pkg, part):
    return sorted([kind, target if external else canon_part(pkg, target)]
                  for kind, target, external in pkg.rels(part).values())


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "put-object":
        put_object(sys.argv[2], sys.argv[3], sys.argv[4])
    elif sys.argv[1] == "faults":
        print("\n".join(package_faults(sys.argv[2])))
    elif sys.argv[1] == "kinds":
        json.dump(kinds(sys.argv[2]), sys.stdout, indent=1, sort_keys=True)
        print()
