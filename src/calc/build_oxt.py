#!/usr/bin/env python3
"""Builds the Velantis extension for LibreOffice Calc (velantis.oxt) from the add-in's own menu.

Usage: build_oxt.py VELANTIS_PROGRAM OUTPUT.oxt

The menu (items, order, captions, separators) is read from `velantis menu`, run with a throw-away
settings folder twice: with the default settings and with the converter switched on. An item that
is hidden in both is one that nothing shows, and is left out; an item whose visibility follows the
settings is kept, and the extension asks `velantis menu` again at run time for its state.
"""

import json
import os
import subprocess
import sys
import tempfile
import zipfile
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
VERSION = "0.1.0"


def read_menu(program, settings):
    with tempfile.TemporaryDirectory() as folder:
        if settings:
            with open(os.path.join(folder, "settings.json"), "w", encoding="utf-8") as f:
                json.dump(settings, f)
        env = dict(os.environ, VELANTIS_CONFIG_DIR=folder)
        out = subprocess.run([program, "menu"], env=env, capture_output=True, check=True).stdout
        return json.loads(out.decode("utf-8"))


def settings_turning_the_converter_on(program):
    # The settings file's own form: ask the program to write it rather than guessing it.
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, VELANTIS_CONFIG_DIR=folder)
        subprocess.run([program, "menu"], env=env, capture_output=True, check=True)
        path = os.path.join(folder, "settings.json")
        with open(path, encoding="utf-8") as f:
            settings = json.load(f)
    for values in settings.get("keys", {}).values():
        values["DVdatafiles"] = 1
    return settings


def prop(name, value):
    return ('<prop oor:name="%s" oor:type="xs:string"><value>%s</value></prop>'
            % (name, escape(value)))


def addons_xcu(menu, shown_sometimes):
    context = "com.sun.star.sheet.SpreadsheetDocument"
    nodes = []
    number = 0
    for item in menu["items"]:
        variable = item.get("variable")
        if variable not in shown_sometimes:
            continue
        if item.get("begin_group") and nodes:
            number += 1
            nodes.append('<node oor:name="m%02d" oor:op="replace">%s</node>'
                         % (number, prop("URL", "private:separator")))
        number += 1
        title = item["caption"]
        if item.get("kind") == "dropdown":
            title += item["list"][0] if item.get("list") else ""
        nodes.append('<node oor:name="m%02d" oor:op="replace">%s%s%s%s</node>'
                     % (number, prop("URL", "vnd.velantis:" + variable),
                        prop("Title", title.replace("&", "~")), prop("Target", "_self"),
                        prop("Context", context)))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<oor:component-data xmlns:oor="http://openoffice.org/2001/registry" '
            'xmlns:xs="http://www.w3.org/2001/XMLSchema" oor:name="Addons" '
            'oor:package="org.openoffice.Office">\n'
            '<node oor:name="AddonUI"><node oor:name="OfficeMenuBar">'
            '<node oor:name="org.velantis.calc.menu" oor:op="replace">'
            + prop("Context", context) + prop("Title", menu["caption"].replace("&", "~"))
            + '<node oor:name="Submenu">' + "".join(nodes) + "</node></node></node></node>\n"
            "</oor:component-data>\n")


def main():
    program, output = os.path.abspath(sys.argv[1]), sys.argv[2]
    default_menu = read_menu(program, None)
    converter_menu = read_menu(program, settings_turning_the_converter_on(program))
    shown_sometimes = {i.get("variable") for m in (default_menu, converter_menu) for i in m["items"]
                       if i.get("visible")}
    with open(os.path.join(HERE, "ProtocolHandler.xcu"), encoding="utf-8") as f:
        protocol_handler = f.read()
    with open(os.path.join(HERE, "Jobs.xcu"), encoding="utf-8") as f:
        jobs = f.read()
    with open(os.path.join(HERE, "description.xml"), encoding="utf-8") as f:
        description = f.read().replace("@VERSION@", VERSION)
    with open(os.path.join(HERE, "manifest.xml"), encoding="utf-8") as f:
        manifest = f.read()
    with open(os.path.join(HERE, "velantis_calc.py"), encoding="utf-8") as f:
        component = f.read()
    # The component's own modules: the office puts the folder "pythonpath" beside a Python
    # component on its path.
    modules = []
    package = os.path.join(HERE, "pythonpath", "velantis_calc_ext")
    for name in sorted(os.listdir(package)):
        if name.endswith(".py"):
            with open(os.path.join(package, name), encoding="utf-8") as f:
                modules.append(("pythonpath/velantis_calc_ext/" + name, f.read()))
    temporary = output + ".part"
    with zipfile.ZipFile(temporary, "w", zipfile.ZIP_DEFLATED) as oxt:
        oxt.writestr("META-INF/manifest.xml", manifest)
        oxt.writestr("description.xml", description)
        oxt.writestr("Addons.xcu", addons_xcu(default_menu, shown_sometimes))
        oxt.writestr("ProtocolHandler.xcu", protocol_handler)
        oxt.writestr("Jobs.xcu", jobs)
        oxt.writestr("velantis_calc.py", component)
        for name, text in modules:
            oxt.writestr(name, text)
        oxt.writestr("velantis_program.txt", program + "\n")
        oxt.writestr("menu.json", json.dumps(default_menu, ensure_ascii=False, indent=2))
    os.replace(temporary, output)


if __name__ == "__main__":
    main()
