#pragma once

// A link with a round trip of its own between the clients of a benchmark and a server on
// 127.0.0.1: the delay relay (bench/DelayRelay.cpp) holding each byte for half the round trip
// in each direction. Clients connect to port() instead of the server's port. It ends with this
// object.

#include "support/ChildProcess.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>

class DelayLink {
public:
    DelayLink() = default;
    DelayLink(const DelayLink&) = delete;
    DelayLink& operator=(const DelayLink&) = delete;

    // Starts the relay to `targetPort`: false when it does not start or says no port.
    bool start(quint16 targetPort, double roundTripMs)
    {
        constexpr int StartLimitMs = 10000;
        if (!m_dir.isValid()
            || !m_process.start(QStringLiteral(TW_DELAY_RELAY),
                                {QString::number(targetPort), QString::number(roundTripMs / 2)},
                                m_dir.filePath(QStringLiteral("relay.log")), ChildProcess::Output::Piped))
            return false;
        m_port = m_process.readPort(QDeadlineTimer(StartLimitMs));
        return m_port != 0;
    }

    quint16 port() const { return m_port; }

private:
    QTemporaryDir m_dir;
    ChildProcess m_process;
    quint16 m_port = 0;
};
