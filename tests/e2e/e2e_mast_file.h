#pragma once

// An independent reading of a whitespace-separated met-mast file (date dd/mm/yyyy, time hh:mm,
// then numbers; -999.0 = missing), written for the tests only, so that the numbers a run puts
// into a workbook can be checked against the data file itself.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velantis::e2e {

struct MastRecord {
  std::int64_t minute = 0;     // minutes since 1970-01-01 00:00 of the record's time stamp
  std::vector<double> fields;  // fields[c - 1] = column c (columns 1 and 2, date and time, read 0)

  // The value of column c (1-based); nothing when missing.
  std::optional<double> Value(int column) const;
};

// Reads every record after the first `lines_to_skip` lines; blank lines are skipped. Throws on a
// line that does not read.
std::vector<MastRecord> ReadMastFile(const std::filesystem::path& file, int lines_to_skip);

std::int64_t MinuteOf(int year, int month, int day, int hour, int minute);
// The date of a minute count as dd/mm/yyyy.
std::string DateText(std::int64_t minute);

struct ColumnSummary {
  std::int64_t count = 0;  // records with a value in the column that the filter keeps
  double mean = 0;
  double max = 0;
};

// The count, mean and maximum of one column over the records that `keep` accepts.
ColumnSummary Summarise(const std::vector<MastRecord>& records, int column,
                        const std::function<bool(const MastRecord&)>& keep = {});

// The standard check for icing: temperature below 2 degC while the relative humidity is above
// 80 %, both measured (a humidity above 100 % is out of range, so no measurement).
bool IcingConditions(const MastRecord& r, int temperature_column, int humidity_column);

}  // namespace velantis::e2e
