#!/bin/sh
# Only platform/qt/ may include Qt headers; nothing above the platform knows Qt.
# (Tests, benchmarks and build tools are not program code.)
top=${1:-.}
bad=$(grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q[A-Za-z]' "$top" \
  --include='*.cpp' --include='*.h' \
  --exclude-dir=qt --exclude-dir=build --exclude-dir=.git --exclude-dir=tests --exclude-dir=bench --exclude-dir=tools 2>/dev/null)
if [ -n "$bad" ]; then
  echo "Qt headers outside platform/qt/:"; echo "$bad"; exit 1
fi
echo "layering ok"
