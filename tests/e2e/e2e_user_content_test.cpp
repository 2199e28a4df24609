// What a user adds to the product workbook and every command that saves must keep: defined names,
// hyperlinks, conditional formats, validations, a table with print titles, a very hidden sheet, a
// VBA project in a macro workbook, an external link, custom XML and document properties, and the
// file's extended attributes and ACL; then what a user makes in LibreOffice (a pivot table, shapes, a
// JPEG picture, a text box on Input, rich text, a row group, print gridlines) and what a spreadsheet
// program writes that neither makes (array and data-table formulas, theme colours and an edited
// theme, a gradient fill, a named style, notes with their formatting, a threaded comment, a macro
// sheet, a sheet whose part name needs escaping, an SVG picture, a validation around the program's
// drop-down cell, document properties). The additions are made by tests/e2e/user_content.py (openpyxl,
// LibreOffice through UNO, and by hand in the package) and read back from the saved file's parts in
// a form that does not depend on how a writer numbers its parts: a sheet of the user's whole, with
// every part its relationships reach, its cell formats by what they show and its shared strings by
// their text and runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/e2e_sandbox.h"
#include "host/xlsx/xlsx_xml_depth.h"
#include "support/temp_folder.h"
#include "support/xlsx_parts.h"
#include "support/zip_part_edit.h"
#include "test_paths.h"

namespace velantis::e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

const std::string kScript = std::string(VELANTIS_SOURCE_DIR) + "/tests/e2e/user_content.py";

// Each kind of addition as user_content.py reads it back; every one is present in the fixture.
const char* const kUserAdditionKinds[] = {
    "defined names",              // MyRange, Rate, SiteName, HourTop, a sheet's own name, the print titles
    "MyCalc B12 formula",         // =SUM(MyRange)
    "MyCalc hyperlinks",          "Input hyperlinks",        "MyCalc conditional formats",
    "MyCalc user validations",    "Input user validations",  "Input validation cells",
    "Log tables",                 "sheet states",            "vba project",
    "workbook content type",      "external references",     "custom xml",
    "custom document properties", "extended attributes",
    // Sheets no command writes into, each whole with what it reaches: MyCalc (array formula {=A3:A5*2}
    // over C3:C5, a data table, a font in a theme colour, a gradient fill, a named style, a note with
    // its author, bold run, fill, size and "always show", a threaded comment with a reply, an SVG
    // picture), Data (rich text, a row group, print gridlines), Pivot (a DataPilot table, a rectangle,
    // a text box, a JPEG picture), a sheet whose part name needs escaping (a link, a conditional
    // format, a validation, a table) and an Excel 4 macro sheet.
    "sheet MyCalc", "sheet Log", "sheet Secret", "sheet Data", "sheet Pivot", "sheet my notes", "sheet Macro1",
    // On Input, which commands write into: a text box beside the inputs, a picture with a crop, a link
    // and alt text, the user's validation over AY19:BA21 (all but the drop-down cell AZ20), rich
    // text, an array formula, an error constant and a formula its format hides, a note with its
    // author, a bold run, a fill colour, a size and "always show".
    "Input text box", "Input picture", "Input validation around AZ20", "Input unwritten cells", "Input note",
    // The workbook's: the edited theme, named styles, the threads' persons, document properties
    // (all but the modified date, the title and comments a run writes, and the extended properties
    // that describe the saving program).
    "theme", "named styles", "persons", "core document properties", "extended document properties",
};

bool OpenpyxlInstalled() { return std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") == 0; }
bool OfficeInstalled() {
  return fs::exists("/usr/bin/soffice") && std::system("/usr/bin/python3 -c 'import uno' >/dev/null 2>&1") == 0;
}

CommandResult Script(const Sandbox& sandbox, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{"/usr/bin/python3", kScript};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProgram(argv, sandbox.Environment(), sandbox.files(), seconds(900));
}

// The product workbook of the sample with every addition, as `name` in the sandbox.
void MakeFixture(const Sandbox& sandbox, const std::string& name) {
  if (!fs::exists(sandbox / "product.xlsx")) {
    const CommandResult made = sandbox.Velantis({"new", "product.xlsx", "--sample"});
    ASSERT_EQ(made.exit_code, 0) << made.Describe();
  }
  const CommandResult made = Script(sandbox, {"make", (sandbox / "product.xlsx").string(), (sandbox / name).string()});
  ASSERT_EQ(made.exit_code, 0) << made.Describe();
}

nlohmann::json Kinds(const Sandbox& sandbox, const fs::path& file) {
  const CommandResult read = Script(sandbox, {"kinds", file.string()});
  EXPECT_EQ(read.exit_code, 0) << read.Describe();
  return read.exit_code == 0 ? nlohmann::json::parse(read.out) : nlohmann::json::object();
}

// The product workbook with the openpyxl additions and LibreOffice's, as `name` (made once: LibreOffice
// takes a while); Fixture then copies it and adds what is put in by hand.
void MakeDrawnFixture(const Sandbox& sandbox, const std::string& name) {
  const CommandResult made = sandbox.Velantis({"new", "product.xlsx", "--sample"});
  ASSERT_EQ(made.exit_code, 0) << made.Describe();
  const CommandResult drawn = Script(sandbox, {"drawn", (sandbox / "product.xlsx").string(), (sandbox / name).string()});
  ASSERT_EQ(drawn.exit_code, 0) << drawn.Describe();
}

void MakeRichFixture(const Sandbox& sandbox, const std::string& drawn, const std::string& name) {
  const CommandResult made = Script(sandbox, {"rich", (sandbox / drawn).string(), (sandbox / name).string()});
  ASSERT_EQ(made.exit_code, 0) << made.Describe();
}

std::string Faults(const Sandbox& sandbox, const fs::path& file) {
  const CommandResult read = Script(sandbox, {"faults", file.string()});
  EXPECT_EQ(read.exit_code, 0) << read.Describe();
  return read.out == "\n" ? std::string() : read.out;
}

struct Command {
  const char* name;
  std::vector<std::string> arguments;  // the workbook's file name follows them
  // UhourG is deleted and made again, Tables emptied whole and filled again: the user's links on
  // these result sheets go with what was on them. A run also titles the workbook and writes the
  // program's version into its comments.
  bool makes_result_sheets_anew;
};

TEST(UserContent, EveryCommandThatSavesKeepsWhatTheUserAdded) {
  if (!OpenpyxlInstalled()) GTEST_SKIP() << "python3-openpyxl is not installed";
  if (!OfficeInstalled()) GTEST_SKIP() << "LibreOffice with its Python UNO bridge is not installed";
  const Command commands[] = {
      {"clear", {"--batch", "clear"}, false},
      {"run", {"--batch", "run"}, true},
      {"correlate", {"--yes", "correlate"}, false},
      {"drop-down routine",
       {"--batch", "macro", "PowerCurveCopyRoutine", "--pick", "Input!AZ20", "Generic 600kW stall"},
       false},
  };
  Sandbox sandbox;
  ASSERT_NO_FATAL_FAILURE(MakeDrawnFixture(sandbox, "drawn.xlsx"));
  ASSERT_NO_FATAL_FAILURE(MakeRichFixture(sandbox, "drawn.xlsx", "original.xlsm"));
  const nlohmann::json original = Kinds(sandbox, sandbox / "original.xlsm");
  for (const char* kind : kUserAdditionKinds) {
    ASSERT_TRUE(original.contains(kind)) << kind;
    ASSERT_FALSE(original[kind].empty()) << "the fixture lacks " << kind;
  }
  const char* const result_sheet_links[] = {"UhourG hyperlinks", "Tables hyperlinks"};
  for (const char* links : result_sheet_links) ASSERT_FALSE(original.value(links, nlohmann::json()).empty()) << links;
  ASSERT_EQ(original["document title and comments"], nlohmann::json::array({"North ridge", "Two-year campaign"}));
  std::vector<std::string> office_files{(sandbox / "original.xlsm").string()};
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    const std::string file = std::string("book-") + (c.name[0] == 'd' ? "macro" : c.name) + ".xlsm";
    ASSERT_NO_FATAL_FAILURE(MakeRichFixture(sandbox, "drawn.xlsx", file));
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back(file);
    const CommandResult done = sandbox.Velantis(arguments, seconds(600));
    ASSERT_EQ(done.exit_code, 0) << done.Describe();
    const nlohmann::json saved = Kinds(sandbox, sandbox / file);
    for (const char* kind : kUserAdditionKinds) EXPECT_EQ(saved.value(kind, nlohmann::json()), original[kind]) << kind;
    for (const char* links : result_sheet_links)
      EXPECT_EQ(saved.value(links, nlohmann::json()), c.makes_result_sheets_anew ? nlohmann::json::array() : original[links])
          << links;
    const nlohmann::json title = saved.value("document title and comments", nlohmann::json());
    if (c.makes_result_sheets_anew) {
      ASSERT_TRUE(title.is_array() && title.size() == 2 && title[1].is_string()) << title;
      EXPECT_EQ(title[0], "Velantis analysis results") << title;
      EXPECT_EQ(title[1].get<std::string>().rfind("Velantis ver.", 0), 0U) << title;
    } else {
      EXPECT_EQ(title, original["document title and comments"]);
    }
    EXPECT_EQ(Faults(sandbox, sandbox / file), "");
    office_files.push_back((sandbox / file).string());
  }

  // LibreOffice opens every saved file, saves it again, and finds the user's pivot table and shapes
  // as it made them.
  std::vector<std::string> list{"office-list"};
  list.insert(list.end(), office_files.begin(), office_files.end());
  const CommandResult listed = Script(sandbox, list);
  ASSERT_EQ(listed.exit_code, 0) << listed.Describe();
  const nlohmann::json office = nlohmann::json::parse(listed.out);
  const nlohmann::json& drawn = office[office_files.front()];
  ASSERT_TRUE(drawn.is_object()) << listed.out;
  const nlohmann::json pivot = drawn["sheets"].value("Pivot", nlohmann::json());
  ASSERT_EQ(pivot.value("pivot tables", nlohmann::json()).size(), 1U) << pivot;
  ASSERT_EQ(pivot.value("shapes", nlohmann::json()).size(), 3U) << pivot;
  // (LibreOffice reads a text box back as a custom shape holding the text)
  const auto holds_text_box = [&](const nlohmann::json& file) {
    const nlohmann::json shapes = file["sheets"].value("Input", nlohmann::json()).value("shapes", nlohmann::json::array());
    return std::any_of(shapes.begin(), shapes.end(),
                       [](const nlohmann::json& shape) { return shape[1] == "Mast notes: checked in May"; });
  };
  ASSERT_TRUE(holds_text_box(drawn)) << drawn;
  for (std::size_t i = 1; i < office_files.size(); ++i) {
    SCOPED_TRACE(office_files[i]);
    const nlohmann::json& file = office[office_files[i]];
    ASSERT_TRUE(file.is_object()) << "LibreOffice did not open it";
    EXPECT_TRUE(file.value("saved as ods", false));
    for (const char* sheet : {"Pivot", "Data", "MyCalc"})
      EXPECT_EQ(file["sheets"].value(sheet, nlohmann::json()), drawn["sheets"].value(sheet, nlohmann::json())) << sheet;
    EXPECT_TRUE(holds_text_box(file)) << file["sheets"].value("Input", nlohmann::json());
  }
}

// What lives in a sheet's drawings is kept with a sheet the command does not write into (the user's
// own), as the file holds it. On a sheet the command writes into (Input), an embedded object or a
// control other than a drop-down stops the command before it starts, naming the sheet and the
// object, and the file stays as it was. Form drop-downs (as a spreadsheet program keeps the
// product's) are the program's own and do not stop it. A sheet of the user's whose text the save
// cannot keep (a cell style given by an entity) stops every command that saves before it starts,
// naming the sheet and what the user can do.
TEST(UserContent, WhatCannotBeKeptStopsTheCommandBeforeItStarts) {
  if (!OpenpyxlInstalled()) GTEST_SKIP() << "python3-openpyxl is not installed";
  struct Case {
    const char* sheet;
    const char* object;
    std::vector<std::string> refusal;  // empty: the command runs
    const char* kept;                  // what the saved sheet still holds when it runs
  };
  const std::string not_started = "cannot be saved, so the command was not started: ";
  const Case cases[] = {
      {"Input", "ole", {not_started + "the sheet 'Input' holds embedded objects (oleObjects)"}, ""},
      {"Input", "Button", {not_started + "the sheet 'Input' holds form or ActiveX controls (controls)"}, ""},
      {"MyCalc", "ole", {}, "<oleObjects><oleObject progId=\"Package\" shapeId=\"1025\"/></oleObjects>"},
      {"MyCalc", "Button", {}, "name=\"Control 1\"/></controls>"},
      {"Input", "Drop", {}, ""},
      {"MyCalc", "entity",
       {not_started + "the sheet 'MyCalc' (",
        " in the file read) cannot be kept: its text cannot be mapped (the value of s on <c> is an entity). "
        "Spreadsheet programs do not read such a sheet either (LibreOffice opens it empty, and a save there keeps it "
        "empty): have the program that made the file write the sheet without the entities of a document type, then "
        "run the command again.\nThe file on disk was left as it was."},
       ""},
  };
  Sandbox sandbox;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sheet) + " " + c.object);
    const std::string file = std::string("book-") + c.sheet + "-" + c.object + ".xlsm";
    ASSERT_NO_FATAL_FAILURE(MakeFixture(sandbox, file));
    const CommandResult put = Script(sandbox, {"put-object", (sandbox / file).string(), c.sheet, c.object});
    ASSERT_EQ(put.exit_code, 0) << put.Describe();
    const std::string before = testing::TempFolder::ReadFile(sandbox / file);
    if (c.refusal.empty()) {
      const CommandResult r = sandbox.Velantis({"--batch", "clear", file});
      EXPECT_EQ(r.exit_code, 0) << r.Describe();
      if (*c.kept != '\0') {
        const testing::SavedXlsx saved(sandbox / file);
        EXPECT_NE(saved.Part(saved.SheetPart(c.sheet)).find(c.kept), std::string::npos) << saved.Part(saved.SheetPart(c.sheet));
        EXPECT_EQ(Faults(sandbox, sandbox / file), "");
      }
      continue;
    }
    for (const char* command : {"clear", "run", "correlate"}) {
      SCOPED_TRACE(command);
      const CommandResult r = sandbox.Velantis({"--batch", command, file});
      EXPECT_EQ(r.exit_code, 1) << r.Describe();
      for (const std::string& text : c.refusal) EXPECT_NE((r.out + r.err).find(text), std::string::npos) << text << "\n" << r.Describe();
      EXPECT_EQ(testing::TempFolder::ReadFile(sandbox / file), before) << "the file was changed";
    }
  }
}

// After a run, LibreOffice opens the workbook as it is (no part it would have to repair), keeps the
// user's names, and its recalculation of =SUM(MyRange) gives 55.
TEST(UserContent, LibreOfficeEvaluatesTheUsersFormulaAfterARun) {
  if (!OpenpyxlInstalled()) GTEST_SKIP() << "python3-openpyxl is not installed";
  if (!fs::exists("/usr/bin/soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  Sandbox sandbox;
  ASSERT_NO_FATAL_FAILURE(MakeFixture(sandbox, "book.xlsm"));
  const CommandResult run = sandbox.Velantis({"--batch", "run", "book.xlsm"}, seconds(600));
  ASSERT_EQ(run.exit_code, 0) << run.Describe();
  EXPECT_EQ(Faults(sandbox, sandbox / "book.xlsm"), "");
  // A profile that recalculates every formula of a file it loads (our file caches 0 for B12).
  const fs::path profile = sandbox / "lo-profile";
  fs::create_directories(profile / "user");
  std::ofstream(profile / "user" / "registrymodifications.xcu")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
         "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
         "oor:op=\"fuse\"><value>0</value></prop></item>\n"
         "</oor:items>\n";
  const CommandResult lo = RunProgram({"/usr/bin/soffice", "-env:UserInstallation=file://" + profile.string(), "--headless",
                                       "--norestore", "--nolockcheck", "--convert-to", "xlsx", "--outdir",
                                       (sandbox / "lo").string(), (sandbox / "book.xlsm").string()},
                                      sandbox.Environment(), sandbox.files(), seconds(600));
  ASSERT_EQ(lo.exit_code, 0) << lo.Describe();
  ASSERT_TRUE(fs::exists(sandbox / "lo" / "book.xlsx")) << lo.Describe();
  const testing::SavedXlsx saved(sandbox / "lo" / "book.xlsx");
  EXPECT_EQ(saved.CellText("MyCalc", "B12"), std::optional<std::string>("55"));
  const std::string workbook = saved.Part("xl/workbook.xml");
  EXPECT_NE(workbook.find("name=\"MyRange\""), std::string::npos) << workbook;
}

// ---- A chart of the user's on Input with a picture fill ------------------------------------------
// The program's charts on Input are the template's. A chart the user put there is kept as the file
// holds it through every command that saves, a picture fill and its picture part included (the
// chart model holds no picture fill), in the file the program wrote last and after LibreOffice's save.
TEST(UserContent, AUsersChartOnInputKeepsItsPictureFill) {
  Sandbox sandbox;
  const CommandResult made = sandbox.Velantis({"new", "fill.xlsx", "--sample"});
  ASSERT_EQ(made.exit_code, 0) << made.Describe();
  const CommandResult put = Script(sandbox, {"put-fill-chart", (sandbox / "fill.xlsx").string()});
  ASSERT_EQ(put.exit_code, 0) << put.Describe();
  std::vector<std::string> sources{"fill.xlsx"};
  if (fs::exists("/usr/bin/soffice")) {
    const CommandResult lo = RunProgram({"/usr/bin/soffice", "-env:UserInstallation=file://" + (sandbox / "lo-profile").string(),
                                         "--headless", "--norestore", "--nolockcheck", "--convert-to", "xlsx", "--outdir",
                                         (sandbox / "lo").string(), (sandbox / "fill.xlsx").string()},
                                        sandbox.Environment(), sandbox.files(), seconds(600));
    ASSERT_EQ(lo.exit_code, 0) << lo.Describe();
    fs::copy_file(sandbox / "lo" / "fill.xlsx", sandbox / "lo-fill.xlsx");
    sources.push_back("lo-fill.xlsx");
  }
  const std::vector<std::vector<std::string>> commands = {
      {"--batch", "clear"},
      {"--batch", "run"},
      {"--yes", "correlate"},
      {"--batch", "options", "--set", "64=30"},
      {"--batch", "macro", "PowerCurveCopyRoutine", "--pick", "Input!AZ20", "Generic 600kW stall"},
      {"--batch", "import", "--from", "fill.xlsx"},
  };
  for (const std::string& source : sources) {
    const CommandResult read = Script(sandbox, {"fill-chart", (sandbox / source).string()});
    ASSERT_EQ(read.exit_code, 0) << read.Describe();
    const nlohmann::json original = nlohmann::json::parse(read.out);
    ASSERT_EQ(original.size(), 1U) << source << " lacks the user's chart";
    ASSERT_NE(read.out.find("blipFill"), std::string::npos) << source << " lacks the chart's picture fill";
    for (std::size_t i = 0; i < commands.size(); ++i) {
      SCOPED_TRACE(source + ": " + commands[i][1]);
      const std::string file = "book-" + std::to_string(i) + "-" + source;
      fs::copy_file(sandbox / source, sandbox / file, fs::copy_options::overwrite_existing);
      std::vector<std::string> arguments = commands[i];
      arguments.push_back(file);
      const CommandResult done = sandbox.Velantis(arguments, seconds(600));
      ASSERT_EQ(done.exit_code, 0) << done.Describe();
      const CommandResult saved = Script(sandbox, {"fill-chart", (sandbox / file).string()});
      ASSERT_EQ(saved.exit_code, 0) << saved.Describe();
      EXPECT_EQ(nlohmann::json::parse(saved.out), original);
      EXPECT_EQ(Faults(sandbox, sandbox / file), "");
    }
  }
}

// ---- Input's elements with an attribute of another namespace ----------------------------------
// Every element of Input carries an attribute of another namespace declared on the sheet's root,
// its value holding each character XML escapes. After each command every XML part of the saved
// file parses with its namespaces, Input's cells the command keeps keep the attribute, and
// LibreOffice shows all of Input's rows.
TEST(UserContent, AnAttributeOfAnotherNamespaceOnInputComesThroughEveryCommand) {
  const Command commands[] = {
      {"clear", {"--batch", "clear"}, false},
      {"run", {"--batch", "run"}, true},
      {"correlate", {"--yes", "correlate"}, false},
  };
  Sandbox sandbox;
  const CommandResult made = sandbox.Velantis({"new", "product.xlsx", "--sample"});
  ASSERT_EQ(made.exit_code, 0) << made.Describe();
  const CommandResult marked = Script(sandbox, {"foreign-marks", (sandbox / "product.xlsx").string(), (sandbox / "marked.xlsx").string()});
  ASSERT_EQ(marked.exit_code, 0) << marked.Describe();
  ASSERT_EQ(Faults(sandbox, sandbox / "marked.xlsx"), "");
  std::vector<std::string> files{(sandbox / "marked.xlsx").string()};
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    const std::string file = std::string("marked-") + c.name + ".xlsx";
    fs::copy_file(sandbox / "marked.xlsx", sandbox / file, fs::copy_options::overwrite_existing);
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back(file);
    const CommandResult done = sandbox.Velantis(arguments, seconds(600));
    ASSERT_EQ(done.exit_code, 0) << done.Describe();
    EXPECT_EQ(Faults(sandbox, sandbox / file), "");
    const CommandResult kept = Script(sandbox, {"foreign-marks-read", (sandbox / file).string()});
    ASSERT_EQ(kept.exit_code, 0) << kept.Describe();
    EXPECT_GT(std::stoi(kept.out), 0) << "no cell of Input kept the attribute";
    files.push_back((sandbox / file).string());
  }
  if (!OfficeInstalled()) GTEST_SKIP() << "LibreOffice with its Python UNO bridge is not installed";
  std::vector<std::string> list{"office-rows", "Input"};
  list.insert(list.end(), files.begin(), files.end());
  const CommandResult listed = Script(sandbox, list);
  ASSERT_EQ(listed.exit_code, 0) << listed.Describe();
  const nlohmann::json rows = nlohmann::json::parse(listed.out);
  ASSERT_TRUE(rows[files.front()].is_number()) << listed.out;
  EXPECT_GT(rows[files.front()].get<int>(), 100) << listed.out;
  for (const std::string& file : files) EXPECT_EQ(rows[file], rows[files.front()]) << file;
}

// ---- Elements nested deep in a part ----------------------------------------------------------
// Elements of another namespace nested inside a free cell of Input, inside a conditional format's
// extLst on Input, inside a font of a named style in the styles, and in a chart. Nested deeper
// than the program reads, every command that saves refuses the file before it starts, naming the
// file, the part and the limit: exit 1, the file as it was, and nothing (no lock, no save's
// temporary) left beside it, one level past the limit as a hundred thousand. Nested to the limit,
// the command keeps them.
TEST(UserContent, ElementsNestedDeepAreKeptToTheLimitAndRefusedBeyondIt) {
  struct Row {
    const char* place;
    std::size_t above;  // levels of the part above the nested elements
    std::size_t depth;  // levels of nested elements
  };
  constexpr std::size_t kDeep = 100000;
  const Row rows[] = {
      {"cell", 4, kDeep},
      {"conditional format", 5, kDeep},
      {"font", 3, kDeep},
      {"chart", 1, kDeep},
      {"cell", 4, kMaxXmlDepth - 3},
      {"cell", 4, kMaxXmlDepth - 4},
      {"conditional format", 5, kMaxXmlDepth - 5},
      {"font", 3, kMaxXmlDepth - 3},
  };
  Sandbox sandbox;
  const CommandResult made = sandbox.Velantis({"new", "product.xlsx", "--sample"});
  ASSERT_EQ(made.exit_code, 0) << made.Describe();
  const std::string input = testing::SavedXlsx(sandbox / "product.xlsx").SheetPart("Input");
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.place) + " " + std::to_string(r.depth) + " deep");
    std::string nest = "<x:e xmlns:x=\"urn:example:x\">";
    for (std::size_t i = 1; i < r.depth; ++i) nest += "<x:e>";
    for (std::size_t i = 0; i < r.depth; ++i) nest += "</x:e>";
    const std::string file = "deep-" + std::to_string(&r - rows) + ".xlsx";
    fs::copy_file(sandbox / "product.xlsx", sandbox / file, fs::copy_options::overwrite_existing);
    const std::string place = r.place;
    const std::string part = place == "font" ? "xl/styles.xml" : place == "chart" ? "xl/charts/chart1.xml" : input;
    if (place == "chart") {
      testing::ReplaceInZipPart(sandbox / file, part, "</c:chartSpace>", nest + "</c:chartSpace>");
    } else if (place == "cell") {
      testing::ReplaceInZipPart(sandbox / file, part, "<c r=\"X60\" s=\"13\"/>", "<c r=\"X60\" s=\"13\"><v>7</v>" + nest + "</c>");
    } else if (place == "conditional format") {
      testing::ReplaceInZipPart(sandbox / file, part, "<dataValidations",
                                "<conditionalFormatting sqref=\"X60\"><cfRule type=\"expression\" priority=\"1\"><formula>1</formula>"
                                "<extLst><ext uri=\"{urn:example:x}\">" + nest + "</ext></extLst></cfRule></conditionalFormatting>"
                                "<dataValidations");
    } else {
      testing::EditZipPart(sandbox / file, part, [&](std::string& xml) {
        const std::size_t fonts = xml.find("<fonts count=\"");
        ASSERT_NE(fonts, std::string::npos) << xml;
        const std::string font_id = std::to_string(std::stoi(xml.substr(xml.find('"', fonts) + 1)));
        const auto InsertBefore = [](std::string& text, const std::string& at, const std::string& what) {
          const std::size_t found = text.find(at);
          ASSERT_NE(found, std::string::npos) << at;
          text.insert(found, what);
        };
        InsertBefore(xml, "</fonts>", "<font><sz val=\"13\"/><name val=\"Courier New\"/>" + nest + "</font>");
        InsertBefore(xml, "</cellStyleXfs>", "<xf numFmtId=\"0\" fontId=\"" + font_id + "\" fillId=\"0\" borderId=\"0\"/>");
        InsertBefore(xml, "</cellStyles>", "<cellStyle name=\"Mine\" xfId=\"1\"/>");
      });
    }
    const std::string before = testing::TempFolder::ReadFile(sandbox / file);
    if (r.above + r.depth <= kMaxXmlDepth) {
      const CommandResult done = sandbox.Velantis({"--batch", "clear", file});
      ASSERT_EQ(done.exit_code, 0) << done.Describe();
      const std::string saved = testing::SavedXlsx(sandbox / file).Part(part);
      std::size_t kept = 0;
      for (std::size_t at = saved.find("<x:e"); at != std::string::npos; at = saved.find("<x:e", at + 1)) ++kept;
      EXPECT_EQ(kept, r.depth) << "the nested elements were not kept whole";
      continue;
    }
    for (const char* command : {"clear", "run"}) {
      SCOPED_TRACE(command);
      const CommandResult refused = sandbox.Velantis({"--batch", command, file});
      EXPECT_EQ(refused.exit_code, 1) << refused.Describe();
      const std::string said = "The workbook file \"" + file + "\" cannot be opened: it has a part nested too deeply: in " +
                               part + " elements nest more than " + std::to_string(kMaxXmlDepth) + " levels deep";
      EXPECT_NE((refused.out + refused.err).find(said), std::string::npos) << said << "\n" << refused.Describe();
      EXPECT_EQ(testing::TempFolder::ReadFile(sandbox / file), before) << "the file was changed";
      for (const fs::directory_entry& e : fs::directory_iterator(sandbox.files()))
        EXPECT_NE(e.path().filename().string().rfind("." + file, 0), 0U) << e.path() << " was left beside the file";
    }
  }
}

// ---- Package rows: names as the package format reads them --------------------------------------
// Made by hand in the package: a user's sheet whose part the workbook names in other letters
// (Sheet19.xml for sheet19.xml), a kept sheet naming its table so, a kept sheet's cell format
// written as character references, entries whose names are no part names ("../outside.xml",
// "/etc/outside.xml", one with a control character, one with the escape sequences that clear a
// terminal and set its title and a line break), and a workbook part that every reference names
// xl/wb.xml (its user's sheet read by openpyxl too). Then parts outside the folders a spreadsheet
// program uses, each holding relative targets: MyCalc at xl/worksheets/sub/mine.xml with a note two
// folders up, Log with its table at the package's root, Input's drawing with the user's chart and
// picture in xl/drawings/sub, and the whole package in book/ in place of xl/. After each command of
// its row each comes back as the file had it, every relationship names its part as the saved file
// holds it, nothing is left unreached, the entries that are no parts are named as left out (each on
// one line, its control characters shown, none reaching the terminal) and are not in the saved
// file, and the next command takes the saved file.
TEST(UserContent, PartNamesComeBackAsThePackageFormatReadsThem) {
  if (!OpenpyxlInstalled()) GTEST_SKIP() << "python3-openpyxl is not installed";
  struct Row {
    const char* row;
    std::vector<std::string> said;  // lines the command's messages hold
    bool every_command = false;     // clear, run and correlate (else clear alone)
  };
  const Row rows[] = {
      {"sheet part in capitals", {}},
      {"table part in capitals", {}},
      {"character reference", {}},
      {"outside entries",
       {"The entry \"../outside.xml\" of ", "The entry \"/etc/outside.xml\" of ", "it was left out of the saved file"}},
      {"control character", {"The entry \"custom/a\\x01b.txt\" of ", "it was left out of the saved file"}},
      {"escape sequences", {"The entry \"custom/a\\x1B[2J\\x1B]0;owned\\x07b\\x0A.txt\" of ", "it was left out of the saved file"}},
      {"workbook part xl/wb.xml", {}},
      {"sheet in a sub-folder", {}, true},
      {"sheet at the root", {}, true},
      {"drawing in a sub-folder", {}, true},
      {"package under book/", {}, true},
  };
  const std::vector<std::string> commands[] = {{"--batch", "clear"}, {"--batch", "run"}, {"--yes", "correlate"}};
  Sandbox sandbox;
  ASSERT_NO_FATAL_FAILURE(MakeFixture(sandbox, "made.xlsm"));
  for (const Row& r : rows) {
    for (std::size_t k = 0; k < (r.every_command ? std::size(commands) : 1); ++k) {
      SCOPED_TRACE(std::string(r.row) + ", " + commands[k][1]);
      const std::string file = std::string("package-") + std::to_string(&r - rows) + "-" + std::to_string(k) + ".xlsm";
      fs::copy_file(sandbox / "made.xlsm", sandbox / file, fs::copy_options::overwrite_existing);
      const CommandResult edited = Script(sandbox, {"package-edit", (sandbox / file).string(), r.row});
      ASSERT_EQ(edited.exit_code, 0) << edited.Describe();
      const CommandResult before = Script(sandbox, {"package-read", (sandbox / file).string(), r.row});
      ASSERT_EQ(before.exit_code, 0) << before.Describe();
      const nlohmann::json original = nlohmann::json::parse(before.out);
      std::vector<std::string> arguments = commands[k];
      arguments.push_back(file);
      const CommandResult done = sandbox.Velantis(arguments, seconds(600));
      ASSERT_EQ(done.exit_code, 0) << done.Describe();
      const CommandResult after = Script(sandbox, {"package-read", (sandbox / file).string(), r.row});
      ASSERT_EQ(after.exit_code, 0) << after.Describe();
      const nlohmann::json saved = nlohmann::json::parse(after.out);
      for (const auto& [key, value] : original["same"].items()) {
        ASSERT_FALSE(value.empty()) << "the fixture lacks " << key;
        EXPECT_EQ(saved["same"].value(key, nlohmann::json()), value) << key;
      }
      EXPECT_EQ(saved["faults"], nlohmann::json::array()) << saved["faults"];
      for (const std::string& line : r.said) EXPECT_NE(done.err.find(line), std::string::npos) << done.Describe();
      // The program's own line ends (a message's CR LF among them) and tabs are all it prints raw.
      for (const std::string* stream : {&done.out, &done.err}) {
        for (std::size_t i = 0; i < stream->size(); ++i) {
          const char c = (*stream)[i];
          const bool line_end = c == '\n' || c == '\t' || (c == '\r' && i + 1 < stream->size() && (*stream)[i + 1] == '\n');
          if ((static_cast<unsigned char>(c) < 0x20 && !line_end) || c == '\x7F') {
            ADD_FAILURE() << "a control character reaches the terminal at " << i << ": " << done.Describe();
            break;
          }
        }
      }
      EXPECT_EQ(Faults(sandbox, sandbox / file), "");
      if (r.every_command) {
        const CommandResult next = sandbox.Velantis({"--batch", "clear", file}, seconds(600));
        EXPECT_EQ(next.exit_code, 0) << next.Describe();
      }
    }
  }
}

// ---- Input's free cells after another program's save; drop-down entries written into the file ----

// Input filled by openpyxl, or the file re-saved by LibreOffice, then an array formula, rich text, a
// data table, a gradient fill (on a number and on an empty cell) and #N/A put into Input's free cells
// X60:Y68 without the template's format: after every command each cell holds what the file had (the
// template's format given to it is the program's), and the gradient cells keep their fill.
TEST(UserContentFreeCells, InputsFreeCellsKeepTheirFormThroughEveryCommand) {
  if (!OpenpyxlInstalled()) GTEST_SKIP() << "python3-openpyxl is not installed";
  const Command commands[] = {
      {"clear", {"--batch", "clear"}, false},
      {"run", {"--batch", "run"}, true},
      {"correlate", {"--yes", "correlate"}, false},
      {"options", {"--batch", "options", "--set", "3=45"}, false},
      {"pick", {"--batch", "macro", "PowerCurveCopyRoutine", "--pick", "Input!AZ20", "Generic 600kW stall"}, false},
  };
  const char* const cells[] = {"X60", "X61", "X62", "X64", "Y60", "Y61", "Y62", "Y64", "Y64 fill", "Y66", "Y68", "Y68 fill"};
  Sandbox sandbox;
  const CommandResult made = sandbox.Velantis({"new", "product.xlsx", "--sample"});
  ASSERT_EQ(made.exit_code, 0) << made.Describe();
  for (const char* how : {"openpyxl", "office"}) {
    SCOPED_TRACE(how);
    if (std::string(how) == "office" && !OfficeInstalled()) continue;
    const std::string fixture = std::string("free-") + how + ".xlsx";
    const CommandResult put = Script(sandbox, {"free-cells", (sandbox / "product.xlsx").string(), (sandbox / fixture).string(), how});
    ASSERT_EQ(put.exit_code, 0) << put.Describe();
    const CommandResult read = Script(sandbox, {"free-cells-read", (sandbox / fixture).string()});
    ASSERT_EQ(read.exit_code, 0) << read.Describe();
    const nlohmann::json original = nlohmann::json::parse(read.out);
    for (const char* cell : cells) ASSERT_TRUE(original.contains(cell)) << cell;
    for (const Command& c : commands) {
      SCOPED_TRACE(c.name);
      const std::string file = std::string("free-") + how + "-" + c.name + ".xlsx";
      fs::copy_file(sandbox / fixture, sandbox / file, fs::copy_options::overwrite_existing);
      std::vector<std::string> arguments = c.arguments;
      arguments.push_back(file);
      const CommandResult done = sandbox.Velantis(arguments, seconds(600));
      ASSERT_EQ(done.exit_code, 0) << done.Describe();
      const CommandResult again = Script(sandbox, {"free-cells-read", (sandbox / file).string()});
      ASSERT_EQ(again.exit_code, 0) << again.Describe();
      const nlohmann::json saved = nlohmann::json::parse(again.out);
      for (const char* cell : cells) EXPECT_EQ(saved.value(cell, nlohmann::json()), original[cell]) << cell;
      EXPECT_EQ(Faults(sandbox, sandbox / file), "");
    }
  }
}

// A drop-down's entry written into the sheet's XML with the program's own part kept (as a script that
// edits the package does): the command takes the entry, and the saved file's linked cell and what
// depends on it follow it.
TEST(UserContentFreeCells, AnEntryWrittenIntoTheFileMovesItsLinkedCell) {
  struct Case {
    const char* sheet;
    const char* shown;
    const char* entry;
    std::vector<std::string> command;  // the workbook's file name follows
    std::vector<std::pair<const char*, const char*>> expected;  // cells of the sheet and their text
  };
  const Case cases[] = {
      {"Belvanne", "H7", "Only:  E ", {"--batch", "macro", "SelectDirRoutine"},
       {{"A126", "6"}, {"A145", "Only:  E "}, {"H7", "Only:  E "}}},
      {"Input", "AZ20", "Generic 600kW stall", {"--batch", "run"}, {{"AW20", "2"}, {"AZ20", "Generic 600kW stall"}}},
      {"Belvanne", "A20", "32", {"--yes", "correlate"}, {{"A110", "5"}, {"A125", "32"}, {"A20", "32"}}},
      {"Belvanne", "A20", "64", {"--yes", "correlate"}, {{"A110", "6"}, {"A125", "64"}}},
      {"Belvanne", "A12", "3 hours", {"--yes", "correlate"}, {{"A100", "4"}, {"A12", "3 hours"}}},
      {"Belvanne", "A22", "1: y = a x + b", {"--yes", "correlate"}, {{"A119", "1"}, {"A22", "1: y = a x + b"}}},
  };
  Sandbox sandbox;
  const CommandResult made = sandbox.Velantis({"new", "product.xlsx", "--sample"});
  ASSERT_EQ(made.exit_code, 0) << made.Describe();
  // The direction list the selector offers is made by a correlation.
  const CommandResult correlated = sandbox.Velantis({"--yes", "correlate", "product.xlsx"}, seconds(600));
  ASSERT_EQ(correlated.exit_code, 0) << correlated.Describe();
  ASSERT_TRUE(testing::SavedXlsx(sandbox / "product.xlsx").Has("velantis/model.json"));
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sheet) + "!" + c.shown + " = \"" + c.entry + "\"");
    const std::string file = "entry-" + std::to_string(++n) + ".xlsx";
    fs::copy_file(sandbox / "product.xlsx", sandbox / file, fs::copy_options::overwrite_existing);
    const CommandResult set = Script(sandbox, {"set-shown", (sandbox / file).string(), c.sheet, c.shown, c.entry});
    ASSERT_EQ(set.exit_code, 0) << set.Describe();
    std::vector<std::string> arguments = c.command;
    arguments.push_back(file);
    const CommandResult done = sandbox.Velantis(arguments, seconds(600));
    ASSERT_EQ(done.exit_code, 0) << done.Describe();
    const testing::SavedXlsx saved(sandbox / file);
    for (const auto& [cell, text] : c.expected)
      EXPECT_EQ(saved.CellText(c.sheet, cell), std::optional<std::string>(text)) << cell;
  }
}


}  // namespace
}  // namespace velantis::e2e
