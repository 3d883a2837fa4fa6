# Sourced by the scripts that build a tree before they use it. Sourcing it
# moves to the checkout's root, where the presets are.
#   source "$(dirname "$0")/lib/build.sh"
#   build_tree "GROUP..." PRESET [TARGET...]
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

# Runs a command and prints what it wrote only when it fails.
quietly() {
    local output
    output="$("$@" 2>&1)" || {
        printf '%s\n' "$output" >&2
        return 1
    }
}

# Installs what the package groups of tools/deps.sh need and is missing,
# then configures and builds the preset's tree: TARGETs, else the build
# preset's own.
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
