#pragma once

// The memory of a command run from the command line. On the virtual machines this program runs
// on, the first touch of a fresh page costs far more than the work done in it, so a command
// keeps what it frees for its next allocations instead of handing it back to the system, takes
// blocks up to 32 MB from its heap, and asks for the heap in large pages (2 MB, where the system
// grants them on request).

namespace velantis {

// Called once, first thing in main(); a system that refuses large pages just keeps small ones.
void PrepareCommandHeap();

}  // namespace velantis
