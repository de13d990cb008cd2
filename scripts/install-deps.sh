#!/usr/bin/env bash
# Installs what the build needs, and with --test what the test suite needs too, on Debian or
# Ubuntu through apt-get (with sudo when not root). Elsewhere it names the packages to install.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libsdl2-dev libx11-dev zlib1g-dev libpng-dev libgtest-dev libbenchmark-dev
  python3 nec2c)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(xvfb xfonts-base openbox xdotool clang libclang-rt-14-dev python3-pil imagemagick librsvg2-bin
    chromium clang-format-14 clang-tidy-14)
fi

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  echo "No apt-get here: install these (or your system's equivalents) by hand:" >&2
  echo "  ${packages[*]}" >&2
  echo "  (CMake 3.20+, a C++20 compiler, SDL2, zlib, libpng, GoogleTest, Google Benchmark)" >&2
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
