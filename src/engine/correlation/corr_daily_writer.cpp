/*
 * Writes the periods of a run as a fixed-column text table, one heading and one 137-character row
 * per period. The values are taken as computed earlier, so run.periods must be filled first;
 * without periods only the heading is written.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "correlation/corr_writers.h"
#include "packed_time.h"
#include "writers/text_output.h"

namespace velantis::engine::correlation {

namespace {

// "dd/mm/yyyy hh:mm", 16 characters.
std::string DateTime16(int32_t packed) {
  // The buffer is larger than the 16 characters needed, and the cut to 16 keeps the columns that
  // follow in place should a field come out longer.
  const CivilTime t = UnpackTime(packed);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d", t.day, t.month, t.year, t.hour, t.minute);
  return std::string(buf).substr(0, 16);
}

}  // namespace

void WriteDailyCorrelationFile(const std::filesystem::path& file, const CorrRun& run) {
  using writers::FixedInteger;
  using writers::FixedNumber;
  std::vector<std::string> lines;
  // The heading is one literal split over two source lines; a change of a column width below needs
  // the same change here.
  lines.push_back("  Uref     DIRref  Utarget  DIRtarget shift(m)     r      N     first record       "
                  "last record           period start      period end");
  for (const CorrPeriod& p : run.periods) {
    std::string l;
    l += FixedNumber(p.refSpeed, 8, 2);         // 1-8
    l += FixedNumber(p.refDirection, 11, 1);    // 9-19
    l += FixedNumber(p.targetSpeed, 8, 2);      // 20-27
    l += FixedNumber(p.targetDirection, 11, 1); // 28-38
    l += FixedNumber(p.shiftMinutes, 8, 1);     // 39-46
    l += FixedNumber(p.r, 9, 4);                // 47-55
    l += FixedInteger(p.count, 6);              // 56-61
    // The count ends at column 61 (8 + 11 + 8 + 11 + 8 + 9 + 6), and the blanks put the first date
    // at 65.
    l += "   ";                                 // 62-64
    l += DateTime16(p.firstRecord);             // 65-80
    l += "  ";                                  // 81-82
    l += DateTime16(p.lastRecord);              // 83-98
    l += "     ";                               // 99-103
    l += DateTime16(p.start);                   // 104-119
    l += "  ";                                  // 120-121
    l += DateTime16(p.end);                     // 122-137
    lines.push_back(l);
  }
  writers::WriteTextFile(file, lines);
}

}  // namespace velantis::engine::correlation
