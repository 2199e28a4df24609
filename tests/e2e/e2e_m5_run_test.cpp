// A run on real measurements: a year of ten-minute records of a 135 m met mast (five cup
// anemometers, five speed SDVs, three vanes, temperature, pressure, humidity). The data live
// beside the project (../shared/data), never in it; the test is skipped where they are absent.
// The user's steps: `velantis new`, fill the Input sheet, `velantis run --batch`.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "e2e/e2e_mast_file.h"
#include "e2e/e2e_sandbox.h"
#include "e2e/e2e_workbook_reader.h"
#include "host/vb_date.h"

namespace velantis::e2e {
namespace {

namespace fs = std::filesystem;

// Columns of m5-2013.txt: 3-7 speeds at 122, 87, 55, 38, 10 m; 8-12 their SDVs; 13-15 vanes at
// 122, 87, 38 m; 16 temperature, 17 pressure, 18 humidity.
constexpr int kSpeed122m = 3;
constexpr int kTemperature = 16;
constexpr int kHumidity = 18;

fs::path RealDataFile() { return fs::path(VELANTIS_SOURCE_DIR) / ".." / "shared" / "data" / "m5-2013.txt"; }

// The Input sheet as a user fills it: instruments listed from the lowest to the highest, so that
// the batch run's default reference (the last instrument) is the 122 m anemometer.
void FillInputForM5(const fs::path& book, const fs::path& data) {
  SavedWorkbook wb(book);
  Worksheet& input = wb.sheet("Input");
  input.SetValue(3, 1, fs::canonical(data).string());
  input.SetValue(3, 2, "7;6;5;4;3");     // wind speed
  input.SetValue(3, 3, "15;14;13");      // wind direction
  input.SetValue(3, 4, "12;11;10;9;8");  // wind speed SDV
  input.SetValue(3, 5, "16");            // temperature
  input.SetValue(3, 8, "17");            // air pressure
  input.SetValue(3, 9, "18");            // humidity
  input.SetValue(3, 16, "2");            // time
  input.SetValue(3, 17, "1");            // date
  input.SetValue(3, 18, "1");            // lines to skip
  input.SetValue(3, 21, "NWTC M5 met mast");
  input.SetValue(4, 21, "2013");
  input.SetValue(6, 21, DateSerial(2013, 1, 1));
  input.SetValue(7, 21, DateSerial(2013, 12, 31) + TimeSerial(23, 50, 0));
  input.SetValue(9, 21, 10);
  input.SetValue(14, 21, "10;38;55;87;122");
  input.SetValue(15, 21, 1855);
  wb.workbook().Save();
}

TEST(RealDataRun, ResultsAgreeWithTheMeasurementFile) {
  const fs::path data = RealDataFile();
  if (!fs::exists(data)) GTEST_SKIP() << "no real measurement data at " << data;
  const Sandbox sandbox;
  const CommandResult made = sandbox.Velantis({"new", "m5.xlsx"});
  ASSERT_EQ(made.exit_code, 0) << made.Describe();
  FillInputForM5(sandbox / "m5.xlsx", data);

  const auto start = std::chrono::steady_clock::now();
  const CommandResult run = sandbox.Velantis({"run", "m5.xlsx", "--batch"});
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  ASSERT_EQ(run.exit_code, 0) << run.Describe();
  const std::vector<std::string> lines = Lines(run.err);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Ready !"), lines.end()) << run.Describe();
  RecordProperty("run_milliseconds", std::to_string(took.count()));

  // Independent figures: 122 m speeds that are measured and not under icing conditions.
  const std::vector<MastRecord> records = ReadMastFile(data, 1);
  auto kept_record = [](const MastRecord& r) {
    return r.Value(kSpeed122m).has_value() && !IcingConditions(r, kTemperature, kHumidity);
  };
  const ColumnSummary kept = Summarise(records, kSpeed122m, kept_record);
  ASSERT_GT(kept.count, 10000);

  const SavedWorkbook book(sandbox / "m5.xlsx");
  const Worksheet& results = book.sheet("Results");
  // The reference anemometer named in the label of the mean speed.
  EXPECT_NE(results.Value(6, 2).AsText().find("at 122m height"), std::string::npos) << results.Value(6, 2).AsText();

  // Real data trip further checks (spikes, runs of equal values, duplicated time stamps): up to
  // 3 % of the records may fall to them; the mean of all counted data within 2 %.
  const double count = results.Value(18, 3).Number();
  EXPECT_LE(count, double(kept.count));
  EXPECT_GE(count, 0.97 * double(kept.count));
  const std::optional<double> general_mean = FirstNumberIn(results.Value(6, 6).AsText());
  ASSERT_TRUE(general_mean.has_value()) << results.Value(6, 6).AsText();
  EXPECT_NEAR(*general_mean, kept.mean, 0.02 * kept.mean);

  // The period: from the first to the last counted record.
  const auto first = std::find_if(records.begin(), records.end(), kept_record);
  const auto last = std::find_if(records.rbegin(), records.rend(), kept_record);
  const double slots = double((last->minute - first->minute) / 10 + 1);
  EXPECT_NEAR(results.Value(20, 3).Number() + count, slots, 1.0);
  const std::string period = results.Value(4, 2).AsText();
  EXPECT_NE(period.find("01/01/2013"), std::string::npos) << period;
  EXPECT_NE(period.find("31/12/2013"), std::string::npos) << period;
}

}  // namespace
}  // namespace velantis::e2e
