#pragma once

#include <QString>
#include <chrono>
#include <cstdint>

struct CommandRequest;
class StatusSink;

// What the status box says while a file moves: "<name>: <moved> of <expected> Bytes." The first
// and the last word are always shown; between them a new one once the count has grown by more
// than `Step` bytes, and no more often than once a screen refresh.
class TransferProgress {
public:
    static constexpr std::uint64_t Step = 50000;
    static constexpr std::chrono::milliseconds Interval{16};

    TransferProgress(StatusSink& status, QString name, std::uint64_t expected);

    // The name a transfer is shown by: the local file's, or "ROM.BIN" for the device's memory.
    static QString nameOf(const CommandRequest& request);

    void show(std::uint64_t moved, bool last);

private:
    StatusSink& m_status;
    const QString m_name;
    const std::uint64_t m_expected;
    std::uint64_t m_shownCount = 0;
    std::chrono::steady_clock::time_point m_shownAt;
    bool m_shownAny = false;
};
