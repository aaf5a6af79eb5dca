#!/usr/bin/env bash
# CPU and memory of `tankvista-cli serve` at plant scale: GATEWAYS simulated HART-IP gateways
# (default 16, `tankvista-sim --hart-ip`), SENSORS sensors behind each (default 16, radar and
# ultrasonic in turn at polling addresses 1..SENSORS), every reading published to a mosquitto on
# 127.0.0.1 and written to the CSV history. Waits for the sensors' start-up reads, samples the
# service with pidstat for SECONDS (default 120), then stops it (SIGTERM) and reports its CPU
# share, its largest resident size (/usr/bin/time -v), the readings the broker passed on and the
# outbox's size. BAUD=1 paces each gateway's line like a 1200-baud loop (--baud-timing): the
# sensors behind one gateway then share its line, as on a real multidrop loop.
#   bench/publish/plant_load.sh BUILD_DIR [GATEWAYS] [SENSORS] [SECONDS]
set -euo pipefail
build=$(realpath "${1:?usage: plant_load.sh BUILD_DIR [GATEWAYS] [SENSORS] [SECONDS]}")
gateways=${2:-16}
sensors=${3:-16}
seconds=${4:-120}
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
# GATEWAYS ports in a row that nothing listens on.
base=$(python3 - "$gateways" <<'PY'
import socket, sys
n = int(sys.argv[1])
for base in range(20000, 60000, 97):
    try:
        socks = []
        for p in range(base, base + n):
            s = socket.socket(); s.bind(("127.0.0.1", p)); socks.append(s)
        print(base); break
    except OSError:
        pass
    finally:
        for s in socks: s.close()
PY
)
"$build/bench/publish/tankvista-plant-workdir" "$work" "$gateways" "$sensors" "$base"

timing=()
[ "${BAUD:-0}" = 1 ] && timing=(--baud-timing)
for g in $(seq 0 $((gateways - 1))); do
  args=()
  for a in $(seq 1 "$sensors"); do
    model=radar
    [ $((a % 2)) -eq 0 ] && model=ultrasonic
    args+=(--sensor "$model:$a")
  done
  "$build/sim/tankvista-sim" "${args[@]}" "${timing[@]}" --hart-ip "127.0.0.1:$((base + g))" \
    >/dev/null 2>"$work/sim-$g.err" &
  pids+=($!)
done

port=$(free_port)
{
  echo "listener $port 127.0.0.1"
  echo "allow_anonymous true"
  [ "$(id -u)" -eq 0 ] && echo "user root"
} >"$work/mosquitto.conf"
/usr/sbin/mosquitto -c "$work/mosquitto.conf" 2>"$work/broker.log" &
pids+=($!)
sleep 1
mosquitto_sub -h 127.0.0.1 -p "$port" -q 1 -t 'plant/+/reading' >"$work/sub.out" &
pids+=($!)

(cd "$work" && exec /usr/bin/time -v -o "$work/time" "$build/cli/tankvista-cli" serve \
  --mqtt "mqtt://127.0.0.1:$port" --topic-prefix plant --csv csv 2>"$work/serve.err") &
timer=$!
tanks=$((gateways * sensors))
for _ in $(seq 1 120); do
  [ "$(grep -c 'state: polling' "$work/serve.err" || true)" -ge "$tanks" ] && break
  sleep 1
done
serve=$(pgrep -P "$timer" tankvista-cli)
polling=$(grep -c 'state: polling' "$work/serve.err" || true)
received_before=$(wc -l <"$work/sub.out")
samples=$((seconds / 10))
pidstat -h -r -u -p "$serve" 10 "$samples" >"$work/serve.pidstat"
received_after=$(wc -l <"$work/sub.out")
outbox=$(du -k "$work/outbox.db" | cut -f1)
wal=$(du -k "$work/outbox.db-wal" 2>/dev/null | cut -f1 || echo 0)
kill -TERM "$serve"
wait "$timer" || true

echo "tanks: $tanks behind $gateways gateways (polling when sampling began: $polling)"
awk '!/^#/ && NF > 8 { cpu += $8; n++; if ($8 > most) most = $8 } END { printf "serve CPU (%% of one core): mean %.2f, highest %.2f, of %d 10 s samples\n", (n ? cpu / n : 0), most, n }' \
  "$work/serve.pidstat"
awk '!/^#/ && NF > 8 { if ($13 > rss) rss = $13 } END { printf "serve resident size while sampled (kB): highest %d\n", rss }' \
  "$work/serve.pidstat"
echo "serve largest resident size (kB, /usr/bin/time -v): $(grep 'Maximum resident' "$work/time" | awk '{print $6}')"
echo "readings the broker passed on in those $seconds s: $((received_after - received_before)) ($(((received_after - received_before) / seconds)) a second)"
echo "outbox.db: $outbox kB, outbox.db-wal: $wal kB"
