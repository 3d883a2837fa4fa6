# Sourced by the tools' scripts, from the checkout's root, where the presets
# are:
#   cd "$(dirname "$0")/.."
#   source tools/lib/build.sh
#   fail MESSAGE                         print "SCRIPT: MESSAGE", exit 1
#   quietly COMMAND...                   its output only when it fails
#   build_preset PRESET [TARGET...]      configure and build the preset's tree
#   build_tree "GROUP..." PRESET [TARGET...]
#                                        the same after installing what the
#                                        package groups of tools/deps.sh need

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

# Configures the preset's tree and builds TARGETs, else the build preset's
# own, printing CMake's output only when it fails.
build_preset() {
    local preset="$1"
    shift
    quietly cmake --preset "$preset"
    if [ $# -gt 0 ]; then
        quietly cmake --build --preset "$preset" --target "$@"
    else
        quietly cmake --build --preset "$preset"
    fi
}

build_tree() {
    local groups
    read -r -a groups <<<"$1"
    shift
    tools/deps.sh "${groups[@]}"
    build_preset "$@"
}
