#!/usr/bin/env bash
# The installed desktop files pass Debian's checkers: the menu entries (desktop-file-validate),
# the AppStream metadata (appstreamcli), the manual pages (man's warnings, as lintian reads
# them); and every icon is as large as the theme folder it is in says.
#   desktop_files_test.sh BUILD_FOLDER
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share

entries=("$share"/applications/*.desktop)
[ ${#entries[@]} -eq 2 ] || fail "menu entries: ${entries[*]}"
desktop-file-validate "${entries[@]}" || fail "desktop-file-validate"
appstreamcli validate --no-net "$share"/metainfo/*.metainfo.xml || fail "appstreamcli validate"

for page in "$share"/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
done

# Each menu entry's icon at the sizes menus ask for most, and every icon the size its folder says.
for name in $(sed -n 's/^Icon=//p' "${entries[@]}"); do
  for size in 16 32 48 64 128 256; do
    [ -f "$share/icons/hicolor/${size}x${size}/apps/$name.png" ] || fail "no $size px icon $name"
  done
done
python3 - "$share/icons/hicolor" <<'PYTHON' || fail "icon sizes"
import pathlib, struct, sys
wrong = []
for icon in pathlib.Path(sys.argv[1]).glob("*/apps/*.png"):
    width, height = struct.unpack(">II", icon.read_bytes()[16:24])
    if icon.parts[-3] != f"{width}x{height}":
        wrong.append(f"{icon} is {width}x{height}")
print("\n".join(wrong), file=sys.stderr)
sys.exit(1 if wrong else 0)
PYTHON
echo "The installed desktop files are valid."
