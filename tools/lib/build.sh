# Sourced by the tools' scripts, as
#   source "$(dirname "$0")/lib/build.sh"
# it moves to the checkout's root, where the presets are, and gives
#   fail MESSAGE                         print "SCRIPT: MESSAGE", exit 1
#   quietly COMMAND...                   its output only when it fails
#   build_tree "GROUP..." PRESET [TARGET...]
#                                        install what the package groups of
#                                        tools/deps.sh need, configure and
#                                        build the preset's tree
#   project_version                      the version of CMakeLists.txt
#   release_products VERSION [signed]    the names of a release's files
#   scratch                              a folder of the script's own in
#                                        $work, removed when it exits
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

# Ends the script with a message named after it.
fail() {
    echo "$(basename "$0" .sh): $*" >&2
    exit 1
}

# Runs a command and prints what it wrote only when it fails.
quietly() {
    local output
    output="$("$@" 2>&1)" || {
        printf '%s\n' "$output" >&2
        return 1
    }
}

# Installs what the package groups of tools/deps.sh need and is missing,
# then configures the preset's tree and builds TARGETs, else the build
# preset's own, printing CMake's output only when it fails.
build_tree() {
    local groups preset="$2"
    read -r -a groups <<<"$1"
    shift 2
    tools/deps.sh "${groups[@]}"
    quietly cmake --preset "$preset"
    if [ $# -gt 0 ]; then
        quietly cmake --build --preset "$preset" --target "$@"
    else
        quietly cmake --build --preset "$preset"
    fi
}

# Makes the script's scratch folder, $work, removed however the script ends.
scratch() {
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
}

# The project's version, as the project() line of CMakeLists.txt types it.
project_version() {
    sed -n 's/^project(Quobrix VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt
}

# The files a release of VERSION is made of, one a line: the source
# tarball, the zip and the Debian package of this architecture; with
# "signed", the executables' detached code signatures after them.
#   release_products VERSION [signed]
release_products() {
    echo "quobrix-$1.tar.gz"
    echo "quobrix-$1-win32.zip"
    echo "quobrix-cli_${1}_$(dpkg --print-architecture).deb"
    if [ "${2:-}" = signed ]; then printf '%s\n' Quobrix.exe.sig quobrix-cli.exe.sig; fi
}
