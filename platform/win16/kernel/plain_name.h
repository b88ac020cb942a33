// Names that stay in the folder they are looked for in.
#pragma once

#include <string_view>

namespace win16 {

// A single file or folder name: not empty, not "." or "..", without '/' or NUL, so no way to climb
// out of the folder it is joined to.
constexpr bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

} // namespace win16
