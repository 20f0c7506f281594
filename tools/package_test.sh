#!/usr/bin/env bash
# Builds the Debian package (the `package` preset: a release build of what ships) and installs it the way a
# player does, `apt install ./kestrova_*.deb`, into a fresh Debian 12 root made by debootstrap; there the
# installed game checks its content and the driving bot plays the first level, from the installed files only.
# Where no root can be made (no network, no chroot), the package is unpacked with `dpkg -x` into a scratch
# prefix instead and its dependencies are checked against this system.
#   tools/package_test.sh            (run by .ci/run; about 3 minutes after the first run on 2 cores)
# The minimal root is made once and kept as a tarball in build/package-root/; each run unpacks a fresh copy.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
kestrova_setup
kestrova_setup "${KESTROVA_PACKAGE_TEST_PACKAGES[@]}"
[ -f build/package/build.ninja ] || cmake --preset package >&2
cmake --build --preset package -j "$(nproc 2>/dev/null || echo 2)" --target kestrova kestrova_install_files >&2

build=build/package
rm -f "$build"/kestrova_*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
deb=$(ls "$build"/kestrova_*.deb)
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")
echo "package: $deb"
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
[ -n "$depends" ] || { echo "FAILED: the package names no dependencies (shlibdeps did not run)"; exit 1; }

scratch=$(mktemp -d)
root="$scratch/root"
mounted=()
cleanup() {
  local point
  for point in "${mounted[@]}"; do
    umount "$point" 2>/dev/null || umount -l "$point" 2>/dev/null || true
    # Never remove through a mount: the root's /dev is this system's.
    if mountpoint -q "$point"; then
      echo "warning: $point is still mounted; leaving $scratch in place" >&2
      return
    fi
  done
  rm -rf --one-file-system "$scratch"
}
trap cleanup EXIT

# The desktop entry as desktop environments read it.
dpkg-deb -x "$deb" "$scratch/unpacked"
desktop-file-validate "$scratch/unpacked/usr/share/applications/kestrova.desktop"

# Checks run the same way in either root: $1 runs a command line as the player would.
play() {
  local run="$1"
  local version
  version=$($run kestrova --version)
  echo "installed: $version"
  [[ "$version" =~ ^Kestrova\ [0-9.]+\ \(content\ [^\)]+\)$ ]] || { echo "FAILED: --version said $version"; return 1; }
  $run kestrova --validate
  timeout 300 $run kestrova --headless --autoplay --pack 1 --level 1 --quiet
  # And as a player starts it, on the save in the player's own folders.
  timeout 120 $run kestrova --headless --frames 30 --quiet
}

cache=build/package-root/bookworm-minbase.tar
fresh_root() {
  mkdir -p "$root"
  if [ ! -f "$cache" ]; then
    mkdir -p "$(dirname "$cache")"
    timeout 900 debootstrap --variant=minbase bookworm "$scratch/base" http://deb.debian.org/debian >"$scratch/debootstrap.log" 2>&1 ||
      { tail -5 "$scratch/debootstrap.log"; return 1; }
    tar -C "$scratch/base" -cf "$cache.new" . && mv "$cache.new" "$cache"
    rm -rf "$scratch/base"
  fi
  tar -C "$root" -xf "$cache"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  local point
  for point in proc dev; do
    if [ "$point" = proc ]; then mount -t proc proc "$root/proc"; else mount --bind /dev "$root/dev"; fi &&
      mounted=("$root/$point" "${mounted[@]}") || true
  done
  chroot "$root" true
}

# KESTROVA_PACKAGE_TEST_UNPACK=1 skips the fresh root (a machine without network).
if [ -z "${KESTROVA_PACKAGE_TEST_UNPACK:-}" ] && [ "$(id -u)" -eq 0 ] && fresh_root; then
  echo "installing into a fresh Debian 12 root"
  cp "$deb" "$root/tmp/"
  chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  # As a player would: apt resolves what the package depends on. Without the recommended GL driver: the
  # checks run headless.
  chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "/tmp/$(basename "$deb")" >"$scratch/apt.log" 2>&1 || { tail -20 "$scratch/apt.log"; exit 1; }
  for file in /usr/bin/kestrova /usr/share/kestrova/packs.json /usr/share/applications/kestrova.desktop \
    /usr/share/icons/hicolor/48x48/apps/kestrova.png /usr/share/man/man6/kestrova.6.gz; do
    [ -f "$root$file" ] || { echo "FAILED: the package did not install $file"; exit 1; }
  done
  # A player's home, not root's: the files go to the player's own places.
  chroot "$root" useradd --create-home player
  play "chroot --userspec=player:player $root env -i HOME=/home/player PATH=/usr/bin:/bin"
  for file in .local/share/kestrova/preferences.db .config/kestrova/settings.json .local/state/kestrova/kestrova.log; do
    [ -f "$root/home/player/$file" ] || { echo "FAILED: the installed game left no ~/$file"; exit 1; }
  done
else
  echo "no fresh root here: unpacking the package into a scratch prefix"
  missing=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/(.*//; s/|.*//; s/ //g' |
    while read -r pkg; do dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || echo "$pkg"; done)
  [ -z "$missing" ] || { echo "FAILED: this system lacks what the package depends on: $missing"; exit 1; }
  mkdir -p "$scratch/home"
  play "env -i HOME=$scratch/home PATH=$scratch/unpacked/usr/bin:/usr/bin:/bin"
fi
echo "the package installs and plays"
