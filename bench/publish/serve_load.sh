#!/usr/bin/env bash
# CPU and memory of `tankvista-cli serve` with N simulated sensors (default 16, radar and
# ultrasonic in turn, each pacing its replies like a 1200-baud line), publishing every reading to
# a mosquitto on 127.0.0.1 and writing the CSV history. Waits for the sensors' start-up reads,
# samples the service with pidstat for 60 s, then stops it (SIGTERM) and reports its CPU share,
# its largest resident size (/usr/bin/time -v) and the readings the broker passed on.
#   bench/publish/serve_load.sh BUILD_DIR [SENSORS]
set -euo pipefail
build=$(realpath "${1:?usage: serve_load.sh BUILD_DIR [SENSORS]}")
sensors=${2:-16}
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$build/tests/app/tankvista-demo-workdir" "$work" "$sensors"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
{
  echo "listener $port 127.0.0.1"
  echo "allow_anonymous true"
  [ "$(id -u)" -eq 0 ] && echo "user root"
} >"$work/mosquitto.conf"
/usr/sbin/mosquitto -c "$work/mosquitto.conf" 2>"$work/broker.log" &
pids+=($!)
for k in $(seq 0 $((sensors - 1))); do
  model=radar
  [ $((k % 2)) -eq 1 ] && model=ultrasonic
  "$build/sim/tankvista-sim" --model "$model" --baud-timing --link "$work/ports/COM$((k + 1))" \
    >/dev/null &
  pids+=($!)
done
sleep 1
mosquitto_sub -h 127.0.0.1 -p "$port" -q 1 -t 'bench/+/reading' >"$work/sub.out" &
pids+=($!)

(cd "$work" && exec /usr/bin/time -v -o "$work/time" "$build/cli/tankvista-cli" serve \
  --mqtt "mqtt://127.0.0.1:$port" --topic-prefix bench --csv csv 2>"$work/serve.err") &
timer=$!
sleep 30
serve=$(pgrep -P "$timer" tankvista-cli)
polling=$(grep -c 'state: polling' "$work/serve.err" || true)
received_before=$(wc -l <"$work/sub.out")
pidstat -h -r -u -p "$serve" 10 6 >"$work/serve.pidstat"
received_after=$(wc -l <"$work/sub.out")
kill -TERM "$serve"
wait "$timer" || true

echo "sensors: $sensors (polling after 30 s: $polling)"
awk '!/^#/ && NF > 8 { cpu += $8; n++ } END { printf "serve CPU (%% of one core, mean of %d 10 s samples): %.2f\n", n, (n ? cpu / n : 0) }' \
  "$work/serve.pidstat"
echo "serve largest resident size (kB): $(grep 'Maximum resident' "$work/time" | awk '{print $6}')"
echo "readings the broker passed on in those 60 s: $((received_after - received_before))"
