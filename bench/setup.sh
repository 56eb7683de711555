#!/usr/bin/env bash
# Installs what the benchmarks compare against and time with: Google Benchmark,
# TagLib 1.13, libid3tag, hyperfine and, for the Python row, mutagen.
# The library's own build needs none of them.
set -euo pipefail
packages=(libbenchmark-dev libtag1-dev libid3tag0-dev hyperfine pkg-config python3-mutagen)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if [ "${#missing[@]}" -eq 0 ]; then
  echo "bench/setup.sh: all installed (${packages[*]})"
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "bench/setup.sh: run as root to install: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
