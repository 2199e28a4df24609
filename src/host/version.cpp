/*
 * Returns the text that the VELANTIS_VERSION macro supplies at compile time.
 */
#include "host/version.h"

namespace velantis {

const char* ProgramVersion() { return VELANTIS_VERSION; }

}  // namespace velantis
