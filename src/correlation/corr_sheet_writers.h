#pragma once

// The writers of the Belvanne sheet, in the order Calculate Correlations calls them after a
// successful engine call. Each writes on the Belvanne worksheet it is given; the driver has
// cleared the contents of columns B onwards, formats of earlier runs stay.

#include <string>

namespace velantis {

class Application;
class SettingsStore;
class Worksheet;
struct CorrelationRun;

// C199 (main directions), the title and captions of the correlations table (rows 7 to 9), the
// formats of its body C10:Q(9 + bins) and the two notes under it.
void WriteCorrelationHeader(Worksheet& sheet, const CorrelationRun& run);

// From C53: one row per direction sector of the reference site (name, limits, count, mean
// directions, correlation coefficient, mean speeds, direction difference), the names again in M
// beside the differences.
void WritePerDirectionTable(Worksheet& sheet, const CorrelationRun& run);
// Target minus reference mean direction in Single arithmetic, brought into -180 .. 180.
float DirectionDifference(float reference, float target);

// C1:P5: counts, periods and mean speeds of both sites and the overall correlation figures.
void WriteCorrelationSummary(Worksheet& sheet, const CorrelationRun& run);

// From C200: the bin table of every direction choice (all directions, each sector, main to
// main), the store that the direction selector copies from; each table's heading and bin labels
// stand in C and again in R, beside its last column.
void StoreDirectionBinTables(Worksheet& sheet, const CorrelationRun& run);
// The label of speed bin `bin` (1-based): "0 - 2", "0.5 - 1.0", the last one "38+    ".
std::string BinLabel(const CorrelationRun& run, int bin);

// Copies the stored bin table of the entry chosen in A126 into the body C10:Q(9 + A123) and sets
// J6; `sector_count` receives A125. False, with nothing changed, when A123, A125 and A126 do not
// describe a stored table.
bool ShowSelectedDirectionTable(Worksheet& sheet, int* sector_count = nullptr);

// A24 (engine run time), the selector's list and control cells A123 to A(129 + sectors), the
// selector drop-down, the first choice shown, the two charts pointed at the new tables, and the
// per-sector columns AF and AG.
void WriteSelectorAndCharts(Worksheet& sheet, CorrelationRun& run);

// In developer mode, from C3001: the speed-up ratios of speedup.txt per sector and bin. Returns
// false (after writing nothing) when speedup.txt cannot be read as the engine writes it;
// `problem` then says why.
bool BuildSpeedUpTable(Worksheet& sheet, CorrelationRun& run, std::string* problem = nullptr);

// The last step: the daily-correlation row, the pictures, the four drop-downs named and placed,
// the status "Ready !" and the clean-up of the engine's text files.
void FinishCorrelationRun(Application& app, Worksheet& sheet, CorrelationRun& run);

// Places a drop-down beside its anchor cell, found under its template name (and renamed) or
// under its new name. False when neither is on the sheet.
bool PlaceDropDown(Worksheet& sheet, const std::string& template_name, const std::string& new_name,
                   int anchor_row, int anchor_col, double width_factor);

}  // namespace velantis
