/*
 * Divides the compass into equal sectors centred on north and finds the sector holding a
 * direction. Limits and centres are built by repeated addition from the north sector, and names
 * are then looked up by exact centre. The north sector straddles 0 degrees, so its lower limit is
 * stored as a value below 360, and the search treats that sector differently from the rest.
 */
#include "addin/direction_sectors.h"

namespace velantis {
namespace {

struct SectorName {
  float centre;
  float centre_twelve;  // the centre carrying the name with 12 or 36 sectors
  const char* english;
  const char* greek;
};

// Greek names use the Greek capitals Beta U+0392, Alpha U+0391, Nu U+039D and Delta U+0394.
constexpr SectorName kNames[] = {
    {0.0f, 0.0f, " N ", " \u0392 "},
    {22.5f, 30.0f, "NNE", "\u0392\u0392\u0391"},
    {45.0f, 45.0f, " NE", " \u0392\u0391"},
    {67.5f, 60.0f, "ENE", "\u0391\u0392\u0391"},
    {90.0f, 90.0f, " E ", " \u0391 "},
    {112.5f, 120.0f, "ESE", "\u0391\u039D\u0391"},
    {135.0f, 135.0f, " SE", " \u039D\u0391"},
    {157.5f, 150.0f, "SSE", "\u039D\u039D\u0391"},
    {180.0f, 180.0f, " S ", " \u039D "},
    {202.5f, 210.0f, "SSW", "\u039D\u039D\u0394"},
    {225.0f, 225.0f, " SW", " \u039D\u0394"},
    {247.5f, 240.0f, "WSW", "\u0394\u039D\u0394"},
    {270.0f, 270.0f, " W ", " \u0394 "},
    {292.5f, 300.0f, "WNW", "\u0394\u0392\u0394"},
    {315.0f, 315.0f, " NW", " \u0392\u0394"},
    {337.5f, 330.0f, "NNW", "\u0392\u0392\u0394"},
};

// Centres are compared exactly, so a sector is named only when its centre equals a listed value.
// With 10 sectors the step is 36 degrees, and only 0 and 180 match. With 24 sectors the centre 30
// stays unnamed, because the second column counts only for 12 or 36.
const SectorName* NameOf(float centre, int n) {
  if (centre == 360.0f) centre = 0.0f;
  const bool twelve = n == 12 || n == 36;
  for (const SectorName& name : kNames) {
    if (centre == name.centre || (twelve && centre == name.centre_twelve)) return &name;
  }
  return nullptr;
}

}  // namespace

const char* SectorNameEnglish(float centre, int n) {
  const SectorName* name = NameOf(centre, n);
  return name != nullptr ? name->english : "   ";
}

const char* SectorNameGreek(float centre, int n) {
  const SectorName* name = NameOf(centre, n);
  return name != nullptr ? name->greek : "   ";
}

bool BuildDirectionSectors(int n, std::span<float> limits, std::span<float> centres,
                           std::span<std::string> names_english, std::span<std::string> names_greek,
                           int base) {
  if (n < 1 || (base != 0 && base != 1)) return false;
  const size_t b = static_cast<size_t>(base);
  // Index of the last sector. Limits need one more entry after it, for the closing edge, and all
  // sizes are checked before anything is written.
  const size_t e = b + static_cast<size_t>(n) - 1;
  if (limits.size() < e + 2 || centres.size() < e + 1 || names_english.size() < e + 1 ||
      names_greek.size() < e + 1) {
    return false;
  }
  // Half a sector's width. For n = 4 and base 1 it is 45: the limits start as -45, 45, 135, 225
  // and the centres are 0, 90, 180, 270.
  const double h = 180.0 / n;
  limits[b] = static_cast<float>(-h);
  centres[b] = 0.0f;
  for (size_t i = b + 1; i <= e; ++i) {
    limits[i] = static_cast<float>(static_cast<double>(limits[i - 1]) + 2 * h);
    centres[i] = static_cast<float>(static_cast<double>(centres[i - 1]) + 2 * h);
  }
  // Wrapped only after the loop, since the other limits are added up from the negative start. For
  // n = 4 the first limit becomes 315, and the closing limit repeats it.
  limits[b] = static_cast<float>(static_cast<double>(limits[b]) + 360.0);
  limits[e + 1] = limits[b];
  for (size_t i = b; i <= e; ++i) {
    names_english[i] = SectorNameEnglish(centres[i], n);
    names_greek[i] = SectorNameGreek(centres[i], n);
  }
  return true;
}

SectorTable MakeSectorTable(int n) {
  SectorTable t;
  if (n < 1) return t;
  t.Count = n;
  // One unused entry at index 0 plus n + 1 limits; the other arrays need no closing entry.
  t.Limits.assign(static_cast<size_t>(n) + 2, 0.0f);
  t.Centres.assign(static_cast<size_t>(n) + 1, 0.0f);
  t.NamesEnglish.assign(static_cast<size_t>(n) + 1, "");
  t.NamesGreek.assign(static_cast<size_t>(n) + 1, "");
  BuildDirectionSectors(n, t.Limits, t.Centres, t.NamesEnglish, t.NamesGreek, 1);
  return t;
}

int FindDirectionSector(double v, int count, std::span<const float> edges) {
  for (int i = 1; i <= count; ++i) {
    const size_t k = static_cast<size_t>(i);
    // An edge array too short for the count ends the search with 0 instead of reading past its
    // end.
    if (k + 1 >= edges.size()) return 0;
    if (i == 1) {
      // Either test suffices because the sector wraps. With 16 sectors the edges are 348.75 and
      // 11.25, so 350 and 5 both give 1, while 11.25 itself belongs to sector 2. Directions are
      // not reduced to one turn: 400 also gives 1.
      if (v >= edges[1] || v < edges[2]) return 1;
    } else if (edges[k] <= v && v < edges[k + 1]) {
      return i;
    }
  }
  return 0;
}

}  // namespace velantis
