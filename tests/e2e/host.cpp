/*
 * Reaches from the driver, a Windows program, to the Unix side that runs Wine. Shell commands go
 * through /bin/sh, and since there is no handle to wait on, their end and exit status come back
 * through files in the scratch directory, polled with the same reader that serves callers. The
 * pixel reader builds on this: it has the shell write raw bytes to a scratch file, loads them and
 * deletes the file. File names handed to the shell are host paths, while Windows calls and fopen
 * get them back through WindowsPath.
 */
#include "host.h"

#include "wait.h"
#include "windows_path.h"

#include <cstdio>

namespace e2e
{

std::string HostDirectory()
{
    // tools/e2e.sh gives each setting a directory of its own for the
    // screenshots and files the driver writes.
    const std::string out = Environment("QUOBRIX_E2E_OUTPUT");
    if (!out.empty())
        return out;
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string self(path, n);
    return UnixPath(self.substr(0, self.find_last_of("\\/")));
}

std::string HostScratchDirectory()
{
    char path[MAX_PATH];
    DWORD n = GetTempPathA(sizeof path, path);
    // When the buffer is too small GetTempPathA returns the size it needs, so a count at or above
    // the buffer's size means that path holds nothing usable.
    if (n == 0 || n >= sizeof path)
        return "";
    std::string temp(path, n);
    // The trailing backslash goes, as callers append "/" and a name themselves.
    return UnixPath(temp.substr(0, temp.find_last_not_of("\\") + 1));
}

std::string HostSourceRoot()
{
    return QUOBRIX_SOURCE_DIR;
}

bool ReadHostFile(const std::string &path, size_t max, std::string *bytes)
{
    FILE *f = std::fopen(WindowsPath(path).c_str(), "rb");
    if (f == nullptr)
        return false;
    // Sized to max for fread to fill, then cut to what was read: an empty file gives true and an
    // empty string.
    bytes->assign(max, '\0');
    bytes->resize(std::fread(bytes->data(), 1, max, f));
    std::fclose(f);
    return true;
}

bool ReadDisplayPixels(const std::string &window, long x, long y, long w, long h, std::string *rgb,
                       std::string *why)
{
    // For example w 40, h 20, x 5, y 7 gives "40x20+5+7", and 40 * 20 * 3 = 2400 bytes are
    // expected below.
    const std::string geometry = std::to_string(w) + "x" + std::to_string(h) + "+" +
                                 std::to_string(x) + "+" + std::to_string(y);
    const std::string raw =
        HostScratchDirectory() + "/pixels-" + std::to_string(GetCurrentProcessId()) + ".rgb";
    if (!RunHostShell("xwd " + window + " -silent | convert xwd:- -crop " + geometry +
                          " +repage -depth 8 rgb:'" + raw + "'",
                      why))
        return false;
    const size_t size = static_cast<size_t>(w) * static_cast<size_t>(h) * 3;
    ReadHostFile(raw, size, rgb);
    DeleteFileA(WindowsPath(raw).c_str());
    if (rgb->size() != size) {
        *why = "read " + std::to_string(rgb->size()) + " of " + std::to_string(size) +
               " bytes of the picture " + geometry + " of " + window;
        return false;
    }
    return true;
}

bool RunHostShell(const std::string &command, std::string *why, std::string *output)
{
    static int serial = 0;
    const std::string dir = HostScratchDirectory();
    if (dir.empty()) {
        *why = "no host path for the temporary folder (not running under Wine?)";
        return false;
    }
    // The process id keeps concurrent drivers apart, serial the calls within one, so an earlier
    // call's status file is not taken for this one's.
    const std::string stem = dir + "/host-shell-" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(++serial);
    const std::string status = stem + ".status", log = stem + ".log";
    // Wine starts a native program without a process handle to wait on, so
    // the command renames its status file into place when it is done.
    const std::string script = "(" + command + ") >'" + log + "' 2>&1; echo $? >'" + status +
                               ".tmp'; mv '" + status + ".tmp' '" + status + "'";
    // The script is one double-quoted argument, so a double quote within command would end it
    // early; file names inside use single quotes.
    std::string line = "/bin/sh -c \"" + script + "\"";
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(WindowsPath("/bin/sh").c_str(), buffer.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, &startup, &info)) {
        *why = "could not start /bin/sh, error " + std::to_string(GetLastError());
        return false;
    }
    // For a native program Wine returns no process handle and leaves the
    // thread handle undefined: closing that value would close some other
    // handle of the driver's (its window station, once, broke the
    // clipboard).
    if (info.hProcess != nullptr) {
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }

    std::string result;
    const bool done = WaitFor([&] { return ReadHostFile(status, 15, &result); }, 30000);
    std::string log_text;
    ReadHostFile(log, 512, &log_text);
    DeleteFileA(WindowsPath(status).c_str());
    DeleteFileA(WindowsPath(log).c_str());
    if (!done) {
        *why = "host command did not finish within 30 s: " + command;
        return false;
    }
    // The first character decides: "0" and a newline is success, "127" or "1" is failure.
    if (result.empty() || result[0] != '0') {
        *why = "host command failed (status " + result + "): " + command + ": " + log_text;
        return false;
    }
    if (output != nullptr)
        *output = log_text;
    return true;
}

std::string Environment(const char *name)
{
    char value[512];
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    // A value of 512 characters or more does not fit with its terminator and reads as unset.
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

}  // namespace e2e
