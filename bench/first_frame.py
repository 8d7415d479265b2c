#!/usr/bin/env python3
"""Time to the first frame: the release app in UI-test mode beside an empty
Qt Quick window of the same size, under a virtual X server.

Each program is started in turn, each round in an order of its own
(interleaved, so a busy moment of the machine falls on all of them alike) with TAMRO_REPORT_FIRST_FRAME=1; it prints the
wall clock of its first swapped frame, and the time from launch to that frame
counts. Prints every run, the medians and the ratios of the app to an empty
window, to an empty window that links and initialises the web engine (the
floor any web-engine app starts from) and to an empty ApplicationWindow that
does too (the main window's type, with the Controls style it loads: the
least the main window can be). The bar counts from that last floor, measured
in the same run: the web engine's start and the Controls style alone are
about 1.3x the empty window, so a bar over the empty window sat at the
platform's floor and measured nothing of the app's own. Exits with 2 when
the app's median is over the bar times the floor's.

    bench/first_frame.py [--build build/release] [--runs 45] [--bar 1.3] [--app PATH]
"""

import argparse
import os
import random
import selectors
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

MARKER = "first-frame-ms "


def under_xvfb(argv):
    """Re-runs this script under its own X server unless one is given."""
    if os.environ.get("TAMRO_FIRST_FRAME_DISPLAY") == "1":
        return None
    if not shutil.which("xvfb-run"):
        sys.exit("xvfb-run is needed (package xvfb)")
    env = dict(os.environ, TAMRO_FIRST_FRAME_DISPLAY="1")
    command = ["xvfb-run", "-a", "-s", "-screen 0 1400x900x24", sys.executable, os.path.abspath(__file__)] + argv
    # A session bus of its own: without one the app's first bus call
    # autolaunches a daemon through the display, which can stall a start.
    if shutil.which("dbus-run-session") and not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        command = ["dbus-run-session", "--"] + command
    return subprocess.call(command, env=env)


def first_frame_seconds(command, home, timeout):
    """Launches `command`, returns seconds from launch to its first frame."""
    env = dict(os.environ)
    env.update(
        TAMRO_REPORT_FIRST_FRAME="1",
        HOME=os.path.join(home, "home"),
        XDG_CONFIG_HOME=os.path.join(home, "config"),
        XDG_DATA_HOME=os.path.join(home, "data"),
        XDG_CACHE_HOME=os.path.join(home, "cache"),
    )
    os.makedirs(env["HOME"], exist_ok=True)
    if os.getuid() == 0:
        # The web engine refuses its sandbox as root.
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    launched = time.time()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               start_new_session=True)
    selector = selectors.DefaultSelector()
    selector.register(process.stderr, selectors.EVENT_READ)
    pending = b""
    frame = None
    try:
        deadline = launched + timeout
        while frame is None and time.time() < deadline:
            if not selector.select(timeout=max(0.0, deadline - time.time())):
                continue
            chunk = os.read(process.stderr.fileno(), 65536)
            if not chunk:
                break
            pending += chunk
            *lines, pending = pending.split(b"\n")
            for line in lines:
                text = line.decode(errors="replace")
                if text.startswith(MARKER):
                    frame = int(text[len(MARKER):]) / 1000.0
                    break
    finally:
        selector.close()
        stop(process)
    if frame is None:
        raise RuntimeError(f"no first frame from {command[0]} within {timeout} s")
    return frame - launched


def stop(process):
    try:
        os.killpg(process.pid, signal.SIGTERM)
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
    except ProcessLookupError:
        process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build/release", help="the release build folder")
    parser.add_argument("--runs", type=int, default=45)
    parser.add_argument("--bar", type=float, default=1.3,
                        help="app / empty ApplicationWindow with the web engine, at most")
    parser.add_argument("--timeout", type=float, default=30.0)
    parser.add_argument("--app", help="another app binary (an earlier build) in place of the build's")
    args = parser.parse_args()

    status = under_xvfb(sys.argv[1:])
    if status is not None:
        return status

    build = os.path.abspath(args.build)
    programs = {
        "app": [os.path.abspath(args.app) if args.app else os.path.join(build, "src/app/tamro"), "-UITestMode",
                "-SkipAuth"],
        "empty": [os.path.join(build, "bench/tamro_first_frame_window")],
        "empty+webengine": [os.path.join(build, "bench/tamro_first_frame_window_web")],
        "applicationwindow": [os.path.join(build, "bench/tamro_first_frame_window_web"), "--controls"],
    }
    for name, command in programs.items():
        if not os.access(command[0], os.X_OK):
            sys.exit(f"{name}: {command[0]} is not built (cmake --build --preset release "
                     "--target tamro tamro_first_frame_window tamro_first_frame_window_web)")

    times = {name: [] for name in programs}
    with tempfile.TemporaryDirectory(prefix="tamro-first-frame-") as root:
        # One untimed start each: the first run fills the disk caches and the
        # app's folders, which later starts find in place.
        for name, command in programs.items():
            first_frame_seconds(command, os.path.join(root, name), args.timeout)
        for run in range(args.runs):
            # Each round in an order of its own: the machine's pace drifts
            # over a run, and a fixed order gave the first program the slow
            # end of every round.
            order = list(programs.items())
            random.shuffle(order)
            for name, command in order:
                seconds = first_frame_seconds(command, os.path.join(root, name), args.timeout)
                times[name].append(seconds)
                print(f"run {run + 1} {name:16} {seconds:.3f} s", flush=True)

    median = {name: statistics.median(values) for name, values in times.items()}
    for name, value in median.items():
        print(f"median {name:16} {value:.3f} s")
    print(f"app / empty window: {median['app'] / median['empty']:.2f}x")
    print(f"empty+webengine / empty window: {median['empty+webengine'] / median['empty']:.2f}x "
          "(the web engine's own start)")
    print(f"empty ApplicationWindow with the web engine / empty window: "
          f"{median['applicationwindow'] / median['empty']:.2f}x (the floor)")
    print(f"app / empty+webengine window: {median['app'] / median['empty+webengine']:.2f}x")
    ratio = median["app"] / median["applicationwindow"]
    verdict = "within bar" if ratio <= args.bar else "OVER BAR"
    print(f"app / empty ApplicationWindow with the web engine: {ratio:.2f}x (bar {args.bar:.2f}x) {verdict}")
    return 2 if ratio > args.bar else 0


if __name__ == "__main__":
    sys.exit(main())
