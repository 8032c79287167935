#!/bin/bash
# Installs every Debian package the project needs (as root) and skips what is present.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qtbase5-dev libqt5opengl5-dev libqwt-qt5-dev qttools5-dev qttools5-dev-tools
    qttranslations5-l10n
    libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri mesa-utils
    libusb-1.0-0-dev libconfuse-dev libpolyclipping-dev libboost-dev
    googletest libgtest-dev libgmock-dev
    xvfb xauth locales clang libclang-rt-14-dev
    slic3r admesh python3 lld xdotool
    fonts-noto-cjk
)

missing=()
for pkg in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Number parsing is tested under a German locale as well as under C.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >>/etc/locale.gen
    locale-gen >/dev/null
fi
