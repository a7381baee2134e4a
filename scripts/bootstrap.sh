#!/usr/bin/env bash
# Installs what the builds and tests need. Idempotent: quick when all is present.
set -euo pipefail

need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# clang with libclang-rt-14-dev (libFuzzer, and clang's sanitizer runtimes),
# which Debian's clang only recommends, for the fuzz preset.
packages=(cmake g++ googletest g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
          wine wine32 wine64 xvfb fonts-wqy-microhei locales x11-apps imagemagick util-linux
          clang libclang-rt-14-dev)
for p in "${packages[@]}"; do have "$p" || need+=("$p"); done

if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi

# 32-bit Wine, for the shipped korvane.exe under WoW64: i386 programs must
# start (under qemu where the kernel cannot run them).
bash "$(dirname "${BASH_SOURCE[0]}")/i386.sh"
