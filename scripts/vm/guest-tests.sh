#!/usr/bin/env bash
# Runs inside the virtual machine that scripts/vm-test.sh boots, as root: the programs in the
# build folder ($1) against kvr5507-gadget, the emulated mouse as a USB device on dummy_hcd.
set -u
build=$1
ctl=$build/kvr5507ctl
gadget=$build/gadget/kvr5507-gadget
work=/tmp/vm
mkdir -p "$work"
passed=0
failed=0

pass() { echo "PASS $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1"; shift; [ $# -eq 0 ] || printf '  %s\n' "$@"; failed=$((failed + 1)); }

# The hidraw nodes of the mouse (vendor 1BCF, product 08A0).
mouse_nodes() {
    local node
    for node in /sys/class/hidraw/hidraw*; do
        [ -e "$node" ] || continue
        grep -qi '^HID_ID=0003:00001BCF:000008A0$' "$node/device/uevent" 2>/dev/null &&
            echo "/dev/$(basename "$node")"
    done
}

# Waits until the mouse has `count` hidraw nodes (0: it is gone), at most 20 s.
wait_nodes() {
    local count=$1 i
    for i in $(seq 200); do
        [ "$(mouse_nodes | wc -l)" = "$count" ] && [ -z "$(mouse_nodes | while read -r n; do [ -e "$n" ] || echo x; done)" ] && return 0
        sleep 0.1
    done
    return 1
}

gadget_pid=
start_gadget() {
    "$gadget" "$@" >"$work/gadget.log" 2>&1 &
    gadget_pid=$!
    wait_nodes 2 || { echo "the mouse did not appear:"; cat "$work/gadget.log"; dmesg | tail -20; return 1; }
}
stop_gadget() {
    [ -n "$gadget_pid" ] || return 0
    kill "$gadget_pid" 2>/dev/null
    wait "$gadget_pid"
    gadget_pid=
    wait_nodes 0
}

for variant in 1 2; do
    rm -f "$work/mouse.bin"
    start_gadget --variant=$variant --memory="$work/mouse.bin" || { fail "variant $variant appears"; continue; }
    out=$("$ctl" list 2>&1)
    echo "$out"
    if grep -q "variant $variant" <<<"$out"; then pass "list shows variant $variant over USB"
    else fail "list shows variant $variant over USB" "$out"; fi
    stop_gadget
done

echo "vm-test: $passed passed, $failed failed"
[ "$failed" = 0 ]
