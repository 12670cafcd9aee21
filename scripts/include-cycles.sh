#!/usr/bin/env bash
# Finds include cycles in the server: between units (a header and its source) and between folders.
# Prints each cycle tsort finds and exits 1 when there is one. Usage: include-cycles.sh [REPO]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# "from to" for every include of one server file by another, as paths without the extension.
edges=$(grep -rHo --include='*.h' --include='*.cpp' '^#include "server/[^"]*"' server |
    sed -E 's|^([^:]*)\.[a-z]+:#include "([^"]*)\.[a-z]+"$|\1 \2|' | awk '$1 != $2' | sort -u)

status=0
check() {  # $1: what is compared; stdin: "from to" pairs
    local out
    if ! out=$(tsort 2>&1 >/dev/null); then
        echo "include cycle between $1:"
        grep -v 'input contains a loop' <<<"$out" | sed 's/^tsort: /  /'
        status=1
    fi
}
check units <<<"$edges"
check folders < <(awk '{ sub(/\/[^\/]*$/, "", $1); sub(/\/[^\/]*$/, "", $2)
                        if ($1 != $2) print $1, $2 }' <<<"$edges" | sort -u)
exit $status
