#!/usr/bin/python3
# tests/web/page_test.py — the browser build's page in Debian's headless Chromium, as a phone shows it.
#
# Usage: tests/web/page_test.py PAGE_DIR [OUT_DIR]. Serves PAGE_DIR (build/web/app) on 127.0.0.1 and
# drives the page at a landscape phone viewport (844 x 390 CSS pixels, device pixel ratio 3, touch):
#   - the page reaches the main menu, with the first frame and the menu's times printed;
#   - a touch on PLAY opens the garage (PlayerSelection);
#   - a second tab of the page says the store is in use and does not start the game;
#   - going out of sight runs a frame at once (a hidden page gets no display frames), in which the
#     game acts on it (pauses, holds the sound, flushes the store);
#   - the store as the game left it is read back after a reload (the save folder's files, byte for
#     byte, through IndexedDB), and the longest flush-to-durable window is printed.
#   - every scenario of assets/scenarios/ runs inside the page, headless at the fixed step (one page
#     load each, the command line through ?args=), and passes as ctest would judge it natively
#     ("# options:" and "# expect-output:" among its first two lines); SCENARIO_FILTER=TEXT runs only
#     those whose name contains TEXT.
# Screenshots of the main menu and the garage go to OUT_DIR (default build/web-test). Exit status 0
# when every check held. Uses only Debian's chromium, chromium-driver and python3-selenium.
import functools
import glob
import http.server
import os
import re
import shlex
import socketserver
import sys
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

WIDTH, HEIGHT, RATIO = 844, 390, 3.0
# Where the main menu lays out its PLAY button, as a fraction of the screen (the menu is laid out
# for the screen's aspect; at this viewport's it sits here, see main_menu.png).
PLAY = (0.50, 0.43)

failures = []


def check(ok, what):
    print(("page: ok      " if ok else "page: FAILED  ") + what)
    if not ok:
        failures.append(what)
    return ok


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(root):
    handler = functools.partial(QuietHandler, directory=root)
    httpd = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
    httpd.daemon_threads = True
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    return httpd


def browser():
    o = Options()
    o.binary_location = "/usr/bin/chromium"
    for a in ["--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
              "--ignore-gpu-blocklist", "--autoplay-policy=no-user-gesture-required", "--mute-audio"]:
        o.add_argument(a)
    o.add_experimental_option("mobileEmulation", {
        "deviceMetrics": {"width": WIDTH, "height": HEIGHT, "pixelRatio": RATIO, "touch": True},
        "userAgent": "Mozilla/5.0 (Linux; Android 13; Phone) AppleWebKit/537.36 Mobile Safari/537.36"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=o)


def until(d, script, seconds):
    end = time.time() + seconds
    while time.time() < end:
        value = d.execute_script(script)
        if value:
            return value
        time.sleep(0.1)
    return None


def scene(d):
    return d.execute_script("return window.Module && Module.villageScene || ''")


def frames_pass(d, count):
    # SwiftShader's frames are slow and vary with the machine's load: wait for frames, not seconds.
    start = d.execute_script("return Module.villageFrames")
    until(d, "return Module.villageFrames >= %d" % (start + count), 20)


def touch(d, fx, fy):
    # Held across a few frames, as a finger is: down and up within one frame would be no press.
    x, y = WIDTH * fx, HEIGHT * fy
    point = [{"x": x, "y": y, "id": 1}]
    d.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
    frames_pass(d, 3)
    d.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
    frames_pass(d, 2)


def scenarios(d, base):
    repo = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    wanted = os.environ.get("SCENARIO_FILTER", "")
    began = time.time()
    ran = 0
    for script in sorted(glob.glob(os.path.join(repo, "assets", "scenarios", "*.txt"))):
        name = os.path.basename(script)
        if wanted not in name:
            continue
        options, expected = [], None
        with open(script) as f:
            for line in [f.readline(), f.readline()]:
                m = re.match(r"^# options: (.*)$", line.rstrip("\n"))
                if m:
                    options = shlex.split(m.group(1))
                m = re.match(r"^# expect-output: (.*)$", line.rstrip("\n"))
                if m:
                    expected = m.group(1)
        args = ["--headless"] + options + ["--scenario", "/assets/scenarios/" + name]
        d.get(base + "?args=" + "+".join(a.replace("+", "%2B") for a in args))
        status = until(d, "return window.Module && Module.villageExitStatus !== undefined ? "
                          "String(Module.villageExitStatus) : ''", 300)
        output = "\n".join(d.execute_script("return window.Module ? Module.villageOutput : []") or [])
        if expected is not None:
            ok = re.search(expected, output) is not None
        else:
            ok = status == "0"
        ran += 1
        if not check(ok, "scenario %s in the page (status %s)" % (name, status or "none: it did not end")):
            print("\n".join("    " + line for line in output.splitlines()[-15:]))
    print("page: %d scenarios in %.0f s" % (ran, time.time() - began))


def main():
    if len(sys.argv) < 2:
        print("usage: page_test.py PAGE_DIR [OUT_DIR]", file=sys.stderr)
        return 2
    root = sys.argv[1]
    out = sys.argv[2] if len(sys.argv) > 2 else "build/web-test"
    os.makedirs(out, exist_ok=True)
    httpd = serve(root)
    url = "http://127.0.0.1:%d/index.html" % httpd.server_address[1]
    d = browser()
    try:
        d.get(url)
        menu = until(d, "return window.Module && Module.villageScene == 'MainMenu'", 60)
        if check(bool(menu), "the page reaches the main menu"):
            first = d.execute_script("return Module.villageFirstFrameMs")
            shown = d.execute_script(
                "return Module.villageScenes.filter(function (s) { return s[0] == 'MainMenu'; })[0][1]")
            print("page: first frame drawn at %.0f ms, main menu at %.0f ms after navigation" % (first, shown))
            # The menu's entrance settles and the splash ad's card (2 s of the game's clock, shown once
            # the menu asks for it) closes by itself: a touch before that would only dismiss the card.
            frames_pass(d, 180)
            d.save_screenshot(os.path.join(out, "main_menu.png"))

        # A second tab of the same page: the store is the first tab's.
        first_tab = d.current_window_handle
        d.switch_to.new_window("tab")
        d.get(url)
        note = until(d, "var n = document.getElementById('note'); "
                        "return n && n.textContent.indexOf('another tab') >= 0 ? n.textContent : ''", 10)
        check(bool(note), "a second tab says the store is in use in another tab")
        check(not d.execute_script("return !!(window.Module && Module.villageFrames)"),
              "the second tab does not start the game")
        d.close()
        d.switch_to.window(first_tab)

        if menu:
            touch(d, *PLAY)
            garage = until(d, "return window.Module && Module.villageScene == 'PlayerSelection'", 10)
            check(bool(garage), "a touch on PLAY opens the garage (scene now %r)" % scene(d))
            if garage:
                time.sleep(1.0)
                d.save_screenshot(os.path.join(out, "garage.png"))

        # Out of sight, as a phone's browser does when another app comes up: the page's state is
        # faked (headless Chromium never hides a tab), and the frame must run inside the event itself.
        ran = d.execute_script("""
            var before = Module.villageFrames;
            var set = function (hidden) {
                Object.defineProperty(document, 'hidden', { configurable: true, get: function () { return hidden; } });
                Object.defineProperty(document, 'visibilityState', { configurable: true,
                    get: function () { return hidden ? 'hidden' : 'visible'; } });
                document.dispatchEvent(new Event('visibilitychange'));
            };
            set(true);
            var ran = Module.villageFrames - before;
            set(false);
            delete document.hidden; delete document.visibilityState;
            return ran;""")
        check(ran == 1, "going out of sight runs one frame in the event itself (ran %s)" % ran)

        # Whatever the run wrote has been synced once nothing is pending; then a reload reads it back.
        until(d, "return !Module.villageStore.pending && Module.villageStore.syncs > 0", 10)
        before = d.execute_script("return Module.villageStoreDigest()")
        store = d.execute_script("return Module.villageStore")
        print("page: %d store syncs, flush to durable: last %.1f ms, longest %.1f ms; start sync %.1f ms"
              % (store["syncs"], store["lastWindowMs"], store["maxWindowMs"], store["startSyncMs"]))
        check("prefs.db" in before, "the save folder holds the store (%s)" % before.replace("\n", "; "))
        d.refresh()
        until(d, "return window.Module && Module.villageFrames > 0", 60)
        after = d.execute_script("return Module.villageStoreDigest()")
        check(before != "" and after == before, "a reload reads the store back as it was left")

        scenarios(d, url)
    finally:
        d.quit()
        httpd.shutdown()
    print("page: %s" % ("every check held" if not failures else "%d check(s) failed" % len(failures)))
    return 0 if not failures else 1


if __name__ == "__main__":
    sys.exit(main())
