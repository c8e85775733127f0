/*
 * Checks how the list of hosts is turned into the bytes of the hosts file and back. Encoding
 * writes a 16-bit count and then five length-prefixed UTF-16 strings for each host, the password
 * protected with a key from the user's configuration folder; decoding takes whole records until
 * the count or the bytes run out. Some tests work on bytes alone, others save to and load from a
 * temporary device and damage the file or the key in between. Loading appends to the list it is
 * given, and the fixture seeds default hosts only into an empty one.
 */
#include "FileBytes.h"
#include "support/HostsTestSupport.h"

#include "hosts/DefaultHosts.h"
#include "hosts/HostStore.h"
#include "support/TempDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The UTF-16LE bytes of `text`, as the hosts file stores its units.
QByteArray utf16(const QString& text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

// A hosts-file string: its 16-bit length, then its units.
QByteArray stored(const QString& text)
{
    QByteArray length(2, Qt::Uninitialized);
    qToLittleEndian<quint16>(quint16(text.size()), length.data());
    return length + utf16(text);
}

// Built without encodeHosts, so that a test can put in what the encoder would not write, such as a
// short plain password or an overlong field.
QByteArray storedRecord(const QStringList& fields)
{
    QByteArray bytes;
    for (const QString& field : fields)
        bytes += stored(field);
    return bytes;
}

class HostStoreTest : public ::testing::Test {
protected:
    QList<QStringList> roundTrip(const QList<QStringList>& records)
    {
        HostList read;
        decodeHosts(encodeHosts(makeList(records)), read);
        return fieldsOf(read);
    }

    // What the document does when it is set up: load, and seed when nothing was loaded.
    HostList loadOrSeed()
    {
        HostList list;
        LoadHosts(list, m_device.device(), kAppFolder);
        if (list.empty())
            SeedDefaultHosts(list, QStringLiteral("me@example.org"));
        return list;
    }

    QString hostsFile() const { return hostsFilePath(m_device.device(), kAppFolder); }

    TempDevice m_device;
};

TEST_F(HostStoreTest, RecordsSurviveSaveAndLoadFieldByField)
{
    const QString pair = QString::fromUtf16(u"\U0001F600"); // two UTF-16 units
    const QList<QList<QStringList>> cases = {
        {},
        {{"", "", "", "", ""}},
        {{"ftp.example.org", "Example", "anonymous", "me@example.org", "/pub/"}},
        {{"a", "", "", "", ""},
         {"", "b", "", "", ""},
         {"", "", "c", "", ""},
         {"", "", "", "d", ""},
         {"", "", "", "", "e"}},
        {{QString::fromUtf16(u"h\u00f6st.example"), QString::fromUtf16(u"\u65e5\u672c\u8a9e"),
          QString::fromUtf16(u"\u00fcser"), QString::fromUtf16(u"p\u00e4ss\u20ac") + pair,
          QStringLiteral("/pub/") + pair + QStringLiteral("/")}},
        {{"192.168.0.1", "Twin", "u", "p", ""}, {"192.168.0.1", "Twin", "u", "p", ""}},
        // SFTP hosts: the address is kept as the text it is.
        {{"sftp://files.example.org", "SSH", "u", "", ""}, {"sftp://[::1]:2222", "Local", "u", "p", "/srv/"}},
    };
    for (const auto& records : cases)
        EXPECT_EQ(roundTrip(records), records);
}

TEST_F(HostStoreTest, FileLayoutIsExact)
{
    HostList list;
    EXPECT_EQ(encodeHosts(list), QByteArray::fromHex("0000"));
    decodeHosts(QByteArray::fromHex("0000"), list);
    EXPECT_TRUE(list.empty());

    // Count 1, then "a" and "b" as length 1 and one unit each, then three zero lengths: 2 + 4 + 4
    // + 3 * 2 = 16 bytes.
    const QByteArray example = QByteArray::fromHex("0100"
                                                   "01006100"
                                                   "01006200"
                                                   "0000"
                                                   "0000"
                                                   "0000");
    ASSERT_EQ(example.size(), 16);
    decodeHosts(example, list);
    EXPECT_EQ(fieldsOf(list), (QList<QStringList>{{"a", "b", "", "", ""}}));
    // Encoding gives the same bytes back, so an empty password is stored as an empty string,
    // without any protected form.
    EXPECT_EQ(encodeHosts(list), example);

    const HostList blank = makeList({{"", "", "", "", ""}});
    EXPECT_EQ(encodeHosts(blank), QByteArray::fromHex("0100") + QByteArray(10, '\0'));
}

TEST_F(HostStoreTest, EveryPrefixOfAFileKeepsTheWholeRecordsBeforeTheCut)
{
    const QList<QStringList> records = {
        {"ftp.one.example", "One", "anonymous", "me@example.org", "/pub/"},
        {"", "", "", "", ""},
        {"two.example", QString::fromUtf16(u"Tw\u00f6"), "user", "", "/x/"},
    };
    const QByteArray file = encodeHosts(makeList(records));
    QList<qsizetype> recordEnds;
    // The file for the first k records is as long as the whole file up to the end of record k,
    // since the count takes two bytes whatever its value.
    for (qsizetype k = 1; k <= records.size(); ++k)
        recordEnds << encodeHosts(makeList(records.mid(0, k))).size();
    ASSERT_EQ(recordEnds.last(), file.size());

    for (qsizetype length = 0; length <= file.size(); ++length) {
        HostList read;
        decodeHosts(file.left(length), read);
        // A record counts only when its last byte is inside the prefix; a half-read one must not
        // appear.
        const qsizetype whole
            = std::count_if(recordEnds.begin(), recordEnds.end(), [length](qsizetype end) { return end <= length; });
        EXPECT_EQ(fieldsOf(read), records.mid(0, whole)) << "prefix of " << length << " bytes";
    }
}

TEST_F(HostStoreTest, CountBeyondTheRecordsAndHugeLengthsStopAtTheEnd)
{
    HostList read;
    // The count says 5, but one record follows, then a string that claims 65535 units and holds
    // one. Both numbers point past the end of the bytes.
    decodeHosts(QByteArray::fromHex("0500") + storedRecord({"a", "b", "c", "", "e"}) + QByteArray::fromHex("ffff4100"),
                read);
    EXPECT_EQ(fieldsOf(read), (QList<QStringList>{{"a", "b", "c", "", "e"}}));
}

TEST_F(HostStoreTest, OverlongFieldsAreCutToTheFieldLimit)
{
    const QString pair = QString::fromUtf16(u"\U0001F600");
    const QString limit(kHostFieldLimit, u'x');
    // The user name is one unit short of the limit and then has a two-unit pair, so the cut would
    // fall inside the pair; the whole pair is dropped.
    const QList<QStringList> records = {
        {QString(300, u'a'), limit, QString(kHostFieldLimit - 1, u'u') + pair, "", QString(1000, u'/')},
    };
    const QList<QStringList> expected = {
        {QString(kHostFieldLimit, u'a'), limit, QString(kHostFieldLimit - 1, u'u'), "", QString(kHostFieldLimit, u'/')},
    };
    EXPECT_EQ(roundTrip(records), expected);

    // A longer string in a file is read up to the limit, and the next field stays in step.
    HostList read;
    // The reader has to skip the units past the limit; if it stopped there, they would be taken
    // for the length of the next field.
    decodeHosts(QByteArray::fromHex("0100") + storedRecord({QString(400, u'q'), "b", "", "", "/f/"}), read);
    EXPECT_EQ(fieldsOf(read), (QList<QStringList>{{QString(kHostFieldLimit, u'q'), "b", "", "", "/f/"}}));
}

TEST_F(HostStoreTest, PasswordIsStoredProtectedAndFitsItsField)
{
    const QString password = QString::fromUtf16(u"S3cret-p\u00e4ssw\u00f6rd");
    const QString longPassword(kHostFieldLimit, u'k');
    const QByteArray file = encodeHosts(makeList({{"h", "n", "u", password, ""}, {"h", "n", "u", longPassword, ""}}));
    EXPECT_FALSE(file.contains(utf16(password)));
    EXPECT_FALSE(file.contains(password.toUtf8()));
    EXPECT_FALSE(file.contains(utf16(longPassword.left(8))));

    HostList read;
    decodeHosts(file, read);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]->Password, password);
    // A password whose protected form would not fit the field is kept as its longest leading
    // part that does fit; every password of up to 149 UTF-8 bytes fits whole.
    EXPECT_EQ(read[1]->Password, longPassword.left(149));
    // 149 bytes is the largest size that fits, so the password comes back uncut; index 3 is the
    // password field.
    EXPECT_EQ(roundTrip({{"h", "n", "u", QString(149, u'k'), ""}})[0][3], QString(149, u'k'));
}

TEST_F(HostStoreTest, PlainFourthStringIsThePasswordAndIsProtectedAtTheNextSave)
{
    m_device.installDataFolder();
    // Plain text, the protected prefix without base64, and base64 that does not unseal.
    const QStringList plainPasswords = {"hunter2", "TWP1:not base64!", "TWP1:" + QString(56, u'A')};
    for (const QString& plain : plainPasswords) {
        writeFile(hostsFile(), QByteArray::fromHex("0100") + storedRecord({"h", "n", "u", plain, ""}));
        HostList list;
        LoadHosts(list, m_device.device(), kAppFolder);
        ASSERT_EQ(list.size(), 1u);
        // The last two look protected but cannot be opened, so they are taken as passwords that
        // happen to start with those characters.
        EXPECT_EQ(list[0]->Password, plain);

        ASSERT_TRUE(SaveHosts(list, m_device.device(), kAppFolder));
        EXPECT_FALSE(readFile(hostsFile()).contains(utf16(plain)));
        HostList again;
        LoadHosts(again, m_device.device(), kAppFolder);
        EXPECT_EQ(fieldsOf(again), fieldsOf(list));
    }
}

// The two ways the user's key becomes unusable, each with the way back.
struct KeyDamage {
    const char* name;
    std::function<void(const QString& keyFile)> damage;
    // Gets the key's bytes from before the damage and must undo it fully, as the next round of the
    // loop saves with the same key.
    std::function<void(const QString& keyFile, const QByteArray& key)> mend;
    const char* said;
};

TEST_F(HostStoreTest, UnusableKeyKeepsProtectedPasswordsAndStoresNoneInTheClear)
{
    m_device.installDataFolder();
    // Kept so that the second kind can set the variable back; the change would otherwise reach
    // later tests in the process.
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    const QString keyFile = QString::fromUtf8(config) + "/Tidewinder/protection.key";
    const QString blocked = m_device.root() + "/not-a-folder";
    const KeyDamage damages[] = {
        {"damaged key file", [](const QString& key) { writeFile(key, "short"); },
         [](const QString& key, const QByteArray& bytes) { writeFile(key, bytes); }, "is damaged"},
        {"config folder that cannot be written",
         [&](const QString&) {
             // A plain file stands where a parent folder is needed, so nothing can be created
             // below it, whatever rights the process has.
             writeFile(blocked, "a file");
             qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocked + "/config"));
         },
         [&](const QString&, const QByteArray&) { qputenv("XDG_CONFIG_HOME", config); }, "cannot be created"},
    };
    for (const KeyDamage& kind : damages) {
        SCOPED_TRACE(kind.name);
        // Saved while the key still works, so that the file holds a properly protected password
        // before the damage.
        ASSERT_TRUE(SaveHosts(makeList({{"h", "Kept", "u", "secret", ""}}), m_device.device(), kAppFolder));
        const QByteArray saved = readFile(hostsFile());
        const QByteArray key = readFile(keyFile);
        kind.damage(keyFile);
        const QByteArray damagedKey = readFile(keyFile);

        HostList list;
        HostsNotice loaded;
        LoadHosts(list, m_device.device(), kAppFolder, &loaded);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_TRUE(loaded.message.contains(kind.said)) << loaded.message.toStdString();
        EXPECT_TRUE(loaded.message.contains("protection.key"));

        // Saving writes the protected value back byte for byte; a new password is left out,
        // never written in the clear, and named in the notice.
        list.push_back(makeProfile({"h2", "Typed", "u", "typed-secret", ""}));
        HostsNotice savedNotice;
        ASSERT_TRUE(SaveHosts(list, m_device.device(), kAppFolder, &savedNotice));
        const QByteArray file = readFile(hostsFile());
        // The file now counts two hosts, so the old count is skipped and the first record has to
        // follow unchanged; writing it with a blank password would lose that password for good.
        EXPECT_TRUE(file.startsWith(QByteArray::fromHex("0200") + saved.mid(2)));
        EXPECT_FALSE(file.contains(utf16("typed-secret")));
        EXPECT_TRUE(savedNotice.message.contains("\"Typed\"")) << savedNotice.message.toStdString();
        EXPECT_TRUE(savedNotice.message.contains("not saved"));
        EXPECT_EQ(readFile(keyFile), damagedKey); // never silently replaced

        kind.mend(keyFile, key);
        HostList again;
        HostsNotice mended;
        LoadHosts(again, m_device.device(), kAppFolder, &mended);
        // With the key back, "secret" can be read again, which works only because the save left
        // its protected bytes alone. The typed password is gone.
        EXPECT_EQ(fieldsOf(again),
                  (QList<QStringList>{{"h", "Kept", "u", "secret", ""}, {"h2", "Typed", "u", "", ""}}));
        EXPECT_EQ(mended.message, QString());
    }
}

TEST_F(HostStoreTest, PasswordBytesSurviveProtectionExactly)
{
    // Bytes that are not UTF-8 come from the code page as U+DC80..U+DCFF.
    const QString escaped = QString::fromUtf16(u"p\xDC80w\xDCFF\u00e4");
    // Both are lone surrogates, which an ordinary conversion to UTF-8 would replace, so the
    // password would come back changed.
    EXPECT_EQ(roundTrip({{"h", "n", "u", escaped, ""}})[0][3], escaped);
}

TEST_F(HostStoreTest, StoredPasswordTooLongToProtectIsKeptAndTold)
{
    m_device.installDataFolder();
    const QString plain(kHostFieldLimit, u'k');
    writeFile(hostsFile(), QByteArray::fromHex("0100") + storedRecord({"h", "Long", "u", plain, ""}));
    HostList list;
    LoadHosts(list, m_device.device(), kAppFolder);
    ASSERT_EQ(list.size(), 1u);

    HostsNotice notice;
    ASSERT_TRUE(SaveHosts(list, m_device.device(), kAppFolder, &notice));
    EXPECT_TRUE(notice.message.contains("\"Long\"")) << notice.message.toStdString();
    HostList again;
    LoadHosts(again, m_device.device(), kAppFolder);
    ASSERT_EQ(again.size(), 1u);
    // An overlong password set in the program is cut to 149 bytes; one that was loaded in plain
    // form is written back whole, so a save does not destroy it.
    EXPECT_EQ(again[0]->Password, plain);
}

TEST_F(HostStoreTest, AHugeFileIsReadAsAStreamAndMovedAside)
{
    m_device.installDataFolder();
    // One whole record, then 3 GB that no count announces (a hole: it takes no disk space).
    const qint64 size = 3LL << 30;
    writeFile(hostsFile(), QByteArray::fromHex("0100") + storedRecord({"h", "One", "", "", ""}));
    ASSERT_TRUE(QFile::resize(hostsFile(), size));

    HostList list;
    HostsNotice notice;
    LoadHosts(list, m_device.device(), kAppFolder, &notice);
    EXPECT_EQ(fieldsOf(list), (QList<QStringList>{{"h", "One", "", "", ""}}));
    EXPECT_TRUE(notice.status.contains("zenda.hos.damaged")) << notice.status.toStdString();
    EXPECT_FALSE(QFile::exists(hostsFile()));
    EXPECT_EQ(QFileInfo(hostsFile() + ".damaged").size(), size);
}

TEST_F(HostStoreTest, FirstStartBringsTheDefaultsAndSavesThem)
{
    m_device.installDataFolder();
    const HostList list = loadOrSeed();
    const QList<QStringList> defaults = fieldsOf(list);
    ASSERT_EQ(defaults.size(), 7);
    const QStringList names
        = {"NASA",          "AOL", "Microsoft", "OAK Archives", "Electronic Frontier Foundation", "Project Gutenberg",
           "Ziff-Davis Net"};
    const QStringList folders = {"", "", "", "/pub/msdos/", "", "/pub/gutenberg/", ""};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(defaults[i][1], names[i]);
        EXPECT_FALSE(defaults[i][0].isEmpty());
        EXPECT_EQ(defaults[i][2], "anonymous");
        // The address given to SeedDefaultHosts serves as the password for the anonymous login.
        EXPECT_EQ(defaults[i][3], "me@example.org");
        EXPECT_EQ(defaults[i][4], folders[i]);
    }

    ASSERT_TRUE(SaveHosts(list, m_device.device(), kAppFolder));
    HostList loaded;
    LoadHosts(loaded, m_device.device(), kAppFolder);
    EXPECT_EQ(fieldsOf(loaded), defaults);
}

TEST_F(HostStoreTest, EmptyFileBringsTheDefaultsBack)
{
    m_device.installDataFolder();
    ASSERT_TRUE(SaveHosts(HostList(), m_device.device(), kAppFolder));
    EXPECT_EQ(readFile(hostsFile()), QByteArray::fromHex("0000"));
    // Loading a file with the count 0 leaves the list empty, which is the same condition that
    // seeds on a first start, so a user who deletes every host gets the seven defaults back.
    EXPECT_EQ(loadOrSeed().size(), 7u);
}

TEST_F(HostStoreTest, LoadAppendsToTheList)
{
    m_device.installDataFolder();
    ASSERT_TRUE(SaveHosts(makeList({{"b", "B", "", "", ""}}), m_device.device(), kAppFolder));
    HostList list = makeList({{"a", "A", "", "", ""}});
    LoadHosts(list, m_device.device(), kAppFolder);
    EXPECT_EQ(fieldsOf(list), (QList<QStringList>{{"a", "A", "", "", ""}, {"b", "B", "", "", ""}}));
    ClearHosts(list);
    EXPECT_TRUE(list.empty());
}

TEST_F(HostStoreTest, MissingDataFolderLoadsNothingAndSavesNothing)
{
    // Loading without the folder is no failure: the list stays empty and the defaults are seeded.
    // Only the save reports false.
    EXPECT_EQ(loadOrSeed().size(), 7u);
    EXPECT_FALSE(SaveHosts(makeList({{"a", "A", "", "", ""}}), m_device.device(), kAppFolder));
    EXPECT_FALSE(QFile::exists(hostsFile()));
    EXPECT_FALSE(QDir(m_device.devicePath("\\Windows\\ZendaDevelopment")).exists());
}

// The file names the user's servers and accounts: it is the owner's alone, also one that was
// not before.
TEST_F(HostStoreTest, TheSavedFileIsItsOwnersAlone)
{
    m_device.installDataFolder();
    writeFile(hostsFile(), "");
    // The file starts out readable by all, and a save that kept the old mode would leave it so.
    ASSERT_EQ(::chmod(QFile::encodeName(hostsFile()).constData(), 0644), 0);
    ASSERT_TRUE(SaveHosts(makeList({{"a", "A", "user", "", ""}}), m_device.device(), kAppFolder));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(hostsFile()).constData(), &info), 0);
    // The mask drops the file type and keeps the permission and special bits.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(HostStoreTest, FailedSaveKeepsTheOldFile)
{
    const QString folder = m_device.installDataFolder();
    ASSERT_TRUE(SaveHosts(makeList({{"old", "Old", "", "", ""}}), m_device.device(), kAppFolder));
    const QByteArray old = readFile(hostsFile());

    // Let no file grow past a few bytes, so writing the new list fails part-way.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    // Only the soft limit is lowered; a process without privileges could not raise a lowered hard
    // limit again.
    small.rlim_cur = 4;
    // From here a write past 4 bytes fails with an error. The signal is ignored above because by
    // default SIGXFSZ would end the process.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved
        = SaveHosts(makeList({{"new.example", "New", "user", "", "/pub/"}}), m_device.device(), kAppFolder);
    // Put back before the checks, so that neither they nor later tests run under the limit.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(readFile(hostsFile()), old);
    // A part-written file must be gone too, hidden or not.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"zenda.hos"});
}

} // namespace
