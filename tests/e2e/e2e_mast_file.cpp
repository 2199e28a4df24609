/*
 * Parses a mast text file into records and works out column figures from them. ReadMastFile turns
 * each line's date and time into one minute count through MinuteOf, so time stamps can be
 * subtracted directly. Summarise and IcingConditions then read columns through MastRecord::Value,
 * which keeps missing measurements out of their results.
 */
#include "e2e/e2e_mast_file.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace velantis::e2e {

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(int y, int m, int d) {
  // Years are counted from March, so a leap day falls at the end of its year and shifts no later
  // month.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

// Minutes before 1970 round down to their day: -1 gives 31/12/1969.
std::string DateText(std::int64_t minute) {
  // Civil date of a day count since 1970-01-01 (the inverse of DaysFromCivil).
  std::int64_t z = (minute >= 0 ? minute : minute - 1439) / 1440 + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  // For minute 0, doe is 135080 and yoe 369, so doy is 306: mp becomes 10, which gives 01/01/1970.
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = int(doy - (153 * mp + 2) / 5 + 1);
  const int m = int(mp < 10 ? mp + 3 : mp - 9);
  const int y = int(yoe + era * 400 + (m <= 2));
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", d, m, y);
  return text;
}

std::optional<double> MastRecord::Value(int column) const {
  // A column below 1 or beyond the record's fields throws std::out_of_range instead of counting as
  // missing.
  const double v = fields.at(std::size_t(column - 1));
  if (v <= -998.5 && v >= -999.5) return std::nullopt;
  return v;
}

std::int64_t MinuteOf(int year, int month, int day, int hour, int minute) {
  return DaysFromCivil(year, month, day) * 1440 + hour * 60 + minute;
}

std::vector<MastRecord> ReadMastFile(const std::filesystem::path& file, int lines_to_skip) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot open " + file.string());
  std::vector<MastRecord> records;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Skipped and blank lines are still counted, so the error below names the true line of the
    // file.
    if (number <= lines_to_skip || line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::istringstream fields(line);
    std::string date, time;
    fields >> date >> time;
    int d = 0, mo = 0, y = 0, h = 0, mi = 0;
    if (std::sscanf(date.c_str(), "%d/%d/%d", &d, &mo, &y) != 3 || std::sscanf(time.c_str(), "%d:%d", &h, &mi) != 2) {
      throw std::runtime_error(file.string() + " line " + std::to_string(number) + " does not read");
    }
    MastRecord r;
    r.minute = MinuteOf(y, mo, d, h, mi);
    // Two placeholders for date and time keep column c at fields[c - 1].
    r.fields = {0, 0};
    double v = 0;
    while (fields >> v) r.fields.push_back(v);
    records.push_back(std::move(r));
  }
  return records;
}

ColumnSummary Summarise(const std::vector<MastRecord>& records, int column,
                        const std::function<bool(const MastRecord&)>& keep) {
  ColumnSummary s;
  double sum = 0;
  for (const MastRecord& r : records) {
    const std::optional<double> v = r.Value(column);
    // An empty filter accepts every record that has a value.
    if (!v || (keep && !keep(r))) continue;
    ++s.count;
    sum += *v;
    // The first value seeds the maximum, otherwise an all-negative column would report 0.
    if (s.count == 1 || *v > s.max) s.max = *v;
  }
  if (s.count > 0) s.mean = sum / double(s.count);
  return s;
}

bool IcingConditions(const MastRecord& r, int temperature_column, int humidity_column) {
  const std::optional<double> t = r.Value(temperature_column);
  const std::optional<double> rh = r.Value(humidity_column);
  // A humidity above 100 % is no measurement: the run's range check rejects it first.
  return t && rh && *rh <= 100.0 && *t < 2.0 && *rh > 80.0;
}

}  // namespace velantis::e2e
