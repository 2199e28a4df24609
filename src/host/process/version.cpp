/*
 * Hands out the text of the macro VELANTIS_VERSION, defined outside this source.
 */
#include "host/process/version.h"

namespace velantis {

const char* ProgramVersion() { return VELANTIS_VERSION; }

}  // namespace velantis
