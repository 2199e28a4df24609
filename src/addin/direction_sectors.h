#pragma once

// Equal direction sectors of the compass: limits, centres and three-character names in English
// and Greek, and the search of the sector that holds a direction.

#include <span>
#include <string>
#include <vector>

namespace velantis {

// The names of the sector centred on `centre` among `n` sectors ("   " when it has none).
const char* SectorNameEnglish(float centre, int n);
const char* SectorNameGreek(float centre, int n);

// Fills limits (n + 1 entries from `base`), centres and names (n entries from `base`) for n
// sectors; `base` is 1 for 1-based tables and 0 for 0-based ones. Entries outside those are left
// as they were. False, with nothing changed, when n is below 1 or an array is too small.
bool BuildDirectionSectors(int n, std::span<float> limits, std::span<float> centres,
                           std::span<std::string> names_english, std::span<std::string> names_greek,
                           int base = 1);

// A sector table of its own (1-based: index 0 unused).
struct SectorTable {
  int Count = 0;
  std::vector<float> Limits;
  std::vector<float> Centres;
  std::vector<std::string> NamesEnglish;
  std::vector<std::string> NamesGreek;
};
SectorTable MakeSectorTable(int n);

// The 1-based sector of `edges` (edges[1] .. edges[count + 1]) that holds `direction`, 0 when
// none does. The first sector spans north: at or above edges[1], or below edges[2].
int FindDirectionSector(double direction, int count, std::span<const float> edges);

}  // namespace velantis
