#!/usr/bin/env bash
# An installed copy used as a normal user would: installed into a prefix that its user cannot
# write, it finds its data in share/rux, keeps its log and configuration in the user's XDG
# directories without an error box, answers --help and --version, and has a manual page. The
# Debian package holds the same files.
RUX=$1
. "$(dirname "$0")/lib.sh"

BUILD=$(dirname "$RUX")
if [ "$(id -u)" -ne 0 ] || ! command -v runuser >/dev/null; then
    echo "install: skipped, running the installed copy as another user needs root and runuser"
    exit 77
fi
USER_NAME=nobody
id "$USER_NAME" >/dev/null 2>&1 || { echo "install: skipped, no user $USER_NAME"; exit 77; }

chmod 755 "$WORK"
P=$WORK/prefix
cmake --install "$BUILD" --prefix "$P" >"$WORK/install.txt" 2>&1 || fail "cmake --install: $(cat "$WORK/install.txt")"
for f in bin/rux share/rux/CODES.RUX share/rux/TABLES.RUX share/rux/rux.txt share/man/man1/rux.1; do
    [ -f "$P/$f" ] || fail "not installed: $f"
done
chmod -R a-w "$P"

H=$WORK/home
mkdir -p "$H" "$WORK/files"
chown "$USER_NAME" "$H"
echo "a text" >"$WORK/files/a.txt"
chmod -R a+rX "$WORK/files"
as_user() { runuser -u "$USER_NAME" -- env -i HOME="$H" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"; }

# Plain lines, exit code 0, the codes of the installed tables.
out=$(as_user "$P/bin/rux" --version </dev/null) || fail "--version exit code"
[ "$out" = "RUX 3.02" ] || fail "--version printed: $out"
out=$(as_user "$P/bin/rux" --help </dev/null) || fail "--help exit code"
grep -q "^2 Windows-1251$" <<<"$out" || fail "--help without the installed codes: $out"
as_user "$P/bin/rux" --bogus </dev/null 2>/dev/null
[ $? -eq 2 ] || fail "an unknown option does not end with exit code 2"

if command -v man >/dev/null; then
    page=$(MANPAGER=cat MANWIDTH=80 man -l "$P/share/man/man1/rux.1" 2>&1) || fail "man -l: $page"
    for text in "rux - text-mode file manager" "RUX_DRIVE_X" "XDG_CONFIG_HOME" "EXAMPLES"; do
        grep -qF -- "$text" <<<"$page" || fail "the manual page lacks: $text"
    done
else
    echo "install: man is missing, the manual page is not shown"
fi

# The interface as that user, in the prefix it cannot write: no error box, the log in
# ~/.local/state/rux, the configuration saved to ~/.config/rux.
tm new-session -d -s "$SESSION" -x 100 -y 30 \
    "runuser -u $USER_NAME -- env -i HOME=$H PATH=/usr/bin:/bin TERM=tmux-256color LANG=C.UTF-8 RUX_DRIVE_T=$WORK/files $P/bin/rux /D T T; echo RUX-EXIT=\$?; sleep 30"
wait_for "7 bytes in 1 files"
sleep 0.5
screen | grep -qiE "error|cannot|couldn't" && fail "an error box at start"
[ -f "$H/.local/state/rux/rux.log" ] || fail "no log in ~/.local/state/rux"
[ -e "$P/bin/rux.log" ] && fail "a log beside the installed program"
keys M-o
wait_for "Save configuration"
keys s
sleep 0.5
screen | grep -qiE "error|cannot" && fail "an error box on saving the configuration"
[ -f "$H/.config/rux/rux.cfg" ] || fail "no configuration in ~/.config/rux"
keys F1
wait_for "User's manual"
wait_for "RUX - a file manager that recodes Cyrillic texts"
keys M-x
wait_for "RUX-EXIT=0"
tm kill-session -t "$SESSION"

# With XDG_STATE_HOME and XDG_CONFIG_HOME set, those directories are used, and the
# configuration is read from there.
mkdir -p "$WORK/state" "$WORK/config/rux"
cp "$H/.config/rux/rux.cfg" "$WORK/config/rux/rux.cfg"
printf 'damaged' >"$H/.config/rux/rux.cfg"
chown -R "$USER_NAME" "$WORK/state" "$WORK/config"
tm new-session -d -s "$SESSION" -x 100 -y 30 \
    "runuser -u $USER_NAME -- env -i HOME=$H XDG_STATE_HOME=$WORK/state XDG_CONFIG_HOME=$WORK/config PATH=/usr/bin:/bin TERM=tmux-256color LANG=C.UTF-8 RUX_DRIVE_T=$WORK/files $P/bin/rux /D T T; echo RUX-EXIT=\$?; sleep 30"
wait_for "7 bytes in 1 files"
sleep 0.5
screen | grep -qiE "error|invalid" && fail "the configuration was not read from XDG_CONFIG_HOME"
[ -f "$WORK/state/rux/rux.log" ] || fail "no log in XDG_STATE_HOME/rux"
keys M-x
wait_for "RUX-EXIT=0"
tm kill-session -t "$SESSION"

# The Debian package: the same files under /usr.
if command -v dpkg-deb >/dev/null && command -v cpack >/dev/null; then
    (cd "$WORK" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/pkg") \
        >"$WORK/cpack.txt" 2>&1 || fail "cpack -G DEB: $(tail -20 "$WORK/cpack.txt")"
    deb=$(ls "$WORK"/pkg/*.deb 2>/dev/null | head -1)
    [ -n "$deb" ] || fail "cpack made no package"
    contents=$(dpkg-deb -c "$deb")
    for f in ./usr/bin/rux ./usr/share/rux/TABLES.RUX ./usr/share/rux/CODES.RUX ./usr/share/man/man1/rux.1; do
        grep -qF -- " $f" <<<"$contents" || fail "the package lacks $f"
    done
    dpkg-deb -x "$deb" "$WORK/unpacked"
    out=$("$WORK/unpacked/usr/bin/rux" --help </dev/null) || fail "the packaged program"
    grep -q "^2 Windows-1251$" <<<"$out" || fail "the packaged program lacks its data"
else
    echo "install: dpkg-deb or cpack is missing, no package made"
fi

echo "install: ok"
