#pragma once

#include <sys/types.h>

// What the benchmark reads of processes, one implementation per system family.

// User plus system time of this process, all threads, in seconds.
double own_cpu_seconds();

// The same of another process (the X server, the compositor); 0 where it can't be read.
double cpu_seconds_of_process(pid_t pid);

// This process's resident memory now, and at its most, in MiB.
double own_resident_mib();
double own_peak_resident_mib();
