// The main job from the command line, as a user does it: `velantis new book.xlsx --sample`, then
// `velantis run book.xlsx --batch`; the saved workbook is checked against the sample data file
// that `new` wrote beside it, read independently here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/e2e_mast_file.h"
#include "e2e/e2e_sandbox.h"
#include "e2e/e2e_workbook_reader.h"
#include "support/fixed_fonts.h"
#include "support/temp_folder.h"
#include "support/xlsx_parts.h"
#include "workbook/new_workbook.h"

namespace velantis::e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

// Columns of the sample met-mast file: the run's reference anemometer is the highest one (80 m,
// the default answer of the batch run); temperature and humidity for the icing check.
constexpr int kSpeed80m = 5;
constexpr int kSampleTemperature = 14;
constexpr int kSampleHumidity = 16;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSampleUnderSanitizers = true;
#else
constexpr bool kSampleUnderSanitizers = false;
#endif

bool HasLine(const std::string& text, const std::string& line) {
  const std::vector<std::string> lines = Lines(text);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// One sample workbook made and run once for all the tests of the suite that need it (made on
// first use, so that a skipped test costs nothing).
class SampleRun : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { sandbox_.reset(); }

  static fs::path Book() { return *sandbox_ / "sample.xlsx"; }
  static fs::path MastFile() { return *sandbox_ / kSampleMastFile; }

  // Makes and runs the sample workbook unless done already; fails the test when either failed.
  static void MakeAndRun() {
    if (!sandbox_) {
      sandbox_ = std::make_unique<Sandbox>();
      made_ = sandbox_->Velantis({"new", "sample.xlsx", "--sample"});
      run_ = sandbox_->Velantis({"run", "sample.xlsx", "--batch"});
    }
    ASSERT_EQ(made_.exit_code, 0) << made_.Describe();
    ASSERT_EQ(run_.exit_code, 0) << run_.Describe();
  }

  static std::unique_ptr<Sandbox> sandbox_;
  static CommandResult made_;
  static CommandResult run_;
};

std::unique_ptr<Sandbox> SampleRun::sandbox_;
CommandResult SampleRun::made_;
CommandResult SampleRun::run_;

TEST_F(SampleRun, EndsReadyWithThePathOfTheSavedWorkbook) {
  ASSERT_NO_FATAL_FAILURE(MakeAndRun());
  EXPECT_TRUE(fs::exists(MastFile()));
  EXPECT_TRUE(HasLine(run_.err, "Ready !")) << run_.Describe();
  const std::vector<std::string> out = Lines(run_.out);
  ASSERT_FALSE(out.empty()) << run_.Describe();
  fs::path saved = out.back();
  if (saved.is_relative()) saved = sandbox_->files() / saved;
  EXPECT_TRUE(fs::exists(saved)) << out.back();
  EXPECT_TRUE(fs::equivalent(saved, Book())) << out.back();
  // The whole run went through the workbook's steps, not only the engine.
  EXPECT_TRUE(HasLine(run_.err, "Finished !")) << run_.Describe();
  // A complete run: no step failed, nothing to warn about.
  EXPECT_EQ(run_.err.find("could not be completed"), std::string::npos) << run_.Describe();
  EXPECT_EQ(run_.err.find("failed"), std::string::npos) << run_.Describe();
  EXPECT_EQ(run_.err.find("Warning"), std::string::npos) << run_.Describe();
  // The summary ends naming the data-quality log, kept beside the workbook.
  const std::vector<std::string> err = Lines(run_.err);
  const std::string named = "velantis: Data-quality log: ";
  ASSERT_FALSE(err.empty());
  ASSERT_EQ(err.back().rfind(named, 0), 0u) << run_.Describe();
  const fs::path log = err.back().substr(named.size());
  EXPECT_TRUE(fs::exists(log) && fs::equivalent(log, sandbox_->files() / "sample.velantis.log")) << log;
}

// The saved workbook names no folder of the machine that the user did not type: not the command's
// working folder its pictures were made in, nor the home or the temporary folder.
TEST_F(SampleRun, TheSavedWorkbookNamesNoFolderTheUserDidNotType) {
  ASSERT_NO_FATAL_FAILURE(MakeAndRun());
  const testing::SavedXlsx saved(Book());
  const fs::path root = sandbox_->work().parent_path();
  const std::vector<std::string> parts = saved.PartNames("");
  ASSERT_FALSE(parts.empty());
  for (const std::string& part : parts) {
    const std::string bytes = saved.Part(part);
    for (const fs::path& folder : {sandbox_->work(), root / "home", root / "tmp"})
      EXPECT_EQ(bytes.find(folder.string()), std::string::npos) << part << " names " << folder.string();
  }
}

TEST_F(SampleRun, EveryResultSheetCarriesTheVersionFooter) {
  ASSERT_NO_FATAL_FAILURE(MakeAndRun());
  const SavedWorkbook book(Book());
  // The sheets rebuilt late in the run (hourly charts, production) keep the footer too.
  int stamped = 0;
  for (const char* name : {"Results", "Upolar", "Weibull", "UhourG", "UhourT", "DIRhourG", "DIRhourT", "WTprodG",
                           "WTprodT", "Tables", "3D", "TimeCharts", "12pie", "12diurnal"}) {
    const Worksheet* ws = book.workbook().FindWorksheet(name);
    if (ws == nullptr) continue;
    EXPECT_EQ(ws->page_setup.left_footer.rfind("&\"Arial\" &8 &IVelantis v.", 0), 0u)
        << name << ": " << ws->page_setup.left_footer;
    ++stamped;
  }
  EXPECT_GE(stamped, 10);
  for (const char* rebuilt : {"UhourG", "DIRhourG", "WTprodG"}) {
    EXPECT_NE(book.workbook().FindWorksheet(rebuilt), nullptr) << rebuilt;
  }
}

TEST_F(SampleRun, ResultsAgreeWithTheSampleDataFile) {
  ASSERT_NO_FATAL_FAILURE(MakeAndRun());
  const std::vector<MastRecord> records = ReadMastFile(MastFile(), 1);
  ASSERT_GT(records.size(), 50000u);
  // Records the checks must keep: a measured 80 m speed and no icing conditions.
  auto no_icing = [](const MastRecord& r) { return !IcingConditions(r, kSampleTemperature, kSampleHumidity); };
  const ColumnSummary all = Summarise(records, kSpeed80m);
  const ColumnSummary kept = Summarise(records, kSpeed80m, no_icing);
  ASSERT_LT(kept.count, all.count) << "the sample data should hold an icing episode";

  const SavedWorkbook book(Book());
  const Worksheet& results = book.sheet("Results");

  // Record count: the icing records are rejected, everything else with a speed is counted; a
  // few further records may fall to the other checks (0.5 % allowed).
  const double count = results.Value(18, 3).Number();
  EXPECT_LE(count, double(kept.count));
  EXPECT_NEAR(count, double(kept.count), 0.005 * double(kept.count));

  // Mean speed of all the data (E6, two decimals) within 1 % of the mean of the kept records;
  // the twelve-month mean of B6 (each month weighted by its completeness) within 2 %.
  const std::optional<double> general_mean = FirstNumberIn(results.Value(6, 6).AsText());
  ASSERT_TRUE(general_mean.has_value()) << results.Value(6, 6).AsText();
  EXPECT_NEAR(*general_mean, kept.mean, 0.01 * kept.mean);
  EXPECT_NEAR(results.Value(6, 3).Number(), kept.mean, 0.02 * kept.mean);

  // Missing data = the 10-minute slots from the first to the last counted record, less the count.
  const auto first = std::find_if(records.begin(), records.end(),
                                  [&](const MastRecord& r) { return r.Value(kSpeed80m) && no_icing(r); });
  const auto last = std::find_if(records.rbegin(), records.rend(),
                                 [&](const MastRecord& r) { return r.Value(kSpeed80m) && no_icing(r); });
  const double slots = double((last->minute - first->minute) / 10 + 1);
  EXPECT_EQ(results.Value(20, 3).Number() + count, slots);
  const std::string period = results.Value(4, 2).AsText();
  EXPECT_NE(period.find(DateText(records.front().minute)), std::string::npos) << period;
  EXPECT_NE(period.find(DateText(records.back().minute)), std::string::npos) << period;

  // The largest 10-minute mean cannot exceed the largest value in the file (spikes are removed).
  EXPECT_GT(results.Value(8, 3).Number(), 2 * kept.mean);
  EXPECT_LE(results.Value(8, 3).Number(), all.max + 0.005);

  // Weibull fit: a plausible shape, and a scale that gives back the mean within 3 %.
  const double k = results.Value(15, 3).Number();
  const double c = results.Value(16, 3).Number();
  EXPECT_GT(k, 1.3);
  EXPECT_LT(k, 3.5);
  EXPECT_NEAR(c * std::tgamma(1 + 1 / k), kept.mean, 0.03 * kept.mean);
}

TEST_F(SampleRun, LibreOfficeOpensTheSavedWorkbook) {
  const fs::path soffice = "/usr/bin/soffice";
  if (!fs::exists(soffice)) GTEST_SKIP() << "LibreOffice is not installed";
  // The saved file is the same in the sanitizer build; LibreOffice itself is not instrumented.
  if (kSampleUnderSanitizers) GTEST_SKIP() << "checked in the plain build";
  ASSERT_NO_FATAL_FAILURE(MakeAndRun());
  const fs::path out = *sandbox_ / "libreoffice";
  fs::create_directories(out);
  // A private profile, so that neither a user's LibreOffice nor a parallel test is disturbed.
  const std::string profile = "-env:UserInstallation=file://" + (*sandbox_ / "lo-profile").string();
  // Every sheet as CSV (sheet -1), so that the values LibreOffice reads can be compared.
  const CommandResult lo = RunProgram(
      {soffice.string(), profile, "--headless", "--norestore", "--nolockcheck", "--convert-to",
       "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1", "--outdir", out.string(),
       Book().string()},
      testing::WithFixedFonts(sandbox_->Environment(), *sandbox_ / "fonts"), sandbox_->files(), seconds(240));
  ASSERT_EQ(lo.exit_code, 0) << lo.Describe();
  const std::string csv = testing::TempFolder::ReadFile(out / "sample-Results.csv");
  ASSERT_FALSE(csv.empty()) << lo.Describe();

  const SavedWorkbook book(Book());
  const long count = std::lround(book.sheet("Results").Value(18, 3).Number());
  EXPECT_NE(csv.find("Total number of valid data," + std::to_string(count)), std::string::npos) << csv;
  EXPECT_NE(csv.find(book.sheet("Results").Value(4, 2).AsText()), std::string::npos) << csv;
}

// Clear Data on a workbook whose result sheets hold values: the result blocks are emptied,
// the inputs and cells outside the blocks stay.
TEST(ClearCommand, EmptiesTheResultSheetsAndKeepsTheInputs) {
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  {
    SavedWorkbook book(sandbox / "book.xlsx");
    book.sheet("Results").SetValue(6, 3, 6.39);
    book.sheet("Results").SetValue(33, 6, "last cell of the block");
    book.sheet("Results").SetValue(40, 8, "outside the block");
    book.sheet("Weibull").SetValue(19, 1, "N");
    book.sheet("Weibull").SetValue(83, 7, 12.5);
    book.sheet("12pie").SetValue(5, 5, 0.25);
    book.sheet("TempData").SetValue(100, 16, 3.5);
    book.workbook().Save();
  }
  const CommandResult cleared = sandbox.Velantis({"clear", "book.xlsx", "--batch"});
  ASSERT_EQ(cleared.exit_code, 0) << cleared.Describe();

  const SavedWorkbook after(sandbox / "book.xlsx");
  EXPECT_TRUE(BlockIsEmpty(after.sheet("Results"), 1, 2, 33, 6));
  EXPECT_EQ(after.sheet("Results").Value(40, 8).AsText(), "outside the block");
  EXPECT_TRUE(BlockIsEmpty(after.sheet("Weibull"), 19, 1, 83, 7));
  EXPECT_TRUE(HoldsNoValues(after.sheet("12pie")));
  EXPECT_TRUE(HoldsNoValues(after.sheet("TempData")));
  // The inputs stay: the data file of the table and the analysis title.
  EXPECT_EQ(after.sheet("Input").Value(3, 1).AsText(), (sandbox / kSampleMastFile).string());
  EXPECT_EQ(after.sheet("Input").Value(3, 21).AsText(), "Sample met mast");
}

// Failures end the command with a message and a non-zero exit code, and leave files as they were.
TEST(CommandFailures, MissingWorkbookIsNamedInTheMessage) {
  const Sandbox sandbox;
  const CommandResult r = sandbox.Velantis({"run", "nowhere.xlsx", "--batch"});
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_NE(r.err.find("nowhere.xlsx\" does not exist"), std::string::npos) << r.Describe();
  EXPECT_FALSE(fs::exists(sandbox / "nowhere.xlsx"));
}

TEST(CommandFailures, MissingDataFileStopsTheRunAndLeavesTheWorkbookAsItWas) {
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  fs::remove(sandbox / kSampleMastFile);
  const std::string bytes = testing::TempFolder::ReadFile(sandbox / "book.xlsx");

  const CommandResult r = sandbox.Velantis({"run", "book.xlsx", "--batch"});
  EXPECT_NE(r.exit_code, 0) << r.Describe();
  EXPECT_NE(r.err.find(kSampleMastFile), std::string::npos) << r.Describe();
  EXPECT_FALSE(HasLine(r.err, "Ready !")) << r.Describe();
  EXPECT_EQ(testing::TempFolder::ReadFile(sandbox / "book.xlsx"), bytes);
}

}  // namespace
}  // namespace velantis::e2e
