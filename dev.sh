#!/usr/bin/env bash
# The two ways in: `./dev.sh run` builds and starts the program, `./dev.sh test` builds it for
# Windows (on Linux, tested under Wine) and three more ways (g++ strict, clang++ strict,
# sanitizers), runs the whole suite, and fuzzes the picture loader for a minute. Each first
# installs whatever this machine lacks (Debian/Ubuntu through apt-get, macOS through Homebrew).
set -euo pipefail
cd "$(dirname "$0")"

# As many jobs as the CPUs this process may use: nproc honours the affinity mask and a container's
# CPU quota, where getconf counts every CPU of the machine.
JOBS=$(nproc 2>/dev/null || sysctl -n hw.ncpu 2>/dev/null || echo 2)

say() { printf '==> %s\n' "$*" >&2; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Debian packages for building and running; the test set adds the X server and its tools, weston
# for the Wayland tests, the desktops the program is tried on (window managers classic, EWMH and
# tiling, and two Wayland compositors, with a session bus), what the packaging tests use (the
# desktop validators, lintian, dpkg-dev for the package's Depends and for fetching SDL's sources,
# the icon tools), and the Windows cross-build with Wine to run it.
DEB_BUILD=(g++ clang cmake pkg-config libsdl2-dev libsdl2-image-dev libgtest-dev libx11-dev
    libwayland-dev wayland-protocols)
# What SDL 3 needs to build beside what libsdl2-dev brings, for the sdl2-compat lane.
DEB_SDL3=(libxtst-dev libxkbcommon-dev libwayland-dev libegl-dev libdecor-0-dev
    xz-utils)
DEB_DESKTOPS=(twm fvwm fluxbox i3-wm xfwm4 mutter kwin-x11 sway cage dbus-daemon dbus-bin
    x11-xserver-utils util-linux)
DEB_TEST=(xvfb xdotool imagemagick x11-utils weston openbox desktop-file-utils appstream lintian
    dpkg-dev icnsutils icoutils librsvg2-bin python3 g++-mingw-w64-x86-64-posix googletest wine
    wine64 libc++-dev libc++abi-dev "${DEB_SDL3[@]}" "${DEB_DESKTOPS[@]}")
DEB_BENCH=(xvfb x11-utils xdotool weston twm xfwm4 sway dbus-daemon dbus-bin gnuplot-nox python3
    util-linux "${DEB_SDL3[@]}")
BREW_BUILD=(cmake pkg-config sdl2 sdl2_image googletest)

install_debian() {
    local missing=()
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        say "installing ${missing[*]}"
        as_root apt-get update -q
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
    fi
}

install_macos() {
    if ! xcode-select -p >/dev/null 2>&1; then
        say "the Xcode command line tools are needed: run 'xcode-select --install', then try again"
        exit 1
    fi
    if ! command -v brew >/dev/null 2>&1; then
        say "Homebrew is needed: see https://brew.sh, then try again"
        exit 1
    fi
    local missing=()
    for formula in "${BREW_BUILD[@]}"; do
        brew list --versions "$formula" >/dev/null 2>&1 || missing+=("$formula")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        say "installing ${missing[*]}"
        brew install "${missing[@]}"
    fi
}

install_for() {
    case "$(uname -s)" in
        Linux)
            local wanted=("${DEB_BUILD[@]}")
            case "$1" in
                test) wanted+=("${DEB_TEST[@]}") ;;
                bench) wanted+=("${DEB_BENCH[@]}") ;;
            esac
            install_debian "${wanted[@]}"
            ;;
        Darwin) install_macos ;;
        *) say "unsupported system $(uname -s): install CMake, SDL2, SDL2_image and GoogleTest by hand" ;;
    esac
}

build() {
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1" -j "$JOBS"
}

case "${1:-}" in
    run)
        install_for run
        build release
        exec build/release/bin/platterfall
        ;;
    test)
        install_for test
        if [ "$(uname -s)" = Linux ]; then
            say "building for Windows and testing under Wine"
            scripts/build-windows-deps
            build windows
            ctest --preset windows -j "$JOBS"
            (cd build/windows && cpack -G ZIP >/dev/null)
            # The end-to-end tests of every build below run this ZIP under Wine.
            PLATTERFALL_WINDOWS_ZIP=$(ls "$PWD"/build/windows/platterfall-*-win64.zip)
            export PLATTERFALL_WINDOWS_ZIP
        fi
        # The strict build's suite runs once more on sdl2-compat over SDL 3: the machine's own SDL 2
        # where it is sdl2-compat already, else SDL 3 and sdl2-compat built from the shared sources.
        if [ "$(uname -s)" = Linux ]; then
            say "building SDL 3 and sdl2-compat for the compatibility lane"
            status=0
            scripts/build-sdl3-compat >/dev/null || status=$?
            case $status in
                0) ;;
                3) say "no sources of SDL 3 and sdl2-compat: the compatibility tests are skipped" ;;
                *) exit "$status" ;;
            esac
        fi
        for preset in strict clang sanitize; do
            say "building and testing: $preset"
            build "$preset"
            test_preset=$preset
            # Apple's clang has no LeakSanitizer on macOS; the rest of ASan and UBSan still run.
            if [ "$preset" = sanitize ] && [ "$(uname -s)" = Darwin ]; then
                test_preset=sanitize-macos
            fi
            ctest --preset "$test_preset" -j "$JOBS"
        done
        say "fuzzing the picture loader"
        build fuzz
        scripts/run-fuzz
        ;;
    bench)
        install_for bench
        build bench
        exec scripts/run-bench
        ;;
    *)
        echo "usage: $0 run|test|bench" >&2
        exit 2
        ;;
esac
