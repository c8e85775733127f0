// What one status text costs in the status box: with and without soft scrolling, scrolled and
// rewritten in place (the progress lines of a transfer). Offscreen by default.
//   build/bench/status_bench
#include "shell/StatusBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

double microsecondsPerText(CStatusBox& box, bool scroll, bool soft, int texts)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < texts; ++i)
        box.showStatus(QStringLiteral("file.bin: %1 of 1048576 Bytes.").arg(i * 4096), scroll, soft);
    return timer.nsecsElapsed() / 1e3 / texts;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    CStatusBox box;
    box.resize(240, 40);
    box.show();
    for (const char* line : {"A", "B", "C"})
        box.showStatus(QString::fromLatin1(line), true, false);

    std::printf("%-28s %14s\n", "status text", "us per text");
    std::printf("%-28s %14.1f\n", "scrolled, soft", microsecondsPerText(box, true, true, 200));
    std::printf("%-28s %14.1f\n", "scrolled, not soft", microsecondsPerText(box, true, false, 2000));
    std::printf("%-28s %14.1f\n", "rewritten in place", microsecondsPerText(box, false, false, 2000));
    return 0;
}
