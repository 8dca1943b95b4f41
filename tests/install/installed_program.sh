#!/usr/bin/env bash
# Installs the built program into a temporary prefix, checks what the desktop needs there (the program
# folder with its manual, the command, a valid desktop entry, the icon, the .orv file type) and starts
# the installed command offscreen: it must find its folder from its own location and open its window,
# then open a document handed to it as the desktop entry hands a double-clicked file.
#   installed_program.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

prefix="$work/prefix"
env -u DESTDIR cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 \
  || { cat "$work/install.log" >&2; fail "cmake --install"; }

folder="$prefix/lib/orvanta"
manual="Orvanta澜帆计调用户手册.pdf"
for f in orvanta QVUpdater/qvupdater data/update/QVU.dll libqvview.so libqvctrl.so data/config/202010.xml data/resource/logo.jpg "$manual"; do
  [ -e "$folder/$f" ] || fail "$folder/$f missing"
done
[ -d "$folder/data/log" ] || fail "$folder/data/log missing"
[ "$(head -c 5 "$folder/$manual")" = "%PDF-" ] || fail "the installed manual is no PDF"
[ -L "$prefix/bin/orvanta" ] && [ "$(readlink -f "$prefix/bin/orvanta")" = "$(readlink -f "$folder/orvanta")" ] \
  || fail "$prefix/bin/orvanta does not lead to the program"

entry="$prefix/share/applications/orvanta.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
grep -qx "Exec=$prefix/bin/orvanta %f" "$entry" || fail "the entry does not start $prefix/bin/orvanta"
grep -qx "MimeType=application/x-orvanta;" "$entry" || fail "the entry does not take .orv files"
[ -f "$prefix/share/icons/hicolor/scalable/apps/orvanta.svg" ] || fail "icon missing"

# The install ran update-mime-database: the type is known by its glob there.
[ -f "$prefix/share/mime/application/x-orvanta.xml" ] || fail "MIME type not compiled"
grep -q "application/x-orvanta:\*\.orv" "$prefix/share/mime/globs2" || fail "*.orv not in globs2"

# The installed updater would start with the program and ask the real update server; the updater has
# tests of its own, and two updaters at once count as one too many, so it goes before the program runs.
rm -f "$folder/QVUpdater/qvupdater" "$folder/data/update/QVU.dll"

# The installed command, started from elsewhere with the test's own environment cleared of our overrides.
home="$work/home"
mkdir -p "$home/Documents" "$work/run" "$work/cwd"
start() {
  (
    cd "$work/cwd"
    exec env -u ORVANTA_APP_ROOT HOME="$home" XDG_CONFIG_HOME="$home/.config" \
      XDG_DATA_HOME="$home/.local/share" ORVANTA_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen \
      "$prefix/bin/orvanta" "$@"
  ) >"$work/program.log" 2>&1 &
  pid=$!
}
stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
}
start

# Started means: the program ini written in the installed program folder (not the current folder), and
# the new document's working folder made under the documents folder while the process keeps running.
started=
for _ in $(seq 1 150); do
  kill -0 "$pid" 2>/dev/null || { cat "$work/program.log" >&2; fail "the installed program ended"; }
  if grep -q "^version=2020.01" "$folder/Orvanta.ini" 2>/dev/null \
    && compgen -G "$home/Documents/Orvanta/Temp/orv*" >/dev/null; then
    started=1
    break
  fi
  sleep 0.2
done
[ -n "$started" ] || { cat "$work/program.log" >&2; fail "the installed program did not start its document"; }
[ ! -e "$work/cwd/Orvanta.ini" ] || fail "the program took the current folder for its own"
stop

# A double click in the file manager: the entry's Exec with %f, the path one argument as it is, spaces
# and Chinese included. The opened document gets its row in the installed program's history log.
document="$work/行程 样例/杭州 苏州.orv"
QT_QPA_PLATFORM=offscreen "$build/tools/orvanta_manual_shots" "$build/bin" --save-sample "$document" >"$work/sample.log" 2>&1 \
  || { cat "$work/sample.log" >&2; fail "no sample document"; }
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ "$exec_line" = "$prefix/bin/orvanta %f" ] || fail "unexpected Exec line: $exec_line"
start "$document"
opened=
for _ in $(seq 1 150); do
  kill -0 "$pid" 2>/dev/null || { cat "$work/program.log" >&2; fail "the installed program ended on a document"; }
  if grep -qF "杭州 苏州.orv" "$folder"/data/log/*.xml 2>/dev/null; then
    opened=1
    break
  fi
  sleep 0.2
done
[ -n "$opened" ] || { cat "$work/program.log" >&2; fail "the installed program did not open $document"; }
echo "installed into $prefix, started, and opened a document given as the desktop gives it"
