// Paths between the host and the Windows programs that run under Wine.
#ifndef QUOBRIX_WINDOWS_PATH_H
#define QUOBRIX_WINDOWS_PATH_H

#include <windows.h>

#include <algorithm>
#include <string>

// CTest hands over the build tree's Unix paths; Wine maps the Unix root as
// drive Z:.

inline std::string WindowsPath(const std::string &path)
{
    std::string out = path;
    if (!out.empty() && out[0] == '/')
        out = "Z:" + out;
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

// The host path of a Windows one, as Wine maps it; empty when not running
// under Wine.
inline std::string UnixPath(const std::string &windows)
{
    using ToUnix = char *(CDECL *)(LPCWSTR);
    auto to_unix = reinterpret_cast<ToUnix>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (to_unix == nullptr)
        return "";
    const std::wstring wide(windows.begin(), windows.end());
    char *unix_path = to_unix(wide.c_str());
    if (unix_path == nullptr)
        return "";
    std::string out(unix_path);
    HeapFree(GetProcessHeap(), 0, unix_path);
    return out;
}

#endif
