#include "platform/DialUp.h"

#include <QProcess>
#include <QStandardPaths>

namespace platform {

namespace {

QString nmcli()
{
    return QStandardPaths::findExecutable(QStringLiteral("nmcli"));
}

// nmcli's terse output escapes ':' as "\:" and '\' as "\\".
QString unescapeTerse(const QString& field)
{
    QString text;
    text.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == u'\\' && i + 1 < field.size())
            ++i;
        text += field[i];
    }
    return text;
}

} // namespace

QStringList dialUpEntries()
{
    const QString program = nmcli();
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, {QStringLiteral("-t"), QStringLiteral("-f"), QStringLiteral("NAME"),
                            QStringLiteral("connection"), QStringLiteral("show")});
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    QStringList entries;
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts))
        entries << unescapeTerse(line);
    return entries;
}

void startDialUp(const QString& entryName)
{
    const QString program = nmcli();
    if (program.isEmpty())
        return;
    QProcess::startDetached(program, {QStringLiteral("connection"), QStringLiteral("up"),
                                      QStringLiteral("id"), entryName});
}

} // namespace platform
