#!/usr/bin/env bash
# The two ways in: `./dev.sh run` builds and starts the program, `./dev.sh test` builds it for
# Windows (on Linux, tested under Wine) and three more ways (g++ strict, clang++ strict,
# sanitizers), runs the whole suite, and fuzzes the picture loader for a minute; on Debian it also
# runs the strict build's tests in a Debian 13 root (on a release before 13) and cross-builds for
# 64-bit Arm, run under qemu. Every step of it runs even where one before failed; the command then
# ends with 1 and names each one that failed. Each first installs whatever this machine lacks
# (Debian/Ubuntu through apt-get, macOS through Homebrew).
set -euo pipefail
cd "$(dirname "$0")"

# As many jobs as the CPUs this process may use: nproc honours the affinity mask and a container's
# CPU quota, where getconf counts every CPU of the machine.
JOBS=$(nproc 2>/dev/null || sysctl -n hw.ncpu 2>/dev/null || echo 2)

say() { printf '==> %s\n' "$*" >&2; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

source scripts/packages

# apt-get as root, waiting for apt's locks where another install holds them (another run of this
# command, the system's own updates): apt-get fails at once on a held lock, before it changes
# anything, and is tried again every 5 s, up to APT_LOCK_WAIT seconds.
APT_LOCK_WAIT=${APT_LOCK_WAIT:-1200}
apt_get() {
    local errors waited=0 status
    errors=$(mktemp)
    while :; do
        status=0
        as_root env DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>"$errors" || status=$?
        if [ "$status" -eq 0 ] || ! grep -q -e 'Could not get lock' -e 'Unable to lock' "$errors" ||
            [ "$waited" -ge "$APT_LOCK_WAIT" ]; then
            cat "$errors" >&2
            rm -f "$errors"
            return "$status"
        fi
        if [ "$waited" -eq 0 ]; then
            say "another install holds apt's lock; waiting for it, up to ${APT_LOCK_WAIT} s:"
            grep -m 1 -e 'Could not get lock' -e 'Unable to lock' "$errors" >&2
        fi
        sleep 5
        waited=$((waited + 5))
    done
}

install_debian() {
    local missing=()
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        say "installing ${missing[*]}"
        apt_get update -q
        apt_get install -y -q "${missing[@]}"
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

# Debian's archive has the Debian 13 root and the Arm sysroot: on Debian, these lanes run too; the
# Debian 13 one where the machine is not Debian 13 already.
debian_release() {
    [ "$(uname -s)" = Linux ] && [ -r /etc/os-release ] || return 1
    (. /etc/os-release && [ "${ID:-}" = debian ] && echo "${VERSION_ID:-}")
}

install_for() {
    case "$(uname -s)" in
        Linux)
            local wanted=("${DEB_BUILD[@]}")
            case "$1" in
                test)
                    wanted+=("${DEB_TEST[@]}")
                    if debian_release >/dev/null; then
                        wanted+=("${DEB_OTHER_SYSTEMS[@]}")
                    fi
                    ;;
                bench) wanted+=("${DEB_BENCH[@]}") ;;
            esac
            install_debian "${wanted[@]}"
            ;;
        Darwin) install_macos ;;
        *) say "unsupported system $(uname -s): install CMake, SDL2, SDL2_image and GoogleTest by hand" ;;
    esac
}

build() {
    cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j "$JOBS"
}

case "${1:-}" in
    run)
        install_for run
        build release
        exec build/release/bin/platterfall
        ;;
    test)
        # The time since second $1 of this command (bash's SECONDS), as 12m05s.
        took() { printf '%dm%02ds' $(((SECONDS - $1) / 60)) $(((SECONDS - $1) % 60)); }
        started_at=$(date +%s)
        # Named in the environment of everything the run starts, and of whatever that starts in
        # turn, so that anything left running at the end is found (below).
        export PLATTERFALL_BUILD_TREE="$PWD/build"
        install_for test
        say "installed what the tests need, in $(took 0)"
        # Font packages that rewrite their folders after fontconfig's cache was made (the X11 fonts'
        # fonts.dir) leave it stale: each program that first uses fonts then scans them all itself,
        # as weston's shell does before it draws, taking seconds each when many start at once.
        if command -v fc-cache >/dev/null 2>&1; then
            fc-cache
        fi
        failed=()
        # One step of the test command: one that fails is named at the end, and the steps after it
        # still run.
        step() {
            local name=$1 start=$SECONDS
            shift
            say "$name"
            if "$@"; then
                say "passed in $(took "$start"): $name"
                return 0
            fi
            say "failed after $(took "$start"): $name"
            failed+=("$name")
            return 1
        }
        windows_build() {
            scripts/build-windows-deps && build windows &&
                (cd build/windows && rm -f platterfall-*-win64.zip && cpack -G ZIP >/dev/null)
        }
        # The strict build's suite runs once more on sdl2-compat over SDL 3: the machine's own SDL 2
        # where it is sdl2-compat already, else SDL 3 and sdl2-compat built from the shared sources.
        compat_build() {
            local status=0
            scripts/build-sdl3-compat >/dev/null || status=$?
            case $status in
                0) ;;
                3) say "no sources of SDL 3 and sdl2-compat: the compatibility tests are skipped" ;;
                *) return "$status" ;;
            esac
        }
        fuzz() { build fuzz && scripts/run-fuzz; }
        aarch64() {
            scripts/make-aarch64-sysroot >/dev/null && build aarch64 &&
                ctest --preset aarch64 -j "$JOBS"
        }

        if [ "$(uname -s)" = Linux ]; then
            if step "Windows: SDL for Windows, the build and its ZIP" windows_build; then
                # The end-to-end tests of every build below run this ZIP under Wine.
                PLATTERFALL_WINDOWS_ZIP=$(ls "$PWD"/build/windows/platterfall-*-win64.zip)
                export PLATTERFALL_WINDOWS_ZIP
                step "Windows: the unit tests under Wine" ctest --preset windows -j "$JOBS" || true
            fi
            step "SDL 3 and sdl2-compat for the compatibility lanes" compat_build || true
        fi
        for preset in strict clang sanitize; do
            test_preset=$preset
            # Apple's clang has no LeakSanitizer on macOS; the rest of ASan and UBSan still run.
            if [ "$preset" = sanitize ] && [ "$(uname -s)" = Darwin ]; then
                test_preset=sanitize-macos
            fi
            if step "$preset: the build" build "$preset"; then
                step "$preset: the tests" ctest --preset "$test_preset" -j "$JOBS" || true
            fi
        done
        step "fuzzing the picture loader" fuzz || true
        if release=$(debian_release); then
            if [ "${release%%.*}" != "" ] && [ "${release%%.*}" -lt 13 ]; then
                step "Debian 13: the strict build's tests in a Debian 13 root" \
                    as_root scripts/test-in-debian-13 || true
            fi
            step "aarch64: the cross build, its unit tests, and the program under qemu" \
                aarch64 || true
        else
            say "not Debian: the Debian 13 root and the aarch64 cross-build come from Debian's" \
                "archive, and are left out here"
        fi
        # Every test ends what it started: nothing that began since this command did, and that
        # has the build folder as its working folder, its root or in its environment, still runs.
        step "nothing of the tests' is left running" \
            scripts/nothing-left-running "$PWD/build" "$started_at" || true
        if [ ${#failed[@]} -gt 0 ]; then
            say "these failed:"
            printf '    %s\n' "${failed[@]}" >&2
            exit 1
        fi
        say "every step passed, in $(took 0) from the start"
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
