/*
 * Checks how the constants of a run are laid out in the numbered Settings slots and what is
 * derived from them: the shortest time in a bin, the speed bin edges, the names of special control
 * signals and the text dump. The tests build a RunState in memory, without a workbook or dialogs.
 * Slot numbers are the contract here: a value that moves to another slot fails the test even if
 * the value itself is right.
 */
#include <gtest/gtest.h>

#include <map>

#include "results/input/input_parameter_vector.h"
#include "results/run_state.h"

namespace velantis {
namespace {

// A state as it stands after the constants are read, shared by the slot test and the dump test. A
// changed value here also changes the numbers expected in both.
RunState ConstantsState() {
  RunState s;
  s.MaxLevels = 2;
  s.Heights[1] = 10;
  s.Heights[2] = 40;
  s.SiteElevation = 350;
  s.CalmSpeed = 0.5f;
  s.SectorCount = 16;
  s.PolarBinsDefault = 32;
  s.OptionAW6 = 2;
  s.TimeStepSeconds = 600;
  s.ShearCoefficient = 0.143f;
  s.TowerHeight = 80;
  s.TiReferenceSpeed = 10;
  s.TiHalfBand = 1;
  s.RangeLow = 3;
  s.RangeHigh = 25;
  s.PowerCurveControlType = 2;
  return s;
}

TEST(RunInputSettings, FillGroupsSetEverySlotOfTheTable) {
  RunState s = ConstantsState();
  // Slot 60 belongs to neither group, so a fill that cleared the whole table first would lose it.
  s.Settings[60] = 1;  // a control parameter loaded before: kept
  FillSettingsGroup1(s);
  FillSettingsGroup2(s);
  const std::map<int, float> expected = {
      {0, 1},      {5, 40},      {6, 350},     {7, 26},      {8, 1},      {9, 0.5f},
      {10, 5},     {11, 10},     {12, 15},     {13, 16},     {14, 3},     {15, 2},
      {16, 600},   {17, 0.143f}, {18, 80},     {19, 10},     {20, 1},     {22, 3},
      {23, 25},    {24, 2},      {60, 1},      {181, 1},     {325, 0.5f}, {332, 1},
      {335, -1e6f}, {336, 1e6f}, {337, 0},     {338, 999.99f}, {339, 8},  {340, 0},
      {341, 9},    {342, 20},    {343, 1},     {344, 6},     {347, 10},   {373, 10},
      {374, 18},   {375, 9},     {376, 11},    {377, 6},     {378, 16},   {379, 22},
      {380, 6},    {381, 1},     {394, 32},    {395, 6},     {396, 16},   {397, 6},
      {398, 16}};
  // Slots missing from the table must be 0, so a value written to a wrong slot is found too.
  for (int slot = 0; slot <= 1000; ++slot) {
    auto it = expected.find(slot);
    EXPECT_EQ(s.Settings[std::size_t(slot)], it == expected.end() ? 0.0f : it->second) << "slot " << slot;
  }
}

// The larger of slot 60 and one time step in hours: 600 s is 0.167 h and replaces 0.1 but not 1,
// and with slot 60 at 0 a step of 3600 s gives 1.
TEST(RunInputSettings, MinBinHoursIsAtLeastOneTimeStep) {
  struct Case {
    float slot60;
    int step;
    float expected;
  };
  for (const Case& c : {Case{0.1f, 600, 600.0f / 3600.0f}, Case{1, 600, 1}, Case{0, 3600, 1}}) {
    RunState s;
    s.Settings[60] = c.slot60;
    s.TimeStepSeconds = c.step;
    DeriveMinBinHours(s);
    EXPECT_FLOAT_EQ(s.MinBinHours, c.expected);
  }
}

// Edge k lies at k - 1, so edges 1 to 26 run from 0 to 25 m/s, and edge 27 closes a wide last bin
// for higher speeds.
TEST(RunInputSettings, SpeedBinEdgesAreOneMetrePerSecondUpTo25Then99) {
  RunState s;
  s.Settings[8] = 1;
  BuildSpeedBinEdges(s);
  for (int k = 1; k <= 26; ++k) EXPECT_EQ(s.SpeedBinEdges[std::size_t(k)], float(k - 1));
  EXPECT_EQ(s.SpeedBinEdges[27], 99.0f);
}

// Each signal depends on the instrument count of its partner: A on the wind direction, B on the
// wind speed. With one direction sensor A keeps its name although its flag is set, and it is
// renamed once there are two.
TEST(RunInputSettings, ControlSignalsRenamedOnlyWithSeveralInstruments) {
  RunState s;
  s.QuantityNames[kControlSignalA] = "Control Signal A";
  s.QuantityNames[kControlSignalB] = "Control Signal B";
  s.ControlAIsDirSdv = true;
  s.ControlBIsUmin = true;
  s.InstrumentCount[kWindDirection] = 1;
  s.InstrumentCount[kWindSpeed] = 2;
  RenameSpecialControlSignals(s);
  EXPECT_EQ(s.QuantityNames[kControlSignalA], "Control Signal A");
  EXPECT_EQ(s.QuantityNames[kControlSignalB], "Umin");
  EXPECT_EQ(s.QuantityUnits[kControlSignalB], "m/s");
  EXPECT_EQ(s.InstrumentNames[kControlSignalB], "Min. Wind Speed");
  s.InstrumentCount[kWindDirection] = 2;
  RenameSpecialControlSignals(s);
  EXPECT_EQ(s.QuantityNames[kControlSignalA], "DIRsdv");
  EXPECT_EQ(s.QuantityUnits[kControlSignalA], "\u00B0");
  EXPECT_EQ(s.InstrumentNames[kControlSignalA], "SDV of wind direction");
}

TEST(RunInputSettings, DebugDumpHasEverySlotThenTheCurve) {
  RunState s = ConstantsState();
  FillSettingsGroup1(s);
  s.PowerCurveName = "V90 2MW";
  s.PowerCurvePoints = 2;
  s.PowerCurveSpeed[1] = 3.5f;
  s.PowerCurvePower[1] = 0;
  s.PowerCurveSpeed[2] = 4;
  s.PowerCurvePower[2] = 75.25f;
  const std::string dump = BuildDebugDump(s);
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Each pass takes the text up to the next CR LF and moves start behind it, so text after the
  // last line end would leave start short of the dump's size.
  for (std::size_t end; (end = dump.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(dump.substr(start, end - start));
  EXPECT_EQ(start, dump.size());  // the last line ends with CR LF too
  // Slots 0 to 1000 are 1001 lines, then come the curve's name, its number of points and one line
  // for each of the two points.
  ASSERT_EQ(lines.size(), 1003u + 2u);
  // Slot 0 is still 0 because only the first group has been filled.
  EXPECT_EQ(lines[0], "0");
  EXPECT_EQ(lines[5], "40");
  EXPECT_EQ(lines[9], "0.5");
  EXPECT_EQ(lines[1001], "V90 2MW");
  EXPECT_EQ(lines[1002], "2");
  EXPECT_EQ(lines[1003], "3.5,0");
  EXPECT_EQ(lines[1004], "4,75.25");
}

}  // namespace
}  // namespace velantis
