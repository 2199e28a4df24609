#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "vesk_harness.h"

namespace velantis::engine::testing {
namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

// The file named as the second output file holds the checked records: a header, then date, time
// and the reference instrument of each quantity, tab-separated, in time order.
TEST(VeskExportFile, HoldsTheCheckedRecordsOfTheReferenceInstruments) {
  MastSpec spec;
  spec.columns[1] = {{3}, {5}};  // two anemometers, the second the reference
  spec.reference[1] = 2;
  spec.heights = {10, 40};
  spec.columns[2] = {{4}};
  spec.exportFile = "export.txt";
  std::string s;
  std::map<std::string, std::pair<std::string, std::string>> expected;  // stamp -> speed, direction
  for (int i = 0; i < 300; ++i) {
    const std::string stamp = StepStamp(i);
    const std::string low = std::to_string(4 + i % 5);
    const std::string high = std::to_string(6 + i % 7) + ".5";
    const std::string dir = std::to_string(10 * (i % 30));
    s += stamp + " " + low + " " + dir + " " + high + "\n";
    expected[stamp] = {high, dir};
  }
  WorkFolder folder;
  const VeskResult r = RunVesk(folder, spec, {folder.Write("a.txt", s)}, DefaultSettings());
  ASSERT_EQ(r.code, 0);
  std::vector<std::string> lines = Split(folder.Read("export.txt"), '\n');
  for (std::string& line : lines) {
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(line.back(), '\r');
    line.pop_back();
  }
  ASSERT_GT(lines.size(), 250u);
  EXPECT_EQ(lines[0], "Date\tTime\tSpeed\tDirection");
  std::string previous;
  int checked = 0;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const std::vector<std::string> f = Split(lines[k], '\t');
    ASSERT_EQ(f.size(), 4u) << lines[k];
    ASSERT_EQ(f[1].size(), 8u) << lines[k];
    // "dd/mm/yyyy hh:mm" as the data file writes it.
    const std::string stamp = f[0] + " " + f[1].substr(0, 5);
    EXPECT_EQ(f[1].substr(5), ":00");
    const auto it = expected.find(stamp);
    ASSERT_NE(it, expected.end()) << lines[k];
    EXPECT_EQ(f[2], it->second.first) << lines[k];
    EXPECT_EQ(f[3], it->second.second) << lines[k];
    const std::string order = f[0].substr(6, 4) + f[0].substr(3, 2) + f[0].substr(0, 2) + f[1];
    EXPECT_LT(previous, order) << "time order";
    previous = order;
    ++checked;
  }
  EXPECT_GT(checked, 250);
}

}  // namespace
}  // namespace velantis::engine::testing
