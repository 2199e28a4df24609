#pragma once

// What the correlation sheets leave out of their printed pages: the stored direction tables of
// Belvanne that hold no value, and Belvanne2's heading while it lists no series file.

#include <vector>

#include "host/model/address.h"

namespace velantis {

class Worksheet;

// The stored tables of Belvanne (from row 201, one per direction choice: its heading and a row per
// speed bin) that hold no value in columns D to Q: a direction sector without concurrent data
// shows its labels alone. Columns C to R (its labels on both sides) of each, a range per run of them; nothing when the
// control cells (A123 bins, A125 sectors) describe no stored run.
std::vector<RangeRef> StoredTablesWithoutValues(const Worksheet& belvanne);

// True when Belvanne2 shows nothing but its heading in A1: no series file listed from A2 down
// and no matrix written beside the list.
bool ShowsOnlyItsHeading(const Worksheet& belvanne2);

}  // namespace velantis
