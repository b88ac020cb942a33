// Start-up of the program.
#pragma once

namespace zarvo {

// Names the application and creates the five windows, hidden, the main bar first.
void StartUp();

} // namespace zarvo
