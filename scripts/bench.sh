#!/usr/bin/env bash
# Builds every benchmark (bench/bench_*.cpp) into build/ (or $RZ_BUILD_DIR), runs each in a
# scratch folder of its own (its program folder and settings go there), and prints one table:
# benchmark, time per iteration (the median where it repeats), and the target stated on the line
# above its BENCHMARK(...). Arguments go to every benchmark, e.g. --benchmark_filter=Sort.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${RZ_BUILD_DIR:-$ROOT/build}
BENCHES=$(cd "$ROOT/bench" && ls bench_*.cpp | sed 's/\.cpp$//')
# The program itself is started by bench_unit_list; every benchmark seeds from the shipped folder.
RZ_TARGETS="rz_shipped_files RariZavezev $(echo $BENCHES)" "$ROOT/scripts/build.sh" >/dev/null
# The print benchmarks' rows come from the shared workload generator beside the repository.
export RZ_BENCH_WORKLOAD=${RZ_BENCH_WORKLOAD:-$ROOT/../shared/bench}
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
for b in $BENCHES; do
  dir="$SCRATCH/$b"
  mkdir -p "$dir/home"
  if ! (cd "$dir" && RARIZAVEZEV_HOME="$dir/home" HOME="$dir" XDG_CONFIG_HOME="$dir/config" \
          XDG_DATA_HOME="$dir/data" QT_QPA_PLATFORM=offscreen "$BUILD/bin/$b" \
          --benchmark_out="$SCRATCH/$b.json" --benchmark_out_format=json "$@" >"$dir/log" 2>&1); then
    echo "$b failed:" >&2
    tail -n 20 "$dir/log" >&2
  fi
done
python3 - "$ROOT/bench" "$SCRATCH" $BENCHES <<'PY'
import json, os, re, sys
src, scratch, names = sys.argv[1], sys.argv[2], sys.argv[3:]
rows = []
for b in names:
    targets, last = {}, None
    for line in open(os.path.join(src, b + '.cpp'), encoding='utf-8'):
        m = re.match(r'BENCHMARK\((\w+)\)', line)
        if m and last:
            targets[m.group(1)] = last
        t = re.match(r'// target: (.*)', line)
        last = t.group(1).strip() if t else None
    try:
        runs = json.load(open(os.path.join(scratch, b + '.json')))['benchmarks']
    except (OSError, ValueError, KeyError):
        runs = []  # it stopped before writing its results
    repeated = {r['run_name'] for r in runs if r.get('run_type') == 'aggregate'}
    for r in runs:
        if r.get('run_type') == 'aggregate' and r.get('aggregate_name') != 'median':
            continue
        if r.get('run_type') != 'aggregate' and r['run_name'] in repeated:
            continue
        if r.get('error_occurred'):
            time = 'error: ' + r.get('error_message', '')
        else:
            v = r['real_time']
            time = ('%.0f %s' if v >= 100 else '%.3g %s') % (v, r['time_unit'])
        rows.append((b + '/' + r['name'], time, targets.get(r['run_name'].split('/')[0], '')))
    if not runs:
        rows.append((b, 'failed', ''))
w = [max(len(r[i]) for r in rows + [('benchmark', 'time', 'target')]) for i in range(3)]
for r in [('benchmark', 'time', 'target')] + rows:
    print('  '.join(c.ljust(w[i]) for i, c in enumerate(r)).rstrip())
PY
