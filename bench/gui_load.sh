#!/usr/bin/env bash
# CPU and memory of the GUI, `tankvista`, polling TANKS simulated sensors (default 1; radar and
# ultrasonic in turn, each pacing its replies like a 1200-baud line, as scripts/demo runs them).
# Starts the data link, waits WAIT seconds for the start-up reads (default 30), then samples the
# program with pidstat every 10 s for 60 s and prints the mean CPU share of one core and its
# resident size (VmRSS at the end, VmHWM the largest). With "fast", every tank polls fast (set in
# a settings folder of the run's own). With "floor", it measures bench/app/gui_floor instead: a
# bare window making only the repaints one tank's panel makes at normal pace, the least the
# toolkit asks for them (TANKS is ignored). Without a display it runs itself under xvfb-run.
#   bench/gui_load.sh BUILD_DIR [TANKS] [fast|floor]
# TANKVISTA=path/to/tankvista measures another build of the program against the same sensors.
set -euo pipefail
build=$(realpath "${1:?usage: gui_load.sh BUILD_DIR [TANKS] [fast|floor]}")
tanks=${2:-1}
pace=${3:-normal}
wait_s=${WAIT:-30}
program=$(realpath "${TANKVISTA:-$build/src/app/tankvista}")
if [ "$pace" = floor ]; then
  program=$build/bench/app/gui_floor
  tanks=0
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${GUI_LOAD_UNDER_XVFB:-}" ]; then
  export GUI_LOAD_UNDER_XVFB=1
  exec xvfb-run -a -s "-screen 0 1280x900x24" "$0" "$@"
fi

work=$(mktemp -d)
sims=()
gui=""
cleanup() {
  [ -n "$gui" ] && kill "$gui" 2>/dev/null || true
  for p in "${sims[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ "$tanks" -gt 0 ]; then "$build/tests/app/tankvista-demo-workdir" "$work" "$tanks"; fi
for ((k = 0; k < tanks; k++)); do
  model=radar
  [ $((k % 2)) -eq 1 ] && model=ultrasonic
  "$build/sim/tankvista-sim" --model "$model" --link "$work/ports/COM$((k + 1))" --baud-timing \
    >/dev/null &
  sims+=($!)
done
for ((k = 0; k < tanks; k++)); do
  for _ in $(seq 50); do [ -L "$work/ports/COM$((k + 1))" ] && break; sleep 0.1; done
done

# The user's Qt settings of this run only.
export XDG_CONFIG_HOME="$work/config"
if [ "$pace" = fast ]; then
  mkdir -p "$XDG_CONFIG_HOME/Tankvista"
  {
    echo "[FastPolling]"
    for ((k = 0; k < tanks; k++)); do echo "Tank$k=true"; done
  } >"$XDG_CONFIG_HOME/Tankvista/Tankvista.conf"
fi

(cd "$work" && exec env TANKVISTA_DEMO_START=1 "$program" >/dev/null 2>&1) &
gui=$!
sleep "$wait_s"
kill -0 "$gui"
pidstat -h -u -p "$gui" 10 6 >"$work/gui.pidstat"
cpu=$(awk '!/^#/ && !/^Average/ && NF > 8 { s += $8; n++ } END { printf "%.2f", (n ? s / n : 0) }' \
  "$work/gui.pidstat")
rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$gui/status")
hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$gui/status")
if [ "$pace" = floor ]; then
  echo "no tanks: the repaints of one tank's panel alone, program: $program"
else
  echo "tanks: $tanks ($pace polling), program: $program"
fi
echo "CPU (% of one core, mean of six 10 s samples): $cpu"
echo "resident size (kB): $rss now, $hwm at most"
