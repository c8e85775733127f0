/*
 * Puts a shell script named nmcli into a temporary folder and that folder first on PATH, so code
 * that runs nmcli by name gets the script; the destructor restores PATH. The script leaves its
 * arguments in a file beside itself, which arguments() polls.
 */
#include "support/FakeNmcli.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

FakeNmcli::FakeNmcli(const QByteArray& output, bool installed, int delaySeconds)
    : m_path(qgetenv("PATH"))
{
    if (installed) {
        QFile script(m_folder.filePath("nmcli"));
        script.open(QIODevice::WriteOnly);
        // `output` ends up between single quotes in the script, so it must contain none itself.
        script.write("#!/bin/sh\n"
                     "printf '%s\\n' \"$@\" > \"${0%/*}/arguments\"\n"
                     "sleep "
                     + QByteArray::number(delaySeconds)
                     + "\n"
                       "printf '%s' '"
                     + output + "'\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_folder.path()) + ":" + m_path);
    } else {
        qputenv("PATH", QFile::encodeName(m_folder.path()));
    }
}

FakeNmcli::~FakeNmcli()
{
    qputenv("PATH", m_path);
}

QStringList FakeNmcli::arguments(int expectedCount) const
{
    QDeadlineTimer deadline(30000);
    QStringList arguments;
    do {
        QCoreApplication::processEvents();
        QFile file(m_folder.filePath("arguments"));
        if (file.open(QIODevice::ReadOnly))
            arguments = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // The file may be missing or half written at first, hence the count. Empty arguments are
        // dropped above and must not be counted; after the deadline, whatever was read last is
        // returned.
        if (arguments.size() >= expectedCount)
            break;
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return arguments;
}
