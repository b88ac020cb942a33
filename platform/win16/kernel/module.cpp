// KERNEL: the running program's module.
#include "kernel/codepage.h"
#include "win16.h"

#include <array>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace win16 {

/***********************************************************************
 *  GetModuleFileName
 *
 * The full path of the running executable, converted to the active code page. Like Windows, at
 * most size - 1 bytes and a NUL are copied and the number of bytes copied is returned; 0 on failure
 * (including a path that the code page cannot represent). A program whose file was removed or
 * replaced while it runs keeps its name, without the kernel's " (deleted)".
 */
int GetModuleFileName(HINSTANCE /*instance*/, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    std::array<char, 4096> raw{};
    const ssize_t n = readlink("/proc/self/exe", raw.data(), raw.size() - 1);
    if (n <= 0) return 0;
    std::string_view own(raw.data(), static_cast<std::size_t>(n));
    // A program whose file was replaced or removed while it runs (its folder made again, an
    // update) is named by the kernel with " (deleted)" after it: the name is the program's without
    // it, unless a file of that very name stands there.
    if (constexpr std::string_view kDeleted = " (deleted)"; own.ends_with(kDeleted)) {
        struct stat info {};
        if (::stat(raw.data(), &info) != 0) own.remove_suffix(kDeleted.size());
    }
    const std::optional<std::string> path = FromUtf8(own);
    if (!path) {
        buffer[0] = '\0';
        return 0;
    }
    const std::size_t copied = std::min(path->size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, path->data(), copied);
    buffer[copied] = '\0';
    return static_cast<int>(copied);
}

/***********************************************************************
 *  GetModuleHandle
 *
 * There is one module, the program itself; its instance handle is 1.
 */
HINSTANCE GetModuleHandle(LPCSTR /*module*/) {
    return HINSTANCE{1};
}

} // namespace win16
