#include "sheets/shear_fixture.h"

#include <cstdio>
#include <fstream>

#include "sheets/sheetsdist_fixture.h"

namespace velantis::testing {

std::string UhubSectorLine(int count, double mean, double maximum) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%8d%8d%12.3f%24s%12.3f", 1, count, mean, "", maximum);
  return buf;
}

std::string UhubBinLine(int count, double first, double second) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%8d%8d%12.3f%12.3f", 1, count, first, second);
  return buf;
}

std::string TurbHighLine(int count, double mean, double maximum) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%3d%9d%8.2f%8.2f%8.2f%8.2f", 0, count, mean, 1.0, 0.5, maximum);
  return buf;
}

ShearRun::ShearRun(int anemometers, int sectors, bool greek, bool erase, bool withSdv) : ic(anemometers), n(sectors) {
  wb = &app.AddWorkbook();
  wb->AddWorksheet("Velantis");
  wb->AddWorksheet("Results");
  wb->AddWorksheet("TI");
  FillRunBasics(state, dir, sectors, greek, erase);
  state.QuantityPresent[kWindSpeedSdv] = withSdv;
  state.InstrumentCount[kWindSpeed] = anemometers;
  state.InstrumentCount[kWindSpeedSdv] = withSdv ? anemometers : 0;
  state.ReferenceInstrument[kWindSpeed] = 2;
  state.SpeedPosition = 1;
  state.DirectionPosition = 2;
  state.SdvPosition = withSdv ? 3 : 0;
  state.QuantityCount = withSdv ? 3 : 2;
  state.MaxLevels = anemometers;
  for (int i = 1; i <= anemometers; ++i) state.Heights[std::size_t(i)] = float(20 + 20 * i);
  state.MinHeight = 40;
  state.MaxHeight = float(20 + 20 * anemometers);
  state.TiReferenceSpeed = 15;
  state.TiHalfBand = 1;
  state.DirectionAtReferenceHeight = true;
  state.Settings[141] = 7.5f;
  state.Settings[200] = 21.25f;
  state.Settings[218] = 0.9f;
  state.Settings[219] = 0.8125f;

  const ArrayBounds Q{1, state.QuantityCount}, N{1, anemometers}, k{1, 5}, S{1, sectors}, b{1, 26};
  state.OverallStats.Allocate({Q, N, k});
  state.SectorBinStats.Allocate({S, b, k});
  state.SectorBinCounts.Allocate({S, b});
  state.BinStats.Allocate({b, k});
  state.BinCounts.Allocate({b});
  state.SectorStats.Allocate({S, k});
  state.SectorCounts.Allocate({S});
  state.SectorLevelTable.Allocate({ArrayBounds{1, sectors + 1}, ArrayBounds{0, 13}, ArrayBounds{1, anemometers + 1}, ArrayBounds{1, 2}});
  state.SpeedUpRatios.Allocate({S, b, k});
  state.SpeedUpCounts.Allocate({S, b});
  // Mean speed 5 + i and maximum 20 + i at anemometer i.
  for (int i = 1; i <= anemometers; ++i) {
    state.OverallStats(1, i, 1) = float(5 + i);
    state.OverallStats(1, i, 4) = float(20 + i);
  }
}

void ShearRun::WriteFile(const std::string& name, const std::vector<std::string>& lines) const {
  std::ofstream out(dir.path() / name, std::ios::binary);
  for (const std::string& line : lines) out << line << "\r\n";
}

void ShearRun::WriteEngineFiles() {
  // Uhub_d.txt: hub sector s mean 7 + s / 10, max 15 + s; level i (1..MaxLevels) sector s mean i + s / 100,
  // max 10 + i; sector 2 has no hub record and level 1 none in sector 3. Bins: 10 records,
  // reference b - 0.5, hub 1.1 x that; bin 8 has 5 records and bin 9 no reference speed.
  std::vector<std::string> uhub;
  for (int s = 1; s <= n; ++s) uhub.push_back(UhubSectorLine(s == 2 ? 0 : 10, 7 + s / 10.0, 15 + s));
  for (int i = 1; i <= state.MaxLevels; ++i)
    for (int s = 1; s <= n; ++s) uhub.push_back(UhubSectorLine(i == 1 && s == 3 ? 0 : 10, i + s / 100.0, 10 + i));
  for (int b = 1; b <= 26; ++b) {
    const double ref = b == 9 ? 0.0 : b - 0.5;
    uhub.push_back(UhubBinLine(b == 8 ? 5 : 10, ref, 1.1 * ref));
  }
  WriteFile("Uhub_d.txt", uhub);

  // PowerLaw.txt: share s / 20; sector 2 without data (item 3 = 0).
  std::vector<std::string> power;
  for (int s = 1; s <= n; ++s)
    power.push_back(std::to_string(s) + "," + std::to_string(s / 20.0) + "," + (s == 2 ? "0" : "100"));
  power.push_back("99,0.5,1");  // beyond the sectors: not read
  WriteFile("PowerLaw.txt", power);

  // TurbHigh.txt: anemometer i, all directions 100 records, mean 10 + i %, max 30 + i %;
  // sector s: 6 records (shown), except sector 2 with 5 (not shown); mean 12.5 in sector 1.
  std::vector<std::string> turb;
  for (int i = 1; i <= ic; ++i) {
    turb.push_back("Anemometer " + std::to_string(i));
    turb.push_back(TurbHighLine(100, 10 + i, 30 + i));
    for (int s = 1; s <= n; ++s) turb.push_back(TurbHighLine(s == 2 ? 5 : 6, s == 1 ? 12.5 : 10 + s, 40 + s));
  }
  WriteFile("TurbHigh.txt", turb);

  // vesk.bar: time share 1 / n in characters 31-40.
  std::vector<std::string> bar;
  for (int s = 1; s <= n; ++s) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%4d   %3s%10.3f%10.5f%10.6f%10.5f", s, "N", 7.0, 0.1, 1.0 / n, 0.2);
    bar.push_back(buf);
  }
  WriteFile("vesk.bar", bar);
}

}  // namespace velantis::testing
