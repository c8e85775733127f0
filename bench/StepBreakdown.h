#pragma once

// Where the time of one engine request goes: a probe on the document stamps each point the
// engine's threads reach (with the bench's own points, such as the view handling a message),
// and the table says, over many runs, how long after the request each point came (the median)
// and how long after the point before it. A stamp is a clock reading and a copy of the point's
// detail under a lock; the labels are made once the run is over.

#include "Figures.h"

#include "engine/EngineProbe.h"
#include "engine/ReplyReader.h"

#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

class StepBreakdown : public EngineProbe {
public:
    using Clock = std::chrono::steady_clock;

    StepBreakdown() { m_stamps.reserve(256); }

    // The request: a run starts here.
    void start()
    {
        const std::lock_guard guard(m_lock);
        m_stamps.clear();
        m_start = Clock::now();
    }

    void reached(Point point, const QByteArray& detail) override
    {
        const Clock::time_point at = Clock::now();
        const std::lock_guard guard(m_lock);
        m_stamps.push_back({point, detail, at});
    }

    // A point of the bench's own.
    void mark(const QByteArray& label)
    {
        const Clock::time_point at = Clock::now();
        const std::lock_guard guard(m_lock);
        m_stamps.push_back({std::nullopt, label, at});
    }

    // The run is over: its points, numbered where one comes more than once, join the table.
    void endRun()
    {
        const std::lock_guard guard(m_lock);
        std::map<QByteArray, int> seen;
        QByteArray lastSent;
        for (const Stamp& stamp : m_stamps) {
            if (stamp.point == Point::LineSent)
                lastSent = stamp.detail.trimmed().split(' ').front();
            const QByteArray label = stamp.point ? labelOf(*stamp.point, stamp.detail, lastSent) : stamp.detail;
            const int repeat = ++seen[label];
            m_offsets[repeat == 1 ? label : label + " #" + QByteArray::number(repeat)].add(
                std::chrono::duration<double, std::micro>(stamp.at - m_start).count());
        }
        ++m_runs;
    }

    // The points in the order of their median time after the request; a point that not every
    // run reached says in how many it came.
    void print(const char* title) const
    {
        const std::lock_guard guard(m_lock);
        std::vector<std::pair<double, QByteArray>> rows;
        for (const auto& [label, offsets] : m_offsets)
            rows.emplace_back(offsets.median(), label);
        std::ranges::sort(rows);
        std::printf("%s: where the time goes (median of %d runs, microseconds)\n", title, m_runs);
        std::printf("  %8s %8s  %s\n", "at", "step", "point");
        double before = 0;
        for (const auto& [at, label] : rows) {
            const std::size_t count = m_offsets.at(label).size();
            std::printf("  %8.1f %8.1f  %s", at, at - before, label.constData());
            if (count != static_cast<std::size_t>(m_runs))
                std::printf("  (in %zu runs)", count);
            std::printf("\n");
            before = at;
        }
    }

private:
    struct Stamp {
        std::optional<Point> point; // none for a point of the bench's own
        QByteArray detail;          // the point's detail, or the bench's label
        Clock::time_point at;
    };

    static QByteArray labelOf(Point point, const QByteArray& detail, const QByteArray& lastSent)
    {
        switch (point) {
        case Point::CommandPosted:
            return "UI thread: command queued";
        case Point::CommandTaken:
            return "control worker: command taken";
        case Point::LineSent:
            return "control worker: " + lastSent + " sent";
        case Point::ReplyRead:
            return "control worker: " + QByteArray::number(ReplyReader::codeOf(detail)) + " read (" + lastSent + ")";
        case Point::DataReady:
            return "data worker: ready (listening or connected)";
        case Point::GoAheadGiven:
            return "control worker: go-ahead given";
        case Point::GoAheadTaken:
            return "data worker: go-ahead taken";
        case Point::DataAccepted:
            return "data worker: data connection accepted";
        case Point::DataEnded:
            return "data worker: last byte in (server closed)";
        case Point::DataSent:
            return "data worker: last byte of the upload in the socket";
        case Point::DataReported:
            return "data worker: transfer given back";
        case Point::ReportTaken:
            return "control worker: data worker's report taken";
        case Point::ListingPosted:
            return "control worker: listing posted to the view";
        }
        return "?";
    }

    mutable std::mutex m_lock;
    std::vector<Stamp> m_stamps;
    Clock::time_point m_start;
    std::map<QByteArray, figures::Series> m_offsets;
    int m_runs = 0;
};
