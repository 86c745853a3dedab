#!/usr/bin/env bash
# Installs the built program into a temporary DESTDIR and makes the Debian package, then
# checks both the way the desktop and the package tools will: the validators, the files,
# and the dependencies dpkg-shlibdeps found. Argument: the build folder.
set -euo pipefail
build=$1
id=io.github.tavoli.Tavoli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

entry=$root/usr/share/applications/$id.desktop
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
[ -x "$root/usr/bin/tavoli" ] || fail "no program in bin"
desktop-file-validate "$entry" || fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"

grep -qx 'Exec=/usr/bin/tavoli %U' "$entry" || fail "Exec is not the installed program: $(grep ^Exec "$entry")"
grep -qx "Icon=$id" "$entry" || fail "Icon"
grep -qx 'MimeType=application/x-bittorrent;x-scheme-handler/magnet;x-scheme-handler/ed2k;x-scheme-handler/thunder;' \
    "$entry" || fail "MimeType"
grep -q "<id>$id</id>" "$metainfo" || fail "AppStream id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "launchable"
grep -q '<release version="2.9"' "$metainfo" || fail "release 2.9"

icons=()
for size in 16 32 48 64 128; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "icon $size"
    icons+=("./usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/$id.svg" || fail "scalable icon"
icons+=("./usr/share/icons/hicolor/scalable/apps/$id.svg")

# The package, from the same build. Its prefix is /usr whatever the build was configured with.
(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null) || fail "cpack"
deb=$(ls "$work"/package/tavoli_2.9_*.deb)
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for file in ./usr/bin/tavoli "./usr/share/applications/$id.desktop" "./usr/share/metainfo/$id.metainfo.xml" \
    "${icons[@]}"; do
    grep -qx -- "$file" <<<"$contents" || fail "$file not in the package"
done
if grep -v -e '^\./usr/\(bin\|share\)/' -e '^\./$' -e '^\./usr/$' <<<"$contents"; then
    fail "the package carries files outside bin and share"
fi
info=$(dpkg-deb --info "$deb")
grep -qx ' Package: tavoli' <<<"$info" || fail "package name"
grep -qx ' Version: 2.9' <<<"$info" || fail "package version"
depends=$(grep '^ Depends:' <<<"$info")
# Versioned library packages are what dpkg-shlibdeps writes; nobody lists these by hand.
for library in libc6 libqt6core6 libqt6widgets6 libqt6webenginewidgets6 libtorrent-rasterbar2.0 libcurl4 \
    libsqlite3-0 libpcre2-8-0; do
    grep -q "$library (>= " <<<"$depends" || fail "$library missing from $depends"
done
grep -q 'qt6-qpa-plugins' <<<"$depends" || fail "X11 platform plugin missing from $depends"
dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/applications/$id.desktop" | grep -qx 'Exec=/usr/bin/tavoli %U' ||
    fail "packaged entry does not start /usr/bin/tavoli"
echo "installed and packaged: $deb"
