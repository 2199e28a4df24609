/*
 * Turns the checked records of a run into tab-separated lines, a header first and then one line
 * per record, and writes them when the configuration names a file. The list of present quantities
 * is built once and sets both the header and the order of the data columns, so the two always
 * agree.
 */
#include "writers/export_file_writer.h"

#include <cmath>
#include <cstdio>

#include "packed_time.h"
#include "writers/text_output.h"

namespace velantis::engine::writers {

namespace {

// Column names of the measured quantities 1 to 14.
const char* const kColumnNames[kMeasuredQuantities + 1] = {
    "",         "Speed",       "Direction", "SpeedSDV", "Temperature", "SolarRadiation", "Gust", "Pressure",
    "Humidity", "Inclination", "Power",     "RPM",      "ControlA",    "ControlB",       "ControlC"};

// The number with up to three decimals; a missing value is -999.0, the mark the data files use.
std::string ExportValue(float v) {
  // Infinite values get the mark too, not only NaN, so no "inf" or "nan" text reaches the columns.
  if (!std::isfinite(v)) return "-999.0";
  return PlainNumber(double(v), 3);
}

}  // namespace

std::vector<std::string> ExportFileLines(const RunData& run) {
  const RunConfig& config = *run.config;
  const RecordStore& store = *run.store;
  std::vector<int> quantities;
  for (int q = 1; q <= kMeasuredQuantities; ++q) {
    if (config.Present(q)) quantities.push_back(q);
  }
  std::vector<std::string> lines;
  lines.reserve(store.size() + 1);
  std::string header = "Date\tTime";
  for (int q : quantities) header += std::string("\t") + kColumnNames[q];
  lines.push_back(header);
  std::vector<const float*> series;
  // Entry j belongs to quantities[j]. Each series is indexed by the same record number as
  // store.time, which keeps a value beside its own time stamp.
  for (int q : quantities) series.push_back(store.Series(config.position[std::size_t(q)], config.Reference(q)));
  for (std::size_t i = 0; i < store.size(); ++i) {
    const CivilTime t = UnpackTime(store.time[i]);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%02d/%02d/%04d\t%02d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute,
                  t.second);
    std::string line = stamp;
    for (const float* s : series) {
      line += '\t';
      line += ExportValue(s[i]);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

void WriteExportFile(const RunData& run, const std::filesystem::path& folder) {
  const RunConfig& config = *run.config;
  if (config.exportFile.empty()) return;
  std::filesystem::path file{config.exportFile};
  // A relative out.txt becomes folder/out.txt; with an absolute name folder plays no part.
  if (!file.is_absolute()) file = folder / file;
  WriteTextFile(file, ExportFileLines(run));
}

}  // namespace velantis::engine::writers
