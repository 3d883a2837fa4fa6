// The machine that runs Wine, as the driver reaches it: its environment,
// its paths and files, and its shell.
#ifndef QUOBRIX_E2E_HOST_H
#define QUOBRIX_E2E_HOST_H

#include <cstddef>
#include <string>

namespace e2e
{

// A variable of the environment that tools/e2e.sh starts the driver in;
// empty when unset.
std::string Environment(const char *name);

// Runs a shell command line on the machine that runs Wine (Wine starts
// native programs from CreateProcess) and waits for it to finish; false
// with a reason when it fails or does not finish in time. The first 512
// bytes of what it printed go to output when given.
bool RunHostShell(const std::string &command, std::string *why, std::string *output = nullptr);

// The host path of the directory for the files the driver writes: the
// one tools/e2e.sh names for the setting, else the driver's own.
std::string HostDirectory();
// The host path of this Wine prefix's temporary folder, for scratch files
// named after the driver's process id: drivers in other prefixes, run at
// the same time from the same build tree, get the same process ids.
std::string HostScratchDirectory();
// The host path of the source tree (for tools/lib/winenv.sh).
std::string HostSourceRoot();
// At most max bytes of the file at a host path; false when it cannot be
// opened.
bool ReadHostFile(const std::string &path, size_t max, std::string *bytes);

// The pixels of a w x h rectangle at x, y of an X window of this display,
// three bytes each (red, green, blue), row by row. window is what names it
// to xwd: "-root", "-name CAPTION" or "-id XID". GDI reads of the screen
// show almost nothing under Wine. False with a reason.
bool ReadDisplayPixels(const std::string &window, long x, long y, long w, long h, std::string *rgb,
                       std::string *why);

}  // namespace e2e

#endif
