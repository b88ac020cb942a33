// The process's standard descriptors, made sure of before anything else opens a file.
#pragma once

namespace win16 {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed; true when all three are open
// afterwards. Called first thing at process start, before the toolkit connects to the display.
bool OpenStandardHandles();

} // namespace win16
