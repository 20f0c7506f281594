#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and benchmarks build with; installs nothing when all
# are present. Sourced by play.sh and test.sh.
set -euo pipefail

KESTROVA_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache clang-16 libclang-rt-16-dev
  libbullet-dev libsqlite3-dev libcurl4-openssl-dev libcpp-httplib-dev nlohmann-json3-dev
  libpugixml-dev libsdl2-dev libsdl2-mixer-dev libstb-dev libepoxy-dev
  libtweeny-dev libcli11-dev libtinygltf-dev libvorbis-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libgl1-mesa-dri
)

# What the package test (tools/package_test.sh) needs besides: a fresh Debian root, the desktop entry's check.
KESTROVA_PACKAGE_TEST_PACKAGES=(debootstrap desktop-file-utils dpkg-dev fakeroot)

# kestrova_missing_packages [package...]: of these (KESTROVA_PACKAGES when none are named), those not installed.
kestrova_missing_packages() {
  local missing=()
  local pkg
  local wanted=("$@")
  [ ${#wanted[@]} -gt 0 ] || wanted=("${KESTROVA_PACKAGES[@]}")
  for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  echo "${missing[@]:-}"
}

# kestrova_setup [package...]: installs those of KESTROVA_PACKAGES (or of the named ones) that are missing.
kestrova_setup() {
  local missing
  missing=$(kestrova_missing_packages "$@")
  if [ -z "$missing" ]; then
    return 0
  fi
  echo "Installing missing Debian packages: $missing"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo="sudo"
    else
      echo "error: these packages are missing and this user cannot install them: $missing" >&2
      return 1
    fi
  fi
  # shellcheck disable=SC2086
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -o DPkg::Lock::Timeout=600
  # shellcheck disable=SC2086
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    -o DPkg::Lock::Timeout=600 $missing
}

# Configures (once) and builds one preset; later runs build incrementally.
kestrova_build() {
  local preset="$1"
  shift
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  cd "$root"
  if [ ! -f "build/$preset/build.ninja" ]; then
    cmake --preset "$preset" "$@"
  fi
  local jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  cmake --build --preset "$preset" -j "$jobs"
}
