#pragma once

#include "engine/ConnectionBlock.h"
#include "platform/Event.h"

#include <atomic>
#include <cstdint>
#include <optional>

// How the control worker hands one transfer at a time to the data worker through the data
// block, and how each comes back. The control worker fills the block's request and address,
// then engages the data worker with the transfer's command; it gives the go-ahead once the
// server has said 150 (or 125), stops the transfer, or tells the worker to quit. The data worker
// says when it is ready (STATUS_LISTENING: listening, or connected to the server) and gives
// every transfer back with exactly one report, STATUS_DONE or STATUS_FAILED. Transfers are
// numbered, so that a report that arrives after its transfer was settled is never taken for a
// report about the next one.
class DataHandOver {
public:
    explicit DataHandOver(ConnectionBlock& data)
        : m_data(data)
    {
    }
    DataHandOver(const DataHandOver&) = delete;
    DataHandOver& operator=(const DataHandOver&) = delete;

    // Control worker.
    void engage(std::uint16_t command);
    void goAhead() { m_data.proceedEvent.set(); }
    void stop() { m_stop.set(); }
    void quit();
    // The data worker's last report, when it is about the transfer in its hands; none otherwise.
    std::optional<std::int16_t> lastReport() const;
    // Signalled by every report.
    platform::Event& reportEvent() { return m_data.statusEvent; }

    // Data worker.
    // Waits for the next order: the command of a transfer (CMD_LIST, CMD_RETR, CMD_STOR) or
    // CMD_QUIT.
    std::uint16_t nextOrder();
    // Ready for the go-ahead; a go-ahead left over from a transfer that ended early is dropped.
    void ready();
    enum class Signal { GoAhead, Stop, Quit };
    Signal waitForGoAhead();
    // Stop or Quit, when either has been asked for; none otherwise.
    std::optional<Signal> interruption();
    void report(std::int16_t status);

private:
    ConnectionBlock& m_data;
    // Stop for the transfer in the data worker's hands. A signal of its own, so that it cannot
    // overwrite the transfer's command before the data worker has read it; cleared when the
    // next transfer is engaged.
    platform::Event m_stop{platform::ResetMode::Manual};
    std::atomic<std::uint32_t> m_engaged{0};  // the number of the transfer engaged last
    std::atomic<std::uint32_t> m_reported{0}; // the number of the transfer the last report is about
    std::uint32_t m_inHand = 0;               // data worker: the number of its transfer
};
