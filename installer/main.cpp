/*
 * Parses the command line first, then either answers it on the spot or starts the graphical
 * installer, whose result becomes the exit code.
 */
#include "CommandLine.h"
#include "GangwayApp.h"

#include <QApplication>

namespace {

// Decodes the arguments by hand because QCoreApplication::arguments() needs an application object,
// which does not exist yet.
QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationVersion(QStringLiteral(TW_VERSION));
    // Read before the window system is set up: --help and --version answer without a display.
    const gangway::CommandLine commandLine(argumentsOf(argc, argv));
    if (commandLine.request() != gangway::CommandLine::Request::Start) {
        QCoreApplication application(argc, argv);
        return commandLine.answer();
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Gangway"));
    // Taken from Qt, which has by now removed the options it handles itself, such as -platform.
    gangway::CGangwayApp app(QApplication::arguments());
    return app.InitInstance();
}
