#pragma once

#include <sys/resource.h>

// The CPU time, user and system, that `who` has used so far: RUSAGE_SELF for this process with
// all its threads, RUSAGE_CHILDREN for the child processes it has waited for.
inline double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
