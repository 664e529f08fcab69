#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what clang-format makes of it
# (.clang-format at the top); names the files and shows the difference.
set -eu
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format-14}
files=()
while IFS= read -r -d '' file; do
    files+=("$file")
done < <(git ls-files -z -- '*.cpp' '*.h' '*.h.in')
# One run over all files is quick; the file by file differences only when it finds any.
"$format" --style=file --dry-run -Werror "${files[@]}" 2>/dev/null && exit 0
status=0
for file in "${files[@]}"; do
    if ! "$format" --style=file "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" -; then
        status=1
    fi
done
[ $status -eq 0 ] || echo "Not formatted as .clang-format says: run $format -i on the files above." >&2
exit $status
