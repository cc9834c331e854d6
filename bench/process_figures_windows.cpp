/*
 * Answers the same questions through the Win32 process calls, turning 100 ns ticks into seconds
 * and bytes into MiB. Other processes aren't read, so the server figures of a report come out as 0
 * here.
 */
#include <windows.h>
// psapi.h needs windows.h first.
#include <psapi.h>

#include "process_figures.hpp"

namespace {

double seconds(const FILETIME& time) {
    const ULONGLONG ticks =
        (static_cast<ULONGLONG>(time.dwHighDateTime) << 32U) | time.dwLowDateTime;
    return static_cast<double>(ticks) / 1e7;  // 100 ns ticks
}

// The counters start zeroed, so a failed call gives 0 MiB instead of stray values.
PROCESS_MEMORY_COUNTERS memory() {
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters;
}

}  // namespace

double own_cpu_seconds() {
    FILETIME created{};
    FILETIME ended{};
    FILETIME kernel{};
    FILETIME user{};
    if (GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user) == 0) {
        return 0;
    }
    return seconds(kernel) + seconds(user);
}

double cpu_seconds_of_process(pid_t) {
    return 0;  // the X server and Wine's own server are measured from outside
}

double own_resident_mib() {
    return static_cast<double>(memory().WorkingSetSize) / (1024.0 * 1024.0);
}

double own_peak_resident_mib() {
    return static_cast<double>(memory().PeakWorkingSetSize) / (1024.0 * 1024.0);
}
