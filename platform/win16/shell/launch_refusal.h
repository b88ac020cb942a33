// Why ShellExecute refused a launch: Windows' error number for the caller, and a sentence for the
// session's journal (standard error), since the bar itself shows nothing.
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
};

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
