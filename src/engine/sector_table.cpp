/*
 * Builds tables of equal direction sectors and finds the sector of a direction. BuildSectorTable
 * derives limits, centres and names. Find relies on those limits: sector s runs from limits[s - 1]
 * up to but not including limits[s], and sector 1 wraps through north.
 */
#include "sector_table.h"

namespace velantis::engine {

namespace {

// Centres are compared exactly, so 30 is named NNE only with 12 or 36 sectors; a centre without a
// name gives three blanks.
std::string SectorName(float centre, int n) {
  const bool thirty = n == 12 || n == 36;
  struct Row { float a; float alt; const char* name; };
  static const Row kRows[] = {
      {0, 360, " N "},   {22.5f, 30, "NNE"}, {45, -1, " NE"},   {67.5f, 60, "ENE"},
      {90, -1, " E "},   {112.5f, 120, "ESE"}, {135, -1, " SE"}, {157.5f, 150, "SSE"},
      {180, -1, " S "},  {202.5f, 210, "SSW"}, {225, -1, " SW"}, {247.5f, 240, "WSW"},
      {270, -1, " W "},  {292.5f, 300, "WNW"}, {315, -1, " NW"}, {337.5f, 330, "NNW"},
  };
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const Row& r = kRows[i];
    if (i == 0) {
      if (centre == 0.0f || centre == 360.0f) return r.name;
      continue;
    }
    if (r.alt < 0) {
      if (centre == r.a) return r.name;
    } else if (centre == r.a || (thirty && centre == r.alt)) {
      return r.name;
    }
  }
  return "   ";
}

}  // namespace

SectorTable BuildSectorTable(int n) {
  SectorTable t;
  if (n < 1) n = 1;
  t.count = n;
  t.limits.assign(n + 1, 0.0f);
  t.centres.assign(n, 0.0f);
  const double h = 180.0 / n;
  t.limits[0] = static_cast<float>(-h);
  t.centres[0] = 0;
  for (int i = 1; i < n; ++i) {
    t.limits[i] = static_cast<float>(static_cast<double>(t.limits[i - 1]) + 2 * h);
    t.centres[i] = static_cast<float>(static_cast<double>(t.centres[i - 1]) + 2 * h);
  }
  // The first limit stays negative while the others are added up from it. With 12 sectors -15 then
  // becomes 345, which also closes sector 12.
  t.limits[0] = static_cast<float>(static_cast<double>(t.limits[0]) + 360.0);
  t.limits[n] = t.limits[0];
  for (int i = 0; i < n; ++i) t.namesEnglish.push_back(SectorName(t.centres[i], n));
  return t;
}

int SectorTable::Find(float v) const {
  if (std::isnan(v) || count < 1) return 0;
  if (v >= limits[0] || v < limits[1]) return 1;
  // Equal widths: a direct estimate, then a check against the stored limits.
  const double w = 360.0 / count;
  // With 12 sectors, 100 gives (100 + 15) / 30 = 3, plus 1 is sector 4 (75 to 105).
  int s = static_cast<int>((v + w / 2) / w) + 1;
  if (s < 2) s = 2;
  if (s > count) s = count;
  while (s > 2 && v < limits[s - 1]) --s;
  while (s < count && v >= limits[s]) ++s;
  if (v >= limits[s - 1] && v < limits[s]) return s;
  return 0;
}

}  // namespace velantis::engine
