#pragma once

// The messages of the correlation engine's result codes (English only, error icon).

#include <cstdint>

#include "host/locale/locale.h"

namespace velantis {

class Ui;
struct CorrelationRun;

// Shows the message of `code` (1 to 23); any other code but 0 (11, above 23, negative) shows a
// message naming the code, since the command ends on it. Codes 14 and 16 quote the periods and
// time steps the engine left in Settings.
void ReportCorrelationError(Ui& ui, const CorrelationRun& run, std::int32_t code,
                            const Locale& locale = Locale::Default());

}  // namespace velantis
