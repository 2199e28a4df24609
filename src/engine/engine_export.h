// Internal functions that the engine's own tests and benchmarks call directly. The library is
// built with hidden visibility; these stay reachable without becoming part of the C interface.
#pragma once

#if defined(__GNUC__)
#define VELANTIS_ENGINE_INTERNAL __attribute__((visibility("default")))
#else
#define VELANTIS_ENGINE_INTERNAL
#endif
