/*
 * Checks the store that remembers, for a host and port, the SHA-256 of a certificate or only that
 * the server spoke TLS. Entries are added in memory and reach the disk through save, which writes
 * one text line for each into the data folder; load and decodePins read them back. A file with one
 * bad line is refused as a whole and moved aside under a free name, with a notice. The tests build
 * both expected and damaged files from the same line helper.
 */
#include "FileBytes.h"
#include "support/HostsTestSupport.h"

#include "hosts/CertificatePins.h"
#include "hosts/HostStore.h"
#include "support/TempDevice.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A SHA-256 of 32 bytes, each `byte`.
QByteArray sha(char byte)
{
    return QByteArray(32, byte);
}

// The port is text so that a test can write one the store would refuse, such as "021" or "65536".
// toHex gives lower-case digits, the form the file needs.
QByteArray line(const char* host, const char* port, char byte)
{
    return QByteArray(host) + ' ' + port + ' ' + sha(byte).toHex() + '\n';
}

class CertificatePinsTest : public ::testing::Test {
protected:
    QString pinsFile() const { return pinsFilePath(m_device.device(), kAppFolder); }
    CertificatePins load(QString* notice = nullptr) const
    {
        return CertificatePins::load(m_device.device(), kAppFolder, notice);
    }

    TempDevice m_device;
};

TEST_F(CertificatePinsTest, PinsSurviveSaveAndLoadInTheirTextLayout)
{
    // save fails when the data folder does not exist, so it is created first.
    m_device.installDataFolder();
    const QString umlaut = QString::fromUtf16(u"h\u00f6st.example");
    CertificatePins pins;
    ASSERT_TRUE(pins.pin(QStringLiteral("ftp.example.org"), 21, sha('\x01')));
    ASSERT_TRUE(pins.pin(umlaut, 990, sha('\xAB')));
    ASSERT_TRUE(pins.save(m_device.device(), kAppFolder));

    EXPECT_EQ(readFile(pinsFile()), line("ftp.example.org", "21", '\x01') + line("h\xC3\xB6st.example", "990", '\xAB'));
    // Hidden files are listed too, so that a temporary file left behind by the save would show.
    EXPECT_EQ(QDir(m_device.installDataFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"zenda.pin"});
    QString notice;
    const CertificatePins loaded = load(&notice);
    EXPECT_EQ(loaded.find(QStringLiteral("ftp.example.org"), 21), sha('\x01'));
    EXPECT_EQ(loaded.find(umlaut, 990), sha('\xAB'));
    // The port is part of the key: same host, other port, no pin.
    EXPECT_EQ(loaded.find(umlaut, 21), std::nullopt);
    EXPECT_TRUE(notice.isEmpty());
}

// A server that spoke TLS with a certificate the system vouched for is remembered without a
// pin; a pin it has, or gets later, stays. The file is its owner's alone, also one that was not.
TEST_F(CertificatePinsTest, AServerThatSpokeTlsIsRememberedBesideThePins)
{
    m_device.installDataFolder();
    writeFile(pinsFile(), "");
    // Set after the file exists, so the process's umask has no say in the mode.
    ASSERT_EQ(::chmod(QFile::encodeName(pinsFile()).constData(), 0644), 0);
    CertificatePins pins;
    ASSERT_TRUE(pins.rememberTls(QStringLiteral("files.example.net"), 990));
    ASSERT_TRUE(pins.pin(QStringLiteral("ftp.example.org"), 21, sha('\x01')));
    // Returns true, yet must neither drop the pin nor add a second entry for the same host in
    // another case.
    ASSERT_TRUE(pins.rememberTls(QStringLiteral("FTP.example.org"), 21));
    ASSERT_TRUE(pins.save(m_device.device(), kAppFolder));

    // A dash stands where the digits would be, so such an entry says that TLS was spoken without
    // naming a certificate.
    EXPECT_EQ(readFile(pinsFile()), "files.example.net 990 -\n" + line("ftp.example.org", "21", '\x01'));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(pinsFile()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    CertificatePins loaded = load();
    EXPECT_TRUE(loaded.spokeTls(QStringLiteral("FILES.example.net"), 990));
    EXPECT_EQ(loaded.find(QStringLiteral("files.example.net"), 990), std::nullopt);
    EXPECT_FALSE(loaded.spokeTls(QStringLiteral("files.example.net"), 21));
    EXPECT_EQ(loaded.find(QStringLiteral("ftp.example.org"), 21), sha('\x01'));
    ASSERT_TRUE(loaded.pin(QStringLiteral("files.example.net"), 990, sha('\x02')));
    EXPECT_EQ(loaded.find(QStringLiteral("files.example.net"), 990), sha('\x02'));
}

TEST_F(CertificatePinsTest, WithoutADataFolderNothingIsLoadedOrSaved)
{
    CertificatePins pins = load();
    EXPECT_EQ(pins.find(QStringLiteral("a"), 21), std::nullopt);
    // Pinning needs no folder; only the save does, and it must fail without creating one.
    ASSERT_TRUE(pins.pin(QStringLiteral("a"), 21, sha('a')));
    EXPECT_FALSE(pins.save(m_device.device(), kAppFolder));
    EXPECT_FALSE(QDir(m_device.devicePath("\\Windows\\ZendaDevelopment")).exists());
}

TEST(CertificatePins, HostsAreComparedIgnoringCaseAndAPinReplacesTheOldOne)
{
    CertificatePins pins;
    ASSERT_TRUE(pins.pin(QStringLiteral("FTP.Example.ORG"), 21, sha('1')));
    ASSERT_TRUE(pins.pin(QStringLiteral("ftp.example.org"), 2121, sha('2')));
    EXPECT_EQ(pins.find(QStringLiteral("ftp.EXAMPLE.org"), 21), sha('1'));

    ASSERT_TRUE(pins.pin(QStringLiteral("ftp.example.org"), 21, sha('3')));
    EXPECT_EQ(pins.find(QStringLiteral("FTP.EXAMPLE.ORG"), 21), sha('3'));
    EXPECT_EQ(pins.find(QStringLiteral("ftp.example.org"), 2121), sha('2'));
    EXPECT_EQ(pins.find(QStringLiteral("ftp.example.net"), 21), std::nullopt);
}

TEST(CertificatePins, WhatCannotBeStoredIsRefused)
{
    struct Case {
        const char* what;
        QString host;
        QByteArray sha256;
    };
    const Case cases[] = {
        {"empty host", QString(), sha('x')},
        {"space in the host", QStringLiteral("ftp example.org"), sha('x')},
        {"line feed in the host", QStringLiteral("ftp.example.org\nevil 21"), sha('x')},
        {"tab in the host", QStringLiteral("ftp\t"), sha('x')},
        {"lone surrogate", QString::fromUtf16(u"h\xD800st"), sha('x')},
        {"host longer than a profile's address", QString(kHostFieldLimit + 1, u'h'), sha('x')},
        {"short SHA-256", QStringLiteral("ftp.example.org"), QByteArray(31, 'x')},
        {"long SHA-256", QStringLiteral("ftp.example.org"), QByteArray(33, 'x')},
    };
    for (const Case& c : cases) {
        CertificatePins pins;
        EXPECT_FALSE(pins.pin(c.host, 21, c.sha256)) << c.what;
        EXPECT_EQ(pins.find(c.host, 21), std::nullopt) << c.what;
        // The two rows with 31 and 33 bytes have a good host, which rememberTls would accept, as
        // it takes no SHA-256.
        if (c.sha256.size() == 32) {
            EXPECT_FALSE(pins.rememberTls(c.host, 21)) << c.what;
            EXPECT_FALSE(pins.spokeTls(c.host, 21)) << c.what;
        }
    }
}

// The most pins there can be, each with the longest host there can be, fit the file and are
// read back; one more is refused.
TEST(CertificatePins, TheLargestSetFitsTheFileBound)
{
    const QString wide(kHostFieldLimit, QChar(0x65E5)); // three UTF-8 bytes each
    CertificatePins pins;
    QList<CertificatePin> all;
    for (int i = 0; i < kMaxPins; ++i) {
        // The number makes each host distinct and takes the place of as many wide characters, so
        // the length stays at the limit: 12 would be followed by kHostFieldLimit - 2 of them.
        const QString host = QString::number(i) + wide.left(kHostFieldLimit - QString::number(i).size());
        ASSERT_TRUE(pins.pin(host, 65535, sha('\xFF')));
        all << CertificatePin{host, 65535, sha('\xFF')};
    }
    EXPECT_FALSE(pins.pin(QStringLiteral("one.more"), 21, sha('x')));
    EXPECT_TRUE(pins.pin(all.first().host, 65535, sha('y'))); // a known one is replaced

    const QByteArray bytes = encodePins(all);
    EXPECT_LE(bytes.size(), kPinsFileLimit);
    EXPECT_EQ(decodePins(bytes), all);
    // The bound holds for reading too: one valid line too many spoils the set.
    EXPECT_EQ(decodePins(bytes + line("one.more", "21", 'x')), std::nullopt);
}

// A file that load must refuse, and the label printed when it does not.
struct DamageCase {
    const char* what;
    QByteArray bytes;
};

// GoogleTest finds this function by its name and prints the label rather than the bytes.
void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.what;
}

class DamagedPins : public ::testing::TestWithParam<DamageCase> {};

// Heads every damaged file, so that the test can tell a reader that refuses the file from one that
// keeps what came before the damage.
const QByteArray good = line("ftp.example.org", "21", '\x11');

TEST_P(DamagedPins, FileIsMovedAsideAndNoneOfItsPinsIsUsed)
{
    TempDevice device;
    device.installDataFolder();
    const QString file = pinsFilePath(device.device(), kAppFolder);
    writeFile(file, GetParam().bytes);
    // Takes the first name a damaged file would get; the new one has to go to "-2" and leave this
    // one alone.
    writeFile(file + ".damaged", "older");

    QString notice;
    const CertificatePins pins = CertificatePins::load(device.device(), kAppFolder, &notice);

    EXPECT_EQ(pins.find(QStringLiteral("ftp.example.org"), 21), std::nullopt);
    EXPECT_EQ(notice, QStringLiteral("The file of trusted certificates is damaged; it was kept "
                                     "as zenda.pin.damaged-2."));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(readFile(file + ".damaged-2"), GetParam().bytes);
    EXPECT_EQ(readFile(file + ".damaged"), "older");
}

// Hosts are "0", "1" and so on, each different, so only their number is at fault.
QByteArray manyLines(qsizetype count)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < count; ++i)
        bytes += line(QByteArray::number(i).constData(), "21", 'x');
    return bytes;
}

// In the rows built with line, odd arguments shape the damage: the host "h 21" gives four fields
// and "h " gives two spaces in a row. The tests are named by index because the labels hold spaces
// and dashes, which GoogleTest does not allow in names.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedPins,
    ::testing::Values(DamageCase{"upper-case digits",
                                 good + QByteArray("h 21 ") + sha('\xAB').toHex().toUpper() + '\n'},
                      DamageCase{"63 digits", good + QByteArray("h 21 ") + sha('x').toHex().left(63) + '\n'},
                      DamageCase{"a fourth field", good + line("h 21", "21", 'x')},
                      DamageCase{"a dash and more", good + "h 21 --\n"}, DamageCase{"no third field", good + "h 21\n"},
                      DamageCase{"two spaces", good + line("h ", "21", 'x')},
                      DamageCase{"port past 65535", good + line("h", "65536", 'x')},
                      DamageCase{"port with a leading zero", good + line("h", "021", 'x')},
                      DamageCase{"signed port", good + line("h", "+21", 'x')},
                      DamageCase{"empty line", good + '\n' + line("h", "21", 'x')},
                      DamageCase{"carriage return", good.chopped(1) + "\r\n"},
                      DamageCase{"bytes that are not UTF-8", good + line("h\xC3", "21", 'x')},
                      DamageCase{"a host twice, in another case", good + line("FTP.example.org", "21", 'x')},
                      DamageCase{"more pins than the bound", good + manyLines(kMaxPins)},
                      DamageCase{"larger than the bound", good + QByteArray(kPinsFileLimit, '\n')}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(CertificatePins, EmptyFileAndAMissingLastLineFeedAreWhole)
{
    // An empty set and a refused one are different answers: the latter is nullopt.
    EXPECT_EQ(decodePins({}), QList<CertificatePin>());
    EXPECT_EQ(decodePins(good.chopped(1)),
              (QList<CertificatePin>{{QStringLiteral("ftp.example.org"), 21, sha('\x11')}}));
}

} // namespace
