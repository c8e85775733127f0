#!/usr/bin/env bash
# An installation into a temporary prefix works from there: both programs answer --version,
# the client starts offscreen on a throw-away device from another folder and ends normally on
# SIGTERM, and Gangway's installed pieces fit together: its registry entry names the installed
# Application Manager, which installs the installed client onto a device from the installed
# INI file.
#   install_test.sh BUILD_FOLDER VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
client_pid=""
cleanup() {
  [ -z "$client_pid" ] || kill -KILL "$client_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

# No way back into the build tree: another folder, a clean environment.
mkdir "$work/elsewhere" "$work/home"
cd "$work/elsewhere"
run=(env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_CONFIG_HOME="$work/home/config"
     XDG_DATA_HOME="$work/home/data" QT_QPA_PLATFORM=offscreen)

[ "$("${run[@]}" "$prefix/bin/tidewinder" --version)" = "tidewinder $version" ] || fail "tidewinder --version"
[ "$("${run[@]}" "$prefix/bin/gangway" --version)" = "gangway $version" ] || fail "gangway --version"

device=$work/device
# env becomes the client (exec): $! is the client's process.
"${run[@]}" "$prefix/bin/tidewinder" --device "$device" &
client_pid=$!
settings=$device/Windows/Registry/HKEY_CURRENT_USER.reg
for _ in $(seq 300); do
  [ -f "$settings" ] && break
  kill -0 "$client_pid" 2>/dev/null || fail "the installed client ended at start-up"
  sleep 0.1
done
[ -f "$settings" ] || fail "the installed client did not load its settings in 30 s"
kill -TERM "$client_pid"
status=0
wait "$client_pid" || status=$?
client_pid=""
[ "$status" -eq 0 ] || fail "the installed client ended with $status on SIGTERM"
grep -q '"FTPPort"=dword:00000015' "$settings" || fail "the settings were not written: $(cat "$settings")"

registered=$(sed -n 's/^@="\(.*\)"$/\1/p' "$prefix/share/gangway/registry.reg")
[ "$registered" = "$prefix/lib/tidewinder/gangway-appmgr" ] || fail "registry.reg names '$registered'"
handheld=$work/handheld
mkdir "$handheld"
"${run[@]}" TIDEWINDER_DEVICE="$handheld" "$registered" "$prefix/share/gangway/gangway.ini" \
  || fail "the Application Manager did not install the client"
cmp "$prefix/bin/tidewinder" "$handheld/Windows/ZendaDevelopment/Tidewinder/Tidewinder.exe" \
  || fail "the device does not hold the installed client"
echo "The installation in $prefix works."
