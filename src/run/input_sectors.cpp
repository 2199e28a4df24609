/*
 * Builds the run's wind sectors: the edges, the centres and the English and Greek compass labels,
 * in arrays numbered from 1. Edges and centres are accumulated first, since the labels are then
 * looked up by comparing each finished centre with a name table. SectorCount must be set and
 * positive beforehand because it divides the circle.
 */
#include "run/input_sectors.h"

namespace velantis {

namespace {

struct SectorName {
  float centre;
  float centre_12;  // the centre that carries the name with 12 or 36 sectors
  const char* english;
  const char* greek;
};

constexpr SectorName kNames[] = {
    {22.5f, 30, "NNE", "ΒΒΑ"},   {45, 45, " NE", " ΒΑ"},     {67.5f, 60, "ENE", "ΑΒΑ"},
    {90, 90, " E ", " Α "},      {112.5f, 120, "ESE", "ΑΝΑ"}, {135, 135, " SE", " ΝΑ"},
    {157.5f, 150, "SSE", "ΝΝΑ"}, {180, 180, " S ", " Ν "},    {202.5f, 210, "SSW", "ΝΝΔ"},
    {225, 225, " SW", " ΝΔ"},    {247.5f, 240, "WSW", "ΔΝΔ"}, {270, 270, " W ", " Δ "},
    {292.5f, 300, "WNW", "ΔΒΔ"}, {315, 315, " NW", " ΒΔ"},    {337.5f, 330, "NNW", "ΒΒΔ"},
};

}  // namespace

void BuildRunSectorTable(RunState& s) {
  const int n = s.SectorCount;
  const double h = 180.0 / n;
  s.SectorEdges[1] = float(-h);
  s.SectorCentres[1] = 0;
  for (int i = 2; i <= n; ++i) {
    s.SectorEdges[std::size_t(i)] = float(double(s.SectorEdges[std::size_t(i - 1)]) + 2 * h);
    s.SectorCentres[std::size_t(i)] = float(double(s.SectorCentres[std::size_t(i - 1)]) + 2 * h);
  }
  // The first sector straddles north. Its lower edge stays negative during the loop so the others
  // can add up from it, and only then wraps: 16 sectors give -11.25, stored as 348.75. The closing
  // edge n + 1 repeats it.
  s.SectorEdges[1] = float(double(s.SectorEdges[1]) + 360.0);
  s.SectorEdges[std::size_t(n + 1)] = s.SectorEdges[1];
  const bool twelve = n == 12 || n == 36;
  for (int i = 1; i <= n; ++i) {
    const float c = s.SectorCentres[std::size_t(i)];
    std::string en = "   ", gr = "   ";
    if (c == 0 || c == 360) {
      en = " N ";
      gr = " Β ";
    } else {
      for (const SectorName& name : kNames) {
        // With 12 sectors the centre 30 matches NNE through centre_12, while 16 sectors reach it
        // at 22.5. A centre without a name, such as 10 with 36 sectors, keeps three blanks.
        const bool match = c == name.centre || (twelve && c == name.centre_12 && name.centre != name.centre_12);
        if (match) {
          en = name.english;
          gr = name.greek;
          break;
        }
      }
    }
    s.SectorLabelsEn[std::size_t(i)] = en;
    s.SectorLabelsGr[std::size_t(i)] = gr;
  }
}

}  // namespace velantis
