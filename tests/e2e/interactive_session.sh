#!/usr/bin/env bash
# RUX in a real terminal, as a user meets it: the start-up windows tiled, the menus opened with
# F10 and with Alt and a letter, a menu opened and a window moved with the mouse, Alt-X, and
# the shell's terminal exactly as before.
RUX=$1
. "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/drive/DOCS"

# One shell session: note stty, run RUX, note stty again.
tm new-session -d -s "$SESSION" -x 100 -y 30 \
    "env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 RUX_DRIVE_T=$WORK/drive sh -c 'stty -a > $WORK/stty-1; $RUX /D T T; echo RUX-EXIT=\$? > $WORK/exit; stty -a > $WORK/stty-2; sleep 30'"

wait_for "Alt-X Exit"
wait_for "F4 Change file code"
# The status line comes before the windows, which scan their drive first: wait (at most 5 s)
# until both titles are up.
for ((i = 0; i < 100; i++)); do
    [ "$(screen | grep -cF 'T:\*.*')" -ge 2 ] && break
    sleep 0.05
done
# Both start-up windows, tiled: one frame in the top half, one in the bottom half.
[ "$(screen | grep -c 'T:')" -ge 2 ] || fail "two start-up windows expected"

# F10 highlights the first menu of the bar (its hint shows); Down drops it.
keys F10
wait_for "File related commands"
keys Down
wait_for "New window..."
keys Escape Escape
wait_gone "New window..."

keys M-r
wait_for "View decoded..."
keys Escape
wait_gone "View decoded..."

# A click on "Help" in the menu bar opens that menu.
printf '\033[<0;38;1M\033[<0;38;1m' > "$WORK/click"
keys -l "$(cat "$WORK/click")"
wait_for "About..."
keys Escape
wait_gone "About..."

# Drag the front window's title bar one row down and ten columns right.
top=$(screen | grep -n '═\[■\]═' | head -1 | cut -d: -f1)
[ -n "$top" ] || fail "no active window frame"
y=$((top))       # 1-based row in SGR
keys -l "$(printf '\033[<0;30;%dM\033[<32;35;%dM\033[<32;40;%dM\033[<0;40;%dm' "$y" "$((y + 1))" "$((y + 1))" "$((y + 1))")"
sleep 0.5
newtop=$(screen | grep -n '═\[■\]═' | head -1 | cut -d: -f1)
[ "$newtop" = "$((top + 1))" ] || fail "window not moved down by the drag (was row $top, now $newtop)"
col=$(screen | sed -n "${newtop}p" | grep -bo '╔' | head -1 | cut -d: -f1)
[ -n "$col" ] && [ "$col" -ge 10 ] || fail "window not moved right by the drag"

keys M-x
for i in $(seq 1 100); do [ -s "$WORK/exit" ] && [ -s "$WORK/stty-2" ] && break; sleep 0.05; done
grep -q "RUX-EXIT=0" "$WORK/exit" || fail "RUX did not end with exit code 0"
diff "$WORK/stty-1" "$WORK/stty-2" >/dev/null || fail "terminal settings changed: $(diff "$WORK/stty-1" "$WORK/stty-2")"
echo "interactive session: ok"
