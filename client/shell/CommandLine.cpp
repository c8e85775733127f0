/*
 * Turns the arguments into one request and, for a start, its options. The constructor does all the
 * parsing and stops at the first thing that settles the request: a parse error, then help, then
 * version, then a bad scale. The caller looks at request() first, because the start options keep
 * their defaults unless it is Start; for the other requests answer() prints the text and gives the
 * exit code.
 */
#include "shell/CommandLine.h"

#include "shell/DisplayScale.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

constexpr int UsageError = 2;

const QString EnvironmentHelp
    = QStringLiteral("\nEnvironment:\n"
                     "  TIDEWINDER_DEVICE  The device folder when --device is not given.\n"
                     "  XDG_DATA_HOME      Without either, the device is in\n"
                     "                     $XDG_DATA_HOME/Tidewinder/device (~/.local/share/...).\n"
                     "  XDG_CONFIG_HOME    The remembered scale and the key of the saved passwords are\n"
                     "                     kept in $XDG_CONFIG_HOME/Tidewinder (~/.config/Tidewinder).\n"
                     "  HOME               Where ~ is.\n"
                     "Qt reads variables of its own (QT_QPA_PLATFORM, ...); a scale above 1 sets\n"
                     "QT_SCALE_FACTOR.\n");

} // namespace

CommandLine::CommandLine(const QStringList& arguments)
{
    m_parser.setApplicationDescription(QStringLiteral("Tidewinder, an FTP client."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and end."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the program's version and end."));
    const QCommandLineOption device(
        QStringLiteral("device"), QStringLiteral("Work on the device kept in the folder DIR."), QStringLiteral("DIR"));
    const QCommandLineOption scale(
        QStringLiteral("scale"),
        QStringLiteral("Show the 240 x 320 screen N times as large (1 to %1), and remember it "
                       "for the next start.")
            .arg(MaxDisplayScale),
        QStringLiteral("N"));
    // The options must be registered before parse(), which reports an unregistered one as an
    // error.
    m_parser.addOptions({help, version, device, scale});
    m_parser.addPositionalArgument(QStringLiteral("file"),
                                   QStringLiteral("A file named at start-up: no splash window."),
                                   QStringLiteral("[file]"));

    // parse() only reports a failure, whereas process() would print it and end the program itself;
    // this way the output and the exit code stay with answer().
    if (!m_parser.parse(arguments)) {
        m_request = Request::Invalid;
        m_error = m_parser.errorText();
        return;
    }
    if (m_parser.isSet(help)) {
        m_request = Request::Help;
        return;
    }
    if (m_parser.isSet(version)) {
        m_request = Request::Version;
        return;
    }
    if (m_parser.isSet(scale)) {
        bool whole = false;
        const int value = m_parser.value(scale).toInt(&whole);
        // toInt() clears the flag for text such as "2.5" or "two" and for numbers too large for an
        // int; 0 and 9 convert but fall outside 1 to 8.
        if (!whole || value < 1 || value > MaxDisplayScale) {
            m_request = Request::Invalid;
            // The typed text is filled in last, so that a "%1" inside it is not taken for a
            // marker.
            m_error = QStringLiteral("The scale is a whole number from 1 to %1, not \"%2\".")
                          .arg(MaxDisplayScale)
                          .arg(m_parser.value(scale));
            return;
        }
        m_scale = value;
    }
    // When the option is repeated, value() gives the last one.
    m_deviceFolder = m_parser.value(device);
    // Only the presence of a file name is kept, not the name.
    m_namesFile = !m_parser.positionalArguments().isEmpty();
}

QString CommandLine::helpText() const
{
    return m_parser.helpText() + EnvironmentHelp;
}

int CommandLine::answer() const
{
    switch (m_request) {
    // Help that was asked for goes to standard output with code 0; after an error the same text
    // goes to standard error with code 2.
    case Request::Help:
        std::fputs(qPrintable(helpText()), stdout);
        return 0;
    case Request::Version:
        std::printf("tidewinder %s\n", qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    case Request::Invalid:
        std::fprintf(stderr, "%s\n\n%s", qPrintable(m_error), qPrintable(helpText()));
        return UsageError;
    case Request::Start:
        break;
    }
    return 0;
}
