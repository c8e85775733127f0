#!/usr/bin/env bash
# The Debian package holds the programs, their menu entries, icons, AppStream metadata and
# manual pages, depends on the libraries they run with, and lintian finds no error in it.
#   package_test.sh BUILD_FOLDER VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack"; }
package=$work/tidewinder_${version}_amd64.deb
[ -f "$package" ] || fail "no $package: $(ls "$work")"

contents=$(dpkg-deb -c "$package" | awk '{print $6}')
for path in ./usr/bin/tidewinder ./usr/bin/gangway ./usr/lib/tidewinder/gangway-appmgr \
            ./usr/share/gangway/gangway.ini ./usr/share/gangway/registry.reg \
            ./usr/share/applications/com.example.tidewinder.desktop \
            ./usr/share/applications/com.example.gangway.desktop \
            ./usr/share/icons/hicolor/48x48/apps/tidewinder.png \
            ./usr/share/icons/hicolor/48x48/apps/gangway.png \
            ./usr/share/metainfo/com.example.tidewinder.metainfo.xml \
            ./usr/share/man/man1/tidewinder.1.gz ./usr/share/man/man1/gangway.1.gz \
            ./usr/share/doc/tidewinder/copyright; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done

depends=$(dpkg-deb -f "$package" Depends)
for library in libqt6widgets6 libqt6network6 libgnutls30 libsodium23 libssh2-1 qt6-qpa-plugins; do
  grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done

status=0
report=$(lintian --fail-on error "$package" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$report" || true
[ "$status" -eq 0 ] || fail "lintian found errors"
echo "The package $(basename "$package") is complete."
