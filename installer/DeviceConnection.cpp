/*
 * Works out which folder stands for the device and waits for it to appear. locate() takes the
 * first source that gives a non-empty path; an empty result, handed to connect(), ends as
 * NotAvailable. connect() polls the file system and blocks its thread meanwhile.
 */
#include "DeviceConnection.h"

#include "XdgFolders.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

namespace gangway {

namespace {

constexpr int kPollIntervalMs = 50;

} // namespace

QString DeviceConnection::deviceArgument(const QStringList& arguments)
{
    const QString option = QStringLiteral("--device");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == option && i + 1 < arguments.size())
            return arguments[i + 1];
        // The "=" belongs to the test, or --devices=x would match too; for --device=/d the value
        // starts at 8 + 1.
        if (arguments[i].startsWith(option + QLatin1Char('=')))
            return arguments[i].mid(option.size() + 1);
    }
    return {};
}

QString DeviceConnection::locate(const QStringList& arguments, const QProcessEnvironment& environment)
{
    const QString given = deviceArgument(arguments);
    if (!given.isEmpty())
        return given;
    const QString fromEnvironment = environment.value(QStringLiteral("TIDEWINDER_DEVICE"));
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString data = dataHome(environment);
    if (data.isEmpty())
        return {};
    return QDir(data).filePath(QStringLiteral("Tidewinder/device"));
}

DeviceStatus DeviceConnection::connect(const QString& folder, int timeoutMs)
{
    if (folder.isEmpty())
        return DeviceStatus::NotAvailable;
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // A new QFileInfo is made each round because one object may cache its answers. Looking
        // before testing the deadline means that a timeout of 0 still checks once.
        const QFileInfo info(folder);
        if (info.exists()) {
            const bool usable = info.isDir() && info.isWritable() && info.isExecutable();
            return usable ? DeviceStatus::Connected : DeviceStatus::Refused;
        }
        if (deadline.hasExpired())
            return DeviceStatus::NoAnswer;
        // With 20 ms left this sleeps 20 rather than 50, and the loop then looks once more before
        // giving up; the lower bound of 1 keeps it from spinning.
        QThread::msleep(std::clamp<qint64>(deadline.remainingTime(), 1, kPollIntervalMs));
    }
}

} // namespace gangway
