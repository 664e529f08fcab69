#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what clang-format makes of it
# (.clang-format at the top); names the files and shows the difference.
set -eu
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format-14}
status=0
while IFS= read -r -d '' file; do
    if ! "$format" --style=file "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" -; then
        status=1
    fi
done < <(git ls-files -z -- '*.cpp' '*.h' '*.h.in')
[ $status -eq 0 ] || echo "Not formatted as .clang-format says: run $format -i on the files above." >&2
exit $status
