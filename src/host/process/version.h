#pragma once

namespace velantis {

// Version text of the program, e.g. "0.1.0".
const char* ProgramVersion();

}  // namespace velantis
