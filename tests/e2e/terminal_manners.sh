#!/usr/bin/env bash
# RUX among other terminal programs: Ctrl+Z and SIGTSTP stop it with the terminal given back and
# fg takes it again; a signal that ends it leaves the terminal as it was; the mouse wheel scrolls
# a list of 100 files; BackSpace and Shift+Tab work under TERM=vt100 and TERM=linux; without an
# alternate screen the screen is cleared at the end.
RUX=$1
. "$(dirname "$0")/lib.sh"

d=$WORK/drive
mkdir -p "$d"
for i in $(seq -w 1 100); do echo "file $i" > "$d/f$i.txt"; done

# What the terminal holds for the program in the pane: mouse reporting and the alternate screen.
modes() { tm display -p -t "$SESSION" '#{mouse_any_flag}#{alternate_on}'; }
# The program running in the pane's shell: the process whose parent is the shell.
rux_pid() {
    local shell p
    shell=$(tm display -p -t "$SESSION" '#{pane_pid}')
    for p in /proc/[0-9]*; do
        [ "$(cut -d' ' -f4 "$p/stat" 2>/dev/null)" = "$shell" ] && { echo "${p#/proc/}"; return; }
    done
}

# An interactive shell with job control in the pane, RUX started from it.
tm new-session -d -s "$SESSION" -x 100 -y 30 "env -i PATH=$PATH HOME=$WORK HISTFILE=/dev/null TERM=tmux-256color bash --norc --noprofile -i"
wait_for "bash-"
keys "PS1='prompt> '; export LANG=C.UTF-8 RUX_DRIVE_T=$d; clear" Enter
wait_for "prompt>"
keys "$RUX /D T T" Enter
wait_for "900 bytes in 100 files"
[ "$(modes)" = 11 ] || fail "mouse reporting and the alternate screen are on while RUX runs"

# The wheel over the front window's list (its rows are screen rows 17 to 25).
for i in 1 2 3 4; do keys -l $'\033[<65;40;20M'; done
wait_for "f013"
screen | sed -n '17,25p' | grep -q f001 && fail "the wheel did not scroll the list"
keys -l $'\033[<64;40;20M'
wait_for "f010"

# Ctrl+Z: the shell's prompt, the terminal in its own modes; fg: the interface again.
keys C-z
wait_for "Stopped"
[ "$(modes)" = 00 ] || fail "mouse reporting or the alternate screen stayed on while stopped"
keys "fg" Enter
wait_for "900 bytes in 100 files"
[ "$(modes)" = 11 ] || fail "fg did not take the terminal again"
screen | grep -q "Stopped" && fail "fg did not redraw the whole screen"

# A SIGTSTP from outside does the same.
pid=$(rux_pid)
[ -n "$pid" ] || fail "no RUX process in the pane"
kill -TSTP "$pid"
wait_for "Stopped"
[ "$(modes)" = 00 ] || fail "SIGTSTP left the terminal in the program's modes"
keys "fg" Enter
wait_for "900 bytes in 100 files"

# A signal that ends RUX gives the terminal back.
kill -USR1 "$(rux_pid)"
wait_for "prompt>"
[ "$(modes)" = 00 ] || fail "SIGUSR1 left the terminal in the program's modes"

# TERM=vt100 (BackSpace is ^H in its description, DEL in this terminal) and TERM=linux (no
# CSI Z for Shift+Tab in its description): BackSpace reverses the tags rather than clearing
# them, Shift+Tab goes back to the tree, where Space tags nothing.
for t in vt100 linux; do
    keys "clear; TERM=$t $RUX /D T T" Enter
    wait_for "900 bytes in 100 files"
    keys Tab Space Down Space
    wait_for "18 bytes in 2 tagged files"
    keys BSpace
    wait_for "882 bytes in 98 tagged files"
    keys BTab Space
    sleep 0.3
    screen | grep -q "882 bytes in 98 tagged files" || fail "Shift+Tab under TERM=$t"
    keys M-x
    wait_for "prompt>"
    if [ "$t" = vt100 ]; then
        # No alternate screen: the interface's last picture does not stay behind.
        screen | grep -q "tagged files" && fail "the screen was not cleared at the end"
    fi
done

echo "terminal manners: ok"
