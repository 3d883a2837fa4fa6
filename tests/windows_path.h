// CTest hands over the build tree's Unix paths; Wine maps the Unix root as
// drive Z:.
#ifndef QUOBRIX_WINDOWS_PATH_H
#define QUOBRIX_WINDOWS_PATH_H

#include <algorithm>
#include <string>

inline std::string WindowsPath(const std::string &path)
{
    std::string out = path;
    if (!out.empty() && out[0] == '/')
        out = "Z:" + out;
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

#endif
