#pragma once

#include <QCommandLineParser>
#include <QStringList>

namespace gangway {

// Gangway's command line:
//   gangway [--device DIR]
//   gangway --help | --version
// The device option itself is read where the device is looked for (DeviceConnection). Parsing
// needs no application object, so that --help and --version answer without a display; printing
// the help needs one (QCoreApplication will do) for the program's name.
class CommandLine {
public:
    enum class Request { Start, Help, Version, Invalid };

    // `arguments` start with the program's name.
    explicit CommandLine(const QStringList& arguments);

    Request request() const { return m_request; }
    // For any request other than Start: prints the help, the version, or what is wrong
    // followed by the help (to standard error), and returns the program's exit code.
    int answer() const;

private:
    QString helpText() const;

    QCommandLineParser m_parser;
    Request m_request = Request::Start;
};

} // namespace gangway
