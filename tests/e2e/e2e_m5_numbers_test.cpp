// The figures of the M5 year that a wind engineer signs, each against a computation of its own
// from the raw file: the air density of the site, the speed at the turbine's hub, the turbulence
// at the reference speed, the energy of both distributions with one density, and the counts of
// the per-sector turbulence, of the events table and the month tables, and the turbulence of each
// speed bin over all directions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/e2e_m5_inputs.h"
#include "e2e/e2e_mast_file.h"
#include "e2e/e2e_sandbox.h"
#include "e2e/e2e_workbook_reader.h"

namespace velantis::e2e {
namespace {

namespace fs = std::filesystem;

constexpr double kHub = 80;              // hub height of the template's first curve
constexpr double kTiSpeed = 15, kTiHalfBand = 0.5;  // Input U18, U19 of a new workbook
constexpr int kSectors = 16;             // Input U11 of a new workbook
constexpr double kMinimumRecords = 6;    // one hour of ten-minute records per cell
constexpr double kCalm = 0.5;            // Input U10 of a new workbook
constexpr double kTiHighLimit = 100;     // default control parameter: higher intensities are no SDV

// The standard atmosphere's density at the elevation (the constant is per foot).
double SiteDensity(double metres) { return 1.226 * std::exp(-0.0000310898 * metres * 3.28084); }

// Sector 1..16 of a direction, sector 1 centred on north.
int SectorOf(double direction) {
  const double w = 360.0 / kSectors;
  return int(std::floor(std::fmod(direction + w / 2 + 360.0, 360.0) / w)) + 1;
}

struct Independent {
  double density_site = 0;     // method 1
  double density_records = 0;  // method 0: measured where temperature and pressure are, else the site's
  double mean55 = 0, mean87 = 0, hub_interpolated = 0;
  double band_ti = 0;
  double band_count = 0;
  std::vector<double> sector_ti = std::vector<double>(kSectors + 1, 0.0);
  std::vector<double> sector_count = std::vector<double>(kSectors + 1, 0.0);
  double with_direction = 0;
  std::vector<double> sector_records = std::vector<double>(kSectors + 1, 0.0);  // kept, with a direction
  double kept = 0;
  // Per 1 m/s speed bin 1..26, over every record with a speed and an SDV above the calm speed,
  // with or without a direction: the sum of the intensities (%) and their number.
  std::vector<double> bin_ti = std::vector<double>(27, 0.0);
  std::vector<double> bin_ti_count = std::vector<double>(27, 0.0);
};

Independent Compute(const std::vector<MastRecord>& records) {
  Independent x;
  x.density_site = SiteDensity(kM5Elevation);
  double rho = 0, n55 = 0, n87 = 0, s55 = 0, s87 = 0, hub = 0, nHub = 0;
  for (const MastRecord& r : records) {
    const auto u = r.Value(kM5Speed122m);
    if (!u || IcingConditions(r, kM5Temperature, kM5Humidity)) continue;
    x.kept += 1;
    const auto t = r.Value(kM5Temperature), p = r.Value(kM5Pressure);
    rho += (t && p && *p > 100) ? *p * 100.0 / (287.05 * (*t + 273.15)) : x.density_site;
    const auto u55 = r.Value(kM5Speed55m), u87 = r.Value(kM5Speed87m);
    if (u55) s55 += *u55, n55 += 1;
    if (u87) s87 += *u87, n87 += 1;
    if (u55 && u87 && *u55 >= 0.5 && *u87 >= 0.5) {
      const double a = std::log(*u87 / *u55) / std::log(87.0 / 55.0);
      hub += *u87 * std::pow(kHub / 87.0, a);
      nHub += 1;
    }
    const auto d = r.Value(kM5Vane122m);
    if (d) x.with_direction += 1, x.sector_records[std::size_t(SectorOf(*d))] += 1;
    const auto sd = r.Value(kM5Sdv122m);
    if (sd && *sd >= 0 && *u > kCalm && 100.0 * *sd / *u <= kTiHighLimit) {
      const auto b = std::size_t(std::min(26.0, std::floor(*u) + 1));
      x.bin_ti[b] += 100.0 * *sd / *u;
      x.bin_ti_count[b] += 1;
    }
    if (sd && *u >= kTiSpeed - kTiHalfBand && *u <= kTiSpeed + kTiHalfBand) {
      x.band_ti += 100.0 * *sd / *u;
      x.band_count += 1;
      if (d) {
        x.sector_ti[std::size_t(SectorOf(*d))] += 100.0 * *sd / *u;
        x.sector_count[std::size_t(SectorOf(*d))] += 1;
      }
    }
  }
  x.density_records = rho / x.kept;
  x.mean55 = s55 / n55;
  x.mean87 = s87 / n87;
  x.hub_interpolated = hub / nHub;
  x.band_ti /= x.band_count;
  for (int s = 1; s <= kSectors; ++s)
    if (x.sector_count[std::size_t(s)] > 0) x.sector_ti[std::size_t(s)] /= x.sector_count[std::size_t(s)];
  return x;
}

double NumberIn(const Worksheet& ws, int row, int col) {
  const CellValue v = ws.Value(row, col);
  if (v.IsNumber()) return v.Number();
  return FirstNumberIn(v.AsText()).value_or(std::nan(""));
}

// Runs the M5 year in a new workbook; `method` is the air-density method of Input AW11
// (nothing: the cell left empty, the measured density of each record).
void RunM5(const Sandbox& sandbox, const std::string& name, std::optional<int> method) {
  ASSERT_EQ(sandbox.Velantis({"new", name}).exit_code, 0);
  FillInputForM5(sandbox / name, M5DataFile());
  {
    SavedWorkbook wb(sandbox / name);
    Worksheet& input = wb.sheet("Input");
    if (method) input.SetValue(11, 49, *method);
    else input.SetValue(11, 49, CellValue());
    wb.workbook().Save();
  }
  const CommandResult run = sandbox.Velantis({"run", name, "--batch"});
  ASSERT_EQ(run.exit_code, 0) << run.Describe();
}

class M5Numbers : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(M5DataFile())) GTEST_SKIP() << "no real measurement data at " << M5DataFile();
    x_ = Compute(ReadMastFile(M5DataFile(), 1));
    ASSERT_GT(x_.kept, 10000);
  }
  Sandbox sandbox_;
  Independent x_;
};

TEST_F(M5Numbers, SiteDensityHubSpeedTurbulenceAndCountsOfTheYear) {
  ASSERT_NO_FATAL_FAILURE(RunM5(sandbox_, "m5.xlsx", 1));
  const SavedWorkbook book(sandbox_ / "m5.xlsx");
  const Worksheet& results = book.sheet("Results");

  // Air density, method 1 at 1,855 m: the standard atmosphere's 1.015 kg/m3.
  EXPECT_NEAR(x_.density_site, 1.015, 0.001);
  const double rho = NumberIn(results, 23, 5);
  EXPECT_NEAR(rho, 1.015, 0.01) << results.Value(23, 5).AsText();
  EXPECT_NEAR(rho, x_.density_site, 0.0015) << results.Value(23, 5).AsText();

  // The 80 m hub between its measured neighbours at 55 m and 87 m, near their interpolation.
  const bool annual = results.Value(24, 2).AsText().find("Annual") != std::string::npos;
  const double hub = annual ? NumberIn(results, 24, 6) : NumberIn(results, 24, 3);
  EXPECT_GT(hub, std::min(x_.mean55, x_.mean87)) << x_.mean55 << " " << x_.mean87;
  EXPECT_LT(hub, std::max(x_.mean55, x_.mean87)) << x_.mean55 << " " << x_.mean87;
  EXPECT_NEAR(hub, x_.hub_interpolated, 0.015 * x_.hub_interpolated);

  RecordProperty("density", results.Value(23, 5).AsText());
  RecordProperty("hub_speed", std::to_string(hub) + " between " + std::to_string(x_.mean55) + " and " +
                                  std::to_string(x_.mean87) + ", interpolated " + std::to_string(x_.hub_interpolated));
  RecordProperty("c7", std::to_string(results.Value(7, 3).Number()) + " band " + std::to_string(x_.band_ti) + " of " +
                           std::to_string(x_.band_count));
  RecordProperty("capacity_factor", std::to_string(results.Value(23, 3).Number()));

  // C7: the TI of the reference (122 m) anemometer in the band 15 +- 0.5 m/s.
  ASSERT_GE(x_.band_count, kMinimumRecords);
  EXPECT_NE(results.Value(7, 2).AsText().find("at 15m/s"), std::string::npos) << results.Value(7, 2).AsText();
  EXPECT_NEAR(results.Value(7, 3).Number(), x_.band_ti, 0.02 * x_.band_ti);

  // Weibull!E20:E35: each sector's share of the records with a direction; they add up to 1.
  const Worksheet& weibull = book.sheet("Weibull");
  double shares = 0;
  for (int s = 1; s <= kSectors; ++s) {
    const double share = weibull.Value(19 + s, 5).Number();
    shares += share;
    EXPECT_NEAR(share, x_.sector_records[std::size_t(s)] / x_.with_direction, 0.002) << "sector " << s;
  }
  EXPECT_NEAR(shares, 1.0, 1e-5);

  // Weibull!G20:G35: the per-sector TI only where the sector has an hour of data in the band.
  int shown = 0, hidden = 0;
  for (int s = 1; s <= kSectors; ++s) {
    const double count = x_.sector_count[std::size_t(s)];
    const CellValue g = weibull.Value(19 + s, 7);
    if (count < kMinimumRecords / 2) {  // clearly too few, whatever the data checks drop
      EXPECT_TRUE(g.IsEmpty()) << "sector " << s << " with " << count << " records shows " << g.AsText();
      ++hidden;
    } else if (count >= 2 * kMinimumRecords) {
      EXPECT_NEAR(g.Number(), x_.sector_ti[std::size_t(s)], 0.05 * x_.sector_ti[std::size_t(s)]) << "sector " << s;
      ++shown;
    }
  }
  EXPECT_GT(shown, 0);
  EXPECT_GT(hidden, 0) << "the year has no thin sector at 15 m/s: the rule is not exercised";

  // Tables: the bin totals of R3:R28 hold every record, with or without a direction, and add up
  // to the grand total R29, the count of valid records of Results C18; the sector totals of
  // row 29 hold the records with a direction.
  const Worksheet& tables = book.sheet("Tables");
  ASSERT_LT(x_.with_direction, x_.kept)
      << "every record has a direction: the totals are not exercised";
  double rows = 0, columns = 0;
  for (int r = 3; r <= 28; ++r) rows += tables.Value(r, kSectors + 2).Number();
  for (int s = 1; s <= kSectors; ++s) columns += tables.Value(29, s + 1).Number();
  const double grand = tables.Value(29, kSectors + 2).Number();
  EXPECT_EQ(grand, book.sheet("Results").Value(18, 3).Number());
  EXPECT_EQ(rows, grand);
  EXPECT_LE(columns, x_.with_direction);
  EXPECT_GE(columns, 0.97 * x_.with_direction);
  EXPECT_LT(columns, grand);

  // Tables from row 170: the twelve month tables (title, header, 26 bins, totals; a month without
  // data only its title row) count in their all-direction column the same records as the year's
  // table, so the months add up to it bin by bin and in their grand totals.
  std::vector<double> month_bins(27, 0.0);
  double month_grand = 0;
  int month_row = 170, month_tables = 0;
  for (int m = 1; m <= 12; ++m) {
    if (tables.Value(month_row + 1, 1).AsText() != "m/s") {
      ++month_row;
      continue;
    }
    for (int b = 1; b <= 26; ++b) month_bins[std::size_t(b)] += tables.Value(month_row + 1 + b, kSectors + 2).Number();
    month_grand += tables.Value(month_row + 28, kSectors + 2).Number();
    month_row += 30;
    ++month_tables;
  }
  EXPECT_EQ(month_tables, 12) << "a year of data has a table for each month";
  EXPECT_EQ(month_grand, grand);
  for (int b = 1; b <= 26; ++b) EXPECT_EQ(month_bins[std::size_t(b)], tables.Value(2 + b, kSectors + 2).Number()) << "bin " << b;

  // TI: the "average" column of the average table (title row 28, bin b in row 29 + b, hidden
  // rows below 5 m/s included) is the mean intensity of every record of the bin.
  const Worksheet& ti = book.sheet("TI");
  int compared = 0;
  for (int b = 1; b <= 26; ++b) {
    const double n = x_.bin_ti_count[std::size_t(b)];
    const CellValue v = ti.Value(29 + b, kSectors + 2);
    if (n < 2 * kMinimumRecords) continue;  // near the one-hour limit the data checks decide
    const double mean = x_.bin_ti[std::size_t(b)] / n;
    ASSERT_TRUE(v.IsNumber()) << "bin " << b << " of " << n << " records shows " << v.AsText();
    EXPECT_NEAR(v.Number(), mean, 0.005 * mean) << "bin " << b << " of " << n << " records";
    ++compared;
  }
  EXPECT_GE(compared, 20);
}

// The energy from the data and the energy from the Weibull fit of the hub speeds differ by the
// fit alone (about 9 % for this year): with the measured density of each record (Input AW11
// empty) they keep the same ratio as with the site's density, so both rows use the same air.
TEST_F(M5Numbers, MeasuredDensityReachesEveryEnergyRow) {
  ASSERT_NO_FATAL_FAILURE(RunM5(sandbox_, "m5-site.xlsx", 1));
  ASSERT_NO_FATAL_FAILURE(RunM5(sandbox_, "m5-measured.xlsx", std::nullopt));
  const SavedWorkbook site(sandbox_ / "m5-site.xlsx"), measured(sandbox_ / "m5-measured.xlsx");
  const Worksheet& rs = site.sheet("Results");
  const Worksheet& rm = measured.sheet("Results");
  // E23 shows the density the energy rows used: each record's measured density.
  const double rho = NumberIn(rm, 23, 5);
  EXPECT_NEAR(rho, x_.density_records, 0.003) << rm.Value(23, 5).AsText();
  EXPECT_LT(rho, x_.density_site - 0.01);  // the mast's own air is thinner than the standard's
  auto ratio = [](const Worksheet& r) {
    const double fromData = r.Value(27, 3).Number(), fromWeibull = r.Value(28, 3).Number();
    EXPECT_GT(fromData, 0);
    return fromWeibull / fromData;
  };
  const double withSite = ratio(rs), withMeasured = ratio(rm);
  RecordProperty("energy_rows", "site " + std::to_string(rs.Value(27, 3).Number()) + " / " +
                                    std::to_string(rs.Value(28, 3).Number()) + ", measured " +
                                    std::to_string(rm.Value(27, 3).Number()) + " / " +
                                    std::to_string(rm.Value(28, 3).Number()) + " at " + rm.Value(23, 5).AsText());
  EXPECT_NEAR(withSite, 1.0, 0.12);
  EXPECT_NEAR(withMeasured, withSite, 0.005 * withSite);
  // Thinner air: less energy in both rows.
  EXPECT_LT(rm.Value(27, 3).Number(), rs.Value(27, 3).Number());
  EXPECT_LT(rm.Value(28, 3).Number(), rs.Value(28, 3).Number());
}

}  // namespace
}  // namespace velantis::e2e
