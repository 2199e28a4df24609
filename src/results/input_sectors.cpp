/*
 * Has BuildDirectionSectors fill the run state's sector edges, centres and both name tables in
 * place, through spans over its arrays.
 */
#include "results/input_sectors.h"

#include <span>

#include "addin/direction_sectors.h"

namespace velantis {

void BuildRunSectorTable(RunState& s) {
  BuildDirectionSectors(s.SectorCount, std::span<float>(s.SectorEdges), std::span<float>(s.SectorCentres),
                        std::span<std::string>(s.SectorLabelsEn), std::span<std::string>(s.SectorLabelsGr), 1);
}

}  // namespace velantis
