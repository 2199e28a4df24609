/*
 * Checks the air density ratio at the site, the correction of a power curve by it, and the reading
 * and refreshing of curves from the workbook. A curve takes two columns of the curves sheet,
 * speeds and powers, with its name, tower height and control type above the points, which start in
 * row 6. The density method in AW11 decides which other cells are read. A run reads the selected
 * curve into the state, while a refresh writes the corrected curve to the temporary data sheet and
 * updates the chart and the curve list.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "support/input_workbook_fixture.h"
#include "results/input/input_power_curve.h"

namespace velantis::testing {
namespace {

// Twelve equal monthly densities, whose mean is the value itself.
std::array<double, 12> Months(double value) {
  std::array<double, 12> m;
  m.fill(value);
  return m;
}

TEST(RunInputAirDensity, RatioOfEachMethodAgainstHandComputedValues) {
  // Method 1: exp(-0.0000310898 z) x 1.226 / 1.225 with z in feet: the standard atmosphere's
  // density, 1.226 at sea level, about 1.112 at 1,000 m and 1.015 at 1,855 m.
  EXPECT_NEAR(AirDensityRatio(1, 0, 0, 0, {}), 1.226 / 1.225, 1e-12);
  // 1,000 m are 3,280.84 ft: exp(-0.1020) x 1.226 is about 1.107.
  EXPECT_NEAR(1.225 * AirDensityRatio(1, 1000, 0, 0, {}), 1.1071, 1e-3);
  EXPECT_NEAR(1.225 * AirDensityRatio(1, 1855, 0, 0, {}), 1.0147, 1e-3);
  // Method 2: (1 - Γz/288)^(9.81/Γ/287.05) x 288/Θ.
  EXPECT_NEAR(AirDensityRatio(2, 0, 0.0065, 288, {}), 1.0, 1e-12);
  // 1 - 0.0065 x 500 / 288 is 0.98872; raised to 5.2577 it gives 0.94207, and times 288 / 283 it
  // is 0.95872.
  EXPECT_NEAR(AirDensityRatio(2, 500, 0.0065, 283, {}), 0.958720, 1e-6);
  // Monthly densities: their mean over 1.225.
  EXPECT_NEAR(AirDensityRatio(3, 0, 0, 0, Months(1.225)), 1.0, 1e-12);
  // Six months at 1.2 and six at 1.25 have the mean 1.225, so the ratio is 1 although no single
  // month has that density.
  std::array<double, 12> mixed = Months(1.2);
  for (int m = 6; m < 12; ++m) mixed[std::size_t(m)] = 1.25;
  EXPECT_NEAR(AirDensityRatio(3, 0, 0, 0, mixed), 1.225 / 1.225, 1e-12);
  EXPECT_NEAR(AirDensityRatio(0, 0, 0, 0, Months(1.1025)), 0.9, 1e-12);  // 0: monthly too
}

// Control type 2 (pitch) divides the speeds by the cube root of the ratio and keeps the powers: 8
// m/s becomes about 8.113. Type 1 (stall) keeps the speeds and multiplies the powers: 1000 becomes
// about 1000.8.
TEST(RunInputAirDensity, PitchMovesSpeedsStallScalesPowers) {
  const std::vector<std::pair<float, float>> curve = {{4, 100}, {8, 1000}};
  const auto pitch = DensityCorrectedCurve(curve, 2, 0.958720);
  EXPECT_NEAR(pitch[1].first, 8 * std::pow(0.958720, -0.33333333), 1e-5);
  EXPECT_EQ(pitch[1].second, 1000);
  const auto stall = DensityCorrectedCurve(curve, 1, 1.226 / 1.225);
  EXPECT_EQ(stall[0].first, 4);
  EXPECT_NEAR(stall[1].second, 1000 * 1.226 / 1.225, 1e-3);
}

class RunInputPowerCurve : public InputWorkbookTest {};

// Curve 2 lies in columns C and D. Its fourth point is in row 9, with speed 4 + 3 = 7 and power 10
// x 3 = 30.
TEST_F(RunInputPowerCurve, RunReadsTheSelectedCurve) {
  curves().SetValue(1, 3, "Second");
  curves().SetValue(2, 4, 300);  // exactly 300 m passes
  curves().SetValue(4, 4, "STALL and pitch");
  for (int j = 0; j < 4; ++j) {
    curves().SetValue(6 + j, 3, 4 + j);
    curves().SetValue(6 + j, 4, 10 * j);
  }
  SetInput("AW20", 2);
  ASSERT_TRUE(ReadRunPowerCurve(ctx()));
  EXPECT_EQ(state_.PowerCurveName, "Second");
  EXPECT_EQ(state_.PowerCurvePoints, 4);
  EXPECT_EQ(state_.TowerHeight, 300);
  EXPECT_EQ(state_.PowerCurveControlType, 1);  // stall wins
  EXPECT_EQ(state_.PowerCurveSpeed[4], 7);
  EXPECT_EQ(state_.PowerCurvePower[4], 30);
}

// An empty row among the points ends the curve there; the points below it are named in a warning,
// and a curve that ends where its points end is read without one.
TEST_F(RunInputPowerCurve, PointsBelowAnEmptyRowAreNamedInAWarning) {
  curves().SetValue(1, 3, "Gap");
  curves().SetValue(2, 4, 80);
  curves().SetValue(4, 4, "PITCH");
  for (int j = 0; j < 8; ++j) {
    if (j == 5) continue;  // row 11 left empty
    curves().SetValue(6 + j, 3, 4 + j);
    curves().SetValue(6 + j, 4, 100 * j);
  }
  SetInput("AW20", 2);
  ui_.ExpectMessage("Velantis: Warning",
                    "Power Curve Gap: PowerCurve!C11 is empty, so the curve is read only as far as the row above it; "
                    "the points in PowerCurve!C12:D13 below it are not read. If they belong to the curve, delete the "
                    "empty row (or type the missing point in it), save the workbook, and run the command again.");
  ASSERT_TRUE(ReadRunPowerCurve(ctx()));
  // Rows 6 to 10 hold the points before the gap, so the fifth and last speed is 8.
  EXPECT_EQ(state_.PowerCurvePoints, 5);
  EXPECT_EQ(state_.PowerCurveSpeed[5], 8);
  // Confirms that the warning was shown before the second read, which expects none.
  ui_.VerifyAllShown();

  // Only the speeds in column C are cleared. The powers left in D12 and D13 bring no warning, so a
  // power without a speed does not count as a point.
  curves().ClearCell(12, 3, true, false, false);
  curves().ClearCell(13, 3, true, false, false);
  ASSERT_TRUE(ReadRunPowerCurve(ctx()));
  EXPECT_EQ(state_.PowerCurvePoints, 5);
  ui_.VerifyAllShown();
}

// Slots 182 and 183 are filled from AZ16 and AZ17 only for method 2, and slots 169 and 180 from
// the monthly densities only for method 3. In the other cases they stay 0 although the cells are
// filled.
TEST_F(RunInputPowerCurve, AirDensitySlotsPerMethod) {
  struct Case {
    int method;
    float s182, s183, s169, s180;
  };
  for (const Case& c : {Case{1, 0, 0, 0, 0}, Case{2, 20, -40, 0, 0}, Case{3, 0, 0, 0.8f, 1.4f}, Case{0, 0, 0, 0, 0}}) {
    InputWorkbook t;
    t.SetInput("AW11", c.method);
    t.SetInput("AZ16", 20);
    t.SetInput("AZ17", -40);
    // Months 1 to 12 are in AZ3 to AZ14: 0.8 in the first eleven and 1.4 in the last.
    for (int m = 1; m <= 12; ++m) t.SetInput("AZ" + std::to_string(2 + m), m == 12 ? 1.4 : 0.8);
    ASSERT_TRUE(ReadAirDensityInputs(t.ctx()));
    EXPECT_EQ(t.state_.Settings[184], float(c.method));
    EXPECT_EQ(t.state_.Settings[182], c.s182);
    EXPECT_EQ(t.state_.Settings[183], c.s183);
    EXPECT_EQ(t.state_.Settings[169], c.s169);
    EXPECT_EQ(t.state_.Settings[180], c.s180);
  }
}

TEST_F(RunInputPowerCurve, RefreshWritesTheCorrectedCurveAndPointsTheChart) {
  ChartObject& chart = input().AddChart(0, 0, 300, 200, "Chart 1");
  chart.chart.AddSeries();
  SetInput("AW11", 2);
  SetInput("U15", 500);
  // The lapse rate is typed per kilometre and the temperature in degrees Celsius: 6.5 and 10 stand
  // for 0.0065 K/m and 283 K, which at 500 m give the ratio 0.958720.
  SetInput("AZ16", 6.5);
  SetInput("AZ17", 10);
  ReadPowerCurve(ctx());
  ui_.VerifyAllShown();
  EXPECT_EQ(temp_data().Value(1, 34).AsText(), "Dens. Corr. U[m/s]");
  EXPECT_EQ(temp_data().Value(1, 35).AsText(), "Dens. Corr. P[kW]");
  // Pitch curve: speed 8 m/s of point 6 moves by r^-0.33333333 with r = 0.958720.
  EXPECT_NEAR(temp_data().Value(7, 34).Number(), 8.113209, 1e-5);
  EXPECT_EQ(temp_data().Value(7, 35).Number(), 800);
  // Row 1 holds the headers and point p is in row p + 1, so a curve of six points ends in row 7.
  EXPECT_TRUE(temp_data().Value(8, 34).IsEmpty());
  const Series* series = chart.chart.SeriesAt(1);
  ASSERT_NE(series, nullptr);
  EXPECT_EQ(series->values.Text(), "PowerCurve!$B$6:$B$105");
  EXPECT_EQ(series->categories.Text(), "PowerCurve!$A$6:$A$105");
  EXPECT_EQ(chart.chart.title.text, "Test 2MW\rtower=80m, control:Pitch regulated");
  EXPECT_EQ(input().Value(21, 49).AsText(), "Test 2MW");  // the curve list
  EXPECT_TRUE(input().Value(22, 49).AsText().empty());
  std::string formula = input().Formula(21, 49);
  // The dollar signs are taken out so that relative and absolute references compare equal.
  std::erase(formula, '$');
  EXPECT_EQ(formula, "=IF(TRIM(PowerCurve!A1)<>\"\",PowerCurve!A1,\"\")");
}

// The lapse rate is a divisor in the exponent of method 2, so 0 must be refused before the ratio
// is computed. The earlier corrected curve is cleared even so, or it would pass for the result of
// the new inputs.
TEST_F(RunInputPowerCurve, RefreshChecksTheLapseRateBeforeDividingByIt) {
  SetInput("AW11", 2);
  SetInput("AZ16", 0);
  SetInput("AZ17", 15);
  temp_data().SetValue(2, 34, 99);  // an earlier corrected curve
  ui_.ExpectMessage("Velantis", "The Gamma Rate (\u0393) is beyond the (normal) limits !");
  ReadPowerCurve(ctx());
  ui_.VerifyAllShown();
  EXPECT_EQ(ActiveCell(), "Input!AZ16");
  EXPECT_TRUE(temp_data().Value(2, 34).IsEmpty());  // only the headers
}

// AW20 (row 20, column 49) is set back to 1 when the chosen entry has no curve, so the sheet shows
// the curve that was used.
TEST_F(RunInputPowerCurve, RefreshFallsBackToCurveOneForAnEmptyEntry) {
  SetInput("AW20", 7);
  SetInput("AW11", 1);
  ReadPowerCurve(ctx());
  EXPECT_EQ(input().Value(20, 49).Number(), 1);
  EXPECT_NEAR(temp_data().Value(2, 34).Number(), 3 * std::pow(AirDensityRatio(1, 100, 0, 0, {}), -0.33333333), 1e-5);
}

// The mean is (11 x 1.2 + 1.5) / 12 = 1.225, an ordinary density, so the outlier shows only when
// the months are checked one by one. Month 7 is in AZ9.
TEST_F(RunInputPowerCurve, RefreshOfMonthlyDensitiesReportsAnOutlier) {
  SetInput("AW11", CellValue());
  for (int m = 1; m <= 12; ++m) SetInput("AZ" + std::to_string(2 + m), m == 7 ? 1.5 : 1.2);
  ui_.ExpectMessage("Velantis",
                    "The Power Curve is adjusted to the Site's elevation Air Density.\r\n"
                    "However, The Air Density value is beyond the (normal) limits !");
  ReadPowerCurve(ctx());
  EXPECT_EQ(ActiveCell(), "Input!AZ9");
}

// The first run finds the boxes by their old names and renames them. The second can find the curve
// box only as SelectPC, and must set its linked cell again after the test has changed it.
TEST_F(RunInputPowerCurve, DropDownsAreNamedAndWired) {
  input().AddDropDown("Drop Down 3", 0, 0, 50, 15);
  input().AddDropDown("Drop Down 5", 0, 20, 50, 15);
  SetupInputDropDowns(ctx());
  Shape* pc = input().FindShape("SelectPC");
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(pc->drop_down.list_fill_range, "AW21:AW151");
  EXPECT_EQ(pc->drop_down.linked_cell, "AW20");
  EXPECT_EQ(pc->drop_down.on_action, "ThisWorkBook.PowerCurveCopy");
  EXPECT_NE(input().FindShape("SelectWBL"), nullptr);
  pc->drop_down.linked_cell = "A1";
  SetupInputDropDowns(ctx());  // a second run configures SelectPC again
  EXPECT_EQ(pc->drop_down.linked_cell, "AW20");
}

}  // namespace
}  // namespace velantis::testing
