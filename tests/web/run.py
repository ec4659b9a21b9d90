#!/usr/bin/env python3
"""Runs scenario scripts in the browser build: each page follows one script in headless Chromium
(software WebGL 2) and the test reads the runner's exit code and output from the printed page.

  tests/web/run.py BUILD_WEB_DIR [NAME...]     (scripts/test --web runs it)

A script may name its expected exit code ("# expect-exit N", first line) and options
("# args: --fps 30 --seed 3", first five lines) as the desktop scenarios do; options become the
page's query. Cases sharing a profile run in one browser profile, one after the other (a reload).
"""
import base64
import concurrent.futures
import html
import http.server
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHROMIUM = os.environ.get("HORNRUSH_CHROMIUM", "chromium")
# Real seconds one page may take; the page itself runs on virtual time.
PAGE_TIMEOUT = int(os.environ.get("HORNRUSH_WEB_PAGE_TIMEOUT", "900"))
# Headless Chromium's page is this less about 143 pixels of height: 800 x 450, the desktop's
# 16:9, so that the layout (which follows the window's shape) puts widgets where the scripts
# expect them.
WINDOW = os.environ.get("HORNRUSH_WEB_WINDOW", "800,593")

# name, script (from the repository root), extra query, profile, check
CASES = [
    ("splash_to_menu", "tests/scenarios/runner_splash_to_menu.script", {}, None, None),
    ("expect_fails", "tests/scenarios/runner_expect_fails.script", {}, None, None),
    ("bad_line", "tests/scenarios/runner_bad_line.script", {}, None, None),
    ("attack_level", "tests/web/attack_level.script", {}, None, None),
    ("survival_level", "tests/web/survival_level.script", {}, None, None),
    ("figures_move", "tests/scenarios/gameplay_figures.script", {"fps": "30"}, None, None),
    ("bulls_chase", "tests/scenarios/gameplay_bulls_chase.script", {}, None, None),
    ("two_thumbs", "tests/scenarios/gameplay_two_thumbs.script", {"fps": "30"}, None, None),
    ("saves_first", "tests/web/saves_first.script", {}, "saves", None),
    ("saves_reload", "tests/web/saves_reload.script", {}, "saves", None),
    ("hostile_ads_large", "tests/web/hostile_ads.script", {"ads-config-url": "/hostile/large"}, None,
     "banner:true"),
    ("hostile_ads_garbage", "tests/web/hostile_ads.script", {"ads-config-url": "/hostile/garbage"}, None,
     "banner:false"),
    ("hostile_ads_redirect", "tests/web/hostile_ads.script", {"ads-config-url": "/hostile/to-file"}, None,
     "banner:true"),
    ("hostile_ads_missing", "tests/web/hostile_ads.script", {"ads-config-url": "/hostile/missing"}, None,
     "banner:true"),
    ("level_screenshot", "tests/web/level_screenshot.script", {}, None, "screenshot:level.png"),
    ("touch_two_fingers", "tests/web/touch_two_fingers.script", {}, None, "fingers"),
    ("hidden_tab", "tests/web/hidden_tab.script", {}, None, "hide"),
    ("no_storage", "tests/web/no_storage.script", {}, None, "no-storage"),
]

OPTION_TO_QUERY = {"--fps": "fps", "--seed": "seed", "--start": "start", "--ads-config-url": "ads-config-url"}


class Handler(http.server.SimpleHTTPRequestHandler):
    """The build and the scripts, plus the hostile configuration documents."""

    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path == "/hostile/large":
            body = b"{" + b" " * (2 << 20) + b"}"
            return self.answer(200, body)
        if self.path == "/hostile/garbage":
            return self.answer(200, b"\x00\xffnot a document{{{")
        if self.path == "/hostile/to-file":
            self.send_response(302)
            self.send_header("Location", "file:///etc/passwd")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return None
        if self.path == "/hostile/missing":
            return self.answer(404, b"no")
        return super().do_GET()

    def answer(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def script_options(path):
    with open(path, encoding="utf-8") as f:
        head = [next(f, "") for _ in range(5)]
    m = re.match(r"^# expect-exit (\d+)$", head[0].rstrip("\n"))
    want = int(m.group(1)) if m else 0
    query = {}
    for line in head:
        if line.startswith("# args: "):
            words = line[len("# args: "):].split()
            for i in range(0, len(words) - 1, 2):
                if words[i] in OPTION_TO_QUERY:
                    query[OPTION_TO_QUERY[words[i]]] = words[i + 1]
            break
    return want, query


def png_colours(data):
    """Distinct colours of an 8-bit RGB(A) PNG, read with zlib alone."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width, height, kind = 8, b"", 0, 0, 0
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", chunk[:10])
            assert depth == 8 and kind in (2, 6), "unexpected PNG format"
        elif tag == b"IDAT":
            idat += chunk
        pos += 12 + length
    channels = 4 if kind == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    prev = bytearray(stride)
    colours = set()
    for y in range(height):
        filt = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if filt == 1:
                line[i] = (line[i] + a) & 255
            elif filt == 2:
                line[i] = (line[i] + b) & 255
            elif filt == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif filt == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        if y % 4 == 0:
            for x in range(0, width, 4):
                colours.add(bytes(line[x * channels:x * channels + 3]))
        prev = line
    return width, height, colours


def run_page(url, profile, budget_ms=100000000):
    cmd = [CHROMIUM, "--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
           "--user-data-dir=" + profile, "--virtual-time-budget=" + str(budget_ms), "--window-size=" + WINDOW,
           "--dump-dom", url]
    started = time.monotonic()
    done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=PAGE_TIMEOUT)
    return done.stdout.decode("utf-8", "replace"), time.monotonic() - started


def run_live(url, profile, choreography):
    """The page in real time with touch emulation, for what the script cannot do by itself: two
    fingers go down ("fingers") or the page hides and shows again ("hide") when it asks, or the
    page gets no storage ("no-storage"); "plain" only waits for the script's end."""
    width, height = 960, 540  # half the game's 1920 x 1080 reference frame
    browser = cdp.Browser(CHROMIUM, profile, "%d,%d" % (width, height))
    started = time.monotonic()
    output = "document.getElementById('hornrush-output')"
    try:
        browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                     mobile=True)
        browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        if choreography == "no-storage":
            # As in a private window that refuses the page any storage.
            browser.call("Page.enable")
            browser.call("Page.addScriptToEvaluateOnNewDocument",
                         source="Object.defineProperty(window, 'indexedDB', {configurable: true, get: () => undefined});")
        browser.call("Page.navigate", url=url)

        def wait_line(text):
            return browser.wait_for("%s.textContent.includes(%r) || %s.dataset.exit" % (output, text, output),
                                    PAGE_TIMEOUT)

        def touch(kind, points):
            browser.call("Input.dispatchTouchEvent", type=kind,
                         touchPoints=[{"x": x * width / 1920, "y": y * height / 1080, "id": i} for i, x, y in points])

        def visible(shown):
            # What the page hears when its tab is switched away from and back.
            browser.evaluate("Object.defineProperty(document, 'hidden', {configurable: true, get: () => %s});"
                             "Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => %r});"
                             "document.dispatchEvent(new Event('visibilitychange'))"
                             % ("false" if shown else "true", "visible" if shown else "hidden"))

        if choreography == "no-storage":
            browser.wait_for(output + ".dataset.exit", PAGE_TIMEOUT)
            notices = browser.evaluate("document.getElementById('hornrush-log').textContent.split('progress will not be kept').length - 1")
            page = browser.evaluate("document.documentElement.outerHTML") or ""
            return page + "<!-- notices: %s -->" % notices, time.monotonic() - started
        if choreography == "plain":
            browser.wait_for(output + ".dataset.exit", PAGE_TIMEOUT)
            return browser.evaluate("document.documentElement.outerHTML") or "", time.monotonic() - started
        if choreography == "hide":
            if wait_line("ready to hide") is True:
                visible(False)
            if wait_line("paused") is True:
                visible(True)
            browser.wait_for(output + ".dataset.exit", PAGE_TIMEOUT)
            return browser.evaluate("document.documentElement.outerHTML") or "", time.monotonic() - started

        hit, stick, right = (0, 1740, 900), (1, 220, 860), (1, 370, 860)
        if wait_line("ready for fingers") is True:
            touch("touchStart", [hit])
            time.sleep(0.3)
            touch("touchStart", [hit, stick])
            time.sleep(0.3)
            touch("touchMove", [hit, right])
        if wait_line("stick held right") is True:
            touch("touchEnd", [hit])  # the browser lifts the fingers named in a touchEnd
        if wait_line("hit with the stick held") is True:
            touch("touchEnd", [])
        browser.wait_for(output + ".dataset.exit", PAGE_TIMEOUT)
        page = browser.evaluate("document.documentElement.outerHTML") or ""
        return page, time.monotonic() - started
    finally:
        browser.close()


def pre(page, ident):
    m = re.search(r'<pre id="' + ident + r'"([^>]*)>(.*?)</pre>', page, re.S)
    if not m:
        return None, ""
    exit_code = re.search(r'data-exit="(\d+)"', m.group(1))
    return (int(exit_code.group(1)) if exit_code else None), html.unescape(m.group(2))


def run_case(base, profiles, case):
    """One page: its printed lines and whether it passed."""
    name, script, extra, profile, check = case
    want, query = script_options(os.path.join(ROOT, script))
    query.update({k: (base + v if v.startswith("/hostile/") else v) for k, v in extra.items()})
    query.setdefault("seed", "1")
    url = base + "/index.html?script=/" + script + "".join(
        "&%s=%s" % (k, v) for k, v in sorted(query.items()))
    profile_dir = os.path.join(profiles, profile or name)
    problems, lines = [], []
    try:
        if check in ("fingers", "hide", "no-storage"):
            page, seconds = run_live(url, profile_dir, check)
        elif check and check.startswith("banner:"):
            # The configuration's 5 s limit must count in the same time as the server's answer:
            # on virtual time a busy machine let the limit fire first.
            page, seconds = run_live(url, profile_dir, "plain")
        else:
            page, seconds = run_page(url, profile_dir)
    except subprocess.TimeoutExpired:
        page, seconds = "", PAGE_TIMEOUT
        problems.append("the page did not finish within %d s" % PAGE_TIMEOUT)
    except (RuntimeError, OSError) as e:
        page, seconds = "", 0
        problems.append("the browser failed: %s" % e)
    got, output = pre(page, "hornrush-output")
    _, log = pre(page, "hornrush-log")
    if got != want:
        problems.append("exit %s, expected %d" % (got, want))
    if check and check.startswith("banner:"):
        if output.strip().splitlines()[-1:] != [check[len("banner:"):]]:
            problems.append("banner network started: %r, expected %s" % (output.strip(), check[7:]))
    if check == "no-storage" and "<!-- notices: 1 -->" not in page:
        problems.append("the page did not say exactly once that progress will not be kept")
    if check and check.startswith("screenshot:"):
        shot = re.search(r'<img class="hornrush-screenshot" data-name="%s"[^>]*src="data:image/png;base64,([^"]+)"'
                         % re.escape(check[len("screenshot:"):]), page)
        if not shot:
            problems.append("no screenshot in the page")
        else:
            png = base64.b64decode(shot.group(1))
            if os.environ.get("HORNRUSH_WEB_SHOTS"):
                with open(os.path.join(os.environ["HORNRUSH_WEB_SHOTS"], name + ".png"), "wb") as f:
                    f.write(png)
            width, height, colours = png_colours(png)
            lines.append("  %s: %dx%d, %d colours in a sample" % (name, width, height, len(colours)))
            if len(colours) < 50:
                problems.append("the screenshot is nearly blank (%d colours)" % len(colours))
    if problems:
        lines.append("FAIL %s (%.0f s): %s" % (name, seconds, "; ".join(problems)))
        lines.append("--- output\n" + "\n".join(output.splitlines()[-30:]))
        lines.append("--- log\n" + "\n".join(log.splitlines()[-40:]))
    else:
        lines.append("ok   %s (%.0f s)" % (name, seconds))
    return not problems, lines


def chains(cases):
    """The cases grouped so that those sharing a profile stay in order, one after the other."""
    groups = {}
    for case in cases:
        groups.setdefault(case[3] or case[0], []).append(case)
    return list(groups.values())


def main():
    build = os.path.abspath(sys.argv[1])
    only = set(sys.argv[2:])
    unknown = only - {case[0] for case in CASES}
    if unknown:
        print("web: no such case: %s" % ", ".join(sorted(unknown)))
        return 2
    # A page keeps about one core busy (it mostly waits on the browser's other processes), so
    # pages run side by side, one per core (HORNRUSH_JOBS caps them).
    jobs = max(1, int(os.environ.get("HORNRUSH_JOBS") or len(os.sched_getaffinity(0))))
    serve = tempfile.mkdtemp(prefix="hornrush-web-")
    profiles = tempfile.mkdtemp(prefix="hornrush-web-profiles-")
    try:
        for name in ("index.html", "page.js", "hornrush.js", "hornrush.wasm", "hornrush.data",
                     "recast-navigation.wasm.js", "recast-navigation.wasm.wasm"):
            os.symlink(os.path.join(build, name), os.path.join(serve, name))
        os.symlink(ROOT + "/tests", os.path.join(serve, "tests"))
        server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), lambda *a, **k: Handler(*a, directory=serve, **k))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        base = "http://127.0.0.1:%d" % server.server_address[1]
        results = {"passed": 0, "failed": 0}
        lock = threading.Lock()

        def run_chain(chain):
            for case in chain:
                ok, lines = run_case(base, profiles, case)
                with lock:
                    results["passed" if ok else "failed"] += 1
                    print("\n".join(lines), flush=True)

        todo = [case for case in CASES if not only or case[0] in only]
        # The ads configuration pages run in real time, after the others and one at a time, so that
        # their 5 s limit is not eaten by a busy machine.
        alone = [case for case in todo if (case[4] or "").startswith("banner:")]
        together = chains([case for case in todo if case not in alone])
        with concurrent.futures.ThreadPoolExecutor(max_workers=min(jobs, max(1, len(together)))) as pool:
            for done in [pool.submit(run_chain, chain) for chain in together]:
                done.result()
        run_chain(alone)
        server.shutdown()
        print("web: %d passed, %d failed" % (results["passed"], results["failed"]))
        return 1 if results["failed"] or not results["passed"] else 0
    finally:
        shutil.rmtree(serve, ignore_errors=True)
        shutil.rmtree(profiles, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
