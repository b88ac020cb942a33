// Finding what a ShellExecute file name stands for: a path, a program in the bar's own folder or on the
// program search path, a Windows-style program name, or NOTEPAD.EXE.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace win16 {

// `path` when it is absolute, else `path` below the absolute folder `base`.
std::string AbsolutePath(std::string_view path, std::string_view base);

// The folders programs are looked up in, separated by ':': $PATH, or the usual system folders
// when it is unset.
std::string ProgramSearchPath();

// A regular file with an execute permission bit. Whether this user may start it is for the start
// to find out, so that it can report "access denied" rather than "not found".
bool IsProgramFile(std::string_view path);

// The folder of the running program (its executable's, in the file system's UTF-8, with its closing
// '/'); empty when the system cannot name it.
std::string ProgramFolder();

// `file` as an absolute path, or nullopt when nothing matches. `directory`, `programFolder` and
// `currentFolder` are absolute; `directory` and `programFolder` may be empty.
// - A name with '/' is a path; a relative one starts from `directory`, else from `currentFolder`.
// - A bare name is a program: looked up in `programFolder`, then in each folder of `searchPath`,
//   never in `directory` or `currentFolder` (the folders a dropped file comes from). Empty and
//   relative entries of `searchPath` are skipped, as they would mean the current folder.
// - Failing that: the name without an .EXE or .COM ending ("GEDIT.EXE" finds gedit), then the
//   name or that stem in any letter case (ASCII; an all-lowercase entry first), in the same folders.
// - Failing that, NOTEPAD (see IsNotepad) is the first of TextEditors() on `searchPath`.
std::optional<std::string> FindFile(std::string_view file, std::string_view directory,
                                    std::string_view programFolder, std::string_view searchPath,
                                    std::string_view currentFolder);

// A program as an Exec line or a tool names it: a name with '/' is that path if it exists
// (relative ones start from `currentFolder`); a bare name is the first program of exactly that
// name in the folders of `searchPath`.
std::optional<std::string> FindProgram(std::string_view name, std::string_view searchPath,
                                       std::string_view currentFolder);

// The graphical text editors NOTEPAD.EXE stands for, in order of preference.
std::span<const std::string_view> TextEditors();

// NOTEPAD, with or without an .EXE or .COM ending, in any letter case.
bool IsNotepad(std::string_view name);

} // namespace win16
