#pragma once

// The messages of the correlation engine's result codes (English only, error icon).

#include <cstdint>

#include "host/locale.h"

namespace velantis {

class Ui;
struct CorrelationRun;

// Shows the message of `code` (1 to 23); a code without a message (0, 11, above 23) shows
// nothing. Codes 14 and 16 quote the periods and time steps the engine left in Settings.
void ReportCorrelationError(Ui& ui, const CorrelationRun& run, std::int32_t code,
                            const Locale& locale = Locale::Default());

}  // namespace velantis
