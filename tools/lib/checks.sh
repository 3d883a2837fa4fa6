# Sourced by a script made of named checks, after tools/lib/build.sh:
#   check NAME <<'END'
#   shell code: fails with fail MESSAGE, or by a command that fails
#   END
#   checks_done        prints the count, and exits 1 when a check failed
# Each check's code runs in a subshell of its own, with -e, so that one
# failure ends that check only; its output is shown only when it fails.
# The checks run in their order: each may use the files of those before.
checks_run=0
checks_failed=()

check() {
    local check_name="$1" body output status=0
    body="$(cat)"
    checks_run=$((checks_run + 1))
    output="$( (set -euo pipefail && eval "$body") 2>&1)" || status=$?
    if [ "$status" -eq 0 ]; then
        echo "ok $checks_run - $check_name"
    else
        echo "not ok $checks_run - $check_name"
        if [ -n "$output" ]; then sed 's/^/#   /' <<<"$output"; fi
        checks_failed+=("$check_name")
    fi
}

checks_done() {
    if [ ${#checks_failed[@]} -eq 0 ]; then
        echo "# passed all $checks_run checks"
        return 0
    fi
    echo "# failed ${#checks_failed[@]} of $checks_run checks:"
    printf '#   %s\n' "${checks_failed[@]}"
    exit 1
}
