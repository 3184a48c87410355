#!/usr/bin/env bash
# Tests the programs through a real kernel: boots Debian's own kernel in QEMU (TCG, one vCPU)
# from a small initramfs, with this machine's /usr and the build folder shared read-only, and
# runs scripts/vm/guest-tests.sh there against kvr5507-gadget, the emulated mouse as a USB device
# on dummy_hcd. Installs what it needs with apt-get. Exits non-zero when any test fails or the
# guest does not finish in time (its console log is printed then).
#   BUILD=DIR        the build folder (default build/test; it must hold the programs)
#   VM_TIMEOUT=SEC   how long the guest may run (default 420)
#   VM_TESTS=GROUPS  only these groups of scripts/vm/guest-tests.sh (commas between)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
build=$(realpath "${BUILD:-build/test}")
work=$repo/build/vm
limit=${VM_TIMEOUT:-420}

for program in kvr5507ctl kvr5507 gadget/kvr5507-gadget; do
    if [ ! -x "$build/$program" ]; then
        echo "vm-test: $build/$program is missing: build first (./scripts/test.sh)" >&2
        exit 1
    fi
done

# What the guest needs from this machine: QEMU, a static busybox for the initramfs, kmod for
# the module list, udev (systemd-udevd and its rules, run in the guest from the shared /usr),
# cpio, and setpriv and Xvfb for the tests.
missing=()
command -v qemu-system-x86_64 >/dev/null || missing+=(qemu-system-x86)
dpkg-query -W -f='${Status}' busybox-static 2>/dev/null | grep -q "ok installed" ||
    missing+=(busybox-static)
command -v depmod >/dev/null || missing+=(kmod)
[ -x /usr/lib/systemd/systemd-udevd ] || missing+=(udev)
command -v cpio >/dev/null || missing+=(cpio)
command -v setpriv >/dev/null || missing+=(util-linux)
command -v Xvfb >/dev/null || missing+=(xvfb)
command -v xdotool >/dev/null || missing+=(xdotool)
if [ ${#missing[@]} -gt 0 ] || ! apt-cache show linux-image-amd64 >/dev/null 2>&1; then
    apt-get update -q
    [ ${#missing[@]} -eq 0 ] ||
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The kernel linux-image-amd64 depends on today, unpacked once per version.
kernel_package=$(apt-cache depends linux-image-amd64 |
                 awk '/Depends: linux-image-[0-9]/ { print $2; exit }')
if [ -z "$kernel_package" ]; then
    echo "vm-test: cannot tell which kernel linux-image-amd64 depends on" >&2
    exit 1
fi
version=${kernel_package#linux-image-}
kernel=$work/kernel/$version
if [ ! -f "$kernel/vmlinuz" ]; then
    rm -rf "$work/kernel"
    mkdir -p "$kernel/download"
    (cd "$kernel/download" && apt-get download "$kernel_package")
    dpkg-deb -x "$kernel"/download/*.deb "$kernel/root"
    depmod -b "$kernel/root" "$version"
    cp "$kernel/root/boot/vmlinuz-$version" "$kernel/vmlinuz"
    rm -rf "$kernel/download"
fi

# The initramfs: busybox, the modules below with what they need (in load order), /etc for
# the test user and the guest's scripts. /usr and the build folder come over 9p.
modules=(configfs libcomposite dummy_hcd usb_f_fs usbhid hid_generic 9p 9pnet_virtio virtio_pci)
initramfs=$work/initramfs
rm -rf "$initramfs"
mkdir -p "$initramfs"/{bin,sbin,etc,proc,sys,dev,run,tmp,usr,build,root,lib/modules/"$version"}
cp /bin/busybox "$initramfs/bin/busybox"
for applet in $(/bin/busybox --list); do
    [ "$applet" = busybox ] || ln -s busybox "$initramfs/bin/$applet"
done
# Debian's udev links systemd-udevd to /bin/udevadm, which the busybox /bin lacks.
ln -s /usr/bin/udevadm "$initramfs/bin/udevadm"
ln -s usr/lib64 "$initramfs/lib64"
ln -s /usr/lib/x86_64-linux-gnu "$initramfs/lib/x86_64-linux-gnu"
: >"$initramfs/modules.list"
for module in "${modules[@]}"; do
    modprobe -d "$kernel/root" -S "$version" --show-depends "$module" | awk '$1 == "insmod" { print $2 }'
done | awk '!seen[$0]++' | while read -r ko; do
    relative=${ko#"$kernel/root/lib/modules/$version/"}
    mkdir -p "$initramfs/lib/modules/$version/$(dirname "$relative")"
    cp "$ko" "$initramfs/lib/modules/$version/$relative"
    echo "$relative" >>"$initramfs/modules.list"
done
cp "$kernel/root/lib/modules/$version"/modules.{order,builtin,builtin.modinfo} \
    "$initramfs/lib/modules/$version/"
depmod -b "$initramfs" "$version"
cp /etc/passwd /etc/group /etc/nsswitch.conf /etc/ld.so.cache "$initramfs/etc/"
cp -r /etc/fonts "$initramfs/etc/" 2>/dev/null || true
echo "owner:x:4242:4242:mouse owner:/tmp:/bin/sh" >>"$initramfs/etc/passwd"
echo "owner:x:4242:" >>"$initramfs/etc/group"
mkdir -p "$initramfs/tests"
cp scripts/vm/init "$initramfs/init"
cp scripts/vm/guest-tests.sh packaging/70-kvr5507.rules "$initramfs/tests/"
chmod +x "$initramfs/init"
(cd "$initramfs" && find . | cpio -o -H newc --quiet | gzip -1) >"$work/initramfs.cpio.gz"

log=$work/console.log
echo "vm-test: booting $kernel_package (TCG, 1 vCPU), at most ${limit}s"
start=$(date +%s)
status=0
timeout -k 10 "$limit" qemu-system-x86_64 -accel tcg -smp 1 -m 1024 -display none -no-reboot \
    -nodefaults -serial stdio -kernel "$kernel/vmlinuz" -initrd "$work/initramfs.cpio.gz" \
    -append "console=ttyS0 loglevel=3 panic=-1 rdinit=/init${VM_TESTS:+ kvr.tests=$VM_TESTS}" \
    -virtfs local,path=/usr,mount_tag=usr,security_model=none,readonly=on \
    -virtfs local,path="$build",mount_tag=build,security_model=none,readonly=on \
    </dev/null >"$log" 2>&1 || status=$?
elapsed=$(($(date +%s) - start))
if [ "$status" = 124 ] || [ "$status" = 137 ]; then
    echo "vm-test: the guest was still running after ${limit}s and was killed; its console:" >&2
    cat "$log" >&2
    exit 1
fi
# The guest's own output, from the first test line on.
sed -n '/^vm-test:/,$p' "$log" | tr -d '\r'
result=$(tr -d '\r' <"$log" | sed -n 's/^vm-test: guest exit \([0-9]*\)$/\1/p' | tail -n 1)
echo "vm-test: the guest ran ${elapsed}s"
if [ "$result" != 0 ]; then
    [ -n "$result" ] || { echo "vm-test: the guest never finished its tests; its console:" >&2
                          cat "$log" >&2; }
    exit 1
fi
