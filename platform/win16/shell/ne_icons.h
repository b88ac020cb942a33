// The icon resources of 16-bit Windows (NE) executables and libraries.
#pragma once

#include "shell/ico_format.h"

namespace win16 {

// Walks the resource table of an NE file: group icons (type 0x800E) in table order and icons (type
// 0x8003) by number. Nothing when the bytes are not an NE file; empty resources for an NE file
// without icons or with a damaged resource table. `needs` is told each piece of the headers and of
// the resource table before it is read; the resources' data is not read here.
std::optional<IconResources> ReadNeIcons(ByteSpan file, const NeedBytes& needs = {});

} // namespace win16
