// The icon resources of Windows PE executables and libraries (32- and 64-bit).
#pragma once

#include "shell/ico_format.h"

namespace win16 {

// Walks the resource directory of a PE file: RT_GROUP_ICON (14) resources in directory order and
// RT_ICON (3) resources by number, each with its first language. Nothing when the bytes are not a PE
// file; empty resources for a PE file without icons or with a damaged resource directory. `needs` is
// told each piece of the headers and of the resource tree before it is read; the resources' data
// is not read here (IconResources::group asks for what it reads).
std::optional<IconResources> ReadPeIcons(ByteSpan file, const NeedBytes& needs = {});

} // namespace win16
