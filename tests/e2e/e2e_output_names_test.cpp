// Output names that are no files: a device, a named pipe, a folder or the workbook itself named
// as any output file of the program (Input U34 and U37 with its one-hour export, Belvanne A6 and
// A8, the SUPER correlations' SuperCorrel.txt, --viewer-png, the converter's --ascii) is refused
// before anything is written, naming the file and what the name is, even with --yes. The device
// stays a device, the pipe a pipe, and the workbook is as it was. An existing ordinary file is
// replaced only after the overwrite question, which --batch answers No.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "e2e/e2e_sandbox.h"
#include "e2e/e2e_workbook_reader.h"
#include "host/files/settings_store.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "support/temp_folder.h"

namespace velantis::e2e {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

enum class NameKind { Pipe, Device, Folder, Workbook, OrdinaryFile };

// Every output file the program writes under a name the user gives or a fixed one beside the
// workbook.
enum class Output { U34, U37, U37Hourly, A6, A8, SuperCorrel, ViewerPng, ConvertAscii };

struct OutputCase {
  Output output;
  const char* label;
  const char* where;  // what the refusal names besides the file ("Cell: Input!U34"), or ""
};

const OutputCase kOutputs[] = {
    {Output::U34, "Input!U34", "Cell: Input!U34"},
    {Output::U37, "Input!U37", "Cell: Input!U37"},
    {Output::U37Hourly, "one-hour export of U37", "Cell: Input!U37"},
    {Output::A6, "Belvanne!A6", "Cell: Belvanne!A6"},
    {Output::A8, "Belvanne!A8", "Cell: Belvanne!A8"},
    {Output::SuperCorrel, "SuperCorrel.txt", ""},
    {Output::ViewerPng, "--viewer-png", "--viewer-png"},
    {Output::ConvertAscii, "convert --ascii", ""},
};

const NameKind kKinds[] = {NameKind::Pipe, NameKind::Device, NameKind::Folder, NameKind::Workbook,
                           NameKind::OrdinaryFile};

const char* KindWords(NameKind kind) {
  switch (kind) {
    case NameKind::Pipe: return "is a named pipe (FIFO), not an ordinary file";
    case NameKind::Device: return "is a device, not an ordinary file";
    case NameKind::Folder: return "is a folder, not an ordinary file";
    case NameKind::Workbook: return "is the workbook itself";
    case NameKind::OrdinaryFile: return "exists\r\n\r\nOverwrite it ?";
  }
  return "";
}

void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Makes the thing named `path`; false when this user may not (a device node needs privileges).
bool MakeNameOfKind(const fs::path& path, NameKind kind) {
  switch (kind) {
    case NameKind::Pipe: return ::mkfifo(path.c_str(), 0600) == 0;
    case NameKind::Device: return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    case NameKind::Folder: return fs::create_directory(path);
    case NameKind::Workbook: return true;
    case NameKind::OrdinaryFile: return WriteText(path, "the user's own file"), true;
  }
  return false;
}

// Still what it was made as: the same kind of file (the same device).
bool StillOfKind(const fs::path& path, NameKind kind) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  switch (kind) {
    case NameKind::Pipe: return S_ISFIFO(st.st_mode);
    case NameKind::Device: return S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3);
    case NameKind::Folder: return S_ISDIR(st.st_mode) && fs::is_empty(path);
    case NameKind::Workbook: return S_ISREG(st.st_mode);
    case NameKind::OrdinaryFile: return S_ISREG(st.st_mode) && TempFolder::ReadFile(path) == "the user's own file";
  }
  return false;
}

// Two days of 10-minute records in the text form of a series file: enough for a correlation
// that writes its output files.
void WriteSeriesOfTwoDays(const fs::path& file, double gain) {
  std::ofstream out(file, std::ios::binary);
  out << "Date Time U D SD G\n";
  char line[128];
  for (int k = 0; k < 2 * 144; ++k) {
    const double speed = gain * (6 + 4 * std::sin(k / 15.0));
    std::snprintf(line, sizeof line, "%02d/01/2021 %02d:%02d %.3f %.1f %.3f %.3f\n", 1 + k / 144, (k % 144) / 6,
                  (k % 6) * 10, speed, std::fmod(k * 5.0, 360.0), 0.1 * speed, 1.4 * speed);
    out << line;
  }
}

// The file the command runs on: the Velantis workbook, or the converter's logger workbook.
struct Prepared {
  fs::path workbook;
  fs::path named;  // the output name of the case
  std::vector<std::string> arguments;
};

// Makes the sandbox's workbook and files for an output, its output name standing for `kind`.
Prepared Prepare(const Sandbox& sandbox, Output output, NameKind kind) {
  Prepared p;
  p.workbook = sandbox / "book.xlsx";
  EXPECT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  const bool workbook = kind == NameKind::Workbook;
  const std::string name = workbook ? "book.xlsx" : "out.txt";
  p.named = sandbox / name;
  const fs::path settings_file = sandbox.files().parent_path() / "config" / "velantis" / "settings.json";
  SavedWorkbook book(p.workbook);
  switch (output) {
    case Output::U34:
    case Output::U37:
      book.sheet("Input").SetValue(output == Output::U34 ? 34 : 37, 21, name);
      p.arguments = {"run", "book.xlsx"};
      break;
    case Output::U37Hourly:
      // The one-hour export is "NAME_1h.txt" beside U37's file; as the workbook itself, the
      // workbook is given that name.
      book.sheet("Input").SetValue(37, 21, std::string("out.txt"));
      p.named = sandbox / "out.txt_1h.txt";
      if (workbook) p.workbook = p.named;
      SettingsStore(settings_file).Write("ExportAlso1hAveData", std::int32_t{1});
      p.arguments = {"run", p.workbook.filename().string()};
      break;
    case Output::A6:
    case Output::A8:
      book.sheet("Belvanne").SetValue(output == Output::A6 ? 6 : 8, 1, name);
      book.sheet("Belvanne").SetValue(2, 1, std::string("ref.txt"));
      book.sheet("Belvanne").SetValue(4, 1, std::string("target.txt"));
      WriteSeriesOfTwoDays(sandbox / "ref.txt", 1.0);
      WriteSeriesOfTwoDays(sandbox / "target.txt", 0.9);
      p.arguments = {"correlate", "book.xlsx"};
      break;
    case Output::SuperCorrel:
      // A fixed name beside the workbook; as the workbook itself, the workbook has that name.
      book.sheet("Belvanne2").SetValue(2, 1, std::string("REFA.txt"));
      book.sheet("Belvanne2").SetValue(3, 1, std::string("TARG.txt"));
      WriteSeriesOfTwoDays(sandbox / "REFA.txt", 1.0);
      WriteSeriesOfTwoDays(sandbox / "TARG.txt", 0.9);
      fs::create_directory(sandbox / "SuperData");
      WriteText(sandbox / "SuperData" / "masts2.txt",
                              "REFA,100,200,0,Reference\nTARG,110,210,0,Target\n");
      p.named = sandbox / "SuperCorrel.txt";
      if (workbook) p.workbook = p.named;
      p.arguments = {"super-correlate", p.workbook.filename().string()};
      break;
    case Output::ViewerPng:
      p.arguments = {"run", "book.xlsx", "--viewer-png", name};
      break;
    case Output::ConvertAscii: {
      // The converter reads a logger workbook; that is the workbook of the command.
      Workbook logger;
      logger.AddWorksheet("Sheet1").SetValues(1, 1, {{"h"}, {1, 2, 3, 4, 5, 930, 10508}});
      p.workbook = sandbox / "logger.xlsx";
      logger.SaveAs(p.workbook.string());
      if (workbook) p.named = p.workbook;
      SettingsStore(settings_file).Write("DVdatafiles", std::int32_t{1});
      p.arguments = {"convert", "--excel", "logger.xlsx", "--ascii", p.named.filename().string()};
      break;
    }
  }
  book.workbook().Save();
  if (p.workbook != sandbox / "book.xlsx" && p.workbook != sandbox / "logger.xlsx") {
    fs::rename(sandbox / "book.xlsx", p.workbook);
  }
  return p;
}

TEST(OutputNames, EveryOutputNameRefusesADevicePipeFolderOrTheWorkbookAndAsksBeforeReplacingAFile) {
  for (const OutputCase& c : kOutputs) {
    for (const NameKind kind : kKinds) {
      SCOPED_TRACE(std::string(c.label) + ": " + KindWords(kind));
      const Sandbox sandbox;
      const Prepared p = Prepare(sandbox, c.output, kind);
      if (!MakeNameOfKind(p.named, kind)) {
        ASSERT_EQ(kind, NameKind::Device) << p.named << ": " << std::strerror(errno);
        std::cout << "[ SKIPPED ROW ] " << c.label << ", a device: no device node can be made here ("
                  << std::strerror(errno) << ")\n";
        continue;
      }
      const std::string before = TempFolder::ReadFile(p.workbook);
      std::vector<std::string> arguments = p.arguments;
      // The name is refused whatever the answers; an existing file is kept by the batch's No.
      arguments.push_back(kind == NameKind::OrdinaryFile ? "--batch" : "--yes");

      const CommandResult r = sandbox.Velantis(arguments, std::chrono::seconds(120));
      EXPECT_EQ(r.exit_code, 1) << r.Describe();
      EXPECT_NE(r.err.find(p.named.filename().string()), std::string::npos) << r.Describe();
      EXPECT_NE(r.err.find(KindWords(kind)), std::string::npos) << r.Describe();
      if (kind != NameKind::OrdinaryFile) {
        EXPECT_NE(r.err.find(c.where), std::string::npos) << r.Describe();
      }
      EXPECT_EQ(r.err.find("Ready !"), std::string::npos) << r.Describe();
      EXPECT_TRUE(StillOfKind(p.named, kind)) << p.named;
      EXPECT_TRUE(TempFolder::ReadFile(p.workbook) == before) << "the workbook was changed";
    }
  }
}

}  // namespace
}  // namespace velantis::e2e
