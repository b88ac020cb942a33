// The Windows 3.1 services (KERNEL, USER, SHELL) that the program uses, implemented for Linux.
// Names, parameter orders and results are those of the services they stand in for; texts are
// NUL-terminated byte strings in the active code page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace win16 {

namespace profile {
class ActionWrites;
} // namespace profile

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using BOOL = int;
using LONG = std::int32_t;
using WPARAM = WORD;
using LPARAM = LONG;
using LRESULT = LONG;
using LPSTR = char*;
using LPCSTR = const char*;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// Handles are small numbers, as on the original platform; 0 is no handle.
enum class HWND : WORD {};
enum class HDROP : WORD {};
enum class HICON : WORD {};
enum class HINSTANCE : WORD {};
// A monitor: its number among the screens, from 1; 0 is none.
enum class HMONITOR : WORD {};
// A window procedure value: an opaque callable (a "thunk"), 32 bits like a far code address.
enum class WNDPROC : LONG {};

struct POINT {
    std::int16_t x = 0;
    std::int16_t y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};

// A rectangle of screen pixels; right and bottom lie just outside it.
struct RECT {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;
    friend bool operator==(const RECT&, const RECT&) = default;
};

struct MSG {
    HWND hwnd{};
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Window messages and indexes.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_SETTINGCHANGE = 0x001A; // WM_WININICHANGE
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_DROPFILES = 0x0233;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr WORD WA_INACTIVE = 0;
inline constexpr WORD WA_ACTIVE = 1;
inline constexpr WORD WA_CLICKACTIVE = 2;
inline constexpr int GWL_WNDPROC = -4;
inline constexpr UINT PM_NOREMOVE = 0;
inline constexpr UINT PM_REMOVE = 1;

// Show states.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;

// ShellExecute results of 32 or less. 0, "the operating system is out of memory or resources", has
// no name of its own in Windows.
inline constexpr UINT SE_ERR_FNF = 2;
inline constexpr UINT SE_ERR_PNF = 3;
inline constexpr UINT SE_ERR_ACCESSDENIED = 5;
inline constexpr UINT SE_ERR_OOM = 8; // "there was not enough memory to complete the operation"
inline constexpr UINT SE_ERR_SHARE = 26;
inline constexpr UINT SE_ERR_ASSOCINCOMPLETE = 27;
inline constexpr UINT SE_ERR_NOASSOC = 31;

// Message box styles and results.
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr int IDOK = 1;

// System metrics.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;

// What MonitorFromRect gives for a rectangle on no monitor.
inline constexpr DWORD MONITOR_DEFAULTTONULL = 0;
inline constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
inline constexpr DWORD MONITORINFOF_PRIMARY = 1;

// A monitor's rectangle and work area on the screen (the work area is the whole monitor here).
struct MONITORINFO {
    DWORD cbSize = sizeof(MONITORINFO);
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags = 0;
};

// Error codes of GetLastError (the numbers of later Windows versions).
inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_BAD_FORMAT = 11;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_WRITE_FAULT = 29;
inline constexpr DWORD ERROR_READ_FAULT = 30;
inline constexpr DWORD ERROR_SHARING_VIOLATION = 32;
inline constexpr DWORD ERROR_LOCK_VIOLATION = 33;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_DISK_FULL = 112;
inline constexpr DWORD ERROR_FILE_TOO_LARGE = 223;
inline constexpr DWORD ERROR_ENVVAR_NOT_FOUND = 203;
inline constexpr DWORD ERROR_DIRECTORY = 267;
inline constexpr DWORD ERROR_IO_PENDING = 997;
inline constexpr DWORD ERROR_NO_ASSOCIATION = 1155;
inline constexpr DWORD ERROR_NO_SYSTEM_RESOURCES = 1450;
inline constexpr DWORD ERROR_TIMEOUT = 1460;
inline constexpr DWORD ERROR_NOT_ENOUGH_QUOTA = 1816;
// Not a code of Windows but this platform's own, with bit 29 set, as Windows keeps for codes that are
// not the system's: ShellExecute returned 11 (ERROR_BAD_FORMAT) for a desktop entry whose Exec line
// has a field code inside a quoted argument, which the Desktop Entry format forbids, and did
// not start it with the file.
inline constexpr DWORD ERROR_DESKTOP_ENTRY_QUOTED_FIELD_CODE = 0x20000001;

// ---- KERNEL --------------------------------------------------------------------------------------
// The calling thread's last error: set by a call that fails (WritePrivateProfileString), as on
// later Windows versions; a call that succeeds leaves it as it was.
DWORD GetLastError();
void SetLastError(DWORD error);

// Not a service of the original platform: one user action (an event handler), from its start to its
// end. The settings writes made while it lives are one commit per file: every later read in the
// process sees them at once, and the settings layer's writer thread puts all of them into the file
// together, in one replacement, or none of them; the calling thread never waits for the disk or
// for another program's lock. Outside any action a write is an action of its own, and the call
// waits for its commit. A scope opened within another (the handler of a modal dialog that an action
// opened) gathers its own writes.
class ActionScope {
public:
    ActionScope();
    ~ActionScope(); // hands the writes to the writer thread
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;

private:
    std::unique_ptr<profile::ActionWrites> writes_;
    profile::ActionWrites* outer_;
};

// Not a service of the original platform: commits the settings writes that the running action (on
// this thread) made so far, now, and tells `ended` what became of them once that is known:
// ERROR_SUCCESS when all landed, else the reason of the first that failed. `ended` runs at once
// when there is nothing to commit, else on the settings layer's writer thread; later writes of the
// action are a commit of their own.
void CommitActionWrites(std::function<void(DWORD error)> ended);

// Code page of "ANSI" texts: 932 (Shift-JIS) or 65001 (UTF-8); see codepage.h.
UINT GetACP();
BOOL IsDBCSLeadByte(BYTE ch);

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size,
                            LPCSTR file);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
int GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size);
HINSTANCE GetModuleHandle(LPCSTR module);

// Not services of the original platform, but of its environment:
// the program's name, given first thing at start-up; the per-user store's folder and the environment
// switches are derived from it (see kernel/application_name.h for the rules);
void SetApplicationName(std::string_view name);
// the bytes that a cut to `capacity` bytes keeps of `text`: whole characters in UTF-8, exactly
// `capacity` in code page 932 (see kernel/codepage.h);
std::size_t AnsiCutLength(std::string_view text, std::size_t capacity);
// the same cut on a whole character in every code page, a lone lead byte at the end dropped;
std::size_t AnsiWholeCutLength(std::string_view text, std::size_t capacity);
// the file that the profile functions really read and write for `file`: the user's own copy for an
// installed program, the per-user store's copy when the file's folder cannot be written, else
// `file` itself (see kernel/profile_store.h);
std::string GetProfileFileKeptAt(LPCSTR file);
// whether WritePrivateProfileString takes `value`: a line break or NUL would change the file's
// structure, so a value holding one is refused.
BOOL IsProfileValue(std::string_view value);
// whether WritePrivateProfileString takes `section` as a section name: one with a line break, a NUL
// or a `]` of its own, or one whose header would not read back as the name, is refused.
BOOL IsProfileSection(std::string_view section);
// Not a service of the original platform, which read a profile file at each call: the profile
// functions answer from the process's copy of each file after its first read, and a thread of their
// own keeps the copy current. When another program changes a file that was read, `message` is
// posted to `window` (wParam and lParam 0) once the copy holds the change; the program's own writes
// are never announced. A null window stops the messages.
void SetProfileChangeMessage(HWND window, UINT message);

// ---- USER ----------------------------------------------------------------------------------------
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove);
LRESULT DispatchMessage(const MSG* msg);
BOOL IsWindow(HWND hwnd);
int GetSystemMetrics(int index);
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info);

// ---- SHELL ---------------------------------------------------------------------------------------
// shell/README.md names the file that holds each of these and each Windows piece they are built from.
HINSTANCE ShellExecute(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                       int show);
HICON ExtractIcon(HINSTANCE instance, LPCSTR file, UINT index);
// A later shell's SHGetFileInfo, for SHGFI_DISPLAYNAME only (shell/file_info.cpp).
struct SHFILEINFO {
    HICON hIcon{};
    int iIcon = 0;
    DWORD dwAttributes = 0;
    char szDisplayName[260]{};
    char szTypeName[80]{};
};
inline constexpr UINT SHGFI_DISPLAYNAME = 0x000000200;
DWORD SHGetFileInfo(LPCSTR path, DWORD attributes, SHFILEINFO* info, UINT size, UINT flags);
BOOL DestroyIcon(HICON icon);
void DragAcceptFiles(HWND hwnd, BOOL accept);
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);
// Not a service of the original platform: a drawing (SVG) is decoded apart from the caller, so
// ExtractIcon gives 0 for it until it has arrived; `message` is then posted to `window` (wParam and
// lParam 0), for the caller to ask again. A null window stops the messages. A drawing that cannot be
// decoded gives 0 with the last error ERROR_BAD_FORMAT.
void SetIconArrivalMessage(HWND window, UINT message);
// Not a service of the original platform: where an event loop runs, SHGetFileInfo reads a desktop
// entry's name apart from the caller and answers with the name last read; `message` is then posted
// to `window` (wParam and lParam 0) when that name has changed. A null window stops the messages.
void SetDisplayNameMessage(HWND window, UINT message);

} // namespace win16
