#!/usr/bin/env bash
# The .deb as a user gets it: built by CPack from this build, checked by lintian and the desktop validators,
# unpacked with dpkg -x into a throwaway root, and started from there: fktscore --help and a scoring, then fkt
# opened on an .fkt file through its desktop entry, on an empty drive, which it must lay from its template.
# Usage: package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1 build=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/fkt-package-XXXXXX")
pid='' xpid=''
cleanup() {
  for p in $pid $xpid; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The package, and what lintian says of it: every tag is shown, an error fails the test.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "cpack"; }
deb=$(echo "$tmp"/pkg/fkt_*.deb)
[ -f "$deb" ] || fail "no .deb in $tmp/pkg"
echo "package: $(basename "$deb")"
lintian --info --fail-on error "$deb" >"$tmp/lintian.log" 2>&1 || { cat "$tmp/lintian.log"; fail "lintian reports an error"; }
grep -v '^running with root privileges' "$tmp/lintian.log" || true

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6widgets6 libqt6printsupport6 libsodium23 libstdc++6 qt6-qpa-plugins libarchive13 libsqlite3-0 libreadstat1; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib (dpkg-shlibdeps)"
done
# The libraries loaded at run time, as the build host's shlibs files name them, with their least version.
for lib in libarchive13 libsqlite3-0 libreadstat1; do
  [[ "$depends" =~ (^|, )$lib\ \(\>=\ [0-9] ]] || fail "Depends lacks the version of $lib: $depends"
done

root=$tmp/root
dpkg -x "$deb" "$root"
share=$root/usr/share
for f in bin/fkt bin/fktscore share/applications/fkt.desktop share/mime/packages/fkt.xml \
  share/metainfo/hu.kelmar.fkt.metainfo.xml share/icons/hicolor/scalable/apps/fkt.svg \
  share/man/man1/fkt.1.gz share/man/man1/fktscore.1.gz share/doc/fkt/copyright share/doc/fkt/changelog.gz \
  share/fkt/drive_c/kelmar/fkt/magyar.gcr; do
  [ -e "$root/usr/$f" ] || fail "the package lacks /usr/$f"
done
for size in 16 22 24 32 48 64 128 256; do
  png=$share/icons/hicolor/${size}x$size/apps/fkt.png
  [ -f "$png" ] || fail "no $size px icon"
  file -b "$png" | grep -q "PNG image data, $size x $size" || fail "$png: $(file -b "$png")"
done
diff -r --exclude=.gitkeep "$src/data/drive_c" "$share/fkt/drive_c" || fail "the template differs from data/drive_c"
cmp -s "$src/data/drive_c.manifest" "$share/fkt/drive_c.manifest" || fail "the template's manifest is not installed"
desktop-file-validate "$share/applications/fkt.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$share/metainfo/hu.kelmar.fkt.metainfo.xml" || fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"
for page in fkt fktscore; do
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$out" ] || fail "man $page: $out"
done

# fktscore from the unpacked root scores as the build's own does.
"$root/usr/bin/fktscore" --help | head -1 | grep -q '^usage: fktscore' || fail "fktscore --help"
key=$share/fkt/drive_c/kelmar/fkt/magyar.gcr
exam=$src/tests/fixtures/exam_worked_example.fkt
cmp <("$root/usr/bin/fktscore" --key "$key" "$exam") <("$build/src/fktscore" --key "$key" "$exam") ||
  fail "the packaged fktscore scores differently"

# A double click on an .fkt file: the MIME type and the desktop entry, as the desktop's own database sees them.
# A stand-in "fkt" first on PATH writes down its arguments and its process id, then becomes the real program.
cp "$exam" "$tmp/KOV12.fkt"
mkdir -p "$tmp/bin" "$tmp/xdg/share" "$tmp/home"
cat >"$tmp/bin/fkt" <<EOS
#!/bin/sh
printf '%s\n' "\$@" > "$tmp/args"
echo \$\$ > "$tmp/pid"
exec "$root/usr/bin/fkt" "\$@"
EOS
chmod +x "$tmp/bin/fkt"
export PATH="$tmp/bin:$PATH" XDG_DATA_DIRS="$tmp/xdg/share" XDG_DATA_HOME="$tmp/home/data"
export XDG_CONFIG_HOME="$tmp/home/config" HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" QT_QPA_PLATFORM=offscreen
mkdir -m 700 "$tmp/run"
cp -r "$share/mime" "$share/applications" "$tmp/xdg/share/"
update-mime-database "$tmp/xdg/share/mime"
update-desktop-database "$tmp/xdg/share/applications"
export FKT_DRIVE_C="$tmp/drive"
drive=$FKT_DRIVE_C
# Opens KOV12.fkt as a double click does; the stand-in's process id ends up in $pid.
open_exam() {
  rm -f "$tmp/pid" "$tmp/args"
  if command -v gio >/dev/null; then
    gio open "$tmp/KOV12.fkt"
  else  # no gio: the entry's Exec line by hand
    exec_line=$(sed -n 's/^Exec=//p' "$share/applications/fkt.desktop")
    ${exec_line/\%f/$tmp/KOV12.fkt} &
  fi
  for _ in $(seq 100); do
    [ -s "$tmp/pid" ] && pid=$(cat "$tmp/pid") && break
    sleep 0.1
  done
  [ -n "$pid" ] || fail "the desktop entry did not start fkt"
  printf '_tan\n%s\n' "$tmp/KOV12.fkt" | cmp - "$tmp/args" || fail "fkt got: $(cat "$tmp/args")"
}
if command -v gio >/dev/null; then
  type=$(gio info -a standard::content-type "$tmp/KOV12.fkt" | sed -n 's/.*standard::content-type: //p')
  [ "$type" = application/x-fkt ] || fail "KOV12.fkt is of type '$type'"
  mime=$(gio mime application/x-fkt 2>&1) || true
  grep -q 'Default application.*fkt.desktop' <<<"$mime" || fail "fkt.desktop is not the default: $mime"
fi
open_exam

# The program lays its template into the empty drive, then waits locked for the password.
for _ in $(seq 150); do
  [ -f "$drive/kelmar/fkt/magyar.gcr" ] && ! ls -d "$drive"/.fkt-laying-* >/dev/null 2>&1 && break
  sleep 0.2
done
[ -f "$drive/kelmar/fkt/magyar.gcr" ] || fail "fkt did not lay the installation tree into $drive"
sleep 2
kill -0 "$pid" 2>/dev/null || fail "fkt ended instead of waiting for the password"
# The drive's lock file (kelmar/fkt/fkt.zar) is the running program's own, not the template's, and the drive
# root holds the mark of the one sweep for old temporary files, made once the window is up; the record of the
# shipped contents the files were brought to (kelmar/fkt/.fkt-sablon) is the drive's.
diff -r --exclude=fkt.zar --exclude=.takaritva --exclude=.fkt-sablon "$share/fkt/drive_c" "$drive" ||
  fail "the laid tree differs from the template"
grep -q "  kelmar/fkt/help/help1.txt$" "$drive/kelmar/fkt/.fkt-sablon" || fail "no record of the shipped contents"
wrong=$(find "$drive" \( -type d ! -perm 0700 \) -o \( -type f ! -perm 0600 \))
[ -z "$wrong" ] || fail "not private: $wrong"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=''

# On an X server: the locked main window takes the password, and the examination opens in the personal-data form.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  xpid=$!
  for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
  [ -s "$tmp/display" ] || { cat "$tmp/xvfb.log"; fail "Xvfb did not start"; }
  DISPLAY=":$(cat "$tmp/display")"
  export DISPLAY
  unset QT_QPA_PLATFORM
  visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
  open_exam
  for _ in $(seq 100); do win=$(visible '^Kelmar FKT$') && [ -n "$win" ] && break; sleep 0.1; done
  [ -n "$win" ] || fail "no main window on the X server"
  [ -z "$(visible 'FKT személyi adatok')" ] || fail "the examination opened before the password"
  xdotool windowfocus --sync "$win"
  xdotool type --delay 20 123456
  for _ in $(seq 100); do form=$(visible 'FKT személyi adatok') && [ -n "$form" ] && break; sleep 0.1; done
  [ -n "$form" ] || fail "after the password the examination did not open in the personal-data form"
  kill "$pid" "$xpid"
  wait "$pid" "$xpid" 2>/dev/null || true
  pid='' xpid=''
  echo "opened KOV12.fkt on the X server"
fi

# A copy of the program without its share/ folder has no template: the drive stays as it was.
mkdir -p "$tmp/lone/bin" "$tmp/drive2"
cp "$root/usr/bin/fkt" "$tmp/lone/bin/"
FKT_DRIVE_C="$tmp/drive2" QT_QPA_PLATFORM=offscreen timeout 3 "$tmp/lone/bin/fkt" >/dev/null 2>&1 || true
[ -z "$(ls -A "$tmp/drive2")" ] || fail "a program without a template changed the drive"
echo "package test passed"
