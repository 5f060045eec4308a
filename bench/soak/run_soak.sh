#!/usr/bin/env bash
# Runs the soak bundle through the client for a while and reports how its
# resident memory moves: RSS sampled from /proc every few seconds, and the
# least-squares slope in MiB per minute over the samples after the first
# minute (start-up and the first caches are left out).
#
#   bench/soak/run_soak.sh [SECONDS]          default 480
#
# Environment:
#   SOAK_BUILD=DIR    build folder with app/client and bench/soak/soak_echo_peer (build/default)
#   SOAK_OFF=a,b      features the bundle leaves out: ws, db, crypto, scene, settings, worker, call, buffers
#   SOAK_LIMIT=X      fail (exit 1) when the slope passes X MiB/min (default 0.3)
#   SOAK_EVERY=S      seconds between samples (default 5)
#   SOAK_OUT=DIR      where the client's log and the samples go (default: a new temporary folder)
#   SOAK_WRAP="cmd"   run the client under this command (heaptrack, valgrind --tool=massif, env ...)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
seconds="${1:-480}"
build="${SOAK_BUILD:-$root/build/default}"
limit="${SOAK_LIMIT:-0.3}"
every="${SOAK_EVERY:-5}"
out="${SOAK_OUT:-$(mktemp -d /tmp/soak.XXXXXX)}"
client="$build/app/client"
peer="$build/bench/soak/soak_echo_peer"
for f in "$client" "$peer"; do
  [[ -x "$f" ]] || { echo "missing $f: build the client and soak_echo_peer first" >&2; exit 2; }
done
mkdir -p "$out/data"

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

# The echo peer listens on 127.0.0.1 and prints its URL first.
coproc PEER { exec "$peer"; }
pids+=("$PEER_PID")
read -r url <&"${PEER[0]}"

# The bundle reads the peer's URL and the features to leave out from the
# settings store of its data folder.
printf '{"soak.url": "%s", "soak.off": "%s"}\n' "$url" "${SOAK_OFF:-}" >"$out/data/settings.json"

# shellcheck disable=SC2086
${SOAK_WRAP:-} "$client" --skip-intro --data "$out/data" --bundle "$here/bundle" --seconds "$seconds" \
  >"$out/client.log" 2>&1 &
client_pid=$!
pids+=("$client_pid")
# Under a wrapper the client is the wrapper's newest child (or the wrapper itself after exec).
if [[ -n "${SOAK_WRAP:-}" ]]; then
  sleep 1
  child="$(pgrep -n -P "$client_pid" || true)"
  measured="${child:-$client_pid}"
else
  measured="$client_pid"
fi

echo "soak: ${seconds}s, echo peer $url, off: ${SOAK_OFF:-none}, output in $out"
start=$EPOCHREALTIME
: >"$out/rss.tsv"
while kill -0 "$client_pid" 2>/dev/null; do
  # VmRSS, and its anonymous part: on a machine short of memory the kernel
  # drops the client's clean file pages (the V8 library's code), which moves
  # VmRSS but not what the client allocated.
  rss=$(awk '/^VmRSS:/ {r = $2} /^RssAnon:/ {a = $2} END {if (r) print r "\t" a}' "/proc/$measured/status" 2>/dev/null || true)
  [[ -n "$rss" ]] && awk -v a="$start" -v b="$EPOCHREALTIME" -v r="$rss" 'BEGIN { printf "%.1f\t%s\n", b - a, r }' >>"$out/rss.tsv"
  sleep "$every"
done
wait "$client_pid" && status=0 || status=$?

grep -F '[soak] {' "$out/client.log" | tail -n 1 | sed 's/^/last counters: /' || true
errors=$(grep -c -E '^\[(error|exception)\]' "$out/client.log" || true)
echo "client exit $status, $errors error and exception lines (log: $out/client.log)"

awk -v limit="$limit" '
  function at(s,   i) { for (i = 1; i <= n; i++) if (t[i] >= s) return i; return n }
  function slope(v,   i, m, sx, sy, sxx, sxy, x) {
    for (i = 1; i <= n; i++) if (t[i] >= 60) { x = t[i] / 60; m++; sx += x; sy += v[i]; sxx += x * x; sxy += x * v[i] }
    return m < 3 ? "" : (m * sxy - sx * sy) / (m * sxx - sx * sx)
  }
  { n++; t[n] = $1; r[n] = $2 / 1024; a[n] = $3 / 1024 }
  END {
    if (n == 0) { print "no samples"; exit 2 }
    printf "RSS (anonymous) MiB: 1 min %.1f (%.1f)", r[at(60)], a[at(60)]
    for (k = 2; k * 60 <= t[n]; k *= 2) printf ", %d min %.1f (%.1f)", k, r[at(k * 60)], a[at(k * 60)]
    printf ", end (%.0f s) %.1f (%.1f)\n", t[n], r[n], a[n]
    s = slope(r); sa = slope(a)
    if (s == "") { print "too short for a slope (run past the first minute)"; exit 2 }
    printf "slope after the first minute: RSS %+.3f MiB/min, anonymous %+.3f MiB/min (limit %.1f): %s\n", s, sa, limit,
           s <= limit ? "flat" : "GROWING"
    exit s <= limit ? 0 : 1
  }' "$out/rss.tsv" && flat=0 || flat=$?
# A client that failed fails the soak whatever its memory did.
[[ "$status" -eq 0 ]] || exit 1
exit "$flat"
