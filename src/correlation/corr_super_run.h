#pragma once

// Calculate SUPER Correlations: the correlation of the engine, with fixed settings, for every
// pair of the series files listed on the Belvanne2 sheet (A2 down). Every file takes the
// coordinates of its mast from the masts list; each pair gives one line of SuperCorrel.txt in
// the working folder and one cell (or two) of each of eight matrices on Belvanne2.

#include <chrono>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "correlation/corr_calculate.h"

namespace velantis {

class Application;
class SettingsStore;
class Worksheet;
struct CorrelationRun;

// The setting that names the masts list, and the list's place when the setting is empty:
// SuperData/masts2.txt in `folder` (the command passes the folder of the workbook, or the working
// folder for a workbook never saved).
inline constexpr const char* kMastsListSetting = "SuperMastsList";
std::filesystem::path MastsListFile(SettingsStore& settings, const std::filesystem::path& folder);

// A field of the masts list as the list reader delivers it: a number, or a text (quoted or not
// numeric). It is written back unchanged into SuperCorrel.txt.
using ListValue = std::variant<double, std::string>;

struct MastRecord {
  std::string code;  // the first field cut to four characters or filled with blanks to four
  ListValue x;
  ListValue y;
  std::string name;
};

// Reads up to `count` records of five fields from list-input text (fields separated by commas or
// line ends, texts optionally in double quotes, blanks before a field skipped). Only complete
// records are returned.
std::vector<MastRecord> ParseMastsList(const std::string& text, int count = 95);

// The pair's results as one line of SuperCorrel.txt (18 fields), and the eight matrices of
// Belvanne2; `i` is the reference file, `j` the target file, `n` the number of files. A pair
// the library failed (LibraryResult not 0) has empty result fields and a 19th field
// "failed: result code N"; in the matrices it gets "---" and its result code only.
struct SuperFile {
  std::string name;
  ListValue x = 0.0;
  ListValue y = 0.0;
  std::string mast_name;
};
std::string SuperCorrelLine(const CorrelationRun& run, const SuperFile& ref, const SuperFile& target, int i, int j);
void WriteSuperMatrices(Worksheet& sheet, const CorrelationRun& run, int n, int i, int j);

// The elapsed time of the closing status text, h:mm:ss with the hours going on past 24.
std::string SuperElapsedText(std::chrono::steady_clock::duration elapsed);

// Runs the command on the active workbook. True when every pair was computed.
bool CalculateSuperCorrelations(Application& app, SettingsStore& settings, const CorrelationFolders& folders,
                                CorrelationRun& run);

}  // namespace velantis
