#include "engine/ControlLine.h"

#include "engine/ViewChannel.h"
#include "platform/Stream.h"

bool FitsInCommandLine(const QByteArray& text)
{
    return !text.contains('\r') && !text.contains('\n');
}

long SendLine(platform::Stream& stream, ViewChannel* view, const QByteArray& command,
              std::chrono::milliseconds timeout, const QByteArray& logged)
{
    if (!FitsInCommandLine(command))
        return -1;
    // The line goes to the view's log before it goes out, so that the log never shows a reply
    // above the line it answers. Posted, like the replies: the worker never waits for the window
    // to draw its log, and the UI thread takes posts in the order they were made.
    if (view)
        view->Post({WM_FTP_SENT, 0, (logged.isEmpty() ? command : logged) + LineEnd});
    const QByteArray line = command + LineEnd;
    return stream.send(line.constData(), static_cast<std::size_t>(line.size()), timeout);
}
