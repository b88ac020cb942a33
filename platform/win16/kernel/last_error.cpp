// KERNEL: GetLastError and SetLastError.
#include "win16.h"

namespace win16 {

namespace {

// Per thread, as on Windows, so that a worker's failure never shows up as the GUI thread's.
thread_local DWORD lastError = ERROR_SUCCESS;

} // namespace

DWORD GetLastError() {
    return lastError;
}

void SetLastError(DWORD error) {
    lastError = error;
}

} // namespace win16
