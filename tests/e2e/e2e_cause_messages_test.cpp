// A command stopped by bad input says what is really wrong: the data file that is no text or whose
// separator was taken from a misleading line, the date that is no day of its month, the cell that
// holds no number, the sheet that is missing, the series "file" that is a pipe or a folder. Each
// stop keeps the message the user knows, adds the cause on a line of its own, ends with exit code
// 1 and leaves the workbook byte for byte as it was, with nothing left beside it. A command that
// does its work without a missing sheet says what became of the charts that name it. No line is a
// library's own.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <iostream>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_sandbox.h"
#include "e2e/e2e_workbook_reader.h"
#include "host/model/application.h"
#include "host/model/cell_value.h"
#include "host/xlsx/xlsx_model_part.h"
#include "support/scripted_ui.h"
#include "support/silent_x_display.h"
#include "support/temp_folder.h"
#include "support/xlsx_parts.h"
#include "test_paths.h"

namespace velantis::e2e {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

void EditBook(const fs::path& book, const std::function<void(Workbook&)>& edit) {
  testing::ScriptedUi ui;
  Application app(ui);
  Workbook& wb = app.OpenWorkbook(book.string());
  edit(wb);
  wb.Save();
}

// The workbook as another spreadsheet program saves it: without this program's private part.
void DropModelPart(const fs::path& book) {
  int err = 0;
  zip_t* z = zip_open(book.c_str(), 0, &err);
  ASSERT_NE(z, nullptr);
  const zip_int64_t at = zip_name_locate(z, kModelPartName, 0);
  ASSERT_GE(at, 0);
  ASSERT_EQ(zip_delete(z, zip_uint64_t(at)), 0);
  ASSERT_EQ(zip_close(z), 0);
}

// One part of the saved workbook with `from` replaced by `to` (as another program writes it).
void EditPart(const fs::path& book, const char* part, const std::string& from, const std::string& to) {
  int err = 0;
  zip_t* z = zip_open(book.c_str(), 0, &err);
  ASSERT_NE(z, nullptr);
  zip_stat_t st;
  ASSERT_EQ(zip_stat(z, part, 0, &st), 0);
  std::string text(st.size, '\0');
  zip_file_t* f = zip_fopen(z, part, 0);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(zip_fread(f, text.data(), st.size), zip_int64_t(st.size));
  zip_fclose(f);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << part << " has no " << from;
  text.replace(at, from.size(), to);
  auto* copy = new std::string(std::move(text));
  zip_source_t* src = zip_source_buffer(z, copy->data(), copy->size(), 0);
  ASSERT_GE(zip_file_add(z, part, src, ZIP_FL_OVERWRITE), 0);
  ASSERT_EQ(zip_close(z), 0);
  delete copy;
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

void WriteDataFile(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The sample data file with its first data line (line 2) changed by `change`.
std::string WithFirstDataLine(const std::string& text, const std::function<std::string(std::string)>& change) {
  const std::size_t start = text.find('\n') + 1;
  const std::size_t end = text.find('\n', start);
  return text.substr(0, start) + change(text.substr(start, end - start)) + text.substr(end);
}

std::string Utf16LittleEndian(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

// Runs `arguments` in the sandbox and checks the stop: exit 1, every expected text said, the
// workbook as it was and no file or folder left behind.
CommandResult ExpectStop(const Sandbox& sandbox, const std::string& what, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& texts) {
  const fs::path book = sandbox / "book.xlsx";
  const std::string before = TempFolder::ReadFile(book);
  const std::set<std::string> files = Names(sandbox.files());
  const CommandResult r = sandbox.Velantis(arguments);
  EXPECT_EQ(r.exit_code, 1) << what << "\n" << r.Describe();
  for (const std::string& text : texts)
    EXPECT_NE((r.out + r.err).find(text), std::string::npos) << what << ": no \"" << text << "\"\n" << r.Describe();
  EXPECT_EQ(r.err.find("Ready !"), std::string::npos) << what << "\n" << r.Describe();
  EXPECT_EQ(TempFolder::ReadFile(book), before) << what << ": the workbook changed";
  // The data-quality log outlives the command by design; its summary names it.
  std::set<std::string> after = Names(sandbox.files());
  if (after.erase("book.velantis.log") > 0) {
    EXPECT_NE(r.err.find("Data-quality log: "), std::string::npos) << what << "\n" << r.Describe();
  }
  EXPECT_EQ(after, files) << what << ": a file was left beside the workbook";
  EXPECT_TRUE(!fs::exists(sandbox.work()) || fs::is_empty(sandbox.work())) << what << ": a working folder was left";
  return r;
}

// Every line the command printed is the program's own: none is a library's warning or error, or
// names one of the writer library's functions.
void ExpectOnlyOwnLines(const std::string& what, const CommandResult& r) {
  static const std::regex library_line(R"(^\[(WARNING|ERROR)|\b(workbook|worksheet|chartsheet|chart|format|lxw)_[a-z_]+\()");
  std::istringstream lines(r.out + "\n" + r.err);
  for (std::string line; std::getline(lines, line);)
    EXPECT_FALSE(std::regex_search(line, library_line)) << what << ": a library's line: " << line;
}

// The command ended with `exit_code` and said each of `texts`; a stop (exit 1) never says "Ready !"
// and leaves the workbook as it was (`before`).
void ExpectOutcome(const Sandbox& sandbox, const std::string& what, const CommandResult& r, int exit_code,
                   const std::vector<std::string>& texts, const std::string& before) {
  EXPECT_EQ(r.exit_code, exit_code) << what << "\n" << r.Describe();
  for (const std::string& text : texts)
    EXPECT_NE((r.out + r.err).find(text), std::string::npos) << what << ": no \"" << text << "\"\n" << r.Describe();
  if (exit_code == 1) {
    EXPECT_EQ(r.err.find("Ready !"), std::string::npos) << what << "\n" << r.Describe();
    EXPECT_EQ(TempFolder::ReadFile(sandbox / "book.xlsx"), before) << what << ": the workbook changed";
  }
}

TEST(CauseMessages, ADataFileThatDoesNotReadIsNamedForWhatItIs) {
  struct Case {
    const char* what;
    const char* name;
    std::function<void(const Sandbox&, const std::string& sample, const fs::path& file)> make;
    std::vector<std::string> texts;
  };
  const std::vector<Case> cases = {
      {"UTF-16 text", "data.txt",
       [](const Sandbox&, const std::string& sample, const fs::path& file) { WriteDataFile(file, Utf16LittleEndian(sample)); },
       {"Date format NOT supported ! (<6 digits)", "The file is UTF-16 text"}},
      {"a gzip file", "data.txt.gz",
       [](const Sandbox& sandbox, const std::string&, const fs::path& file) {
         const std::string command = "gzip -c '" + (sandbox / "velantis_sample_mast.txt").string() + "' > '" +
                                     file.string() + "'";
         ASSERT_EQ(std::system(command.c_str()), 0);
       },
       {"Date format NOT supported", "is not a text file: it is compressed with gzip"}},
      {"an .xlsx workbook", "data.xlsx",
       [](const Sandbox& sandbox, const std::string&, const fs::path& file) { fs::copy_file(sandbox / "book.xlsx", file); },
       {"Date format NOT supported", "is not a text file: it is a zip archive"}},
      {"a blank-separated file whose first data line ends in a tab", "data.txt",
       [](const Sandbox&, const std::string& sample, const fs::path& file) {
         WriteDataFile(file, WithFirstDataLine(sample, [](std::string line) { return line + "\t"; }));
       },
       {"Line Number:", "The fields were taken as separated by tabs, because line 2, the first line read, holds a tab"}},
      {"tabs mixed with blanks", "data.txt",
       [](const Sandbox&, const std::string& sample, const fs::path& file) {
         WriteDataFile(file, WithFirstDataLine(sample, [](std::string line) { return line.replace(10, 1, "\t"); }));
       },
       {"The time Column is not correct !", "The fields were taken as separated by tabs, because line 2"}},
      {"29 February of a common year", "data.txt",
       [](const Sandbox&, const std::string& sample, const fs::path& file) {
         WriteDataFile(file, WithFirstDataLine(sample, [](std::string line) { return line.replace(0, 10, "29/02/2021"); }));
       },
       {"Day not in [1,31] ! Wrong Date format", "\"29/02/2021\" is not a day of that month: February 2021 has 28 days."}},
      {"31 April", "data.txt",
       [](const Sandbox&, const std::string& sample, const fs::path& file) {
         WriteDataFile(file, WithFirstDataLine(sample, [](std::string line) { return line.replace(0, 10, "31/04/2021"); }));
       },
       {"Day not in [1,31] ! Wrong Date format", "\"31/04/2021\" is not a day of that month: April 2021 has 30 days."}},
  };
  for (const Case& c : cases) {
    const Sandbox sandbox;
    ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
    const std::string sample = TempFolder::ReadFile(sandbox / "velantis_sample_mast.txt");
    ASSERT_EQ(sample.substr(0, 4), "Date");
    const fs::path file = sandbox / c.name;
    c.make(sandbox, sample, file);
    EditBook(sandbox / "book.xlsx", [&](Workbook& wb) { wb.GetWorksheet("Input").SetValue(3, 1, file.string()); });
    ExpectStop(sandbox, c.what, {"run", "book.xlsx", "--batch"}, c.texts);
  }
}

TEST(CauseMessages, AnInputCellThatHoldsNoUsableValueIsNamedWithItsCause) {
  constexpr int kColU = 21;
  struct Case {
    const char* what;
    std::function<void(Worksheet&)> edit;
    std::vector<std::string> texts;
    const char* u9_cell = nullptr;  // U9 as another program wrote it into the Input sheet's part
  };
  const std::vector<Case> cases = {
      {"U9 a formula without its value", [](Worksheet&) {},
       {"The Time Step (in minutes) must be a number greater than 0 !!", "The formula in U9 has no value",
        "Cell: Input!U9"},
       "<c r=\"U9\" s=\"1\"><f>U10*0+10</f></c>"},
      {"U9 a formula that gives #DIV/0!", [](Worksheet&) {},
       {"The Time Step (in minutes) must be a number greater than 0 !!",
        "The formula in U9 has no value: it gives the error #DIV/0!", "Cell: Input!U9"},
       "<c r=\"U9\" s=\"1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"},
      {"U11 16 followed by a no-break space", [](Worksheet& ws) { ws.SetValue(11, kColU, "16\u00A0"); },
       {"The number of direction sectors must be between 1 and 64 !!",
        "The value in U11 is not a number: it holds a no-break space", "Cell: Input!U11"}},
      {"U6 = 1e300", [](Worksheet& ws) { ws.SetValue(6, kColU, 1e300); },
       {"The specified date to begin the analysis is NOT correct", "The value in U6, ", "is no date",
        "Cell: Input!U6"}},
  };
  for (const Case& c : cases) {
    const Sandbox sandbox;
    ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
    EditBook(sandbox / "book.xlsx", [&](Workbook& wb) { c.edit(wb.GetWorksheet("Input")); });
    if (c.u9_cell != nullptr)
      EditPart(sandbox / "book.xlsx", "xl/worksheets/sheet2.xml", "<c r=\"U9\" s=\"1\"><v>10</v></c>", c.u9_cell);
    ExpectStop(sandbox, c.what, {"run", "book.xlsx", "--batch"}, c.texts);
  }
}

TEST(CauseMessages, AMissingSheetIsNamed) {
  struct Case {
    const char* what;
    const char* command;
    std::function<void(Workbook&)> edit;
    bool saved_by_another_program;
    std::vector<std::string> texts;
    int exit_code = 1;  // 0: the command does its work without the sheet and says what became of it
  };
  // The charts of the correlation sheet draw its cells: renamed, the sheet is one they no longer name.
  const auto rename_belvanne = [](Workbook& wb) { wb.RenameSheet(*wb.FindSheet("Belvanne"), "Site pair"); };
  const std::vector<std::string> charts_kept = {
      "The charts Site pair!Chart 1 and Site pair!Chart 2 draw cells of the sheet \"Belvanne\", which the workbook "
      "does not have: they were saved as they were, still naming that sheet.",
      "give a sheet the name \"Belvanne\" again"};
  const std::string not_opened = "First open the VELANTIS.XLS file (Start-Programs-Velantis). Then select: Run";
  const std::string not_found = "To run the VELANTIS program you need also the VELANTIS.XLS or a Copy of it";
  const std::vector<Case> cases = {
      {"Input renamed", "run", [](Workbook& wb) { wb.RenameSheet(*wb.FindSheet("Input"), "Inputs"); }, false,
       {not_opened, "The workbook has no sheet named \"Input\""}},
      {"Input deleted in another program", "run", [](Workbook& wb) { wb.DeleteSheet(*wb.FindSheet("Input")); }, true,
       {not_opened, "The workbook has no sheet named \"Input\""}},
      {"Input renamed", "options", [](Workbook& wb) { wb.RenameSheet(*wb.FindSheet("Input"), "Inputs"); }, false,
       {"The Advanced Options of this workbook cannot be shown: they stand on its Input sheet.",
        "The workbook has no sheet named \"Input\""}},
      {"Results deleted", "run", [](Workbook& wb) { wb.DeleteSheet(*wb.FindSheet("Results")); }, false,
       {not_found, "The workbook has no sheet named \"Results\""}},
      {"TempData deleted", "clear", [](Workbook& wb) { wb.DeleteSheet(*wb.FindSheet("TempData")); }, false,
       {not_found, "The workbook has no sheet named \"TempData\""}},
      {"Belvanne renamed", "clear", rename_belvanne, false, charts_kept, 0},
      {"Belvanne renamed", "run", rename_belvanne, false, charts_kept, 0},
  };
  for (const Case& c : cases) {
    const Sandbox sandbox;
    ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
    EditBook(sandbox / "book.xlsx", c.edit);
    if (c.saved_by_another_program) DropModelPart(sandbox / "book.xlsx");
    const std::string what = std::string(c.what) + ", " + c.command;
    const std::vector<std::string> arguments = {"--batch", c.command, "book.xlsx"};
    if (c.exit_code == 1) {
      ExpectOnlyOwnLines(what, ExpectStop(sandbox, what, arguments, c.texts));
      continue;
    }
    const std::string before = TempFolder::ReadFile(sandbox / "book.xlsx");
    const CommandResult r = sandbox.Velantis(arguments);
    ExpectOutcome(sandbox, what, r, c.exit_code, c.texts, before);
    ExpectOnlyOwnLines(what, r);
  }
}

TEST(CauseMessages, ASeriesFileThatIsNoOrdinaryFileIsNamedForWhatItIs) {
  struct Case {
    const char* what;
    std::function<std::string(const Sandbox&)> make;  // the name for Belvanne A2
    const char* kind;
  };
  const std::vector<Case> cases = {
      {"a pipe",
       [](const Sandbox& sandbox) {
         const fs::path pipe = sandbox / "series.fifo";
         EXPECT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
         return pipe.string();
       },
       " is not an ordinary file (a pipe, device or socket)."},
      {"a folder",
       [](const Sandbox& sandbox) {
         fs::create_directory(sandbox / "series");
         return (sandbox / "series").string();
       },
       " is a folder, not a file."},
      {"a device", [](const Sandbox&) { return std::string("/dev/zero"); },
       " is not an ordinary file (a pipe, device or socket)."},
  };
  for (const Case& c : cases) {
    const Sandbox sandbox;
    ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
    const std::string name = c.make(sandbox);
    EditBook(sandbox / "book.xlsx", [&](Workbook& wb) { wb.GetWorksheet("Belvanne").SetValue(2, 1, name); });
    ExpectStop(sandbox, c.what, {"--batch", "correlate", "book.xlsx"},
               {"The file name given for the Ref. time series does not exist", name + c.kind});
  }
}

TEST(CauseMessages, LinesWithoutValuesBetweenTheTimeStepsAreNoReplicatesInACorrelation) {
  // Two value-less lines 30 s apart between two 10-minute steps, closer than the allowed clock
  // error (6 % of the step): the Run leaves such lines out of a data file, and the correlation
  // leaves them out of a series the same way instead of stopping with "Replicate data".
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  const fs::path site = sandbox / "velantis_sample_site.txt";
  std::string text = TempFolder::ReadFile(site);
  const std::string after = "01/01/2021 00:10";
  const std::size_t at = text.find('\n', text.find(after)) + 1;
  ASSERT_NE(at, std::string::npos + 1);
  text.insert(at, "01/01/2021 00:14      -999     -999     -999     -999\n"
                  "01/01/2021 00:14:30   -999     -999     -999     -999\n");
  WriteDataFile(site, text);
  EditBook(sandbox / "book.xlsx", [&](Workbook& wb) { wb.GetWorksheet("Belvanne").SetValue(4, 1, site.string()); });
  const CommandResult r = sandbox.Velantis({"--batch", "correlate", "book.xlsx"}, std::chrono::seconds(400));
  EXPECT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ((r.out + r.err).find("Replicate data"), std::string::npos) << r.Describe();
}

// A speed of the target series written as a value that is not a finite number is read as missing
// in every form (the results are those of -999 there), and the correlation goes on; a speed that is
// no number at all stops it, naming the line and saying that nothing was correlated.
TEST(CauseMessages, ASeriesValueThatIsNoFiniteNumberIsMissingAndOneThatIsNoNumberStops) {
  struct Case {
    const char* speed;  // line 7 of the second site (01/01/2021 00:50)
    int exit_code;
  };
  const Case cases[] = {{"-999", 0}, {"-inf", 0}, {"nan(123)", 0}, {"-NaN", 0}, {"INF", 0}, {"x5", 1}};
  // The pair count, correlation, slope, R squared and the target's mean speed of all directions.
  const char* const results[] = {"G3", "H3", "J3", "L3", "N3", "F4"};
  std::vector<std::optional<std::string>> with_missing_marker;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    const Sandbox sandbox;
    ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
    const fs::path site = sandbox / "velantis_sample_site.txt";
    std::string text = TempFolder::ReadFile(site);
    const std::size_t at = text.find("01/01/2021 00:50     6.61 ");
    ASSERT_NE(at, std::string::npos);
    text.replace(at + 21, 4, c.speed);
    WriteDataFile(site, text);
    EditBook(sandbox / "book.xlsx", [&](Workbook& wb) { wb.GetWorksheet("Belvanne").SetValue(4, 1, site.string()); });
    if (c.exit_code == 1) {
      ExpectStop(sandbox, c.speed, {"--batch", "correlate", "book.xlsx"},
                 {"Error in the Target site time-series !\r\n\r\nTarget series " + site.string() +
                  ": unreadable line: wrong number format  line 7  time 01/01/2021 00:50:00; every line of a series "
                  "must be readable, so nothing was correlated"});
      continue;
    }
    const CommandResult r = sandbox.Velantis({"--batch", "correlate", "book.xlsx"}, std::chrono::seconds(400));
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ((r.out + r.err).find("time-series !"), std::string::npos) << r.Describe();
    const testing::SavedXlsx saved(sandbox / "book.xlsx");
    std::vector<std::optional<std::string>> values;
    for (const char* cell : results) values.push_back(saved.CellText("Belvanne", cell));
    ASSERT_TRUE(values.front().has_value());
    if (with_missing_marker.empty()) with_missing_marker = values;
    else EXPECT_EQ(values, with_missing_marker);
  }
}

// The environment of the sandbox with `name` set to `value`, or left out when `value` is empty.
std::vector<std::string> WithVariable(std::vector<std::string> env, const std::string& name, const std::string& value) {
  const std::string prefix = name + "=";
  std::erase_if(env, [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
  if (!value.empty()) env.push_back(prefix + value);
  return env;
}

std::string Random(std::size_t bytes) {
  std::mt19937 random(46);
  std::string text(bytes, '\0');
  for (char& c : text) c = char(random() & 0xFF);
  return text;
}

void WriteSettings(const Sandbox& sandbox, const std::string& values) {
  const fs::path folder = sandbox.files().parent_path() / "config" / "velantis";
  fs::create_directories(folder);
  WriteDataFile(folder / "settings.json",
                "{\"keys\": {\"HKEY_CURRENT_USER\\\\Software\\\\Velantis\": {" + values + "}}}");
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST(CauseMessages, EachUnclearStopNamesItsCause) {
  constexpr int kColU = 21;
  struct Command {
    std::vector<std::string> argv;  // after the program (or the whole line for `wrapped`)
    std::vector<std::string> env;
  };
  struct Case {
    const char* what;
    // Prepares the sandbox and gives the command to run in its folder of files.
    std::function<Command(const Sandbox&)> prepare;
    int exit_code;
    std::vector<std::string> texts;
    // Further checks of the outcome.
    std::function<void(const Sandbox&, const CommandResult&)> check = {};
  };
  const auto plain = [](const Sandbox& sandbox, std::vector<std::string> argv) {
    argv.insert(argv.begin(), VELANTIS_EXECUTABLE);
    return Command{argv, sandbox.Environment()};
  };
  const auto input_cell = [](const Sandbox& sandbox, int row, int col, CellValue value) {
    EditBook(sandbox / "book.xlsx", [&](Workbook& wb) { wb.GetWorksheet("Input").SetValue(row, col, value); });
  };
  // A working folder of its own that a relative name reaches, left empty by the command.
  const auto working_folder_left_empty = [](const char* name) {
    return [name](const Sandbox& sandbox, const CommandResult& r) {
      EXPECT_TRUE(fs::is_directory(sandbox / name)) << r.Describe();
      EXPECT_TRUE(fs::is_empty(sandbox / name)) << r.Describe();
      EXPECT_NE(r.err.find("Ready !"), std::string::npos) << r.Describe();
    };
  };
  const testing::SilentXDisplay silent_display;
  const std::vector<Case> cases = {
      {"U9 empty",
       [&](const Sandbox& sandbox) {
         EditBook(sandbox / "book.xlsx", [&](Workbook& wb) { wb.GetWorksheet("Input").ClearCell(9, kColU, true, false, false); });
         return plain(sandbox, {"run", "book.xlsx", "--batch"});
       },
       1, {"The Time Step (in minutes) must be a number greater than 0 !!", "The cell U9 is empty !!", "Cell: Input!U9"}},
      {"a relative TMPDIR naming an existing folder",
       [&](const Sandbox& sandbox) {
         fs::create_directory(sandbox / "d1777");
         fs::permissions(sandbox / "d1777", fs::perms::owner_all, fs::perm_options::replace);
         std::vector<std::string> env = WithVariable(sandbox.Environment(), "VELANTIS_WORK_DIR", "");
         env = WithVariable(WithVariable(env, "XDG_RUNTIME_DIR", ""), "TMPDIR", "d1777");
         return Command{{VELANTIS_EXECUTABLE, "run", "book.xlsx", "--batch"}, env};
       },
       0, {}, working_folder_left_empty("d1777")},
      {"a relative VELANTIS_WORK_DIR",
       [&](const Sandbox& sandbox) {
         return Command{{VELANTIS_EXECUTABLE, "run", "book.xlsx", "--batch"},
                        WithVariable(sandbox.Environment(), "VELANTIS_WORK_DIR", "work")};
       },
       0, {}, working_folder_left_empty("work")},
      {"A3 a Windows path in --batch",
       [&](const Sandbox& sandbox) {
         input_cell(sandbox, 3, 1, CellValue("C:\\Data\\mast.txt"));
         return plain(sandbox, {"--batch", "run", "book.xlsx"});
       },
       1,
       {"[Velantis: Select the Folder of the ASCII Data files]",
        "No folder was chosen for the data file C:\\Data\\mast.txt (Input!A3): nobody was there to choose one, so the "
        "command stopped."}},
      {"A3 * in --batch",
       [&](const Sandbox& sandbox) {
         input_cell(sandbox, 3, 1, CellValue("*"));
         return plain(sandbox, {"--batch", "run", "book.xlsx"});
       },
       1, {"No folder was chosen for the data files * (Input!A3): nobody was there to choose one"}},
      {"a data file of random bytes",
       [&](const Sandbox& sandbox) {
         WriteDataFile(sandbox / "data.txt", Random(100000));
         input_cell(sandbox, 3, 1, CellValue((sandbox / "data.txt").string()));
         return plain(sandbox, {"run", "book.xlsx", "--batch"});
       },
       1, {"Date format NOT supported", "The file is not a text file: its first bytes hold binary data"},
       [](const Sandbox&, const CommandResult& r) {
         EXPECT_EQ(r.err.find("The fields were taken as separated by"), std::string::npos) << r.Describe();
       }},
      {"options --set 3=45 BOOK.xlsx",
       [&](const Sandbox& sandbox) { return plain(sandbox, {"options", "--set", "3=45", "book.xlsx", "--batch"}); },
       0, {},
       [](const Sandbox& sandbox, const CommandResult& r) {
         // The change went into the workbook's block: a later listing of that workbook shows it.
         const CommandResult listed = sandbox.Velantis({"options", "book.xlsx"});
         bool changed = false;
         for (const std::string& line : Lines(listed.out))
           changed = changed || (line.rfind(" 3 * ", 0) == 0 && line.substr(line.size() - 3) == " 45");
         EXPECT_TRUE(changed) << r.Describe() << listed.Describe();
       }},
      {"a full working folder",
       [&](const Sandbox& sandbox) {
         // A short data file: the engine's files fit in the folder, the pictures do not. The
         // folder is a small file system of its own, mounted where only the command sees it.
         const fs::path data = sandbox / "velantis_sample_mast.txt";
         const std::vector<std::string> lines = Lines(TempFolder::ReadFile(data));
         std::string text;
         for (std::size_t i = 0; i < 2000 && i < lines.size(); ++i) text += lines[i] + "\n";
         WriteDataFile(data, text);
         if (std::system("/usr/bin/unshare -m true 2>/dev/null") != 0) return Command{};
         return Command{{"/usr/bin/unshare", "-m", "/bin/sh", "-c",
                         "mount -t tmpfs -o size=768k,mode=0700 tmpfs \"$0\" && exec \"$@\"", sandbox.work().string(),
                         VELANTIS_EXECUTABLE, "--batch", "run", "book.xlsx"},
                        sandbox.Environment()};
       },
       3, {"could not be written: no space is left on the device of the folder "},
       [](const Sandbox& sandbox, const CommandResult& r) {
         EXPECT_NE(r.err.find("no space is left on the device of the folder " + sandbox.work().string() + "/velantis-"),
                   std::string::npos)
             << r.Describe();
         EXPECT_EQ(r.err.find("the PNG encoder failed"), std::string::npos) << r.Describe();
         EXPECT_EQ(r.err.find("libpng error"), std::string::npos) << r.Describe();
       }},
      {"a damaged workbook",
       [&](const Sandbox& sandbox) {
         std::string bytes = TempFolder::ReadFile(sandbox / "book.xlsx");
         WriteDataFile(sandbox / "book.xlsx", bytes.substr(0, bytes.size() / 2));
         return plain(sandbox, {"--batch", "clear", "book.xlsx"});
       },
       1, {"The workbook file \"book.xlsx\" cannot be opened: it is not an .xlsx workbook"},
       [](const Sandbox&, const CommandResult& r) { EXPECT_EQ(Occurrences(r.err, "book.xlsx"), 1u) << r.Describe(); }},
      {"a workbook with a damaged part",
       [&](const Sandbox& sandbox) {
         EditPart(sandbox / "book.xlsx", "xl/worksheets/sheet2.xml", "<sheetData>", "<sheetData><row>");
         return plain(sandbox, {"--batch", "clear", "book.xlsx"});
       },
       1, {"The workbook file \"book.xlsx\" cannot be opened: it is damaged: xl/worksheets/sheet2.xml"},
       [](const Sandbox&, const CommandResult& r) { EXPECT_EQ(Occurrences(r.err, "book.xlsx"), 1u) << r.Describe(); }},
      {"GreekLanguage \"yes\"",
       [&](const Sandbox& sandbox) {
         WriteSettings(sandbox, "\"GreekLanguage\": \"yes\"");
         return plain(sandbox, {"--batch", "clear", "book.xlsx"});
       },
       0,
       {"The setting GreekLanguage \"yes\" in the settings file ",
        "is not valid: expected 0 for results in English or -1 for results in Greek"}},
      {"DISPLAY naming a display that does not answer, without --batch",
       [&](const Sandbox& sandbox) {
         return Command{{VELANTIS_EXECUTABLE, "run", "book.xlsx"},
                        WithVariable(WithVariable(sandbox.Environment(), "WAYLAND_DISPLAY", ""), "DISPLAY", ":4093")};
       },
       0,
#ifdef VELANTIS_TEST_VIEWER_WINDOWS
       {"The display \":4093\" that DISPLAY names does not answer: the viewers are not kept open in windows."},
#else
       {},  // built without windows: no display is asked for
#endif
       [](const Sandbox&, const CommandResult& r) {
         EXPECT_NE(r.err.find("Ready !"), std::string::npos) << r.Describe();
         ExpectOnlyOwnLines("a display that does not answer", r);
         for (const std::string& line : Lines(r.out + "\n" + r.err))
           EXPECT_EQ(line.find("qt."), std::string::npos) << "the window system library's line: " << line;
       }},
      {"DISPLAY naming a display that takes the connection and never answers, without --batch",
       [&](const Sandbox& sandbox) {
         if (silent_display.display().empty()) return Command{};
         return Command{{VELANTIS_EXECUTABLE, "run", "book.xlsx"},
                        WithVariable(WithVariable(sandbox.Environment(), "WAYLAND_DISPLAY", ""), "DISPLAY",
                                     silent_display.display())};
       },
       0,
#ifdef VELANTIS_TEST_VIEWER_WINDOWS
       {"that DISPLAY names did not answer within 5 seconds: the viewers are not kept open in windows."},
#else
       {},  // built without windows: no display is asked for
#endif
       [](const Sandbox&, const CommandResult& r) {
         EXPECT_NE(r.err.find("Ready !"), std::string::npos) << r.Describe();
         ExpectOnlyOwnLines("a display that never answers", r);
       }},
      {"DecimalSeparator a list",
       [&](const Sandbox& sandbox) {
         WriteSettings(sandbox, "\"DecimalSeparator\": [\",\"]");
         return plain(sandbox, {"--batch", "clear", "book.xlsx"});
       },
       0, {"The setting DecimalSeparator [\",\"] in the settings file ", "is not valid: expected a text"}},
  };
  for (const Case& c : cases) {
    const Sandbox sandbox;
    ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
    const Command command = c.prepare(sandbox);
    if (command.argv.empty()) {
      std::cerr << "Not tried: " << c.what << " (what it needs cannot be made here)\n";
      continue;
    }
    const std::string before = TempFolder::ReadFile(sandbox / "book.xlsx");
    const CommandResult r = RunProgram(command.argv, command.env, sandbox.files(), std::chrono::seconds(240));
    ExpectOutcome(sandbox, c.what, r, c.exit_code, c.texts, before);
    if (c.check) c.check(sandbox, r);
  }
}

// Values beyond every range the program reads, files and lists with nothing in them, and values
// that are no number: each named for what it is, not for what it seemed.
TEST(CauseMessages, ANumberOutOfRangeOrAnInputWithoutEntriesIsNamedForWhatItIs) {
  constexpr int kColU = 21, kColBF = 58, kColBG = 59;
  struct Case {
    const char* what;
    // Prepares the sandbox and gives the arguments of the command.
    std::function<std::vector<std::string>(const Sandbox&)> prepare;
    int exit_code;
    std::vector<std::string> texts;
    std::function<void(const Sandbox&, const CommandResult&)> check = {};
  };
  const auto input_cell = [](const Sandbox& sandbox, int row, int col, CellValue value, const char* format = nullptr) {
    EditBook(sandbox / "book.xlsx", [&](Workbook& wb) {
      Worksheet& input = wb.GetWorksheet("Input");
      input.SetValue(row, col, value);
      if (format != nullptr) input.Cells(row, col).SetNumberFormat(format);
    });
  };
  const auto run = std::vector<std::string>{"--batch", "run", "book.xlsx"};
  // An excluded period from 1 May 2021 to `end` (a number in the block's date format).
  const auto period_to = [&](double end) {
    return [&, end](const Sandbox& sandbox) {
      input_cell(sandbox, 3, kColBF, CellValue(44317.0), "d/m/yyyy hh:mm");
      input_cell(sandbox, 3, kColBG, CellValue(end), "d/m/yyyy hh:mm");
      return run;
    };
  };
  // A data file of `bytes` without a line end in Input!A3.
  const auto data_without_line_end = [&](std::size_t bytes) {
    return [&, bytes](const Sandbox& sandbox) {
      std::string text = "Date Time U40 U60 U80 01/01/2021 00:00 5.0 6.0 7.0";
      text.resize(bytes, ' ');
      WriteDataFile(sandbox / "oneline.txt", text);
      input_cell(sandbox, 3, 1, CellValue((sandbox / "oneline.txt").string()));
      return run;
    };
  };
  const std::vector<Case> cases = {
      {"U14 1e308;60;80",
       [&](const Sandbox& sandbox) {
         input_cell(sandbox, 14, kColU, CellValue("1e308;60;80"));
         return run;
       },
       1, {"The height 1e308 in U14 is a number out of range: a height is at most 3.4E+38 !!", "Cell: Input!U14"}},
      {"U9 1E+308",
       [&](const Sandbox& sandbox) {
         input_cell(sandbox, 9, kColU, CellValue(1e308));
         return run;
       },
       1,
       {"The Time Step (in minutes) must be a number greater than 0 !!",
        "The value in U9, 1E+308, is a number out of range: a time step is at most 35791394 minutes !!",
        "Cell: Input!U9"}},
      {"BG3 1E+308", period_to(1e308), 1,
       {"The value: 1E+308 is NOT a valid date", "The value in BG3, 1E+308, is no date: dates run from 1900 to 9999 !!",
        "Cell: Input!BG3"}},
      {"BG3 3,000,000", period_to(3e6), 1,
       {"The value: 3000000 is NOT a valid date",
        "The value in BG3, 3000000, is no date: dates run from 1900 to 9999 !!", "Cell: Input!BG3"}},
      // The end of a small file ends its line: a header alone gives no record, and is named so.
      {"a data file of a header without a line end", data_without_line_end(21), 1,
       {"The number of valid data found in the specified time interval is < 2 !",
        "/oneline.txt holds no record: its one line reads as none (a header, a skipped line or one without a date "
        "and a time)."}},
      {"the mast file's last record in a second file without a line end",
       [&](const Sandbox& sandbox) {
         // Run first on the whole file, for the record count to compare with.
         fs::copy_file(sandbox / "book.xlsx", sandbox / "whole.xlsx");
         const CommandResult whole = sandbox.Velantis({"--batch", "run", "whole.xlsx"}, std::chrono::seconds(240));
         EXPECT_EQ(whole.exit_code, 0) << whole.Describe();
         const fs::path data = sandbox / "velantis_sample_mast.txt";
         const std::string text = TempFolder::ReadFile(data);
         const std::size_t last = text.rfind('\n', text.size() - 2) + 1;
         WriteDataFile(data, text.substr(0, last));
         WriteDataFile(sandbox / "last.txt", text.substr(last, text.size() - 1 - last));
         EditBook(sandbox / "book.xlsx", [&](Workbook& wb) {
           Worksheet& input = wb.GetWorksheet("Input");
           input.SetValue(4, 1, CellValue((sandbox / "last.txt").string()));
           // The columns of the file whole (B to Q); no header line to skip (R).
           for (int col = 2; col <= 17; ++col) input.SetValue(4, col, input.Value(3, col));
         });
         return run;
       },
       0, {"Ready !"},
       [](const Sandbox& sandbox, const CommandResult& r) {
         // The records counted (Results!C18) and the period they span (B4), the last record's
         // time among them, as from the file whole.
         const SavedWorkbook split(sandbox / "book.xlsx"), whole(sandbox / "whole.xlsx");
         const Worksheet& got = split.sheet("Results");
         const Worksheet& expected = whole.sheet("Results");
         EXPECT_EQ(got.Value(18, 3).Number(), expected.Value(18, 3).Number()) << r.Describe();
         EXPECT_GT(got.Value(18, 3).Number(), 50000);
         EXPECT_EQ(got.Value(4, 2).AsText(), expected.Value(4, 2).AsText()) << r.Describe();
       }},
      // Looked for in the file's first 2 MB only: a file of gigabytes is not read whole for it.
      {"a data file of 3 MB without a line end", data_without_line_end(3u << 20), 1,
       {"The number of valid data found in the specified time interval is < 2 !",
        "/oneline.txt holds no complete line: its first 2.0 MB of 3.0 MB hold no line end, so no record can be read "
        "from it."}},
      {"macro --pick before the list of Belvanne!H7 is filled",
       [&](const Sandbox&) {
         return std::vector<std::string>{"--batch", "macro", "SelectDirRoutine", "--pick", "Belvanne!H7", "Only: NNE",
                                         "book.xlsx"};
       },
       1,
       {"The drop-down list of the cell Belvanne!H7 is empty: the entry \"Only: NNE\" cannot be picked.\r\nRun the "
        "command that fills the list first (Calculate Correlations: velantis correlate)."}},
      {"ExportAlso1hAveData 1e308",
       [&](const Sandbox& sandbox) {
         WriteSettings(sandbox, "\"ExportAlso1hAveData\": 1e308");
         return run;
       },
       0,
       {"[Velantis: Warning] The setting ExportAlso1hAveData 1e+308 in the settings file ",
        "is not valid: expected 1 to export one-hour averages or 0 not to; none are exported."},
       [](const Sandbox& sandbox, const CommandResult& r) {
         // The user's value stays in the file: it is not rewritten as 0.
         const std::string settings =
             TempFolder::ReadFile(sandbox.files().parent_path() / "config" / "velantis" / "settings.json");
         EXPECT_NE(settings.find("\"ExportAlso1hAveData\": 1e+308"), std::string::npos) << settings << r.Describe();
       }},
      {"data values nan and NaN",
       [&](const Sandbox& sandbox) {
         const fs::path data = sandbox / "velantis_sample_mast.txt";
         std::vector<std::string> lines = Lines(TempFolder::ReadFile(data));
         // The first value of lines 2, 3 and 4 (U40 at 00:00, 00:10, 00:20).
         const char* values[] = {"nan", "NaN", "inf"};
         for (int k = 0; k < 3; ++k) lines[std::size_t(k + 1)].replace(21, 4, values[k]);
         std::string text;
         for (const std::string& line : lines) text += line + "\n";
         WriteDataFile(data, text);
         return run;
       },
       0, {"Ready !"},
       [](const Sandbox& sandbox, const CommandResult& r) {
         const std::string log = TempFolder::ReadFile(sandbox / "book.velantis.log");
         for (const char* line : {"wrong number format  file 1  line 2  time 01/01/2021 00:00:00  value read as missing",
                                  "wrong number format  file 1  line 3  time 01/01/2021 00:10:00  value read as missing",
                                  "wrong number format  file 1  line 4  time 01/01/2021 00:20:00  value read as missing"})
           EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log << r.Describe();
       }},
  };
  for (const Case& c : cases) {
    const Sandbox sandbox;
    ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
    const std::vector<std::string> arguments = c.prepare(sandbox);
    const std::string before = TempFolder::ReadFile(sandbox / "book.xlsx");
    const CommandResult r = sandbox.Velantis(arguments, std::chrono::seconds(240));
    ExpectOutcome(sandbox, c.what, r, c.exit_code, c.texts, before);
    if (c.check) c.check(sandbox, r);
  }
}

#if defined(__SANITIZE_ADDRESS__)
#define VELANTIS_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELANTIS_TEST_UNDER_ASAN 1
#endif
#endif

TEST(CauseMessages, TooLittleMemoryToOpenTheWorkbookIsSaidSo) {
#ifdef VELANTIS_TEST_UNDER_ASAN
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
  // An address space of 200 MB: the program starts, but the workbook's parts do not fit.
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  const std::string before = TempFolder::ReadFile(sandbox / "book.xlsx");
  const CommandResult r =
      RunProgram({"/bin/sh", "-c", "ulimit -v 200000 && exec \"$0\" --batch clear book.xlsx", VELANTIS_EXECUTABLE},
                 sandbox.Environment(), sandbox.files(), std::chrono::seconds(120));
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_NE(r.err.find("The workbook file \"book.xlsx\" cannot be opened: there is not enough memory for a workbook of "),
            std::string::npos)
      << r.Describe();
  EXPECT_EQ(TempFolder::ReadFile(sandbox / "book.xlsx"), before);
#endif
}

}  // namespace
}  // namespace velantis::e2e
