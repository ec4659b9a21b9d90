#!/usr/bin/env python3
"""The browser build's figures: download size (gzip and brotli), page load to the first frame,
and frames per second of an autoplayed level in headless Chromium with software WebGL 2 at
1280x720 and at a phone's 844x390.

  python3 bench/web_bench.py [BUILD_WEB_DIR]      (after scripts/web --build-only)
"""
import functools
import gzip
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import cdp  # noqa: E402

FILES = ("index.html", "page.js", "hornrush.js", "hornrush.wasm", "hornrush.data", "recast-navigation.wasm.js",
         "recast-navigation.wasm.wasm")
MEASURE_SECONDS = float(os.environ.get("HORNRUSH_WEB_BENCH_SECONDS", "15"))


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def sizes(build):
    raw = gz = br = 0
    have_brotli = shutil.which("brotli") is not None
    for name in FILES:
        data = open(os.path.join(build, name), "rb").read()
        raw += len(data)
        gz += len(gzip.compress(data, 9))
        if have_brotli:
            br += len(subprocess.run(["brotli", "-c", "-q", "11"], input=data, stdout=subprocess.PIPE,
                                     check=True).stdout)
    return raw, gz, (br if have_brotli else None)


def run(base, width, height, profile):
    # The window is the page plus the headless browser's own strip of height.
    browser = cdp.Browser(os.environ.get("HORNRUSH_CHROMIUM", "chromium"), profile, "%d,%d" % (width, height))
    try:
        browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                     mobile=False)
        browser.call("Page.enable")
        browser.call("Page.navigate", url=base + "/index.html?script=/bench/web_level.script&seed=2&fps=30")
        first = browser.wait_for("document.getElementById('hornrush-output').dataset.firstFrameMs", 60)
        size = browser.evaluate("(() => { const c = document.getElementById('canvas'); return c.width + 'x' + c.height; })()")
        if not browser.wait_for("document.getElementById('hornrush-output').dataset.benchFps", 300):
            raise RuntimeError("the level did not start")
        time.sleep(MEASURE_SECONDS)
        fps = browser.evaluate("document.getElementById('hornrush-output').dataset.benchFps")
        return float(first), size, float(fps)
    finally:
        browser.close()


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-web"))
    raw, gz, br = sizes(build)
    print("download: %.2f MB, %.2f MB gzip -9%s" % (raw / 1e6, gz / 1e6, ", %.2f MB brotli" % (br / 1e6) if br else ""))
    serve = tempfile.mkdtemp(prefix="hornrush-web-bench-")
    profiles = tempfile.mkdtemp(prefix="hornrush-web-bench-profiles-")
    try:
        for name in FILES:
            os.symlink(os.path.join(build, name), os.path.join(serve, name))
        os.symlink(os.path.join(ROOT, "bench"), os.path.join(serve, "bench"))
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=serve))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        base = "http://127.0.0.1:%d" % server.server_address[1]
        for i, (w, h) in enumerate(((1280, 720), (844, 390))):
            first, size, fps = run(base, w, h, os.path.join(profiles, str(i)))
            print("%dx%d (canvas %s): first frame %.0f ms after the page started loading, %.1f fps in a level"
                  % (w, h, size, first, fps))
        server.shutdown()
    finally:
        shutil.rmtree(serve, ignore_errors=True)
        shutil.rmtree(profiles, ignore_errors=True)


if __name__ == "__main__":
    main()
