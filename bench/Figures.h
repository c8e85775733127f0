#pragma once

// What the transfer benchmarks share: the files they move, how they measure the engine, the
// series of figures they gather, the problems they meet and how they print them.

#include "ClientRun.h"
#include "CpuTime.h"
#include "ProcessStatus.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

namespace figures {

constexpr std::uint64_t MiB = 1024 * 1024;
constexpr std::uint64_t FileChunk = 4 * MiB;

inline QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().simplified()) : QString();
}

inline bool writeRandomFile(const QString& path, std::uint64_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    std::vector<quint32> words(FileChunk / sizeof(quint32));
    for (std::uint64_t written = 0; written < size;) {
        QRandomGenerator::global()->fillRange(words.data(), words.size());
        const auto part = static_cast<qint64>(std::min(FileChunk, size - written));
        if (file.write(reinterpret_cast<const char*>(words.data()), part) != part)
            return false;
        written += static_cast<std::uint64_t>(part);
    }
    return true;
}

inline bool sameContent(const QString& a, const QString& b)
{
    QFile first(a), second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    while (!first.atEnd()) {
        if (first.read(FileChunk) != second.read(FileChunk))
            return false;
    }
    return true;
}

// What is wrong with `copy`, the transferred `original`: its size, or (with `verify`) its
// content; nothing when it is right. The copy goes, so that the next transfer starts from
// nothing.
inline std::optional<QString> takeCopyProblem(const QString& copy, const QString& original, bool verify)
{
    const QString name = QFileInfo(copy).fileName();
    std::optional<QString> problem;
    if (QFileInfo(copy).size() != QFileInfo(original).size())
        problem = QStringLiteral("%1 has the wrong size").arg(name);
    else if (verify && !sameContent(copy, original))
        problem = QStringLiteral("%1 differs from the original").arg(name);
    QFile::remove(copy);
    return problem;
}

// What one transfer of the engine cost this process: its time, the CPU time of all its threads
// and its peak resident size above the size before.
struct EngineSample {
    double milliseconds = 0;
    double cpuSeconds = 0;
    double peakAboveIdleMiB = 0;
};

// Measures the engine's transfer in this process from start() on.
class EngineMeter {
public:
    void start()
    {
        resetPeakResident();
        m_idleMiB = statusKiB("VmRSS") / 1024.0;
        m_cpuBefore = cpuSeconds(RUSAGE_SELF);
        m_clock.start();
    }

    double milliseconds() const { return m_clock.nsecsElapsed() / 1e6; }

    EngineSample sample() const
    {
        return {milliseconds(), cpuSeconds(RUSAGE_SELF) - m_cpuBefore, statusKiB("VmHWM") / 1024.0 - m_idleMiB};
    }

private:
    QElapsedTimer m_clock;
    double m_idleMiB = 0;
    double m_cpuBefore = 0;
};

class Series {
public:
    void add(double value) { m_values.push_back(value); }
    bool empty() const { return m_values.empty(); }
    std::size_t size() const { return m_values.size(); }
    double min() const { return *std::ranges::min_element(m_values); }
    double median() const
    {
        std::vector<double> sorted = m_values;
        std::ranges::sort(sorted);
        const std::size_t middle = sorted.size() / 2;
        return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    }
    // The value `share` (0.9) of the way from the least to the greatest, the lower of the two
    // where that falls between them.
    double percentile(double share) const
    {
        std::vector<double> sorted = m_values;
        std::ranges::sort(sorted);
        return sorted[static_cast<std::size_t>(share * (sorted.size() - 1))];
    }

private:
    std::vector<double> m_values;
};

// The times of one client doing one thing, with the CPU time it used.
struct Timings {
    void add(double ms, double cpu)
    {
        milliseconds.add(ms);
        cpuSeconds.add(cpu);
    }

    Series milliseconds;
    Series cpuSeconds;
};

// The least minimum and the least median among clients' times.
struct Fastest {
    double min = 0;
    double median = 0;
};

// The fastest of the clients in `timings` but `except`, each client's times less its `cost`
// (a function of the client giving milliseconds); nothing when none of them has a figure.
template <typename Client, typename Cost>
std::optional<Fastest> fastestOf(const std::map<Client, Timings>& timings, Client except, Cost cost)
{
    std::optional<Fastest> fastest;
    for (const auto& [client, times] : timings) {
        if (client == except || times.milliseconds.empty())
            continue;
        const double min = times.milliseconds.min() - cost(client);
        const double median = times.milliseconds.median() - cost(client);
        fastest
            = fastest ? Fastest{std::min(fastest->min, min), std::min(fastest->median, median)} : Fastest{min, median};
    }
    return fastest;
}

template <typename Client>
std::optional<Fastest> fastestOf(const std::map<Client, Timings>& timings, Client except)
{
    return fastestOf(timings, except, [](Client) { return 0.0; });
}

// What went wrong in a benchmark's runs, each problem named by the client it befell.
class Problems {
public:
    void add(const QString& problem) { m_problems.push_back(problem); }

    void check(bool ok, const char* client, const QString& failure)
    {
        if (!ok)
            add(QStringLiteral("%1: %2").arg(client, failure));
    }

    // A reference client's `run` joins `timings`; without one, `failure` is a problem.
    void record(Timings& timings, const std::optional<ClientRun>& run, const char* client, const char* failure)
    {
        if (run)
            timings.add(run->milliseconds, run->cpuSeconds);
        check(run.has_value(), client, failure);
    }

    // The copy is checked (its content with `verify`) and goes.
    void checkCopy(const QString& copy, const QString& original, const char* client, bool verify)
    {
        if (const std::optional<QString> problem = takeCopyProblem(copy, original, verify))
            check(false, client, *problem);
    }

    void print() const
    {
        for (const QString& problem : m_problems)
            std::printf("  problem: %s\n", qPrintable(problem));
    }

private:
    std::vector<QString> m_problems;
};

inline double megabytesPerSecond(std::uint64_t bytes, double milliseconds)
{
    return bytes / 1e6 / (milliseconds / 1e3);
}

// "figure client min / median ms, MB/s, CPU": one line of a client's timings.
inline void printTimings(const char* figure, const char* client, const Timings& timings, std::uint64_t bytes)
{
    if (timings.milliseconds.empty()) {
        std::printf("  %-9s %-16s no figure\n", figure, client);
        return;
    }
    std::printf("  %-9s %-16s %8.1f / %8.1f ms   %6.0f / %6.0f MB/s   CPU %.2f s (%.2f ms/MiB)\n", figure, client,
                timings.milliseconds.min(), timings.milliseconds.median(),
                megabytesPerSecond(bytes, timings.milliseconds.min()),
                megabytesPerSecond(bytes, timings.milliseconds.median()), timings.cpuSeconds.median(),
                timings.cpuSeconds.median() * 1e3 / (bytes / double(MiB)));
}

// The runs and the file size in MiB that a transfer benchmark's first two arguments name
// (5 and 256 when left out).
struct RunsAndSize {
    int runs = 5;
    std::uint64_t size = 256 * MiB;
};

inline RunsAndSize runsAndSizeOf(int argc, char** argv)
{
    return {argc > 1 ? std::max(1, std::atoi(argv[1])) : 5, (argc > 2 ? std::max(1, std::atoi(argv[2])) : 256) * MiB};
}

// The line of a transfer's peak resident size above idle, against the 64 MiB goal.
inline void printPeakMemory(const char* during, const Series& peak)
{
    constexpr double GoalMiB = 64;
    std::printf("  %-9s peak resident size above idle during %s: %.1f / %.1f MiB   (goal <= %.0f MiB: %s)\n", "memory",
                during, peak.min(), peak.median(), GoalMiB, peak.median() <= GoalMiB ? "met" : "MISSED");
}

} // namespace figures
