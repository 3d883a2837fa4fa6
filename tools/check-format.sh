#!/usr/bin/env bash
# Checks that clang-format leaves every C++ file of the checkout as it is.
# Debian 12's clang-format and Debian 13's differ on a few layouts: the code
# is written so that both leave it alone.
#   tools/check-format.sh
set -euo pipefail
cd "$(dirname "$0")/.."
formatter="$(clang-format --version)"
echo "check-format: with $formatter"
git ls-files -co --exclude-standard -- '*.cpp' '*.h' | xargs clang-format --dry-run --Werror || {
    echo "check-format: $formatter would format the files above otherwise; write them so that the" \
        "clang-format of every supported Debian release leaves them alone" >&2
    exit 1
}
