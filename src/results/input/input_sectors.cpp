/*
 * Builds direction-sector tables through BuildDirectionSectors, for a caller's table whose
 * SectorCount is already set or for a local one copied into the engine results.
 */
#include "results/input/input_sectors.h"

#include <span>

#include "addin/direction_sectors.h"

namespace velantis {

void BuildRunSectorTable(DirectionSectorTable& s) {
  BuildDirectionSectors(s.SectorCount, std::span<float>(s.SectorEdges), std::span<float>(s.SectorCentres),
                        std::span<std::string>(s.SectorLabelsEn), std::span<std::string>(s.SectorLabelsGr), 1);
}

void FillPolarSectorTable(EngineResults& results) {
  DirectionSectorTable table;
  table.SectorCount = kPolarSectors;
  BuildRunSectorTable(table);
  // Sectors count from 1, and 64 of them need 65 edges, one more than centres.
  for (int i = 1; i <= kPolarSectors + 1; ++i) results.PolarSectorEdges(i) = table.SectorEdges[std::size_t(i)];
  for (int i = 1; i <= kPolarSectors; ++i) results.PolarSectorCentres(i) = table.SectorCentres[std::size_t(i)];
}

}  // namespace velantis
