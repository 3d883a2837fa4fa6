# Sourced by the scripts that read a trace of a build, as
#   strace -f -qq -e trace=execve,open,openat -e status=successful -o TRACE
# writes it (a line per call, after the process id):
#   traced_files TRACE DIR   the files that the build executed or opened, but
#                            none of the kernel, of devices or under DIR
#   owning_packages          the packages that own the files named on
#                            standard input, one a line

# Each file as it was named and as it resolves, and on a merged /usr under
# both of its names, since dpkg knows each file by one of them.
traced_files() {
    sed -n 's/^[0-9]\+ \+\(execve\|open\|openat\)(\(AT_FDCWD, \)\?"\(\/[^"]*\)".*/\3/p' "$1" |
        LC_ALL=C sort -u | grep -v -e '^/proc/' -e '^/sys/' -e '^/dev/' -e "^$2/" |
        while IFS= read -r path; do
            if [ -f "$path" ]; then
                echo "$path"
                realpath "$path"
            fi
        done | sed -E 'p; s#^/usr/(s?bin|lib[^/]*)/#/\1/#; t; s#^/(s?bin|lib[^/]*)/#/usr/\1/#' |
        LC_ALL=C sort -u
}

# Without the qualifier of the native architecture, which a dependency does
# not take; dpkg-query in the C locale, whose lines of diversions are known.
owning_packages() {
    LC_ALL=C xargs -d '\n' dpkg-query -S 2>/dev/null | grep -v '^\(local \)\?diversion \(by\|from\|to\)[: ]' |
        sed 's/: .*//; s/, /\n/g' | sed "s/:$(dpkg --print-architecture)\$//" | LC_ALL=C sort -u || true
}

# The files of Debian packages that a GNU linker's map (-Map) says the link
# took: each archive that gave a member and each object loaded, but no
# shared library, which the program only refers to; as they resolve.
map_files() {
    {
        sed -n '/^Archive member included/,/^Memory Configuration/s/^\(\/[^ (]*\)(.*/\1/p' "$1"
        sed -n 's/^LOAD \(\/[^ ]*\.o\)$/\1/p' "$1"
    } | LC_ALL=C sort -u | while IFS= read -r path; do realpath -e "$path"; done | LC_ALL=C sort -u
}
