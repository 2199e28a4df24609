// A run on real measurements: a year of ten-minute records of a 135 m met mast (five cup
// anemometers, five speed SDVs, three vanes, temperature, pressure, humidity). The data live
// beside the project (../shared/data), never in it; the test is skipped where they are absent.
// The user's steps: `velantis new`, fill the Input sheet, `velantis run --batch`.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "e2e/e2e_m5_inputs.h"
#include "e2e/e2e_mast_file.h"
#include "e2e/e2e_sandbox.h"
#include "e2e/e2e_workbook_reader.h"

namespace velantis::e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kSpeed122m = kM5Speed122m;
constexpr int kM5RunTemperature = kM5Temperature;
constexpr int kM5RunHumidity = kM5Humidity;

fs::path M5RunDataFile() { return M5DataFile(); }

TEST(RealDataRun, ResultsAgreeWithTheMeasurementFile) {
  const fs::path data = M5RunDataFile();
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
    return r.Value(kSpeed122m).has_value() && !IcingConditions(r, kM5RunTemperature, kM5RunHumidity);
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
