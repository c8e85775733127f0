#include "engine/ControlLine.h"

#include "engine/ReplyReader.h"
#include "engine/ViewChannel.h"
#include "platform/Socket.h"

bool FitsInCommandLine(const QByteArray& text)
{
    return !text.contains('\r') && !text.contains('\n');
}

long SendLine(platform::Socket& socket, ViewChannel* view, const QByteArray& command,
              const QByteArray& logged)
{
    if (!FitsInCommandLine(command))
        return -1;
    // The view logs the line before it goes out, so that the log never shows a reply above
    // the line it answers.
    if (view)
        view->Send({WM_FTP_SENT, 0, (logged.isEmpty() ? command : logged) + LineEnd});
    const QByteArray line = command + LineEnd;
    return socket.send(line.constData(), static_cast<std::size_t>(line.size()));
}

long ReceiveReply(platform::Socket& socket, ReplyReader& reader, ViewChannel* view,
                  std::size_t size, std::vector<QByteArray>* replies)
{
    QByteArray piece(static_cast<qsizetype>(size), Qt::Uninitialized);
    const long received = socket.receive(piece.data(), size);
    if (received <= 0)
        return received;
    for (QByteArray& reply : reader.feed(piece.constData(), static_cast<std::size_t>(received))) {
        if (view)
            view->Send({WM_FTP_RECEIVED, 0, reply});
        if (replies)
            replies->push_back(std::move(reply));
    }
    return received;
}

QByteArray ReceiveWholeReply(platform::Socket& socket, ReplyReader& reader, ViewChannel* view,
                             std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    std::vector<QByteArray> replies;
    while (replies.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || socket.waitReadable(left) != platform::Socket::Readiness::Ready)
            return {};
        if (ReceiveReply(socket, reader, view, 2048, &replies) <= 0)
            return {};
    }
    return replies.back();
}
