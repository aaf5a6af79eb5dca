#!/usr/bin/env bash
# CPU and memory of `tankvista-cli poll` against `tankvista-sim`: N pairs (default 1), each sim
# pacing its replies like a 1200-baud line. Waits for the start-up reads, then samples every
# process with pidstat for 60 s and reports the CPU share of the CLIs and of the sims, and the
# CLIs' largest resident size (/usr/bin/time -v at the end of their --count).
#   bench/tank/cli_load.sh BUILD_DIR [PAIRS]
set -euo pipefail
build=${1:?usage: cli_load.sh BUILD_DIR [PAIRS]}
pairs=${2:-1}
work=$(mktemp -d)
sims=() clis=()
cleanup() {
  for p in "${clis[@]}" "${sims[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

for i in $(seq "$pairs"); do
  "$build/sim/tankvista-sim" --model radar --baud-timing >"$work/sim$i.out" &
  sims+=($!)
done
sleep 1
for i in $(seq "$pairs"); do
  pty=$(head -1 "$work/sim$i.out")
  /usr/bin/time -v -o "$work/time$i" "$build/cli/tankvista-cli" poll --port "$pty" --count 90 \
    >/dev/null 2>"$work/cli$i.err" &
  clis+=($!)
done
sleep 20
cli_pids=$(pgrep -d, -P "$(echo "${clis[@]}" | tr ' ' ',')" tankvista-cli)
sim_pids=$(echo "${sims[@]}" | tr ' ' ',')
pidstat -h -p "$cli_pids" 10 6 >"$work/cli.pidstat" &
cli_stat=$!
pidstat -h -p "$sim_pids" 10 6 >"$work/sim.pidstat" &
sim_stat=$!
wait "$cli_stat" "$sim_stat"
wait "${clis[@]}" 2>/dev/null || true
sum() { awk '!/^#/ && !/^Average/ && NF > 8 { s += $8; n++ } END { printf "%.2f", (n ? s / (n / '"$pairs"') : 0) }' "$1"; }
echo "pairs: $pairs"
echo "CPU of all CLIs (% of one core, mean of 10 s samples): $(sum "$work/cli.pidstat")"
echo "CPU of all sims (% of one core, mean of 10 s samples): $(sum "$work/sim.pidstat")"
echo "largest CLI resident size (kB): $(grep -h 'Maximum resident' "$work"/time* | awk '{print $6}' | sort -n | tail -1)"
