#include "engine/TransferProgress.h"

#include "engine/CommandRequest.h"
#include "framework/StatusSink.h"

#include <utility>

TransferProgress::TransferProgress(StatusSink& status, QString name, std::uint64_t expected)
    : m_status(status)
    , m_name(std::move(name))
    , m_expected(expected)
{
}

QString TransferProgress::nameOf(const CommandRequest& request)
{
    return request.received ? request.received->name()
           : request.file   ? request.file->name()
                            : QStringLiteral("ROM.BIN");
}

void TransferProgress::show(std::uint64_t moved, bool last)
{
    const auto now = std::chrono::steady_clock::now();
    const bool grown = moved > m_shownCount + Step && now - m_shownAt >= Interval;
    if (m_shownAny && !last && !grown)
        return;
    m_status.ShowStatus(
        QStringLiteral("%1: %2 of %3 Bytes.").arg(m_name, QString::number(moved), QString::number(m_expected)), false);
    m_shownCount = moved;
    m_shownAt = now;
    m_shownAny = true;
}
