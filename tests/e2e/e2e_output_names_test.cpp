// Output names that are no files: a device, a named pipe, a folder or the workbook itself named
// as a command's output file (Input U34 and U37 with its one-hour export, Belvanne A6) is refused
// before anything is written, naming the cell and what the name is, even with --yes. The device
// stays a device, the pipe a pipe, and the workbook is as it was.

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

#include "e2e/e2e_sandbox.h"
#include "e2e/e2e_workbook_reader.h"
#include "host/files/settings_store.h"
#include "support/temp_folder.h"

namespace velantis::e2e {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

enum class NameKind { Pipe, Device, Folder, Workbook };

struct OutputNameCase {
  const char* command;  // "run" or "correlate"
  const char* sheet;
  int row, col;
  const char* cell;      // as the message names it
  NameKind kind;
  bool hourly_export;    // the name is that of U37's one-hour export ("NAME_1h.txt")
};

const OutputNameCase kOutputNameCases[] = {
    {"run", "Input", 34, 21, "Input!U34", NameKind::Pipe, false},
    {"run", "Input", 34, 21, "Input!U34", NameKind::Device, false},
    {"run", "Input", 34, 21, "Input!U34", NameKind::Workbook, false},
    {"run", "Input", 37, 21, "Input!U37", NameKind::Pipe, false},
    {"run", "Input", 37, 21, "Input!U37", NameKind::Device, false},
    {"run", "Input", 37, 21, "Input!U37", NameKind::Folder, false},
    {"run", "Input", 37, 21, "Input!U37", NameKind::Workbook, false},
    {"run", "Input", 37, 21, "Input!U37", NameKind::Pipe, true},
    {"correlate", "Belvanne", 6, 1, "Belvanne!A6", NameKind::Pipe, false},
    {"correlate", "Belvanne", 6, 1, "Belvanne!A6", NameKind::Device, false},
    {"correlate", "Belvanne", 6, 1, "Belvanne!A6", NameKind::Folder, false},
    {"correlate", "Belvanne", 6, 1, "Belvanne!A6", NameKind::Workbook, false},
};

const char* KindWords(NameKind kind) {
  switch (kind) {
    case NameKind::Pipe: return "is a named pipe (FIFO), not an ordinary file";
    case NameKind::Device: return "is a device, not an ordinary file";
    case NameKind::Folder: return "is a folder, not an ordinary file";
    case NameKind::Workbook: return "is the workbook itself";
  }
  return "";
}

// Makes the thing named `path`; false when this user may not (a device node needs privileges).
bool MakeNameOfKind(const fs::path& path, NameKind kind) {
  switch (kind) {
    case NameKind::Pipe: return ::mkfifo(path.c_str(), 0600) == 0;
    case NameKind::Device: return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    case NameKind::Folder: return fs::create_directory(path);
    case NameKind::Workbook: return true;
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

TEST(OutputNames, ADevicePipeFolderOrTheWorkbookIsRefusedAndStaysAsItWas) {
  int devices_made = 0;
  for (const OutputNameCase& c : kOutputNameCases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.cell + " " + KindWords(c.kind) + (c.hourly_export ? " (_1h)" : ""));
    const Sandbox sandbox;
    ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
    const std::string cell_name = c.kind == NameKind::Workbook ? "book.xlsx" : "out.txt";
    const fs::path named = sandbox / (c.hourly_export ? cell_name + "_1h.txt" : cell_name);
    if (!MakeNameOfKind(named, c.kind)) {
      ASSERT_EQ(c.kind, NameKind::Device) << named << ": " << std::strerror(errno);
      continue;  // no device node without the privilege to make one
    }
    devices_made += c.kind == NameKind::Device;
    {
      SavedWorkbook book(sandbox / "book.xlsx");
      book.sheet(c.sheet).SetValue(c.row, c.col, cell_name);
      if (std::string(c.command) == "correlate") {
        book.sheet("Belvanne").SetValue(2, 1, std::string("ref.txt"));
        book.sheet("Belvanne").SetValue(4, 1, std::string("target.txt"));
      }
      book.workbook().Save();
    }
    WriteSeriesOfTwoDays(sandbox / "ref.txt", 1.0);
    WriteSeriesOfTwoDays(sandbox / "target.txt", 0.9);
    if (c.hourly_export) {
      SettingsStore(sandbox.files().parent_path() / "config" / "velantis" / "settings.json")
          .Write("ExportAlso1hAveData", std::int32_t{1});
    }
    const std::string before = TempFolder::ReadFile(sandbox / "book.xlsx");

    const CommandResult r = sandbox.Velantis({c.command, "book.xlsx", "--yes"}, std::chrono::seconds(120));
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_NE(r.err.find(named.filename().string()), std::string::npos) << r.Describe();
    EXPECT_NE(r.err.find(KindWords(c.kind)), std::string::npos) << r.Describe();
    EXPECT_NE(r.err.find(std::string("Cell: ") + c.cell), std::string::npos) << r.Describe();
    EXPECT_EQ(r.err.find("Ready !"), std::string::npos) << r.Describe();
    EXPECT_TRUE(StillOfKind(named, c.kind)) << named;
    EXPECT_EQ(TempFolder::ReadFile(sandbox / "book.xlsx"), before) << "the workbook was changed";
  }
  if (devices_made == 0) std::cout << "[ NOTE ] no device node could be made: the device rows were left out\n";
}

}  // namespace
}  // namespace velantis::e2e
