#include "support/FtpsProbe.h"

#include "support/ChildProcess.h"
#include "support/DebianPython.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Generous for a few loopback exchanges on a machine whose cores are shared.
constexpr int ProbeLimitMs = 60000;

} // namespace

QJsonObject runFtpsProbe(quint16 port, const QString& certificate, const QJsonArray& steps)
{
    QTemporaryDir dir;
    ChildProcess probe;
    const QString log = dir.filePath(QStringLiteral("probe.log"));
    EXPECT_TRUE(dir.isValid()
                && probe.start(debianPython(), {QStringLiteral(TW_FTPS_PROBE)}, log, ChildProcess::Output::Piped));
    const QJsonObject request{{"port", port}, {"certificate", certificate}, {"steps", steps}};
    probe.writeInputAndClose(QJsonDocument(request).toJson(QJsonDocument::Compact));
    const std::optional<QByteArray> said = probe.readLine(QDeadlineTimer(ProbeLimitMs));
    probe.waitForExit(QDeadlineTimer(ProbeLimitMs));
    QFile output(log);
    EXPECT_TRUE(said) << "the probe said nothing: "
                      << (output.open(QIODevice::ReadOnly) ? output.readAll().toStdString() : std::string());
    return QJsonDocument::fromJson(said.value_or(QByteArray())).object();
}

QList<int> probeCodes(const QJsonObject& probe)
{
    QList<int> codes;
    for (const QJsonValue& result : probe["results"].toArray())
        codes.append(result["code"].toInt());
    return codes;
}
