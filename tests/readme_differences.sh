#!/usr/bin/env bash
# The README's list of where this port differs from the original names, in its last column, the
# tests that pin each difference: `tests/<file>` followed by the test names in that file. Each file
# must exist and define each name (TEST, TEST_F or TEST_P), so that a renamed or removed test
# cannot leave the list pointing at nothing. A row whose test is still to come says so in
# parentheses, and is listed.
#   tests/readme_differences.sh README.md
set -euo pipefail
readme="$1"
root=$(cd "$(dirname "$readme")" && pwd)
# The rows of the table, without its heading (which starts with an empty cell) and its rule.
rows=$(awk '/^## Where this port differs from the original/ { on = 1; next } /^## / { on = 0 } on && /^\| [^|-]/' "$readme")
[ -n "$rows" ] || { echo "readme: no list of differences in $readme" >&2; exit 1; }

failures=0
checked=0
while IFS= read -r row; do
    what=$(cut -d'|' -f2 <<<"$row" | sed 's/^ *//; s/ *$//')
    cell=$(awk -F'|' '{ print $(NF - 1) }' <<<"$row" | sed 's/^ *//; s/ *$//')
    if [[ "$cell" == \(*\) ]]; then
        echo "readme: \"$what\": $cell"
        continue
    fi
    # "`tests/a.cpp` One, Two; `tests/b.cpp` Three"
    IFS=';' read -ra groups <<<"$cell"
    [ ${#groups[@]} -gt 0 ] || { echo "readme: \"$what\" names no test" >&2; failures=$((failures + 1)); }
    for group in "${groups[@]}"; do
        file=$(grep -o '`tests/[^`]*`' <<<"$group" | tr -d '`' || true)
        names=$(sed 's/`[^`]*`//' <<<"$group" | tr ',' '\n' | sed 's/^ *//; s/ *$//' | grep . || true)
        if [ -z "$file" ] || [ -z "$names" ]; then
            echo "readme: \"$what\": \"$group\" is not a test file followed by test names" >&2
            failures=$((failures + 1))
            continue
        fi
        [ -f "$root/$file" ] || { echo "readme: \"$what\": no file $file" >&2; failures=$((failures + 1)); continue; }
        while IFS= read -r name; do
            if grep -Eq "^TEST(_F|_P)?\([A-Za-z0-9_]+, $name\)" "$root/$file"; then
                checked=$((checked + 1))
            else
                echo "readme: \"$what\": $file defines no test $name" >&2
                failures=$((failures + 1))
            fi
        done <<<"$names"
    done
done <<<"$rows"
[ "$failures" -eq 0 ] && echo "readme: the $checked tests that the list of differences names exist"
exit $((failures > 0))
