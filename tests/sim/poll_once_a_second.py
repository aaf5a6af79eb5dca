#!/usr/bin/env python3
"""Polls one tankvista-sim once a second with command 1 and reports its CPU use.

usage: poll_once_a_second.py PATH/TO/tankvista-sim SECONDS [sim options...]

Starts the simulator (radar unless the options say otherwise), opens its pseudo-terminal,
learns the sensor's long address with command 0, sends a command-1 long frame every second, counts the replies, and prints the simulator's
user+system CPU time over the run as a share of one core. Its pid goes to /tmp/sim.pid so
that pidstat can watch it too.
"""
import os
import select
import subprocess
import sys
import time
import tty


def checksum(frame):
    c = 0
    for b in frame:
        c ^= b
    return c


def read_for(fd, seconds, enough):
    got, t0 = b"", time.time()
    while time.time() - t0 < seconds and len(got) < enough:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            got += os.read(fd, 256)
    return got


def long_address(fd):
    """Asks command 0 at polling address 0; the long address from the identity."""
    frame = [0x02, 0x80, 0x00, 0x00]
    os.write(fd, bytes([0xFF] * 5 + frame + [checksum(frame)]))
    reply = read_for(fd, 2.0, 34).lstrip(b"\xff")
    data = reply[6:]
    return [0x80 | (data[1] & 0x3F), data[2], data[9], data[10], data[11]]


def main():
    sim, seconds = sys.argv[1], int(sys.argv[2])
    options = sys.argv[3:] or ["--model", "radar"]
    if "--model" not in options:
        options = ["--model", "radar"] + options
    proc = subprocess.Popen([sim] + options, stdout=subprocess.PIPE, text=True)
    path = proc.stdout.readline().strip()
    print("pid", proc.pid, "pty", path, flush=True)
    with open("/tmp/sim.pid", "w") as f:
        f.write(str(proc.pid))

    def cpu_seconds():
        try:  # nanoseconds on the CPU, where the kernel keeps scheduler statistics
            return int(open("/proc/%d/schedstat" % proc.pid).read().split()[0]) / 1e9
        except (OSError, ValueError, IndexError):
            fields = open("/proc/%d/stat" % proc.pid).read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
    tty.setraw(fd)
    address = long_address(fd)
    frame = [0x82] + address + [0x01, 0x00]
    request = bytes([0xFF] * 5 + frame + [checksum(frame)])
    time.sleep(1)
    start, sent, replies, cpu0 = time.time(), 0, 0, cpu_seconds()
    while time.time() - start < seconds:
        os.write(fd, request)
        sent += 1
        replies += len(read_for(fd, 0.9, 18)) >= 18
        time.sleep(max(0.0, start + sent - time.time()))
    used, wall = cpu_seconds() - cpu0, time.time() - start
    print("requests %d replies %d cpu %.4f s over %.1f s = %.4f %% of a core"
          % (sent, replies, used, wall, 100 * used / wall), flush=True)
    proc.terminate()
    proc.wait()


if __name__ == "__main__":
    main()
