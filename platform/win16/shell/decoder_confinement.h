// What the image decoder process may do, set by the kernel before it reads a byte from outside:
// no new privileges, a user and network namespace of its own where the kernel gives one, Landlock
// (where the kernel has it) so that it reads nothing but the system's libraries, fonts and
// configuration, and a seccomp filter that refuses sockets, programs, processes, ptrace and every
// open for writing. A confined process cannot undo any of it.
#pragma once

#include <string>

namespace win16 {

// What the kernel gave, for the decoder's own notes and the tests.
struct Confinement {
    bool namespaces = false; // a user and network namespace of its own
    bool landlock = false;   // reads only below the system's folders
    bool seccomp = false;    // the system call filter is in place
    std::string failure;     // why the filter could not be installed (then the decoder ends)
};

// Confines the calling process; `socket` is the one descriptor it keeps besides 0 to 2 (which
// must already be what they will stay). Call it single-threaded for the namespaces, which the
// kernel gives only to a process of one thread: `EnterNamespaces` first, the rest once the
// libraries the decoding needs are loaded.
void EnterNamespaces(Confinement& confinement);
void ConfineDecoder(Confinement& confinement);

} // namespace win16
