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
#   - after the reload, touches through the menus start chase level 1 in free play, and its frame
#     pacing (the browser's display frames while the chase plays) is printed;
#   - the page's screenshots of the main menu and of the chase match their reviewed references in
#     tests/references/web/, region by region (see compare below);
#   - every scenario of assets/scenarios/ runs inside the page, headless at the fixed step (one page
#     load each, the command line through ?args=), and passes as ctest would judge it natively
#     ("# options:" and "# expect-output:" among its first two lines); SCENARIO_FILTER=TEXT runs only
#     those whose name contains TEXT.
# Screenshots (main_menu.png, garage.png, chase.png at the phone's full 2532 x 1170 pixels) go to OUT_DIR
# (default build/web-test). Exit status 0 when every check held. Uses only Debian's chromium,
# chromium-driver and python3-selenium.
#
#   VILLAGE_UPDATE_REFERENCES=1  the run's main menu and chase shots become the references (the regions
#                                files stay: move their rectangles when the layout moves); look at them
#   page_test.py --figures FILE PAGE_DIR [OUT_DIR]
#                                scripts/bench's figures instead of the checks: three first visits
#                                (a fresh browser each) to the first drawn frame and the main menu, then
#                                the chase's frame pacing, as "name value" lines in FILE
import base64
import functools
import glob
import json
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
REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
REFERENCES = os.path.join(REPO, "tests", "references", "web")
# From the main menu to chase level 1 in the default vehicle, as assets/scenarios/chase_win_1.txt
# goes: each a scenario press line, which the game turns into the point a finger touches.
TO_CHASE = [("MainMenu", "press MainMenuUI.btn_Play"),
            ("PlayerSelection", "press PlayerSelectionScript.nextButtonFunction"),
            ("ModeSelection", "press ModeSelectionScript.ModeSelection 0"),
            ("ModeSelection", "press ModeSelectionScript.NextScen"),
            ("LevelSelection", "press LevelSelection.btnSelectLevel 0"),
            ("LevelSelection", "press LevelSelection.Next_BTN")]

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


def press(d, line, seconds=30):
    """Touches where the game says the press line would: once the button is pressable there (a card
    or an entrance may still cover it). Returns '' or why it could not."""
    end = time.time() + seconds
    answer = ""
    while time.time() < end:
        answer = d.execute_script(
            "return Module.ccall('villageWhereToPress', 'string', ['string'], [arguments[0]])", line)
        if not answer.startswith("error"):
            fx, fy = (float(v) for v in answer.split())
            touch(d, fx, fy)
            return ""
        frames_pass(d, 2)
    return answer


def to_chase(d):
    """From the main menu to the chase's first frames of control, by touch. Returns '' or what failed."""
    for where, line in TO_CHASE:
        if not until(d, "return Module.villageScene == %s" % json.dumps(where), 15):
            return "%r did not show (scene %r)" % (where, scene(d))
        frames_pass(d, 2)
        why = press(d, line)
        if why:
            return "%s on %s: %s" % (line, where, why)
    if not until(d, "return Module.villageScene == 'GamePlayVillage'", 60):
        return "the chase did not load (scene %r)" % scene(d)
    # The intro's cut-scene (4 s) and its instructions run first, on the game's clock: control has
    # started by 8 s into the level, and the pause button can be pressed.
    if not until(d, """var s = Module.villageScenes.filter(function (s) { return s[0] == 'GamePlayVillage'; });
                       return Module.villageGameTime >= s[s.length - 1][2] + 8;""", 120):
        return "the chase's clock did not reach 8 s"
    answer = d.execute_script("return Module.ccall('villageWhereToPress', 'string', ['string'], [arguments[0]])",
                              "press Game_Controller.btn_pause")
    return "the pause button: " + answer if answer.startswith("error") else ""


def pacing(d, seconds):
    """The browser's display frames over SECONDS of the page as it is: interval statistics in ms."""
    times = d.execute_async_script("""
        var done = arguments[arguments.length - 1], end = performance.now() + arguments[0] * 1000, t = [];
        var frame = function (now) { t.push(now); if (now < end) requestAnimationFrame(frame); else done(t); };
        requestAnimationFrame(frame);""", seconds)
    gaps = sorted(b - a for a, b in zip(times, times[1:]))
    if not gaps:
        return None
    at = lambda q: gaps[min(len(gaps) - 1, int(q * len(gaps)))]
    return {"frames": len(gaps), "p50": at(0.50), "p99": at(0.99), "max": gaps[-1],
            "over_25": sum(1 for g in gaps if g > 25.0), "fps": 1000.0 * len(gaps) / (times[-1] - times[0])}


# ---------------------------------------------------------------- screenshots against references
#
# A reference is the page's screenshot scaled to CSS pixels (844 x 390), beside a regions file:
# "NAME KIND X Y W H  # what it must show", in CSS pixels from the top-left. Only the regions are
# compared, so that a changed sky or a moved tree elsewhere is no failure, while a missing menu or a
# missing 3D view is. SwiftShader's output moves by a pixel or a shade with Chromium's updates, so:
#   same   the region looks as in the reference: it is cut into cells of CELL x CELL CSS pixels and a
#          cell differs when its mean colour is off by more than CELL_TOLERANCE on any channel; the
#          region fails when more than SAME_LIMIT of its cells differ (an edge that moves changes a few
#          cells a little; a missing or moved button changes most of them a lot).
#   drawn  the region shows a drawn picture, whatever it is: its brightness spreads by at least
#          DRAWN_SPREAD (standard deviation, 0-255) and it is neither black nor blank white. For the
#          3D world, whose look other work changes: a view that was not drawn is one flat colour.
CELL, CELL_TOLERANCE, SAME_LIMIT, DRAWN_SPREAD = 6, 40, 0.15, 10.0

COMPARE_JS = """
var done = arguments[arguments.length - 1];
var shot = arguments[0], reference = arguments[1], regions = arguments[2], w = arguments[3], h = arguments[4];
var cell = arguments[5], tolerance = arguments[6];
function pixels(src, then) {
  if (!src) { then(null); return; }
  var img = new Image();
  img.onload = function () {
    var c = document.createElement('canvas'); c.width = w; c.height = h;
    var g = c.getContext('2d'); g.imageSmoothingEnabled = true; g.imageSmoothingQuality = 'high';
    g.drawImage(img, 0, 0, w, h);
    then({ data: g.getImageData(0, 0, w, h).data, png: c.toDataURL('image/png') });
  };
  img.onerror = function () { then(null); };
  img.src = src;
}
function mean(p, x0, y0, x1, y1) {
  var s = [0, 0, 0], n = 0;
  for (var y = y0; y < y1; y++) for (var x = x0; x < x1; x++) {
    var i = (y * w + x) * 4; s[0] += p[i]; s[1] += p[i + 1]; s[2] += p[i + 2]; n++;
  }
  return [s[0] / n, s[1] / n, s[2] / n];
}
pixels(shot, function (a) {
  pixels(reference, function (r) {
    if (!a) { done({ error: 'the screenshot could not be read' }); return; }
    var out = { png: a.png, regions: [] };
    regions.forEach(function (g) {
      var res = { name: g.name, kind: g.kind };
      if (g.kind == 'same') {
        if (!r) { res.error = 'no reference'; out.regions.push(res); return; }
        var cells = 0, off = 0, worst = 0;
        for (var y = g.y; y < g.y + g.h; y += cell) for (var x = g.x; x < g.x + g.w; x += cell) {
          var x1 = Math.min(x + cell, g.x + g.w), y1 = Math.min(y + cell, g.y + g.h);
          var ma = mean(a.data, x, y, x1, y1), mr = mean(r.data, x, y, x1, y1);
          var d = Math.max(Math.abs(ma[0] - mr[0]), Math.abs(ma[1] - mr[1]), Math.abs(ma[2] - mr[2]));
          cells++; worst = Math.max(worst, d); if (d > tolerance) off++;
        }
        res.share = off / cells; res.worst = worst;
      } else {
        var n = 0, s = 0, s2 = 0;
        for (var y = g.y; y < g.y + g.h; y++) for (var x = g.x; x < g.x + g.w; x++) {
          var i = (y * w + x) * 4, l = 0.2126 * a.data[i] + 0.7152 * a.data[i + 1] + 0.0722 * a.data[i + 2];
          n++; s += l; s2 += l * l;
        }
        res.mean = s / n; res.spread = Math.sqrt(Math.max(0, s2 / n - res.mean * res.mean));
      }
      out.regions.push(res);
    });
    // The regions drawn over the shot, for whoever moves them: red "same", blue "drawn".
    var o = document.createElement('canvas'); o.width = w; o.height = h;
    var og = o.getContext('2d');
    og.putImageData(new ImageData(new Uint8ClampedArray(a.data), w, h), 0, 0);
    og.font = '10px sans-serif';
    regions.forEach(function (g) {
      og.strokeStyle = og.fillStyle = g.kind == 'same' ? '#ff0000' : '#0044ff';
      og.strokeRect(g.x + 0.5, g.y + 0.5, g.w - 1, g.h - 1);
      og.fillText(g.name, g.x + 2, g.y + 10);
    });
    out.overlay = o.toDataURL('image/png');
    done(out);
  });
});
"""


def read_regions(path):
    regions = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if len(words) != 6 or words[1] not in ("same", "drawn"):
                raise ValueError("%s:%d: expected NAME same|drawn X Y W H" % (path, number))
            x, y, w, h = (int(v) for v in words[2:])
            if w <= 0 or h <= 0 or x < 0 or y < 0 or x + w > WIDTH or y + h > HEIGHT:
                raise ValueError("%s:%d: the rectangle is not inside %d x %d" % (path, number, WIDTH, HEIGHT))
            regions.append({"name": words[0], "kind": words[1], "x": x, "y": y, "w": w, "h": h})
    return regions


def data_url(path):
    if not os.path.exists(path):
        return ""
    with open(path, "rb") as f:
        return "data:image/png;base64," + base64.b64encode(f.read()).decode()


def compare(d, name, shot_path, out):
    """The shot against tests/references/web/NAME.png and its regions; with VILLAGE_UPDATE_REFERENCES=1
    the shot, scaled to CSS pixels, becomes the reference."""
    reference = os.path.join(REFERENCES, name + ".png")
    regions_path = os.path.join(REFERENCES, name + ".regions.txt")
    try:
        regions = read_regions(regions_path)
    except (OSError, ValueError) as e:
        return check(False, "the %s shot's regions: %s" % (name, e))
    updating = os.environ.get("VILLAGE_UPDATE_REFERENCES") == "1"
    game_tab = d.current_window_handle
    d.switch_to.new_window("tab")
    try:
        result = d.execute_async_script(COMPARE_JS, data_url(shot_path), "" if updating else data_url(reference),
                                        regions, WIDTH, HEIGHT, CELL, CELL_TOLERANCE)
    finally:
        d.close()
        d.switch_to.window(game_tab)
    if result.get("error"):
        return check(False, "the %s shot: %s" % (name, result["error"]))
    small = base64.b64decode(result["png"].split(",", 1)[1])
    with open(os.path.join(out, name + ".regions.png"), "wb") as f:
        f.write(base64.b64decode(result["overlay"].split(",", 1)[1]))
    if updating:
        os.makedirs(REFERENCES, exist_ok=True)
        with open(reference, "wb") as f:
            f.write(small)
        print("page: wrote %s from %s: look at it before committing" % (reference, shot_path))
        return True
    with open(os.path.join(out, name + ".css-pixels.png"), "wb") as f:
        f.write(small)
    bad = []
    for r in result["regions"]:
        if r.get("error"):
            bad.append("%s: %s" % (r["name"], r["error"]))
        elif r["kind"] == "same" and r["share"] > SAME_LIMIT:
            bad.append("%s: %.0f%% of its cells differ (worst by %.0f; limit %.0f%%)"
                       % (r["name"], r["share"] * 100, r["worst"], SAME_LIMIT * 100))
        elif r["kind"] == "drawn" and (r["spread"] < DRAWN_SPREAD or r["mean"] < 8 or r["mean"] > 247):
            bad.append("%s: not drawn (brightness %.0f, spread %.1f; at least %.0f)"
                       % (r["name"], r["mean"], r["spread"], DRAWN_SPREAD))
    if not reference or not os.path.exists(reference):
        bad.append("no reference %s: look at %s and run with VILLAGE_UPDATE_REFERENCES=1" % (reference, shot_path))
    same = [r for r in result["regions"] if r["kind"] == "same" and "share" in r]
    closest = max(same, key=lambda r: r["share"]) if same else None
    drawn = [r for r in result["regions"] if r["kind"] == "drawn"]
    flattest = min(drawn, key=lambda r: r["spread"]) if drawn else None
    margin = "; ".join(filter(None, [
        closest and "most cells off: %s %.0f%%" % (closest["name"], closest["share"] * 100),
        flattest and "least spread: %s %.1f" % (flattest["name"], flattest["spread"])]))
    return check(not bad, "the %s shot matches its reference region by region (%d regions; %s)%s"
                 % (name, len(regions), margin, "".join("\n    " + b for b in bad)))


def scenarios(d, base):
    repo = REPO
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


def load_times(d):
    """After navigation to the page: its first drawn frame and the main menu's first frame (page ms),
    and how long the splash lasted on the game's own clock (s); None when the menu never showed."""
    if not until(d, "return window.Module && Module.villageScene == 'MainMenu'", 60):
        return None
    first, menu = d.execute_script("""
        var m = Module.villageScenes.filter(function (s) { return s[0] == 'MainMenu'; })[0];
        return [Module.villageFirstFrameMs, m];""")
    return {"first_frame_ms": first, "menu_ms": menu[1], "splash_game_s": menu[2]}


def play_chase(d, out):
    """To the chase by touch, its screenshot, then its frame pacing with the throttle key held."""
    why = to_chase(d)
    if not check(not why, "touches through the menus start chase level 1" + (": " + why if why else "")):
        return None
    frames_pass(d, 30)
    shot = os.path.join(out, "chase.png")
    d.save_screenshot(shot)
    compare(d, "chase", shot, out)
    key = {"key": "w", "code": "KeyW", "windowsVirtualKeyCode": 87, "nativeVirtualKeyCode": 87}
    d.execute_cdp_cmd("Input.dispatchKeyEvent", dict(key, type="keyDown"))
    try:
        p = pacing(d, 10)
    finally:
        d.execute_cdp_cmd("Input.dispatchKeyEvent", dict(key, type="keyUp"))
    if p:
        print("page: chase pacing over %d display frames: %.1f fps, interval p50 %.1f ms, p99 %.1f ms, max %.1f "
              "ms, %d over 25 ms" % (p["frames"], p["fps"], p["p50"], p["p99"], p["max"], p["over_25"]))
    return p


def figures(path, root, out):
    """scripts/bench's page figures: three first visits, each in a fresh browser (no cached page or
    compiled code), then one chase's pacing."""
    httpd = serve(root)
    url = "http://127.0.0.1:%d/index.html" % httpd.server_address[1]
    lines = []
    try:
        loads = []
        for _ in range(3):
            d = browser()
            try:
                d.get(url)
                t = load_times(d)
                if t:
                    loads.append(t)
                    print("page: first frame %.0f ms, main menu %.0f ms (splash %.2f s of game time)"
                          % (t["first_frame_ms"], t["menu_ms"], t["splash_game_s"]))
            finally:
                d.quit()
        if loads:
            # The visit of the median main menu, all three figures from it: the splash's length and
            # the menu's time belong together.
            median = sorted(loads, key=lambda t: t["menu_ms"])[len(loads) // 2]
            lines += ["%s %.3f" % (k, median[k]) for k in ("first_frame_ms", "menu_ms", "splash_game_s")]
        d = browser()
        try:
            d.get(url)
            if load_times(d):
                frames_pass(d, 180)
                d.save_screenshot(os.path.join(out, "main_menu.png"))
                p = play_chase(d, out)
                if p:
                    lines += ["chase_%s %.3f" % (k, v) for k, v in sorted(p.items())]
        finally:
            d.quit()
    finally:
        httpd.shutdown()
    with open(path, "w") as f:
        f.write("".join(l + "\n" for l in lines))
    return 0 if len(lines) > 3 else 1


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "--figures":
        out = sys.argv[4] if len(sys.argv) > 4 else "build/web-test"
        os.makedirs(out, exist_ok=True)
        return figures(sys.argv[2], sys.argv[3], out)
    if len(sys.argv) < 2:
        print("usage: page_test.py PAGE_DIR [OUT_DIR] | --figures FILE PAGE_DIR [OUT_DIR]", file=sys.stderr)
        return 2
    root = sys.argv[1]
    out = sys.argv[2] if len(sys.argv) > 2 else "build/web-test"
    os.makedirs(out, exist_ok=True)
    httpd = serve(root)
    url = "http://127.0.0.1:%d/index.html" % httpd.server_address[1]
    d = browser()
    try:
        d.get(url)
        times = load_times(d)
        menu = check(bool(times), "the page reaches the main menu")
        if menu:
            print("page: first frame drawn at %.0f ms, main menu at %.0f ms after navigation (the splash %.2f s "
                  "of the game's clock)" % (times["first_frame_ms"], times["menu_ms"], times["splash_game_s"]))
            # The menu's entrance settles and the splash ad's card (2 s of the game's clock, shown once
            # the menu asks for it) closes by itself: a touch before that would only dismiss the card.
            frames_pass(d, 180)
            shot = os.path.join(out, "main_menu.png")
            d.save_screenshot(shot)
            compare(d, "main_menu", shot, out)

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
            why = press(d, TO_CHASE[0][1])
            garage = not why and until(d, "return window.Module && Module.villageScene == 'PlayerSelection'", 10)
            check(bool(garage), "a touch on PLAY opens the garage (%s)" % (why or "scene now %r" % scene(d)))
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

        if load_times(d):
            # No wait for the splash ad's card here: the press lines wait until their button is on top.
            play_chase(d, out)
            # Every clip and the music decode in the page as on a desktop: a sound the page's
            # libraries cannot read says so in an error line, and plays nothing.
            errors = [l for l in d.execute_script("return Module.villageOutput") if "error" in l]
            check(not errors, "the game reports no error through the menus and the chase%s"
                  % "".join("\n    " + l for l in errors[:10]))
        scenarios(d, url)
    finally:
        d.quit()
        httpd.shutdown()
    print("page: %s" % ("every check held" if not failures else "%d check(s) failed" % len(failures)))
    return 0 if not failures else 1


if __name__ == "__main__":
    sys.exit(main())
