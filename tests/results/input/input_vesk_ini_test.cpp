/*
 * Pins the text of vesk.ini, the settings file handed to the engine, byte by byte. MastState fills
 * a RunState by hand, as reading a workbook would, and BuildVeskIni turns it into text that is
 * compared with golden files; WriteVeskIni must put that same text on disk. Further tests cover
 * the parts the text is made of: the record slots, the dates, the numbers and the check for
 * characters that would break a quoted name.
 */
#include "test_paths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "results/input/input_vesk_ini.h"
#include "results/input/input_write_record.h"
#include "results/run_state.h"

namespace velantis {
namespace {

// Binary mode keeps the \r\n line ends, which belong to what is compared. A file that cannot be
// opened gives an empty string, so a missing golden file shows up as a mismatch.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The indexes start at 1 and the loops run over the full bounds of the tables. Each gain is set to
// 1, so only the gains a test sets itself stand out in the text.
void ClearMap(RunState& s) {
  s.ColumnMap.Allocate({{1, 17}, {1, 3}, {1, 12}, {1, 2000}});
  s.ColumnFormat.Allocate({{1, 17}, {1, 12}, {1, 2000}});
  for (int q = 1; q <= 17; ++q)
    for (int i = 1; i <= 12; ++i)
      for (int f = 1; f <= 2000; ++f) s.Gain(q, i, f) = 1;
}

// Three anemometers (columns 3, 5, 7), one vane (4), one thermometer (8), time 1, date 2.
RunState MastState(int files) {
  RunState s;
  ClearMap(s);
  s.FileCount = files;
  s.DataFileNames = {"/data/mast/m1.txt", "/data/mast/m2.txt"};
  // The list above has two names, so files must be 1 or 2; a larger count would add empty names.
  s.DataFileNames.resize(std::size_t(files));
  s.InstrumentCount[kWindSpeed] = 3;
  s.InstrumentCount[kWindDirection] = 1;
  s.InstrumentCount[kTemperature] = 1;
  s.InstrumentCount[kTimeColumn] = 1;
  s.InstrumentCount[kDateColumn] = 1;
  for (int q : {kWindSpeed, kWindDirection, kTemperature, kTimeColumn, kDateColumn})
    s.QuantityPresent[q] = true;
  s.ReferenceInstrument[kWindSpeed] = 3;
  s.ReferenceInstrument[kWindDirection] = 1;
  s.ReferenceInstrument[kTemperature] = 1;
  s.MaxLevels = 3;
  for (int f = 1; f <= files; ++f) {
    s.Column(kWindSpeed, 1, f) = 3;
    s.Column(kWindSpeed, 2, f) = 5;
    s.Column(kWindSpeed, 3, f) = 7;
    s.Column(kWindDirection, 1, f) = 4;
    s.Column(kTemperature, 1, f) = 8;
    s.Column(kTimeColumn, 1, f) = 1;
    s.Column(kDateColumn, 1, f) = 2;
    s.ColumnFormat(kTimeColumn, 1, f) = 1;
    s.ColumnFormat(kDateColumn, 1, f) = 3;
  }
  // Only file 1 gets corrections and lines to skip, and only file 2 gets the formats set below, so
  // mixing up the file index changes the text.
  s.Gain(kWindSpeed, 1, 1) = 1.02f;
  s.Offset(kWindSpeed, 1, 1) = 0.3f;
  s.Offset(kTemperature, 1, 1) = 0.5f;
  s.Column(kLinesToSkip, 1, 1) = 2;
  if (files > 1) {
    s.ColumnFormat(kWindSpeed, 1, 2) = 1;
    s.ColumnFormat(kWindDirection, 1, 2) = 1;
  }
  s.Heights[1] = 10;
  s.Heights[2] = 30;
  s.Heights[3] = 40.5f;
  s.AnalysisStart = 43831;                          // 1 Jan 2020 00:00
  s.AnalysisEnd = 44196 + 85800.0 / 86400.0;        // 31 Dec 2020 23:50
  s.ExportFile = "site.txt";
  s.ReportTitle1 = "Mast M1, \"north\" ridge";
  s.ReportTitle2 = "2020";
  // Has to come after the QuantityPresent flags are set, because the slots are worked out from
  // them.
  AssignRecordSlots(s);
  return s;
}

TEST(RunInputVeskIni, OneDataFileMatchesGoldenFile) {
  const RunState s = MastState(1);
  EXPECT_EQ(BuildVeskIni(s),
            ReadFile(std::filesystem::path(VELANTIS_SOURCE_DIR) / "tests/results/input/golden/vesk_one_file.ini"));
}

TEST(RunInputVeskIni, TwoDataFilesGiveTwoBlocksInFileOrder) {
  const RunState s = MastState(2);
  EXPECT_EQ(BuildVeskIni(s),
            ReadFile(std::filesystem::path(VELANTIS_SOURCE_DIR) / "tests/results/input/golden/vesk_two_files.ini"));
}

TEST(RunInputVeskIni, WrittenFileReplacesAnOldOne) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("veskini_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  { std::ofstream(folder / "vesk.ini") << "old content that is longer than nothing\n"; }
  const RunState s = MastState(1);
  WriteVeskIni(s, folder);
  // Comparing the whole file also catches old text left in front of or behind the new.
  EXPECT_EQ(ReadFile(folder / "vesk.ini"), BuildVeskIni(s));
  std::filesystem::remove_all(folder);
}

// Present quantities 1 to 14 are numbered in order, then extra and production take the next two
// slots. For {1, 2, 4}: speed 1, direction 2, temperature 3, extra 4, production 5, so the count
// is 5. Quantities 15 to 17 take no slot, which is why all 17 give 16. An absent quantity must be
// reset to 0.
TEST(RunInputRecordSlots, SlotsFollowThePresentQuantities) {
  struct Case {
    std::vector<int> present;
    std::string slots;  // Q, speed .. control C, extra, production
  };
  const Case cases[] = {
      {{1, 2}, "4,1,2,0,0,0,0,0,0,0,0,0,0,0,0,3,4"},
      {{1, 2, 4}, "5,1,2,0,3,0,0,0,0,0,0,0,0,0,0,4,5"},
      {{1, 2, 3, 6, 10}, "7,1,2,3,0,0,4,0,0,0,5,0,0,0,0,6,7"},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
       "16,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"},
  };
  for (const Case& c : cases) {
    RunState s;
    s.SdvPosition = 9;  // stale value of an earlier run
    for (int q : c.present) s.QuantityPresent[q] = true;
    AssignRecordSlots(s);
    std::string line = WriteRecord()
                           .Integer(s.QuantityCount).Integer(s.SpeedPosition).Integer(s.DirectionPosition)
                           .Integer(s.SdvPosition).Integer(s.TemperaturePosition).Integer(s.SolarPosition)
                           .Integer(s.GustPosition).Integer(s.PressurePosition).Integer(s.HumidityPosition)
                           .Integer(s.InclinationPosition).Integer(s.PowerPosition).Integer(s.RpmPosition)
                           .Integer(s.ControlAPosition).Integer(s.ControlBPosition)
                           .Integer(s.ControlCPosition).Integer(s.ExtraPosition)
                           .Integer(s.ProductionPosition).Line();
    EXPECT_EQ(line, c.slots + "\r\n");
  }
}

TEST(RunInputVeskIni, DatesAreFourteenDigits) {
  EXPECT_EQ(CompactDateTimeText(43831), "20200101000000");
  EXPECT_EQ(CompactDateTimeText(44196 + 85800.0 / 86400.0), "20201231235000");
  // The time of day, 50707 / 86400, has no exact binary value, so cutting off the fraction instead
  // of rounding could give 06 seconds.
  EXPECT_EQ(CompactDateTimeText(40242 + (14 * 3600 + 5 * 60 + 7) / 86400.0), "20100305140507");
}

// At most seven significant digits are written: 1/3 gives 0.3333333, and 12345678 needs an
// exponent, while -1000000 does not. Negative zero loses its sign.
TEST(RunInputVeskIni, NumbersAreInvariantAndShortest) {
  const std::pair<float, const char*> cases[] = {
      {4.37f, "4.37"}, {1.0f, "1"}, {0.0f, "0"}, {-0.0f, "0"}, {40.5f, "40.5"},
      {999.99f, "999.99"}, {-1000000.0f, "-1000000"}, {0.5f, "0.5"}, {1.02f, "1.02"},
      {1.0f / 3.0f, "0.3333333"}, {12345678.0f, "1.234568E+07"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(InvariantSingleText(value), text) << text;
}

// File names stand between double quotes on one line of vesk.ini, so a quote or a line break would
// end the field early; a space does no harm.
TEST(RunInputVeskIni, QuoteAndLineBreakDetection) {
  EXPECT_TRUE(HasQuoteOrLineBreak("a\"b"));
  EXPECT_TRUE(HasQuoteOrLineBreak("a\nb"));
  EXPECT_TRUE(HasQuoteOrLineBreak("a\rb"));
  EXPECT_FALSE(HasQuoteOrLineBreak("/data/mast 1/m1.txt"));
}

}  // namespace
}  // namespace velantis
