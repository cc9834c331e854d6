/*
 * Reads CPU time and memory from getrusage and from Linux's /proc text files. Each call reads
 * afresh and keeps nothing, so a caller gets the cost of a span by subtracting two CPU readings.
 * The /proc readers give 0 when the file can't be opened.
 */
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "process_figures.hpp"

double own_cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// From /proc (Linux); 0 where it can't be read.
double cpu_seconds_of_process(pid_t pid) {
    if (pid <= 0) {
        return 0;
    }
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses and may itself hold blanks or parentheses, so
    // counting starts after the last one, where field 3 follows.
    const auto after_name = text.rfind(')');
    if (after_name == std::string::npos) {
        return 0;
    }
    std::istringstream fields(text.substr(after_name + 2));
    std::string field;
    double utime = 0;
    double stime = 0;
    for (int index = 3; fields >> field; ++index) {  // fields 14 and 15: utime, stime in ticks
        if (index == 14) {
            utime = std::stod(field);
        } else if (index == 15) {
            stime = std::stod(field);
            break;
        }
    }
    // At 100 ticks a second, 250 ticks make 2.5 s.
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double own_resident_mib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // The figure is in kB, and stod stops at the unit: 20480 kB gives 20 MiB.
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

double own_peak_resident_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
#ifdef __APPLE__
    return static_cast<double>(usage.ru_maxrss) / (1024.0 * 1024.0);  // bytes there
#else
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
#endif
}
