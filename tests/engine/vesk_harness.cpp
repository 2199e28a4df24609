/*
 * Prepares the input files and arrays for one vesk call, makes the call in a folder of its own and
 * hands the results back in readable form. A WorkFolder makes itself the engine's working folder;
 * BuildIni turns a MastSpec into the text of vesk.ini, and RunVesk writes that text, sizes the
 * output arrays, calls vesk and fills a VeskResult. The ini text and the array sizes come from the
 * same MastSpec and must agree on the number of quantities and levels. The VeskResult accessors
 * hide the array layout, and StepStamp supplies record times for the data files.
 */
#include "vesk_harness.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "velantis2.h"

namespace velantis::engine::testing {

// The process id keeps parallel test processes apart, and the atomic counter separates the folders
// of one process. A folder left by an earlier process with the same id is cleared first, and the
// engine is pointed at the folder only once it exists.
WorkFolder::WorkFolder() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("velantis-engine-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
  velantis2_set_working_folder(path_.c_str());
}

// Takes the folder away from the engine before deleting it. The error_code overload keeps a failed
// deletion from throwing out of the destructor, which would end the whole test process.
WorkFolder::~WorkFolder() {
  velantis2_set_working_folder(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// Binary mode keeps line ends as given, whether "\r\n" in vesk.ini or "\n" in a data file. The
// temporary stream closes at the end of its statement, so the file is complete when the path is
// returned. An existing file of that name is replaced.
std::filesystem::path WorkFolder::Write(const std::string& name, const std::string& text) const {
  const auto p = path_ / name;
  std::ofstream(p, std::ios::binary) << text;
  return p;
}

// A file that cannot be opened gives an empty string and no error, so a test that depends on the
// file has to check the text itself.
std::string WorkFolder::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {
// Writes up to seven significant digits without trailing zeros: 3 becomes "3" and 0.5 stays "0.5".
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", v);
  return buf;
}
}  // namespace

std::string BuildIni(const MastSpec& spec, const std::vector<std::filesystem::path>& files) {
  // Quantities 1 and 2 keep places 1 and 2 even when absent. A later quantity takes the next free
  // place if the spec has it, and 0 if not. With quantities 1, 2 and 5, position[5] is 3, extra is
  // 4 and production is 5. RunVesk reaches the same 5 as its quantityCount, so a change to the
  // numbering must be made in both places.
  int position[15] = {};
  position[1] = 1;
  position[2] = 2;
  int next = 3;
  for (int q = 3; q <= 14; ++q)
    if (spec.columns.count(q)) position[q] = next++;
  const int extra = next, production = next + 1;
  int maxLevels = 1;
  for (const auto& [q, cols] : spec.columns) maxLevels = std::max<int>(maxLevels, static_cast<int>(cols.size()));
  std::string s = "4.37,\"Test host\",0,0\r\n";
  s += std::to_string(production);
  for (int q = 1; q <= 14; ++q) s += "," + std::to_string(position[q]);
  s += "," + std::to_string(extra) + "," + std::to_string(production) + "\r\n";
  s += "\"" + spec.start + "\",\"" + spec.end + "\"\r\n";
  s += std::to_string(files.size()) + "," + std::to_string(maxLevels) + ",1000\r\n";
  for (const auto& f : files) {
    s += std::to_string(f.string().size()) + ",\"" + f.string() + "\"\r\n";
    for (int q = 1; q <= 14; ++q) {
      auto it = spec.columns.find(q);
      // An absent quantity gets no line of its own here; its 0 in the position list above is the
      // only trace of it.
      if (it == spec.columns.end()) continue;
      s += std::to_string(it->second.size()) + ",";
      for (const auto& c : it->second)
        s += Num(c.column) + "," + Num(c.gain) + "," + Num(c.offset) + "," + std::to_string(c.format) + ",";
      auto ref = spec.reference.find(q);
      s += std::to_string(ref == spec.reference.end() ? 1 : ref->second) + "\r\n";
    }
    s += Num(spec.timeColumn) + "," + Num(spec.dateColumn) + "," + Num(spec.timeGain) + "," + Num(spec.timeOffset) + "\r\n";
    s += Num(spec.linesToSkip) + "," + std::to_string(spec.timeFormat) + "," + std::to_string(spec.dateFormat) + "\r\n";
  }
  s += std::to_string(spec.heights.size()) + ",";
  for (float h : spec.heights) s += Num(h) + ",";
  s += "\r\n0,\"\"\r\n";
  s += std::to_string(spec.exportFile.size()) + ",\"" + spec.exportFile + "\"\r\n";
  s += "Title one\r\nTitle two\r\n";
  return s;
}

std::vector<float> DefaultSettings(int sectorCount, float step) {
  // The vector is indexed directly by slot number, 0 to 1000, and a slot missing from the table
  // stays 0. Some slots are derived from sectorCount, for example 328 is 24 for 12 sectors, so
  // change the sector count through the argument and not by overwriting slot 13 afterwards.
  std::vector<float> s(1001, 0.0f);
  const std::pair<int, float> fixed[] = {
      {0, 1}, {5, 10}, {6, 0}, {7, 26}, {8, 1}, {9, 0.5f}, {10, 5}, {11, 10}, {12, 15}, {13, static_cast<float>(sectorCount)},
      {14, 3}, {15, 1}, {16, step}, {17, 0.14f}, {18, 80}, {19, 15}, {20, 1}, {21, -1}, {22, 4}, {23, 16}, {24, 2},
      {181, 1}, {184, 1}, {325, 0.5f}, {328, 2.0f * sectorCount}, {329, 2.0f * sectorCount}, {330, 2.0f * sectorCount},
      {332, 1}, {335, -1000000}, {336, 1000000}, {337, 0}, {338, 999.99f}, {339, 8}, {340, 0}, {341, 9}, {342, 20},
      {343, 1}, {344, 6}, {347, 10}, {373, 10}, {374, 18}, {375, 14}, {376, 16}, {377, 6}, {378, 16}, {379, 22},
      {380, 6}, {381, 1}, {394, 2.0f * sectorCount}, {395, 6}, {396, 16}, {397, 6}, {398, 16},
      // Control parameters at their defaults.
      {366, 1}, {220, 0}, {221, 90}, {222, -360}, {223, 720}, {287, 1}, {224, 0}, {225, 90}, {226, 1}, {227, 0},
      {228, 100}, {61, 1}, {288, 1}, {352, 8}, {333, 3}, {334, 9}, {229, -40}, {230, 60}, {293, 0.1f}, {294, 999},
      {296, 0}, {297, 99}, {298, -0.4f}, {299, 0.4f}, {185, 10}, {186, 13}, {50, 45}, {295, 1}, {235, 1.2f},
      {236, 1.5f}, {237, 1.8f}, {238, 2}, {239, 2.5f}, {240, 2}, {241, 1.5f}, {242, 1}, {243, 2.5f}, {244, 2},
      {245, 1.5f}, {246, 1}, {247, 25}, {248, 45}, {356, 60}, {357, -0.5f}, {46, 1}, {60, 1}, {249, 30}, {218, 0.95f},
      {291, 15}, {292, 6}, {346, 1}, {323, 1}, {324, 1}, {359, 0}, {300, 4}, {301, 12}, {302, 1}, {303, 0},
      {304, 360}, {305, 56}};
  for (const auto& [slot, v] : fixed) s[static_cast<size_t>(slot)] = v;
  return s;
}

VeskResult RunVesk(const WorkFolder& folder, const MastSpec& spec, const std::vector<std::filesystem::path>& files,
                   std::vector<float> settings, const std::string& periods, std::vector<float> curveSpeed,
                   std::vector<float> curvePower) {
  folder.Write("vesk.ini", BuildIni(spec, files));
  if (!periods.empty())
    folder.Write("PeriodsToExclude.txt",
                 "Exclude data in between time periods (including both limits):\r\n"
                 "dd/mm/yyyy hh:nn:ss - dd/mm/yyyy hh:nn:ss\r\n" + periods);
  VeskResult r;
  // Counts places as BuildIni does: three to start with, one more for each quantity from 3 on, and
  // the last place added below. Quantities 1 and 2 alone give a quantityCount of 4.
  int position = 3;
  int maxLevels = 1;
  for (const auto& [q, cols] : spec.columns) {
    if (q >= 3) ++position;
    maxLevels = std::max<int>(maxLevels, static_cast<int>(cols.size()));
  }
  r.quantityCount = position + 1;
  r.maxLevels = maxLevels;
  r.startYear = std::stoi(spec.start.substr(0, 4));
  r.endYear = std::stoi(spec.end.substr(0, 4));
  // The sector count is read back from slot 13, so the arrays sized here match what the engine is
  // told.
  r.sectorCount = static_cast<int>(settings[13]);
  const size_t qn = static_cast<size_t>(r.quantityCount * r.maxLevels);
  const size_t years = static_cast<size_t>(r.endYear - r.startYear + 1);
  const size_t sb = static_cast<size_t>(r.sectorCount) * 26;
  // Each month has room for 31 days, so a cell's index follows from the date alone. For
  // quantityCount 4, one level and one year this makes 4 * 5 * 24 * 31 * 12 = 178560 values. The
  // -1 marks cells the engine has not touched, which a count of 0 could not show.
  r.hourlyStats.assign(qn * 5 * 24 * 31 * 12 * years, -1);
  r.dailyStats.assign(qn * 5 * 31 * 12 * years, -1);
  r.monthlyStats.assign(qn * 5 * 12 * years, -1);
  r.yearlyStats.assign(qn * 5 * years, -1);
  r.hourlyCount.assign(qn * 24 * 31 * 12 * years, -1);
  r.dailyCount.assign(qn * 31 * 12 * years, -1);
  r.monthlyCount.assign(qn * 12 * years, -1);
  r.yearlyCount.assign(qn * years, -1);
  std::vector<float> climH(qn * 5 * 24 * 31 * 12), climD(qn * 5 * 31 * 12), climM(qn * 5 * 12);
  r.overallStats.assign(qn * 5, -1);
  std::vector<int32_t> climHN(qn * 24 * 31 * 12), climDN(qn * 31 * 12), climMN(qn * 12);
  r.overallCount.assign(qn, -1);
  std::vector<float> sbhm(sb * 24 * 12 * 5), sbh(sb * 24 * 5), sectorStats(static_cast<size_t>(r.sectorCount) * 5);
  std::vector<int32_t> sbhmN(sb * 24 * 12), sbhN(sb * 24), sbN(sb), sectorN(static_cast<size_t>(r.sectorCount)), speedUpN(sb);
  r.sectorBinStats.assign(sb * 5, 0);
  r.binStats.assign(26 * 5, 0);
  r.binCounts.assign(26, 0);
  r.speedUpRatios.assign(sb * 5, 0);
  r.sectorLevelTable.assign(static_cast<size_t>(r.sectorCount + 1) * 14 * static_cast<size_t>(r.maxLevels + 1) * 2, 0);
  r.polarSectorEdges.assign(65, 0);
  r.polarTimeShare.assign(14 * 64, 0);
  r.polarEnergyShare.assign(14 * 64, 0);
  r.polarMeanSpeed.assign(13 * 64, 0);
  std::vector<float> polarMax(13 * 64), polarGust(13 * 64);
  const int32_t sixtyFour = 64, bins = 26;
  // The number of points is taken before the curves are padded with zeros to 100 entries; taken
  // afterwards, the padding would count as points of the curve. A curve may have at most 100
  // points.
  const int32_t points = static_cast<int32_t>(curveSpeed.size());
  curveSpeed.resize(100);
  curvePower.resize(100);
  // No test expects -7, so a call that leaves the code unset cannot pass for a finished run.
  int32_t code = -7;
  // Set again for each run because a test may hold several WorkFolders, and the one created last
  // would otherwise be in force.
  velantis2_set_working_folder(folder.path().c_str());
  vesk(r.polarSectorEdges.data(), r.polarTimeShare.data(), r.polarEnergyShare.data(), &sixtyFour,
       r.polarMeanSpeed.data(), polarMax.data(), polarGust.data(), settings.data(), &points, curveSpeed.data(),
       curvePower.data(), &r.startYear, &r.endYear, &r.maxLevels, &r.quantityCount, r.hourlyStats.data(),
       r.dailyStats.data(), r.monthlyStats.data(), r.yearlyStats.data(), r.hourlyCount.data(), r.dailyCount.data(),
       r.monthlyCount.data(), r.yearlyCount.data(), climH.data(), climD.data(), climM.data(), r.overallStats.data(),
       climHN.data(), climDN.data(), climMN.data(), r.overallCount.data(), sbhm.data(), sbhmN.data(), sbh.data(),
       sbhN.data(), r.sectorBinStats.data(), sbN.data(), r.binStats.data(), r.binCounts.data(), sectorStats.data(),
       sectorN.data(), r.speedUpRatios.data(), speedUpN.data(), &r.sectorCount, &bins, r.sectorLevelTable.data(),
       &code);
  r.code = code;
  // The settings are this function's own copy and vesk works on them in place. The result
  // therefore carries the slots as they stand after the call, while the caller's vector is
  // unchanged.
  r.settings = settings;
  return r;
}

// The quantity runs fastest, then the level n, then the statistic k, all counted from 1. With
// quantityCount 4 and one level, q = 2 and k = 3 give index 1 + 4 * 2 = 9.
float VeskResult::Overall(int q, int n, int k) const {
  const size_t qn = static_cast<size_t>(quantityCount * maxLevels);
  return overallStats[static_cast<size_t>(q - 1 + quantityCount * (n - 1)) + qn * static_cast<size_t>(k - 1)];
}

// The hour counts from 0, day and month from 1, and the year from startYear. For hour 5 of 2
// January of the first year the cell is 5 + 24 = 29; with quantityCount 4, one level, q = 1 and k
// = 3 the index is 4 * (2 + 5 * 29) = 588. Arguments are not range-checked.
float VeskResult::Hourly(int q, int n, int k, int h, int d, int m, int y) const {
  const size_t qn = static_cast<size_t>(quantityCount * maxLevels);
  const size_t cell = static_cast<size_t>(h + 24 * ((d - 1) + 31 * ((m - 1) + 12 * (y - startYear))));
  return hourlyStats[static_cast<size_t>(q - 1 + quantityCount * (n - 1)) + qn * (static_cast<size_t>(k - 1) + 5 * cell)];
}

// Counts have no statistic dimension, so the factor 5 of Hourly is absent: the same cell 29 is at
// index 4 * 29 = 116.
int32_t VeskResult::HourlyN(int q, int n, int h, int d, int m, int y) const {
  const size_t qn = static_cast<size_t>(quantityCount * maxLevels);
  const size_t cell = static_cast<size_t>(h + 24 * ((d - 1) + 31 * ((m - 1) + 12 * (y - startYear))));
  return hourlyCount[static_cast<size_t>(q - 1 + quantityCount * (n - 1)) + qn * cell];
}

float VeskResult::Daily(int q, int n, int k, int d, int m, int y) const {
  const size_t qn = static_cast<size_t>(quantityCount * maxLevels);
  const size_t cell = static_cast<size_t>((d - 1) + 31 * ((m - 1) + 12 * (y - startYear)));
  return dailyStats[static_cast<size_t>(q - 1 + quantityCount * (n - 1)) + qn * (static_cast<size_t>(k - 1) + 5 * cell)];
}

int32_t VeskResult::DailyN(int q, int n, int d, int m, int y) const {
  const size_t qn = static_cast<size_t>(quantityCount * maxLevels);
  const size_t cell = static_cast<size_t>((d - 1) + 31 * ((m - 1) + 12 * (y - startYear)));
  return dailyCount[static_cast<size_t>(q - 1 + quantityCount * (n - 1)) + qn * cell];
}

// Splits the elapsed seconds into whole days and the rest, then takes off month lengths until the
// day fits. Step 4500 is 2700000 s, or 31 days and 21600 s; January uses up the 31 days, which
// gives "01/02/2021 06:00". Seconds below a full minute are dropped.
std::string StepStamp(int i, int step) {
  // 2021 is not a leap year.
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  long seconds = static_cast<long>(i) * step;
  int day = static_cast<int>(seconds / 86400);
  const int sod = static_cast<int>(seconds % 86400);
  int year = 2021, month = 0;
  while (day >= kDays[month]) {
    day -= kDays[month];
    if (++month == 12) {
      month = 0;
      ++year;
    }
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d", day + 1, month + 1, year, sod / 3600, sod % 3600 / 60);
  return buf;
}

}  // namespace velantis::engine::testing
