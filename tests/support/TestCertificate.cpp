/*
 * Runs openssl to make a key and a certificate, and keeps the certificate's DER bytes in memory.
 * The constructor fixes the two paths and calls renew(), which can be called again later. Each run
 * writes new files, checks them, moves them into place and only then updates the DER bytes that
 * sha256() hashes.
 */
#include "support/TestCertificate.h"

#include "support/ChildProcess.h"
#include "support/FileContents.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cstdio>
#include <stdexcept>

namespace {

// A bound for a machine whose cores are shared by tests running in parallel.
constexpr int MakeLimitMs = 30000;
constexpr int ValidDays = 2;
// The DER bytes of the first certificate block of a PEM text; empty when it has none.
QByteArray derOf(const QByteArray& pem)
{
    const QByteArray begin = "-----BEGIN CERTIFICATE-----", end = "-----END CERTIFICATE-----";
    // An index is -1 when its marker is absent. With the begin marker at 0 and no end marker, to
    // is -1 and so less than from, which the second half of the test below rejects.
    const qsizetype from = pem.indexOf(begin), to = pem.indexOf(end);
    if (from < 0 || to < from)
        return {};
    const QByteArray body = pem.mid(from + begin.size(), to - from - begin.size());
    // PEM breaks the Base64 text into lines: simplified() turns each break into one space, and the
    // replace takes those out.
    return QByteArray::fromBase64(body.simplified().replace(' ', QByteArray()));
}

} // namespace

TestCertificate::TestCertificate() : m_dir(QDir::tempPath() + QStringLiteral("/tidewinder-certificate-XXXXXX"))
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder for the test certificate");
    m_certificatePath = m_dir.filePath(QStringLiteral("certificate.pem"));
    m_keyPath = m_dir.filePath(QStringLiteral("key.pem"));
    renew();
}

QByteArray TestCertificate::sha256() const
{
    return QCryptographicHash::hash(m_der, QCryptographicHash::Sha256);
}

void TestCertificate::renew()
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        throw std::runtime_error("openssl is not installed (scripts/prepare installs it)");
    // Made beside the files they replace and renamed over them, so that no server reading them
    // meanwhile finds a file half written.
    const QString newCertificate = m_certificatePath + QStringLiteral(".new");
    const QString newKey = m_keyPath + QStringLiteral(".new");
    const QString log = m_dir.filePath(QStringLiteral("openssl.log"));
    const QString name = QString::fromLatin1(CommonName);
    ChildProcess process;
    // The -nodes option leaves the key without a passphrase, so openssl has none to ask for. The
    // wait runs only if the process started.
    const bool made = process.start(openssl,
                          {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                           QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                           QStringLiteral("-nodes"), QStringLiteral("-keyout"), newKey, QStringLiteral("-out"),
                           newCertificate, QStringLiteral("-days"), QString::number(ValidDays),
                           QStringLiteral("-subj"), QStringLiteral("/CN=") + name, QStringLiteral("-addext"),
                           QStringLiteral("subjectAltName=IP:") + name},
                          log, ChildProcess::Output::Logged)
        && process.waitForExit(QDeadlineTimer(MakeLimitMs));
    const QByteArray der = derOf(fileContents(newCertificate));
    // The checks stop at the first failure, so neither old file is replaced until the new
    // certificate has been decoded and the new key exists. std::rename replaces an existing
    // target, which QFile::rename refuses to do; renew() needs that from its second run on.
    if (!made || der.isEmpty() || !QFile::exists(newKey)
        || std::rename(QFile::encodeName(newKey).constData(), QFile::encodeName(m_keyPath).constData()) != 0
        || std::rename(QFile::encodeName(newCertificate).constData(), QFile::encodeName(m_certificatePath).constData()) != 0)
        throw std::runtime_error("openssl made no certificate:\n" + fileContents(log).toStdString());
    m_der = der;
}
