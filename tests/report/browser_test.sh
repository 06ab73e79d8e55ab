#!/usr/bin/env bash
# The bundled sample's report opened in headless Chromium with the network
# shut out: the screenshot (PNG) is not blank, the DOM the browser built holds
# the track map and every profile with drawn paths, and the page asked for
# nothing outside itself, checked twice: statically in the HTML, and in the
# browser's network log, where a request made by the page (not by the browser
# itself) would show with the page as its initiator. A page that does fetch
# something must fail that check, and is tried as well.
# Usage: browser_test.sh BUILD_DIR [OUT_DIR]; OUT_DIR keeps report.html and
# report.png (default: a temporary folder). Exit 77 (skipped) without Chromium.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "${1:?usage: browser_test.sh BUILD_DIR [OUT_DIR]}" && pwd)
bin=$build/bin
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "chromium is not installed: skipped"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=${2:-$work/out}
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out/report.html" "$out/report.png"

# The sample's merge as the main job makes it.
sample=$top/data/sample
cd "$work"
PELLUM_CALIBRATION=$sample/BGM3_calibrations "$bin/pellum" -U <"$sample/gravity.log" >gravity.tolts 2>/dev/null
TOLVARD_MAGFLD=$top/data/magfld "$bin/tolvard" NAVF "$sample/navigation.nav" TOLMF merge.mrg \
  DEPF "$sample/depth.tolts" MAGF "$sample/magnetics.tolts" GRVF gravity.tolts SPDMIN 2. \
  >tolvard.log 2>/dev/null
"$bin/marvik" -t 100 -z 7 "$sample/centrebeam.txt" >centrebeam.filtered 2>/dev/null
options=(-t "Sample cruise, 1996-09-10" -l tolvard.log -d centrebeam.filtered)
# The true wind, where this sorvane writes its table.
if "$bin/sorvane" -c <"$sample/arvo.met" >winds.csv 2>/dev/null && head -n 1 winds.csv | grep -q '^time,'; then
  options+=(-w winds.csv)
fi
"$bin/mrgreport" "${options[@]}" merge.mrg "$out/report.html"

python3 - "$out/report.html" <<'PY'
import re, sys
html = open(sys.argv[1], encoding="utf-8").read()
bad = [p for p in (r"<script", r"\bsrc\s*=", r"\bhref\s*=", r"https?://", r"@import", r"url\((?!#)", r"<link\b",
                   r"<img\b", r"<iframe\b", r"<object\b", r"<embed\b") if re.search(p, html, re.I)]
if bad:
    sys.exit("the page refers to something outside itself: " + ", ".join(bad))
PY

# Chromium without network: its own namespace where that can be had, and in
# any case a resolver that finds no host.
isolate=()
if unshare -n true 2>/dev/null; then isolate=(unshare -n); fi
chrome() {   # chrome PROFILE_DIR ARGS...
  local profile=$1; shift
  "${isolate[@]}" "$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --disable-features=NetworkTimeServiceQuerying --host-resolver-rules="MAP * ~NOTFOUND" \
    --user-data-dir="$profile" "$@" 2>>"$work/chromium.log"
}

mkdir p1 p2 p3
chrome p1 --log-net-log="$work/net.json" --window-size=1280,2400 --screenshot="$out/report.png" \
  "file://$out/report.html" >/dev/null
chrome p2 --dump-dom "file://$out/report.html" >dom.html

# The check's own check: a page that loads an image from a host is caught.
printf '<!DOCTYPE html><p>x</p><img src="http://example.invalid/x.png">\n' >fetching.html
chrome p3 --log-net-log="$work/net-fetching.json" --window-size=400,300 --screenshot="$work/fetching.png" \
  "file://$work/fetching.html" >/dev/null

python3 - "$out/report.png" dom.html net.json net-fetching.json <<'PY'
import json, re, struct, sys, zlib

png_path, dom_path, net_path, control_path = sys.argv[1:5]

def pixels(path):
    """Width, height and the set of colours of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("the screenshot is no PNG")
    at, idat, w = 8, b"", 0
    while at < len(data):
        n, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            if depth != 8 or ctype not in (2, 6):
                sys.exit("unexpected PNG format %d/%d" % (depth, ctype))
            bpp = 3 if ctype == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + n
    raw = zlib.decompress(idat)
    stride = w * bpp
    prev = bytearray(stride)
    colours, dark = set(), 0
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        if y % 4 == 0:
            for i in range(0, stride, bpp * 2):
                px = bytes(line[i:i + 3])
                colours.add(px)
                dark += sum(px) < 300
        prev = line
    return w, h, colours, dark

w, h, colours, dark = pixels(png_path)
if (w, h) != (1280, 2400):
    sys.exit("screenshot is %dx%d, not 1280x2400" % (w, h))
if len(colours) < 16 or dark < 2000:
    sys.exit("the screenshot is blank or nearly so: %d colours, %d dark samples" % (len(colours), dark))

dom = open(dom_path, encoding="utf-8").read()
def drawn(element_id, cls):
    m = re.search(r'<(svg|g)\b[^>]*\bid="%s"' % re.escape(element_id), dom)
    if not m:
        sys.exit("the DOM has no element %s" % element_id)
    end = dom.find("</%s>" % m.group(1), m.end())
    part = dom[m.end():end]
    if not re.search(r'<path class="%s[^"]*" d="M[^"]{3,}' % cls, part):
        sys.exit("%s has no drawn %s path" % (element_id, cls))
drawn("map", "track")
profiles = ["profile-depth", "profile-magnetic-field", "profile-magnetic-anomaly", "profile-gravity",
            "profile-free-air", "profile-speed", "profile-centrebeam"]
if 'id="profile-wind-speed"' in dom:
    profiles += ["profile-wind-speed", "profile-wind-direction"]
for p in profiles:
    drawn(p, "data")

def page_requests(path):
    """URLs the page asked for: requests whose initiator is an origin (the
    browser's own background requests have none)."""
    log = json.load(open(path))
    names = {v: k for k, v in log["constants"]["logEventTypes"].items()}
    found = []
    for e in log["events"]:
        p = e.get("params") or {}
        if names.get(e["type"]) == "URL_REQUEST_START_JOB" and "url" in p:
            if p.get("initiator", "not an origin") != "not an origin":
                found.append(p["url"])
    return found

asked = page_requests(net_path)
if asked:
    sys.exit("the page requested: " + ", ".join(asked))
if not any("example.invalid" in u for u in page_requests(control_path)):
    sys.exit("the network log check does not see a page's request (the control page's image)")
print("screenshot %dx%d, %d colours; map and %d profiles drawn; no request from the page" % (w, h, len(colours), len(profiles)))
PY
echo "report: $out/report.html ($(stat -c %s "$out/report.html") bytes)"
echo "screenshot: $out/report.png ($(stat -c %s "$out/report.png") bytes)"
