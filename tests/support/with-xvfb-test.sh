#!/usr/bin/env bash
# tests/support/with-xvfb.sh keeps every client of a run on that run's
# server: a connection the server has accepted survives another client's
# leaving (the app connecting as a test's xdotool poll ends), and runs
# started together each reach their own server while the others come and go.
set -euo pipefail
wrapper="$(dirname "$0")/with-xvfb.sh"

# Connected, not yet set up, while the server's only set-up client comes and
# goes; then set up.
bash "$wrapper" python3 - <<'PY'
import os, socket, struct, subprocess, sys, time
d = os.environ["DISPLAY"].lstrip(":")
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect("\0/tmp/.X11-unix/X" + d)
# The server takes a connection in its loop; another client set up and gone
# after that leaves this one the server's only connection.
time.sleep(0.5)
subprocess.run(["xprop", "-root", "-len", "1", "_XKB_RULES_NAMES"], check=True, stdout=subprocess.DEVNULL)
time.sleep(0.5)
try:
    s.sendall(struct.pack("<cxHHHHxx", b"l", 11, 0, 0, 0))
    reply = s.recv(8)
except OSError as e:
    sys.exit("with-xvfb-test.sh: a connection made before another client left was dropped: %s" % e)
if not reply or reply[0] != 1:
    sys.exit("with-xvfb-test.sh: a connection made before another client left was closed before its set-up")
print("with-xvfb-test.sh: a connection made before another client left was set up")
PY

# Eight runs at once, each marking its server's root window and reading its
# mark again later, while eight more runs start and stop servers beside them.
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
runs=()
for run in $(seq 8); do
  bash "$wrapper" bash -c '
    xprop -root -f _TAMRO_RUN 8s -set _TAMRO_RUN "run-$1"
    sleep 2
    xprop -root _TAMRO_RUN' _ "$run" >"$dir/$run" 2>&1 &
  runs+=("$!")
done
churn=()
for loop in $(seq 8); do
  bash -c 'for _ in 1 2 3 4 5; do bash "$0" xprop -root -len 1 _XKB_RULES_NAMES >/dev/null; done' "$wrapper" &
  churn+=("$!")
done
failed=0
for run in $(seq 8); do
  wait "${runs[$((run - 1))]}" || true
  grep -qx "_TAMRO_RUN(STRING) = \"run-$run\"" "$dir/$run" || {
    echo "with-xvfb-test.sh: run $run did not read its own mark: $(cat "$dir/$run")"
    failed=1
  }
done
for loop in "${churn[@]}"; do wait "$loop" || { echo "with-xvfb-test.sh: a run beside them failed"; failed=1; }; done
[ "$failed" -eq 0 ]
echo "with-xvfb-test.sh: each of eight runs at once read its own server's mark"
