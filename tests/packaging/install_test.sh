#!/usr/bin/env bash
# Installs the built program into a temporary DESTDIR and makes the Debian package, then
# checks both the way the desktop and the package tools will: the validators, the files,
# and the dependencies dpkg-shlibdeps found. Then an install with a relative prefix, and the
# package's program run by whoever runs this (root in CI), which must keep the history in the
# user's data folder, never in its bin folder. Argument: the build folder.
set -euo pipefail
build=$(realpath "$1")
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
for file in ./usr/bin/tavoli ./usr/lib/tavoli/libtavoli-program.so "./usr/share/applications/$id.desktop" \
    "./usr/share/metainfo/$id.metainfo.xml" "${icons[@]}"; do
    grep -qx -- "$file" <<<"$contents" || fail "$file not in the package"
done
# The program module the executable loads lives in a folder of the program's own under lib.
if grep -v -e '^\./usr/\(bin\|share\|lib/tavoli\)/' -e '^\./$' -e '^\./usr/$' -e '^\./usr/lib/$' <<<"$contents"; then
    fail "the package carries files outside bin, share and lib/tavoli"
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

# A relative prefix: the files go under the folder the install runs in, and the entry names
# the program there by its absolute path.
mkdir "$work/here"
(cd "$work/here" && cmake --install "$build" --prefix dist >/dev/null) || fail "install with a relative prefix"
relative_entry=$work/here/dist/share/applications/$id.desktop
[ -x "$work/here/dist/bin/tavoli" ] || fail "relative prefix: no program in dist/bin"
desktop-file-validate "$relative_entry" || fail "desktop-file-validate, relative prefix"
grep -qx "Exec=$work/here/dist/bin/tavoli %U" "$relative_entry" ||
    fail "relative prefix: Exec is not absolute: $(grep ^Exec "$relative_entry")"

# A prefix with a line break would end the entry's Exec line early: refused, nothing copied.
bad_prefix="$work/bad
prefix"
if (cmake --install "$build" --prefix "$bad_prefix" >"$work/bad.log" 2>&1); then
    fail "a prefix with a line break was installed to"
fi
grep -q "line break" "$work/bad.log" || fail "no clear message for a prefix with a line break: $(cat "$work/bad.log")"
[ ! -e "$bad_prefix" ] || fail "a prefix with a line break got files: $(find "$bad_prefix")"
if cmake -S "$(dirname "$0")/../.." -B "$work/bad-configure" "-DCMAKE_INSTALL_PREFIX=$bad_prefix" -G Ninja \
    >"$work/bad-configure.log" 2>&1; then
    fail "a prefix with a line break was configured"
fi
grep -q "line break" "$work/bad-configure.log" || fail "configure: no clear message: $(tail "$work/bad-configure.log")"

# The package's program, run until its history is open. Root may write into usr/bin, yet the
# history goes to the data folder, and the package's folders hold only the package's files.
unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
before=$(cd "$unpacked" && find . | sort)
home=$work/home
mkdir -p "$home/run" && chmod 700 "$home/run"
display=()
[ -n "${DISPLAY:-}" ] || display=(QT_QPA_PLATFORM=offscreen)
# Nothing listens on port 9: every fetch fails at once.
env HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    XDG_RUNTIME_DIR="$home/run" TAVOLI_CATALOGUE_BASE=http://127.0.0.1:9 TAVOLI_PLAYER_PAGE=http://127.0.0.1:9/p \
    TAVOLI_MAKER_SITE=http://127.0.0.1:9 TAVOLI_CLOUD_PAGE=http://127.0.0.1:9/c \
    TAVOLI_DOWNLOAD_PAGE=http://127.0.0.1:9/d QTWEBENGINE_DISABLE_SANDBOX=1 "${display[@]}" \
    "$unpacked/usr/bin/tavoli" >"$work/program.log" 2>&1 &
program=$!
for _ in $(seq 600); do
    [ -s "$home/data/tavoli/bflb.edb" ] && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.2
done
opened=no
[ -s "$home/data/tavoli/bflb.edb" ] && opened=yes
kill -TERM "$program" 2>/dev/null || true
for _ in $(seq 150); do kill -0 "$program" 2>/dev/null || break; sleep 0.2; done
kill -KILL "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
[ "$opened" = yes ] || { cat "$work/program.log" >&2; fail "the packaged program kept no history in \$XDG_DATA_HOME/tavoli"; }
after=$(cd "$unpacked" && find . | sort)
[ "$before" = "$after" ] || fail "the packaged program wrote into its own folders: $(diff <(echo "$before") <(echo "$after") | grep '^>')"

echo "installed and packaged: $deb"
