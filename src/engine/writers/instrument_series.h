// Per-instrument series of the record store as the graph-file writers read them.
#pragma once

#include <cmath>

#include "dataset.h"

namespace velantis::engine::writers {

// Series of instrument i (1-based) of quantity q, or nullptr when the quantity is not declared
// or has fewer instruments.
inline const float* InstrumentSeries(const RunData& run, int q, int instrument) {
  const RunConfig& c = *run.config;
  if (!c.Present(q) || instrument < 1 || instrument > c.instrumentCount[q] || instrument > run.store->maxLevels)
    return nullptr;
  return run.store->Series(c.position[q], instrument);
}

// A slot of the parameter vector rounded to a whole number (halves away from zero).
inline int SlotInteger(const RunData& run, int slot) { return static_cast<int>(std::lround(run.settings[slot])); }

}  // namespace velantis::engine::writers
