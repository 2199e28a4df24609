// A stand-in for the computation engine in tests. It exports the functions of velantis2.h and
// answers from a script the test writes into the working folder, fake_vesk.txt, one command a
// line:
//   result N                   LibraryResult = N
//   result unset               vesk returns without touching LibraryResult
//   slot I V                   Settings(I) = V
//   hourly Q N K H D M Y V     HourlyStats(Q, N, K, H, D, M, Y) = V
//   hourly_count Q N H D M Y C HourlyCount(Q, N, H, D, M, Y) = C
//   polar_time B S V           PolarTimeShare(B, S) = V
//   sector_bin_count S B C     SectorBinCounts(S, B) = C
// vesk also records the scalar arguments it received in fake_vesk_call.txt, so the tests can
// check what the add-in passed. Without a script, vesk succeeds and changes nothing.
//
// With FAKE_VESK_OTHER_PROGRAM_SAVE="MODE|SOURCE|TARGET" in the environment, vesk plays another
// program that saves over the workbook while the command runs: MODE "write" writes SOURCE's bytes
// into TARGET itself (as `cp` does), "rename" writes them to a new file renamed over TARGET (as
// spreadsheet programs save).

#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "velantis2.h"

#ifndef FAKE_INTERFACE_VERSION
#define FAKE_INTERFACE_VERSION 1
#endif

namespace {

std::string g_working_folder;

[[maybe_unused]] std::string InWorkingFolder(const std::string& name) {
  return g_working_folder.empty() ? name : g_working_folder + "/" + name;
}

// The other program's save that FAKE_VESK_OTHER_PROGRAM_SAVE asks for.
[[maybe_unused]] void SaveAsAnotherProgram() {
  const char* asked = std::getenv("FAKE_VESK_OTHER_PROGRAM_SAVE");
  if (asked == nullptr) return;
  const std::string text(asked);
  const std::size_t first = text.find('|');
  const std::size_t second = text.find('|', first + 1);
  if (first == std::string::npos || second == std::string::npos) return;
  const std::string mode = text.substr(0, first);
  const std::string source = text.substr(first + 1, second - first - 1);
  const std::string target = text.substr(second + 1);
  std::ifstream in(source, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (mode == "write") {
    std::ofstream(target, std::ios::binary | std::ios::trunc) << bytes;
  } else if (mode == "rename") {
    const std::string temporary = target + ".other-program-save";
    std::ofstream(temporary, std::ios::binary | std::ios::trunc) << bytes;
    std::rename(temporary.c_str(), target.c_str());
  }
}

// Offset in a column-major block with the given lower bounds and lengths.
[[maybe_unused]] long Offset(const long* index, const long* lower, const long* count, int rank) {
  long offset = 0;
  long stride = 1;
  for (int d = 0; d < rank; ++d) {
    if (index[d] < lower[d] || index[d] >= lower[d] + count[d]) return -1;
    offset += (index[d] - lower[d]) * stride;
    stride *= count[d];
  }
  return offset;
}

}  // namespace

extern "C" {

#ifdef FAKE_VERSION_CRASHES
// A damaged engine: its version function faults (as a write through a bad pointer would).
VELANTIS2_API int32_t velantis2_interface_version(void) {
  std::raise(SIGSEGV);
  return FAKE_INTERFACE_VERSION;
}
#else
VELANTIS2_API int32_t velantis2_interface_version(void) { return FAKE_INTERFACE_VERSION; }
#endif

#ifdef FAKE_LOADING_CRASHES
// A damaged engine: its start-up code, run by the loader, ends the process.
__attribute__((constructor)) static void CrashWhenLoaded() { std::abort(); }
#endif

VELANTIS2_API void velantis2_set_working_folder(const char* path) {
  g_working_folder = path ? path : "";
}

#ifndef FAKE_WITHOUT_VESK
VELANTIS2_API void vesk(float* PolarSectorEdges, float* PolarTimeShare, float* PolarEnergyShare,
                        const int32_t* PolarSectorCount, float* PolarMeanSpeed, float* PolarMaxSpeed,
                        float* PolarGust, float* Settings, const int32_t* PowerCurvePoints,
                        const float* PowerCurveSpeed, const float* PowerCurvePower,
                        const int32_t* StartYear, const int32_t* EndYear, const int32_t* MaxLevels,
                        const int32_t* QuantityCount, float* HourlyStats, float* DailyStats,
                        float* MonthlyStats, float* YearlyStats, int32_t* HourlyCount,
                        int32_t* DailyCount, int32_t* MonthlyCount, int32_t* YearlyCount,
                        float* ClimHourlyStats, float* ClimDailyStats, float* ClimMonthlyStats,
                        float* OverallStats, int32_t* ClimHourlyCount, int32_t* ClimDailyCount,
                        int32_t* ClimMonthlyCount, int32_t* OverallCount,
                        float* SectorBinHourMonthStats, int32_t* SectorBinHourMonthCounts,
                        float* SectorBinHourStats, int32_t* SectorBinHourCounts,
                        float* SectorBinStats, int32_t* SectorBinCounts, float* BinStats,
                        int32_t* BinCounts, float* SectorStats, int32_t* SectorCounts,
                        float* SpeedUpRatios, int32_t* SpeedUpCounts, const int32_t* SectorCount,
                        const int32_t* SpeedBinCount, float* SectorLevelTable,
                        int32_t* LibraryResult) {
  SaveAsAnotherProgram();
  {
    std::ofstream call(InWorkingFolder("fake_vesk_call.txt"));
    call << "polar_sectors " << *PolarSectorCount << "\n"
         << "power_curve_points " << *PowerCurvePoints << "\n"
         << "power_curve_first " << PowerCurveSpeed[0] << " " << PowerCurvePower[0] << "\n"
         << "years " << *StartYear << " " << *EndYear << "\n"
         << "max_levels " << *MaxLevels << "\n"
         << "quantity_count " << *QuantityCount << "\n"
         << "sector_count " << *SectorCount << "\n"
         << "speed_bins " << *SpeedBinCount << "\n"
         << "settings_9 " << Settings[9] << "\n"
         << "library_result_before " << *LibraryResult << "\n";
  }
  const long Q = *QuantityCount, N = *MaxLevels, Y = *EndYear - *StartYear + 1;
  const long S = *SectorCount, B = *SpeedBinCount;
  std::ifstream script(InWorkingFolder("fake_vesk.txt"));
  std::string line;
  bool set_result = true;
  int32_t result = 0;
  while (std::getline(script, line)) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "result") {
      std::string value;
      in >> value;
      if (value == "unset") {
        set_result = false;
      } else {
        result = static_cast<int32_t>(std::stol(value));
      }
    } else if (command == "slot") {
      long slot = 0;
      double value = 0;
      in >> slot >> value;
      if (slot >= 0 && slot <= 1000) Settings[slot] = static_cast<float>(value);
    } else if (command == "hourly") {
      long idx[7];
      double value = 0;
      for (long& i : idx) in >> i;
      in >> value;
      const long lower[7] = {1, 1, 1, 0, 1, 1, *StartYear};
      const long count[7] = {Q, N, 5, 24, 31, 12, Y};
      long off = Offset(idx, lower, count, 7);
      if (off >= 0) HourlyStats[off] = static_cast<float>(value);
    } else if (command == "hourly_count") {
      long idx[6];
      long value = 0;
      for (long& i : idx) in >> i;
      in >> value;
      const long lower[6] = {1, 1, 0, 1, 1, *StartYear};
      const long count[6] = {Q, N, 24, 31, 12, Y};
      long off = Offset(idx, lower, count, 6);
      if (off >= 0) HourlyCount[off] = static_cast<int32_t>(value);
    } else if (command == "polar_time") {
      long idx[2];
      double value = 0;
      in >> idx[0] >> idx[1] >> value;
      const long lower[2] = {0, 1};
      const long count[2] = {14, 64};
      long off = Offset(idx, lower, count, 2);
      if (off >= 0) PolarTimeShare[off] = static_cast<float>(value);
    } else if (command == "sector_bin_count") {
      long idx[2];
      long value = 0;
      in >> idx[0] >> idx[1] >> value;
      const long lower[2] = {1, 1};
      const long count[2] = {S, B};
      long off = Offset(idx, lower, count, 2);
      if (off >= 0) SectorBinCounts[off] = static_cast<int32_t>(value);
    }
  }
  if (set_result) *LibraryResult = result;
}
#endif

VELANTIS2_API void belvanne(float*, float*, const float*, float*, int32_t*, const int32_t*,
                            const int32_t*, float*, float*, float*, int32_t* LibraryResult) {
  *LibraryResult = 0;
}

VELANTIS2_API void dir_binning(const float*, const float*, const float*, const float*,
                               const float*, const int32_t*, const float*, const float*,
                               const int32_t*, const int32_t*, float*, float*, float*, float*,
                               float*, int32_t*, int32_t* TotalCount) {
  *TotalCount = 0;
}

VELANTIS2_API float rtwo(const float*, const float*, const int32_t*, const float*, const float*) {
  return 1.0f;
}

VELANTIS2_API void loc_minmax(const float*, const int32_t*, const int32_t* First, const int32_t*,
                              float*, float*, int32_t*, int32_t* IdxMax) {
  *IdxMax = *First;
}

// Seconds since 2000-01-01 00:00:00 to a calendar time (days-from-civil inverse).
VELANTIS2_API void timeunpack(const int32_t* Packed, int16_t* Year, int16_t* Month, int16_t* Day,
                              int16_t* Hour, int16_t* Minute, int16_t* Second) {
  long long t = *Packed;
  long long days = t / 86400;
  long long rest = t % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  long long z = days + 10957 + 719468;  // days since 1970-01-01, shifted to 0000-03-01
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  long long doe = z - era * 146097;
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long y = yoe + era * 400;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long long mp = (5 * doy + 2) / 153;
  long long d = doy - (153 * mp + 2) / 5 + 1;
  long long m = mp < 10 ? mp + 3 : mp - 9;
  *Year = static_cast<int16_t>(y + (m <= 2));
  *Month = static_cast<int16_t>(m);
  *Day = static_cast<int16_t>(d);
  *Hour = static_cast<int16_t>(rest / 3600);
  *Minute = static_cast<int16_t>(rest % 3600 / 60);
  *Second = static_cast<int16_t>(rest % 60);
}

}  // extern "C"
