/*
 * Turns the text of an exclusion list into pairs of second counts. Each line is reduced to its
 * runs of digits, which are checked as two calendar times and then converted. Periods keep the
 * order of the file and are neither sorted nor merged, so they may overlap.
 */
#include "excluded_periods.h"

#include <fstream>
#include <iterator>

#include "packed_time.h"

namespace velantis::engine {

std::vector<ExcludedPeriod> ParseExcludedPeriods(std::string_view text, int& skipped) {
  std::vector<ExcludedPeriod> periods;
  skipped = 0;
  size_t pos = 0;
  int lineNo = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // The first two lines are passed over unread and do not count as skipped.
    if (++lineNo <= 2) continue;
    int v[12];
    int n = 0;
    size_t i = 0;
    bool any = false;
    // Counting goes on to a thirteenth number, which is not stored, so that an overlong line
    // differs from one with exactly twelve.
    while (i < line.size() && n < 13) {
      if (line[i] >= '0' && line[i] <= '9') {
        int x = 0;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9') x = x * 10 + (line[i++] - '0');
        if (n < 12) v[n] = x;
        ++n;
        any = true;
      } else {
        ++i;
      }
    }
    if (!any) continue;  // an empty line
    if (n != 12) {
      ++skipped;
      continue;
    }
    const CivilTime a{v[2], v[1], v[0], v[3], v[4], v[5]};
    const CivilTime b{v[8], v[7], v[6], v[9], v[10], v[11]};
    auto valid = [](const CivilTime& t) {
      // The month is checked first, so DaysInMonth is only asked about months 1 to 12.
      return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= DaysInMonth(t.year, t.month) &&
             t.hour < 24 && t.minute < 60 && t.second < 60;
    };
    // Equal limits pass and give a period of a single second.
    if (!valid(a) || !valid(b) || SecondsSinceEpoch(a) > SecondsSinceEpoch(b)) {
      ++skipped;
      continue;
    }
    periods.push_back({SecondsSinceEpoch(a), SecondsSinceEpoch(b)});
  }
  return periods;
}

std::vector<ExcludedPeriod> ReadExcludedPeriods(const std::filesystem::path& file, int& skipped) {
  skipped = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseExcludedPeriods(text, skipped);
}

}  // namespace velantis::engine
