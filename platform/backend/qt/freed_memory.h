// Heap pages that the program freed but the allocator still holds.
#pragma once

namespace vcl::qt {

// Hands the free pages of the heap back to the system when it holds enough of them to matter. A dialog's
// first showing allocates and frees much more than it keeps (fonts, layouts, styles), and the allocator would
// hold the freed part for good, as the heap's top stays in use.
void ReturnFreedMemory();

} // namespace vcl::qt
