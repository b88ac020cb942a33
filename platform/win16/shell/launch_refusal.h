// Why ShellExecute refused a launch: Windows' error number and last error for the caller, and a
// sentence for the session's journal (standard error).
#pragma once

#include "shell/process_spawn.h"
#include "win16.h"

#include <string>
#include <string_view>

namespace win16 {

// ERROR_BAD_FORMAT, what Windows returns for a file it cannot run ("the .EXE file is invalid").
inline constexpr UINT kNotAProgram = 11;
// 0, what Windows returns when "the operating system is out of memory or resources"; it has no
// SE_ERR_ name.
inline constexpr UINT kOutOfResources = 0;

struct Refusal {
    UINT code = kOutOfResources;
    std::string reason; // "the file is not a program and has no #! line (ENOEXEC)"
    // The last error, when it says more than `code` does; else the code's own (LastErrorOf).
    DWORD error = ERROR_SUCCESS;
};

// The last error that ShellExecute leaves for its result `code`, as ShellExecuteEx's are: 2, 3, 5, 8
// and 11 are the same numbers, 26 is ERROR_SHARING_VIOLATION, 31 ERROR_NO_ASSOCIATION, 0 (out of
// resources) ERROR_NO_SYSTEM_RESOURCES.
DWORD LastErrorOf(const Refusal& refusal);

// A start that failed (`result` is not started), in Windows' numbers, with its errno named.
// `folder` is the working folder the start was given.
Refusal StartRefusal(const SpawnResult& result, std::string_view folder);

// The system's text for `error` with its name: "No such file or directory (ENOENT)".
std::string ErrnoText(int error);

// `text` in double quotes, readable on one line: quotes, backslashes, control characters and the
// bytes of text that is not UTF-8 are escaped.
std::string Quoted(std::string_view text);

// Writes `<program>: cannot open "<file>": <reason>` as one line to standard error; <program> is
// the file name the running program was started by.
void ReportRefusal(std::string_view file, std::string_view reason);

} // namespace win16
