#!/usr/bin/env bash
# Lighthouse on the web build's page, served by serve.mjs on 127.0.0.1, in Debian's Chromium:
# the performance, accessibility and best-practices scores, mobile (Lighthouse's own throttled
# phone) and desktop, with the first paint, the largest paint and the blocking time.
#
#   bench/web/lighthouse.sh [WEB_DIR]     (after ./run web; npm ci in bench/web/lighthouse once)
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=${1:-build/web}
lh=bench/web/lighthouse
[ -x "$lh/node_modules/.bin/lighthouse" ] || (cd "$lh" && npm ci --no-audit --no-fund --loglevel=error)
out=$(mktemp -d)
node src/platform/web/serve.mjs "$dir" 0 >"$out/server" &
server=$!
trap 'kill "$server"; rm -rf "$out"' EXIT
until grep -q Ctrl "$out/server" 2>/dev/null; do sleep 0.1; done
url=$(grep -o 'http://[^ ]*' "$out/server" | tail -1)
for form in mobile desktop; do
  preset=()
  [ "$form" = desktop ] && preset=(--preset=desktop)
  CHROME_PATH=/usr/bin/chromium "$lh/node_modules/.bin/lighthouse" "$url" "${preset[@]}" --quiet \
    --only-categories=performance,accessibility,best-practices \
    --chrome-flags="--headless=new --no-sandbox" --output=json --output-path="$out/$form.json"
  node -e '
    const r = require(process.argv[1]);
    const s = (c) => Math.round(r.categories[c].score * 100);
    const a = (k) => r.audits[k].displayValue;
    console.log(`${process.argv[2]}: performance ${s("performance")}, accessibility ${s("accessibility")}, ` +
      `best practices ${s("best-practices")}; FCP ${a("first-contentful-paint")}, LCP ${a("largest-contentful-paint")}, ` +
      `TBT ${a("total-blocking-time")}, CLS ${a("cumulative-layout-shift")}`);
  ' "$out/$form.json" "$form"
done
