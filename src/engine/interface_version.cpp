/*
 * Reports the engine's interface version, fixed at 1, to C callers.
 */
#include "velantis2.h"

extern "C" VELANTIS2_API int32_t velantis2_interface_version(void) { return 1; }
