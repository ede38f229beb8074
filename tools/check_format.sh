#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from the style in .clang-format, naming each such file.
set -uo pipefail
cd "$(dirname "$0")/.."
check() {
    for file in "$@"; do
        clang-format --dry-run --Werror "$file" >/dev/null 2>&1 ||
            echo "format: $file differs from .clang-format (clang-format -i $file)"
    done
}
export -f check
differing=$(git ls-files '*.cpp' '*.h' | xargs -P "$(nproc)" -n 16 bash -c 'check "$@"' _)
[ -z "$differing" ] && exit 0
echo "$differing"
exit 1
