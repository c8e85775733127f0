/*
 * Sorts the program's arguments into one request when the object is built, and later answers the
 * requests that end the program at once. The constructor parses without printing or exiting, and
 * request() tells the outcome. answer() takes its wording from the same parser, so the error and
 * the help reflect that one parse.
 */
#include "CommandLine.h"

#include <QCoreApplication>

#include <cstdio>

namespace gangway {

namespace {

// Differs from the 1 that the help text gives for a run not ended with "Finish".
constexpr int kUsageError = 2;

// The folders and their order repeat what DeviceConnection::locate() and DesktopRegistry do, so a
// change there has to be made here as well.
const QString kMoreHelp
    = QStringLiteral("\nGangway reads gangway.ini in the current folder, hands it to the Application\n"
                     "Manager (which copies the program it names onto the device) and leaves a\n"
                     "shortcut to that program in the device's Programs menu. It ends with 0 after\n"
                     "\"Finish\", 1 otherwise.\n"
                     "\nEnvironment:\n"
                     "  TIDEWINDER_DEVICE  The device folder when --device is not given.\n"
                     "  XDG_DATA_HOME      Without either, the device is in\n"
                     "                     $XDG_DATA_HOME/Tidewinder/device (~/.local/share/...).\n"
                     "  XDG_CONFIG_HOME    The registry that names the Application Manager:\n"
                     "                     $XDG_CONFIG_HOME/Gangway/registry.reg (~/.config/...).\n"
                     "  XDG_DATA_DIRS      Else gangway/registry.reg as installed with Gangway, in\n"
                     "                     $XDG_DATA_HOME, then in each of these folders\n"
                     "                     (/usr/local/share:/usr/share).\n"
                     "  HOME               Where ~ is.\n");

} // namespace

CommandLine::CommandLine(const QStringList& arguments)
{
    m_parser.setApplicationDescription(QStringLiteral("Gangway, the installer of Tidewinder onto a device."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and end."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the program's version and end."));
    const QCommandLineOption device(QStringLiteral("device"),
                                    QStringLiteral("Install onto the device kept in the folder DIR."),
                                    QStringLiteral("DIR"));
    m_parser.addOptions({help, version, device});
    // The order ranks the requests: a faulty line wins over --help, and --help over --version, so
    // "--help x" is Invalid. When none applies, m_request keeps its initial Start.
    if (!m_parser.parse(arguments) || !m_parser.positionalArguments().isEmpty())
        m_request = Request::Invalid;
    else if (m_parser.isSet(help))
        m_request = Request::Help;
    else if (m_parser.isSet(version))
        m_request = Request::Version;
}

QString CommandLine::helpText() const
{
    return m_parser.helpText() + kMoreHelp;
}

int CommandLine::answer() const
{
    switch (m_request) {
    case Request::Help:
        std::fputs(qPrintable(helpText()), stdout);
        return 0;
    case Request::Version:
        std::printf("gangway %s\n", qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    case Request::Invalid: {
        // An empty errorText() means that the parse itself succeeded and stray arguments are the
        // reason; for the arguments a and b the message ends with "a", "b".
        const QString error = m_parser.errorText().isEmpty()
                                  ? QStringLiteral("Gangway takes no arguments besides its options: \"%1\".")
                                        .arg(m_parser.positionalArguments().join(QStringLiteral("\", \"")))
                                  : m_parser.errorText();
        std::fprintf(stderr, "%s\n\n%s", qPrintable(error), qPrintable(helpText()));
        return kUsageError;
    }
    case Request::Start:
        break;
    }
    return 0;
}

} // namespace gangway
