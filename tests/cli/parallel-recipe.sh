#!/bin/bash
# The README's recipe for a field split across nodes, run with GNU parallel on this machine alone:
# jobs of two wells each with --tops, their rows joined below one header line, must give the
# same rows as one run over every well, in any order.
#
# Usage: tests/cli/parallel-recipe.sh VELKARO_CLI SAMPLE_WELL
set -eu # not pipefail: head -1 closes its pipe early, as in the recipe
cli=$(realpath "$1")
sample=$(realpath "$2")
command -v parallel > /dev/null || {
    echo "GNU parallel is not installed: tools/ensure-packages installs it" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Seven wells of one field: copies of the sample well under their own WELL items, each with its
# zones; W-7 has no tops and fails in its row.
echo "well,zone,top" > tops.csv
for i in 1 2 3 4 5 6 7; do
    sed "s/SAMPLE-1/W-$i/" "$sample" > "well-$i.las"
    echo "$work/well-$i.las" >> wells.txt
    if [ "$i" -lt 7 ]; then
        echo "W-$i,Upper,$((1800 + 10 * i))" >> tops.csv
        echo "W-$i,\"Sand, lower\",$((2000 + 20 * i))" >> tops.csv
    fi
done

CURVES="--vp DT --vs DTS --den RHOB --target SW --also-target VSH --vp-unit us/ft:m/s --vs-unit us/ft:m/s --resamples 100 --tops tops.csv"
# shellcheck disable=SC2086
parallel --will-cite -N 2 "$cli {} $CURVES --csv --no-header" :::: wells.txt > rows.csv || true
# shellcheck disable=SC2086
"$cli" "$(head -1 wells.txt)" $CURVES --csv | head -1 | cat - rows.csv > field.csv
# shellcheck disable=SC2046,SC2086
"$cli" $(cat wells.txt) $CURVES --csv > single.csv || true

rows=$(($(wc -l < single.csv) - 1))
if [ "$rows" -ne 26 ]; then
    echo "the single run wrote $rows rows, not 6 wells x 2 zones x 2 targets + 2 for W-7" >&2
    cat single.csv >&2
    exit 1
fi
if ! diff <(head -1 single.csv) <(head -1 field.csv); then
    echo "the joined header differs from the single run's" >&2
    exit 1
fi
if ! diff <(tail -n +2 single.csv | sort) <(tail -n +2 field.csv | sort); then
    echo "the joined rows differ from the single run's" >&2
    exit 1
fi
echo "parallel recipe: $rows rows, the same as one run"
