#!/usr/bin/env bash
# Runs inside the virtual machine that scripts/vm-test.sh boots, as root: the programs in the
# build folder ($1) against kvr5507-gadget, the emulated mouse as a USB device on dummy_hcd.
# The gadget keeps its memory in a file; after the same commands it must hold what the
# in-process emulated mouse (kvr5507ctl --emulate=FILE) holds.
# $2, when given, names the groups to run (commas between): variants, commands, unplug, window,
# stall, permissions, bench.
set -u
build=$1
groups=${2:-variants,commands,unplug,window,stall,permissions,bench}
ctl=$build/kvr5507ctl
window=$build/kvr5507
gadget=$build/gadget/kvr5507-gadget
work=/tmp/vm
mkdir -p "$work"
export XDG_DATA_HOME=$work/data
passed=0
failed=0

pass() { echo "PASS $1"; passed=$((passed + 1)); }
fail() {
    echo "FAIL $1"
    shift
    [ $# -eq 0 ] || printf '  | %s\n' "$@"
    failed=$((failed + 1))
}
# check NAME COMMAND...: passes when the command succeeds.
check() {
    local name=$1
    shift
    if "$@"; then pass "$name"; else fail "$name"; fi
}

# The hidraw nodes of the mouse (USB 1BCF:08A0).
mouse_nodes() {
    local node
    for node in /sys/class/hidraw/hidraw*; do
        [ -e "$node" ] || continue
        grep -qi '^HID_ID=0003:00001BCF:000008A0$' "$node/device/uevent" 2>/dev/null &&
            echo "/dev/${node##*/}"
    done
}
# Waits until the mouse has `count` hidraw nodes, each with its device file (0: it is gone).
wait_nodes() {
    local count=$1 i nodes
    for i in $(seq 300); do
        nodes=$(mouse_nodes)
        if [ "$(grep -c . <<<"$nodes")" = "$count" ]; then
            [ "$count" = 0 ] && return 0
            local all=1 n
            for n in $nodes; do [ -c "$n" ] || all=0; done
            [ "$all" = 1 ] && return 0
        fi
        sleep 0.1
    done
    return 1
}

gadget_pid=
start_gadget() {
    "$gadget" "$@" >"$work/gadget.log" 2>&1 &
    gadget_pid=$!
    if ! wait_nodes 2; then
        echo "the mouse did not appear:"
        cat "$work/gadget.log"
        dmesg | tail -20
        return 1
    fi
}
stop_gadget() {
    [ -n "$gadget_pid" ] || return 0
    kill "$gadget_pid" 2>/dev/null
    wait "$gadget_pid"
    gadget_pid=
    wait_nodes 0
}

# run NAME EXPECTED_EXIT COMMAND...: runs it with its output in $out and passes on that exit.
run() {
    local name=$1 expected=$2
    shift 2
    local start=$SECONDS
    out=$("$@" 2>&1)
    code=$?
    if [ "$code" = "$expected" ]; then
        pass "$name ($((SECONDS - start)) s)"
    else
        fail "$name: exit $code, expected $expected" "$*" "$out"
    fi
}
# contains NAME TEXT: passes when the last run's output holds TEXT.
contains() {
    if grep -qF -- "$2" <<<"$out"; then pass "$1"; else fail "$1" "no \"$2\" in:" "$out"; fi
}
# Files the groups share: the gadget's memory, the in-process mouse's, and a third mouse's.
usb=$work/usb.bin
ref=$work/ref.bin
other=$work/other.bin

same_files() {
    if cmp -s "$2" "$3"; then pass "$1"; else fail "$1" "$(cmp "$2" "$3" 2>&1)"; fi
}

# Both variants as USB devices
group_variants() {
    for variant in 1 2; do
        rm -f "$work/mouse.bin"
        if ! start_gadget --variant=$variant --memory="$work/mouse.bin"; then
            fail "variant $variant appears as a USB mouse"
            continue
        fi
        run "list finds variant $variant" 0 "$ctl" list
        echo "$out"
        contains "list shows version 010$((variant + 1)), variant $variant" "version 010$((variant + 1)) (variant $variant)"
        contains "list takes the second interface's 8-byte feature report" "feature report 8 bytes  opens"
        if [ "$variant" = 2 ]; then
            # The built-in image is variant 1's: the other variant is refused, untouched.
            cp "$work/mouse.bin" "$work/variant2.bin"
            run "show refuses variant 2" 1 "$ctl" show
            contains "show says the mouse is of the other variant" "KVR5507Data.bin file type error"
            same_files "variant 2's memory is untouched" "$work/mouse.bin" "$work/variant2.bin"
        fi
        # Each node's HID device hangs off a USB interface of a USB device (not uhid's virtual
        # bus) that carries the variant's release number.
        local node usb_device release on_usb=1
        for node in $(mouse_nodes); do
            usb_device=$(readlink -f "/sys/class/hidraw/${node#/dev/}/device/../..")
            release=$(cat "$usb_device/bcdDevice" 2>/dev/null)
            echo "$node: $usb_device, bcdDevice $release"
            [ "$release" = "010$((variant + 1))" ] || on_usb=0
        done
        if [ "$on_usb" = 1 ]; then pass "variant $variant's nodes sit on a USB device"
        else fail "variant $variant's nodes sit on a USB device"; fi
        stop_gadget
    done
}

# Commands through the kernel, against the in-process emulated mouse
group_commands() {
    rm -f "$usb" "$ref" "$other"
    start_gadget --variant=1 --memory="$usb" || fail "variant 1 appears again"
    # Both sides run the same commands; the gadget's file and the emulated one must agree after.
    both() {
        local name=$1
        shift
        run "$name over USB" 0 "$ctl" "$@"
        local usb_out=$out
        run "$name in process" 0 "$ctl" --emulate="$ref" "$@"
        [ "$usb_out" = "$out" ] || fail "$name says the same both ways" "$usb_out" "---" "$out"
    }
    both show show
    both "set" set levels 4 level 4=3200 current 2 button 2 "Volume +" mode breathing-3
    # A configuration made on a third mouse, applied to both.
    "$ctl" --emulate="$other" set levels 3 level 1=400 color 1=5 button 3 Mute effect on >/dev/null 2>&1
    "$ctl" --emulate="$other" export "$work/other.toml" >/dev/null 2>&1
    both "apply" apply "$work/other.toml"
    both "dump" dump "$work/dump.bin"
    same_files "dump over USB holds the gadget's memory" "$work/dump.bin" "$usb"
    "$ctl" --emulate="$other" dump "$work/other-dump.bin" >/dev/null 2>&1
    both "restore" restore "$work/other-dump.bin"
    same_files "the gadget's memory equals the in-process mouse's after the same commands" "$usb" "$ref"
}

# Unplugged mid-command
group_unplug() {
    # One run counts the sets of feature report 4 that dump and restore send, and where
    # restore's writing starts (its first WriteStartCmd, command 06); the next runs unplug the
    # mouse near the end of dump's read and of restore's write, so that the rest of the
    # command, which fails slowly with no mouse, stays short.
    stop_gadget
    "$ctl" --emulate="$other" set levels 2 >/dev/null 2>&1
    "$ctl" --emulate="$other" dump "$work/other-dump.bin" >/dev/null 2>&1
    rm -f "$work/count.bin"
    start_gadget --variant=1 --memory="$work/count.bin" --verbose
    local sets="request 21 09 value 0304"
    "$ctl" dump "$work/count-dump.bin" >/dev/null 2>&1
    local dump_sets restore_sets first_write
    dump_sets=$(grep -c "$sets" "$work/gadget.log")
    "$ctl" restore "$work/other-dump.bin" >/dev/null 2>&1
    restore_sets=$(($(grep -c "$sets" "$work/gadget.log") - dump_sets))
    first_write=$(grep "$sets" "$work/gadget.log" | tail -n +$((dump_sets + 1)) |
                  grep -n ": 04 06" | head -n 1 | cut -d: -f1)
    echo "dump: $dump_sets sets; restore: $restore_sets sets, writing from set ${first_write:-none}"
    stop_gadget

    cp "$usb" "$work/before.bin" 2>/dev/null || rm -f "$work/before.bin" "$usb"
    start_gadget --variant=1 --memory="$usb" --unplug-at=$((dump_sets - 12))
    echo "old dump" >"$work/cut.bin"
    run "dump with the mouse unplugged mid-read fails" 1 "$ctl" dump "$work/cut.bin"
    echo "$out"
    contains "the failed dump says why" "kvr5507ctl: "
    check "the failed dump leaves the old file" grep -qx "old dump" "$work/cut.bin"
    run "--diagnose while unplugged says the mouse is missing" 1 "$window" --diagnose
    contains "--diagnose names the missing mouse" "No KVR5507 mouse found"
    kill -USR2 "$gadget_pid"
    check "the mouse comes back" wait_nodes 2
    run "dump after the replug" 0 "$ctl" dump "$work/again.bin"
    same_files "the dump after the replug holds the memory" "$work/again.bin" "$usb"
    cp "$usb" "$work/before.bin"
    stop_gadget

    if [ -n "$first_write" ] && [ $((restore_sets - 12)) -gt "$first_write" ]; then
        start_gadget --variant=1 --memory="$usb" --unplug-at=$((restore_sets - 12))
        run "restore with the mouse unplugged mid-write fails" 1 "$ctl" restore "$work/other-dump.bin"
        echo "$out"
        same_files "the gadget's memory file is whole and unchanged" "$usb" "$work/before.bin"
        stop_gadget
    else
        fail "restore writes after its read" "first write at set ${first_write:-none} of $restore_sets"
    fi
}

# The protocol bench through the kernel: a figure, not a test
group_bench() {
    start_gadget --variant=1 --memory="$work/bench.bin" || return
    echo "protocol bench over USB (ratio to the 5 ms floor; in process it is about 1.03):"
    "$build/bench/protocol_bench" --hid 2>&1 | sed 's/^/  /'
    stop_gadget
}

# The window sees the mouse go and come back
group_window() {
    # The real window on Xvfb, on hidraw: unplugged, it puts up its no-mouse notice (a second
    # visible window of the program); plugged back, it reads the mouse again (new reads reach the
    # gadget) and takes the notice down.
    export XDG_RUNTIME_DIR=/tmp/runtime-root XDG_CACHE_HOME=$work/cache
    mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
    Xvfb :7 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for i in $(seq 100); do [ -e /tmp/.X11-unix/X7 ] && break; sleep 0.1; done
    reads() { grep -c "request 21 09 value 0304 index 1 length 8: 04 04" "$work/gadget.log"; }
    windows() { DISPLAY=:7 xdotool search --onlyvisible --pid "$window_pid" 2>/dev/null | wc -l; }
    # The window's reads are over when no new one has come for 3 s.
    settled() {
        local before
        before=$(reads)
        sleep 3
        [ "$(reads)" = "$before" ]
    }
    # within SECONDS CONDITION: waits until the condition (evaluated afresh each time) holds.
    within() {
        local limit=$1 start=$SECONDS
        until eval "$2"; do
            [ $((SECONDS - start)) -lt "$limit" ] || return 1
            sleep 0.5
        done
    }
    start_gadget --variant=1 --memory="$usb" --verbose
    started=$SECONDS
    DISPLAY=:7 "$window" >"$work/window.log" 2>&1 &
    window_pid=$!
    if within 120 '[ "$(windows)" -ge 1 ]' && within 60 '[ "$(reads)" -ge 3 ] && settled'; then
        pass "the window shows and reads the mouse over USB ($((SECONDS - started)) s)"
        shown=$(windows)
        read_before=$(reads)
        lost=$SECONDS
        kill -USR1 "$gadget_pid"
        if within 60 '[ "$(windows)" -gt "$shown" ]'; then
            pass "the window says the mouse is gone ($((SECONDS - lost)) s)"
            local w
            for w in $(DISPLAY=:7 xdotool search --onlyvisible --pid "$window_pid"); do
                DISPLAY=:7 xdotool getwindowgeometry "$w" | sed -n 's/^ *Geometry: /  window /p'
            done
        else
            fail "the window says the mouse is gone" "$(cat "$work/window.log")"
        fi
        back=$SECONDS
        kill -USR2 "$gadget_pid"
        if within 60 '[ "$(reads)" -gt "$read_before" ]' &&
            within 30 '[ "$(windows)" = "$shown" ]'; then
            pass "the window reads the mouse again when it returns ($((SECONDS - back)) s)"
        else
            fail "the window reads the mouse again when it returns" "$(cat "$work/window.log")"
        fi
    else
        fail "the window shows and reads the mouse over USB" "$(cat "$work/window.log")" \
            "windows: $(windows), reads: $(reads)" "$(tail -n 5 "$work/gadget.log")" "$(cat "$work/xvfb.log")"
    fi
    kill "$window_pid" 2>/dev/null
    wait "$window_pid" 2>/dev/null
    stop_gadget
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null
}

# A mouse that stops answering
group_stall() {
    start_gadget --variant=1 --memory="$usb" --stall-from=3 --stall-count=4
    run "show gets through a few stalled requests" 0 "$ctl" show
    stop_gadget
    start_gadget --variant=1 --memory="$usb" --stall-from=60
    run "show fails when the mouse stalls for good mid-read" 1 timeout 300 "$ctl" show
    echo "$out" | tail -n 5
    stop_gadget
}

# Permissions through udev
group_permissions() {
    as_owner() { setpriv --reuid=owner --regid=owner --clear-groups -- "$@"; }
    /usr/lib/systemd/systemd-udevd --daemon || fail "udevd starts"
    udevadm trigger --action=add >/dev/null 2>&1
    udevadm settle
    start_gadget --variant=1 --memory="$usb"
    udevadm settle
    run "without the rule, list as a user fails" 1 as_owner "$ctl" list
    contains "list names the rule to install" "Install the udev rule 70-kvr5507.rules"
    contains "list names the permission problem" "Permission denied"
    run "without the rule, --diagnose as a user fails" 1 as_owner "$window" --diagnose
    contains "--diagnose names the rule to install" "Install the udev rule 70-kvr5507.rules"
    stop_gadget
    # The package's rule, and the owner in the seat's active session as logind records it.
    mkdir -p /etc/udev/rules.d /run/systemd/seats
    cp /tests/70-kvr5507.rules /etc/udev/rules.d/
    printf 'ACTIVE=c1\nACTIVE_UID=%s\n' "$(id -u owner)" >/run/systemd/seats/seat0
    udevadm control --reload
    start_gadget --variant=1 --memory="$usb"
    udevadm settle
    run "with the rule, list as the seat's user opens the mouse" 0 as_owner "$ctl" list
    run "with the rule, show as the seat's user works" 0 as_owner "$ctl" show
    stop_gadget
    udevadm control --exit
}

for group in ${groups//,/ }; do
    echo "--- $group"
    "group_$group"
done
echo "vm-test: $passed passed, $failed failed"
[ "$failed" = 0 ]
