#include "platform/UiBridge.h"
#include "shell/CommandLine.h"
#include "shell/DisplayScale.h"
#include "shell/TidewinderApp.h"

#include <QApplication>

namespace {

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationVersion(QStringLiteral(TW_VERSION));
    // The command line is read before the window system is set up: the scale must be chosen
    // by then, and --help and --version answer without a display.
    const CommandLine commandLine(argumentsOf(argc, argv));
    if (commandLine.request() != CommandLine::Request::Start) {
        QCoreApplication application(argc, argv);
        return commandLine.answer();
    }
    applyDisplayScale(chooseDisplayScale(commandLine.scale()));

    QApplication application(argc, argv);
    platform::ui::install();
    CTidewinderApp app;
    return app.Run(QApplication::arguments());
}
