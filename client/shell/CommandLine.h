#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

// The client's command line:
//   tidewinder [--device DIR] [--scale N] [file]
//   tidewinder --help | --version
// Parsing needs no application object, so that the display scale can be chosen before the
// window system is set up and --help and --version answer without a display; printing the
// help needs one (QCoreApplication will do) for the program's name.
class CommandLine {
public:
    enum class Request { Start, Help, Version, Invalid };

    // `arguments` start with the program's name.
    explicit CommandLine(const QStringList& arguments);

    Request request() const { return m_request; }
    // For any request other than Start: prints the help, the version, or what is wrong
    // followed by the help (to standard error), and returns the program's exit code.
    int answer() const;

    // The options of a start.
    QString deviceFolder() const { return m_deviceFolder; } // empty when not given
    bool namesFile() const { return m_namesFile; }
    std::optional<int> scale() const { return m_scale; } // 1 to MaxDisplayScale

private:
    QString helpText() const;

    QCommandLineParser m_parser;
    Request m_request = Request::Start;
    QString m_error;
    QString m_deviceFolder;
    bool m_namesFile = false;
    std::optional<int> m_scale;
};
