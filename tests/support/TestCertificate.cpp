/*
 * Has a Python script make a certificate in a temporary folder and keeps the DER bytes of the
 * result. The constructors end in renew(), which passes the stored options to the script as JSON,
 * reads the PEM file back and sets m_der. The fingerprint comes from m_der, while the authority
 * and its revocations are read from their files at each call.
 */
#include "support/TestCertificate.h"

#include "support/ChildProcess.h"
#include "support/DebianPython.h"
#include "support/FileContents.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace {

// A bound for a machine whose cores are shared by tests running in parallel.
constexpr int MakeLimitMs = 30000;

// The DER bytes of the first certificate block of a PEM text; empty when it has none.
QByteArray derOf(const QByteArray& pem)
{
    const QByteArray begin = "-----BEGIN CERTIFICATE-----", end = "-----END CERTIFICATE-----";
    const qsizetype from = pem.indexOf(begin), to = pem.indexOf(end);
    // A missing END gives to = -1, which is below any valid from, so this test covers it too.
    if (from < 0 || to < from)
        return {};
    // The BEGIN line is 27 characters long: with BEGIN at 0 and END at 900, the body is the 873
    // characters from 27 on.
    const QByteArray body = pem.mid(from + begin.size(), to - from - begin.size());
    // simplified() turns the line breaks into single spaces, which are then removed, leaving one
    // run of base64.
    return QByteArray::fromBase64(body.simplified().replace(' ', QByteArray()));
}

QByteArray optionsJson(const TestCertificate::Options& options)
{
    return QJsonDocument(QJsonObject{{"commonName", options.commonName},
                                     {"altNames", QJsonArray::fromStringList(options.altNames)},
                                     {"fromDays", options.fromDays},
                                     {"untilDays", options.untilDays},
                                     {"authority", options.byAuthority},
                                     {"revoked", options.revoked}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

TestCertificate::TestCertificate()
    : TestCertificate(Options{})
{
}

TestCertificate::TestCertificate(Options options)
    : m_dir(QDir::tempPath() + QStringLiteral("/tidewinder-certificate-XXXXXX"))
    , m_options(std::move(options))
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder for the test certificate");
    renew();
}

QByteArray TestCertificate::authority() const
{
    return fileContents(m_dir.filePath(QStringLiteral("authority.pem")));
}

QByteArray TestCertificate::revocations() const
{
    return fileContents(m_dir.filePath(QStringLiteral("revocations.pem")));
}

QByteArray TestCertificate::sha256() const
{
    return QCryptographicHash::hash(m_der, QCryptographicHash::Sha256);
}

void TestCertificate::renew()
{
    const QString python = debianPython();
    if (python.isEmpty())
        throw std::runtime_error("python3 is not installed (scripts/prepare installs it)");
    const QString log = m_dir.filePath(QStringLiteral("make.log"));
    ChildProcess process;
    const bool made
        = process.start(python,
                        {QStringLiteral(TW_MAKE_CERTIFICATE), m_dir.path(), QString::fromUtf8(optionsJson(m_options))},
                        log, ChildProcess::Output::Logged)
          && process.waitForExit(QDeadlineTimer(MakeLimitMs));
    const QByteArray der = derOf(fileContents(certificatePath()));
    // After a failed run the previous certificate may still be in the file, so unchanged bytes
    // count as failure. m_der is assigned after this check and keeps its old value when renew()
    // throws.
    if (!made || der.isEmpty() || der == m_der)
        throw std::runtime_error("no certificate was made:\n" + fileContents(log).toStdString());
    m_der = der;
}
