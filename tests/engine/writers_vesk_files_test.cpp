#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixed_columns.h"
#include "vesk_harness.h"

namespace velantis::engine::testing {
namespace {

using velantis::testing::FixedCount;
using velantis::testing::FixedField;
using velantis::testing::FreeFormatNumbers;
using velantis::testing::HasCrLfLineEnds;
using velantis::testing::ReadTextLines;

constexpr int kVeskFilesSectors = 8;
constexpr int kVeskFilesRecords = 432;  // three days of 10-minute steps

// Three days of records with speeds 3..11.4 m/s, directions all round and a speed SDV.
std::string MastData() {
  std::ostringstream out;
  for (int i = 0; i < kVeskFilesRecords; ++i) {
    const double u = 3.0 + (i % 13) * 0.7;
    out << StepStamp(i) << " " << u << " " << (i * 37) % 360 << " " << 0.12 * u << "\r\n";
  }
  return out.str();
}

MastSpec VeskFilesMast(bool withSdv) {
  MastSpec spec;
  spec.columns[1] = {{3}};
  spec.columns[2] = {{4}};
  if (withSdv) spec.columns[3] = {{5}};
  spec.heights = {40};
  spec.start = "20210101000000";
  spec.end = "20210103235000";
  return spec;
}

bool IsAscii(const std::filesystem::path& path) {
  for (const std::string& line : ReadTextLines(path)) {
    for (char ch : line) {
      if (static_cast<unsigned char>(ch) > 126) return false;
    }
  }
  return true;
}

TEST(WritersThroughVesk, EveryFileOfTheSheetsIsWrittenInItsLayout) {
  WorkFolder folder;
  const auto data = folder.Write("mast.txt", MastData());
  const VeskResult r = RunVesk(folder, VeskFilesMast(true), {data}, DefaultSettings(kVeskFilesSectors));
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.settings[32], kVeskFilesRecords);
  const std::pair<const char*, size_t> files[] = {
      {"U_bin_stats.txt", kVeskFilesSectors * 26 + 26 + kVeskFilesSectors},
      {"TI_bin_stats.txt", kVeskFilesSectors * 26 + 26 + kVeskFilesSectors},
      {"TIhub_bin_stats.txt", kVeskFilesSectors * 26 + 26 + kVeskFilesSectors},
      {"monthly_days_for_crane_works.txt", 12},
      {"12dd.txt", 33 + 12 * 30},
      {"12dd-hub.txt", 33},
      {"Wasp.tab", 30},
      {"Wasp-hh.tab", 30},
      {"vesk.bar", kVeskFilesSectors},
      {"vesk.12s", 12 * kVeskFilesSectors},
      {"vesk.hou", 24},
      {"vesk.12m", 288},
      {"12months_stat.txt", 12},
  };
  for (const auto& [name, lines] : files) {
    const auto path = folder.path() / name;
    ASSERT_TRUE(std::filesystem::exists(path)) << name;
    EXPECT_EQ(ReadTextLines(path).size(), lines) << name;
    EXPECT_TRUE(HasCrLfLineEnds(path)) << name;
    EXPECT_TRUE(IsAscii(path)) << name;
  }
  EXPECT_EQ(r.settings[59], 1.0f);

  // Counts of the bin-by-sector grid sum to the run's valid records.
  const auto bins = ReadTextLines(folder.path() / "U_bin_stats.txt");
  int cells = 0;
  for (int k = 0; k < kVeskFilesSectors * 26; ++k) cells += FixedCount(bins[static_cast<size_t>(k)], 21, 30);
  EXPECT_EQ(cells, kVeskFilesRecords);

  // The January distribution of all data sums to 1; the month's grand total is every record.
  const auto dd = ReadTextLines(folder.path() / "12dd.txt");
  double share = 0;
  for (int b = 1; b <= 26; ++b) share += FixedField(dd[static_cast<size_t>(b)], 5, 13);
  EXPECT_NEAR(share, 1.0, 1e-4);
  EXPECT_EQ(FixedCount(dd[33 + 29], 6 * (kVeskFilesSectors + 1) - 1, 6 * (kVeskFilesSectors + 1) + 4), kVeskFilesRecords);

  // Shares of time by sector sum to 1; WAsP frequencies to 100 percent.
  double time = 0;
  for (const auto& line : ReadTextLines(folder.path() / "vesk.bar")) time += FixedField(line, 31, 40);
  EXPECT_NEAR(time, 1.0, 1e-5);
  const auto tab = ReadTextLines(folder.path() / "Wasp.tab");
  double percent = 0;
  for (double f : FreeFormatNumbers(tab[3])) percent += f;
  EXPECT_NEAR(percent, 100.0, 0.05);

  // January's line of the monthly statistics is used and counts every record.
  EXPECT_EQ(FixedField(ReadTextLines(folder.path() / "12months_stat.txt")[0], 4, 13), kVeskFilesRecords);
  EXPECT_EQ(FreeFormatNumbers(ReadTextLines(folder.path() / "monthly_days_for_crane_works.txt")[0]).size(), 5u);
}

// Three days of records whose vane reads out of range on a few of them: the checks reject
// those directions and keep their speeds and SDVs.
TEST(WritersThroughVesk, RecordsWithoutDirectionCountInTheirSpeedBinOverAllDirections) {
  const std::vector<int> noDirection = {13, 26, 39, 52, 70, 200, 301};
  struct Written {
    double u, sd;
    bool direction;
  };
  std::vector<Written> written;
  std::ostringstream text;
  text << std::fixed << std::setprecision(3);
  for (int i = 0; i < kVeskFilesRecords; ++i) {
    const double u = 3.0 + (i % 13) * 0.7;
    const bool rejected = std::find(noDirection.begin(), noDirection.end(), i) != noDirection.end();
    // Rejected directions come with a higher turbulence, so leaving them out moves the means.
    const double sd = u * (rejected ? 0.25 : 0.08 + 0.01 * (i % 7));
    const double dir = rejected ? 800.0 : (i * 37) % 360;
    text << StepStamp(i) << " " << u << " " << dir << " " << sd << "\r\n";
    // The values as the file holds them.
    written.push_back({std::round(u * 1000) / 1000, std::round(sd * 1000) / 1000, !rejected});
  }
  WorkFolder folder;
  const VeskResult r = RunVesk(folder, VeskFilesMast(true), {folder.Write("mast.txt", text.str())},
                               DefaultSettings(kVeskFilesSectors));
  ASSERT_EQ(r.code, 0);
  const int recordCount = static_cast<int>(r.settings[32]);
  ASSERT_EQ(recordCount, kVeskFilesRecords);
  ASSERT_EQ(r.settings[361], static_cast<float>(noDirection.size()));  // direction out of range

  // Independent per-bin figures over every record (1 m/s bins from 0) and over those with a
  // direction.
  struct Bin {
    double n = 0, u = 0, ti = 0, withDirection = 0;
  };
  std::vector<Bin> bins(27);
  double withDirection = 0;
  for (const Written& w : written) {
    Bin& bin = bins[static_cast<size_t>(std::floor(w.u)) + 1];
    bin.n += 1;
    bin.u += w.u;
    bin.ti += 100.0 * w.sd / w.u;
    if (w.direction) bin.withDirection += 1, withDirection += 1;
  }

  for (const char* name : {"U_bin_stats.txt", "TI_bin_stats.txt"}) {
    const bool ti = std::string(name) == "TI_bin_stats.txt";
    const auto lines = ReadTextLines(folder.path() / name);
    ASSERT_EQ(lines.size(), static_cast<size_t>(kVeskFilesSectors * 27 + 26)) << name;
    int perBin = 0, perSector = 0, cells = 0, sectorRecords = 0;
    for (int b = 1; b <= 26; ++b) {
      const std::string& line = lines[static_cast<size_t>(kVeskFilesSectors * 26 + b - 1)];
      const Bin& x = bins[static_cast<size_t>(b)];
      const int count = FixedCount(line, 21, 30);
      perBin += count;
      EXPECT_EQ(count, x.n) << name << " bin " << b;
      if (x.n > 0) {
        EXPECT_NEAR(FixedField(line, 1, 10), (ti ? x.ti : x.u) / x.n, 1e-3) << name << " bin " << b;
      }
      int sectorsOfBin = 0;
      for (int s = 1; s <= kVeskFilesSectors; ++s)
        sectorsOfBin += FixedCount(lines[static_cast<size_t>((s - 1) * 26 + b - 1)], 21, 30);
      EXPECT_EQ(sectorsOfBin, x.withDirection) << name << " bin " << b;
      cells += sectorsOfBin;
      if (!ti || b >= 6) sectorRecords += sectorsOfBin;
    }
    for (int s = 1; s <= kVeskFilesSectors; ++s)
      perSector += FixedCount(lines[static_cast<size_t>(kVeskFilesSectors * 26 + 26 + s - 1)], 21, 30);
    // The bins over all directions make the whole; the sectors only the records with a direction
    // (the turbulence sectors from 5 m/s up).
    EXPECT_EQ(perBin, recordCount) << name;
    EXPECT_EQ(cells, withDirection) << name;
    EXPECT_EQ(perSector, sectorRecords) << name;
  }

  // At hub height the records are binned by the hub speed: the totals alone can be compared.
  const auto hub = ReadTextLines(folder.path() / "TIhub_bin_stats.txt");
  ASSERT_EQ(hub.size(), static_cast<size_t>(kVeskFilesSectors * 27 + 26));
  int hubBins = 0, hubCells = 0;
  for (int k = 0; k < kVeskFilesSectors * 26; ++k) hubCells += FixedCount(hub[static_cast<size_t>(k)], 21, 30);
  for (int b = 1; b <= 26; ++b) hubBins += FixedCount(hub[static_cast<size_t>(kVeskFilesSectors * 26 + b - 1)], 21, 30);
  EXPECT_EQ(hubBins, recordCount);
  EXPECT_EQ(hubCells, withDirection);
}

TEST(WritersThroughVesk, FilesOfAnEarlierRunThatThisRunDoesNotWriteAreRemoved) {
  WorkFolder folder;
  const auto data = folder.Write("mast.txt", MastData());
  for (const char* stale : {"TI_bin_stats.txt", "TIhub_bin_stats.txt", "12dd-hub.txt", "Wasp-hh.tab"}) {
    folder.Write(stale, "left by an earlier run\r\n");
  }
  std::vector<float> settings = DefaultSettings(kVeskFilesSectors);
  settings[18] = 0;  // no power curve height: nothing at hub height
  const VeskResult r = RunVesk(folder, VeskFilesMast(false), {data}, settings);
  ASSERT_EQ(r.code, 0);
  for (const char* stale : {"TI_bin_stats.txt", "TIhub_bin_stats.txt", "12dd-hub.txt", "Wasp-hh.tab"}) {
    EXPECT_FALSE(std::filesystem::exists(folder.path() / stale)) << stale;
  }
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "12dd.txt"));
  EXPECT_EQ(r.settings[59], 0.0f);
}

}  // namespace
}  // namespace velantis::engine::testing
