#!/usr/bin/env python3
"""How long TOLV lives after its exit splash has gone, with an Internet probe out
that never gets an answer.

Each run starts the real program on the Summary (whose Internet row starts the
reachability probe), lets the probe meet a network that never answers, quits with
Ctrl+Q and times, from the key press: the exit splash shown, the splash gone and the
process ended. Two kinds of silent network:

  slow-dns      (default) the program runs in a mount namespace of its own whose
                resolv.conf names a name server on 127.0.0.77 that takes every query
                and never answers: the probe's thread waits on the name lookup for
                30 s, far beyond the probe's own limits. Needs root (unshare, port 53).
  silent-proxy  every request goes through a loopback proxy that accepts the
                connection and stays silent; the probe's own 2.5 s limit ends it, so
                Ctrl+Q is sent as soon as the probe has reached the proxy.

Needs an X display without a window manager and xdotool:

    xvfb-run -a python3 bench/quit_timing.py [--runs 8] [--network slow-dns] [--program build/app/tolv]

The figure that matters is "after splash": the process should end within 0.3 s of it.
"""
import argparse
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time


def silent_proxy():
    """A listening socket on 127.0.0.1 that keeps every connection open and never
    answers; returns (port, a list that gets (connection, time) for each one)."""
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(64)
    accepted = []

    def accept_loop():
        while True:
            connection, _ = server.accept()
            accepted.append((connection, time.monotonic()))  # held open, never answered

    threading.Thread(target=accept_loop, daemon=True).start()
    return server.getsockname()[1], accepted


def silent_name_server(address):
    """A UDP socket on address:53 that reads every query and never answers; returns a
    list that gets the time of each query."""
    server = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    server.bind((address, 53))
    queries = []

    def read_loop():
        while True:
            server.recvfrom(4096)
            queries.append(time.monotonic())

    threading.Thread(target=read_loop, daemon=True).start()
    return queries


def visible_windows(pid):
    """The shown windows of process pid."""
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                         capture_output=True, text=True).stdout
    return [w for w in out.split() if w]


def main_windows(pid):
    """The shown windows of process pid wider than the splash (the logo, 192 pixels)."""
    found = []
    for window in visible_windows(pid):
        out = subprocess.run(["xdotool", "getwindowgeometry", window], capture_output=True, text=True).stdout
        size = [line.split()[-1] for line in out.splitlines() if "Geometry:" in line]
        if size and int(size[0].split("x")[0]) > 300:
            found.append(window)
    return found


def shown(window):
    """True while the window is mapped and viewable (asked of the X server directly)."""
    out = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
    return "IsViewable" in out


def wait_for(condition, limit_s, step_s=0.005):
    end = time.monotonic() + limit_s
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(step_s)
    return None


def ended(process):
    return process.poll() is not None


def one_run(command, env, seen, quit_at_once):
    before = len(seen)
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        # the main window is up once the start-up splash has gone
        if not wait_for(lambda: main_windows(process.pid) and
                        visible_windows(process.pid) == main_windows(process.pid), 60):
            raise RuntimeError("the main window did not come up")
        if not wait_for(lambda: len(seen) > before, 30):
            raise RuntimeError("the probe never reached the silent network")
        if not quit_at_once:
            time.sleep(1.0)  # some work on the Summary
        main = main_windows(process.pid)
        if not main or subprocess.run(["xdotool", "windowfocus", "--sync", main[0]]).returncode != 0:
            raise RuntimeError("the main window could not take the keyboard focus")
        time.sleep(0.3)  # the program takes the focus in
        # a key can still be lost under Xvfb: Ctrl+Q again while the main window is
        # shown 3 s later (a quit hides it at once)
        for attempt in range(3):
            t0 = time.monotonic()
            probe_age = t0 - (seen[before] if isinstance(seen[before], float) else seen[before][1])
            subprocess.run(["xdotool", "key", "ctrl+q"], check=True)
            if wait_for(lambda: ended(process) or not shown(main[0]), 3.0):
                break
            subprocess.run(["xdotool", "windowfocus", "--sync", main[0]])
            time.sleep(0.3)
        else:
            raise RuntimeError("Ctrl+Q did not start the quit")
        splash = None
        splash_gone = None
        exited = None
        seen_windows = []
        while time.monotonic() - t0 < 30:
            now = time.monotonic()
            if ended(process):
                exited = now
                break
            windows = visible_windows(process.pid)
            if not seen_windows or seen_windows[-1][1] != windows:
                seen_windows.append((round(now - t0, 3), windows))
            if windows and not set(windows) & set(main) and splash is None:
                splash = now
            if splash is not None and not windows and splash_gone is None:
                splash_gone = now
            time.sleep(0.003)
        if exited is None:
            raise RuntimeError("the process did not end within 30 s of Ctrl+Q; windows shown: %s" % seen_windows)
        if splash_gone is None:
            splash_gone = exited  # the splash went with the process
        return {
            "splash": None if splash is None else splash - t0,
            "splash_gone": splash_gone - t0,
            "exit": exited - t0,
            "after_splash": exited - splash_gone,
            "probe_age": probe_age,
            "status": process.returncode,
        }
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=8)
    parser.add_argument("--network", choices=["slow-dns", "silent-proxy"], default="slow-dns")
    parser.add_argument("--program", default=os.path.join(os.path.dirname(__file__), "..", "build", "app", "tolv"))
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("needs an X display: run under xvfb-run -a")
    if not shutil.which("xdotool"):
        sys.exit("needs xdotool (apt-get install xdotool)")
    home = tempfile.mkdtemp(prefix="tolv-quit-")
    runtime = tempfile.mkdtemp(prefix="tolv-run-")
    os.chmod(runtime, 0o700)
    prefs = os.path.join(home, "ProgramData", "TOLV", "Prefs")
    os.makedirs(prefs)
    # start on the Summary, no version check at start-up (its dialog would wait for a click)
    with open(os.path.join(prefs, "TOLV.prefs"), "w") as f:
        f.write("PanelTab = 10\nAutoUpdateCheck = 0\nAutoLogoCheck = 1\n")
    env = dict(os.environ)
    for key in ("no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY"):
        env.pop(key, None)
    for key in ("https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"):
        env.pop(key, None)
    env.update({"HOME": home, "XDG_RUNTIME_DIR": runtime, "XDG_CONFIG_HOME": os.path.join(home, ".config")})
    env.pop("QT_QPA_PLATFORM", None)
    program = os.path.abspath(args.program)
    if args.network == "silent-proxy":
        port, seen = silent_proxy()
        proxy = "http://127.0.0.1:%d" % port
        env.update({"https_proxy": proxy, "HTTPS_PROXY": proxy, "http_proxy": proxy})
        command = [program]
    else:
        seen = silent_name_server("127.0.0.77")
        resolv = os.path.join(home, "resolv.conf")
        with open(resolv, "w") as f:
            f.write("nameserver 127.0.0.77\noptions timeout:30 attempts:1\n")
        command = ["unshare", "-m", "sh", "-c", 'mount --bind "$0" /etc/resolv.conf && exec "$1"', resolv, program]
    results = []
    try:
        for i in range(args.runs):
            r = one_run(command, env, seen, args.network == "silent-proxy")
            results.append(r)
            print("run %d: splash shown %s s, splash gone %.3f s, process ended %.3f s after Ctrl+Q: "
                  "%.3f s after the splash (the probe had waited %.2f s at Ctrl+Q; exit status %d)"
                  % (i + 1, "-" if r["splash"] is None else "%.3f" % r["splash"], r["splash_gone"], r["exit"],
                     r["after_splash"], r["probe_age"], r["status"]), flush=True)
    finally:
        shutil.rmtree(home, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)
    after = sorted(r["after_splash"] for r in results)
    print("after the splash: min %.3f s, median %.3f s, max %.3f s over %d runs"
          % (after[0], after[len(after) // 2], after[-1], len(after)))
    return 0 if after[-1] <= 0.3 else 1


if __name__ == "__main__":
    sys.exit(main())
