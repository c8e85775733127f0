/*
 * Tests the registry that is kept as REGEDIT4 text, one file per hive in \Windows\Registry on the
 * device. RegistryKey is the way in from a device: open picks the hive and key, the setters write
 * through to the file, and the queries give data back only when it fits their buffer. RegistryHive
 * parses and prints the same text in memory, without a file. Through hiveFile, fileText and
 * writeHive a test can look at or replace the file behind a key that is already open.
 */
#include "platform/Registry.h"
#include "platform/AnsiCodePage.h"
#include "support/TempDevice.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <gtest/gtest.h>
#include <optional>

using platform::Hive;
using platform::RegistryHive;
using platform::RegistryKey;
using platform::ValueType;

namespace {

const QString SettingsKey = QStringLiteral("Software\\Zenda Development\\Tidewinder");

class RegistryTest : public ::testing::Test {
protected:
    TempDevice temp;

    RegistryKey settings()
    {
        std::optional<RegistryKey> key = RegistryKey::open(temp.device(), Hive::CurrentUser, SettingsKey, true);
        // This helper returns a value, so it cannot use ASSERT, which needs a void function; the
        // exception ends the test instead.
        if (!key)
            throw std::runtime_error("cannot open the settings key");
        return *key;
    }

    QString hiveFile(const char* name) const { return temp.devicePath(QStringLiteral("\\Windows\\Registry\\") + name); }

    QByteArray fileText(const char* name) const
    {
        QFile file(hiveFile(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeHive(const char* name, const QByteArray& text)
    {
        // The folder may not exist yet, as a new device has an empty Windows folder. Opening for
        // writing alone truncates, so the text given here becomes the whole file.
        QDir().mkpath(temp.devicePath("\\Windows\\Registry"));
        QFile file(hiveFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

} // namespace

TEST_F(RegistryTest, DwordAndStringRoundTripThroughTheFile)
{
    RegistryKey key = settings();
    ASSERT_TRUE(key.setDword("FTPPort", 21));
    ASSERT_TRUE(key.setString("Mail", "me@example.org"));
    ASSERT_TRUE(key.setString("Path", "C:\\dir \"quoted\" caf\u00e9"));

    // The key is opened a second time without leave to create it, so it can only come from what
    // the setters stored.
    const std::optional<RegistryKey> reopened = RegistryKey::open(temp.device(), Hive::CurrentUser, SettingsKey, false);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->queryDword("FTPPort"), 21u);
    EXPECT_EQ(reopened->queryString("Mail"), QString("me@example.org"));
    EXPECT_EQ(reopened->queryString("Path"), QString("C:\\dir \"quoted\" caf\u00e9"));

    std::uint32_t size = 0;
    ValueType type{};
    char buffer[260];
    ASSERT_TRUE(reopened->query("Mail", buffer, sizeof buffer, &size, &type));
    EXPECT_EQ(size, 30u); // 14 UTF-16 units and the terminator
    EXPECT_EQ(type, ValueType::String);

    // Values stand in the order they were set. The number 21 is written as eight hex digits,
    // 00000015, backslashes and quotes in a string each gain a backslash, and the accented letter
    // is stored as its two UTF-8 bytes.
    EXPECT_EQ(fileText("HKEY_CURRENT_USER.reg"),
              QByteArray("REGEDIT4\n"
                         "\n"
                         "[HKEY_CURRENT_USER\\Software\\Zenda Development\\Tidewinder]\n"
                         "\"FTPPort\"=dword:00000015\n"
                         "\"Mail\"=\"me@example.org\"\n"
                         "\"Path\"=\"C:\\\\dir \\\"quoted\\\" caf\xC3\xA9\"\n"));
}

TEST_F(RegistryTest, KeysAndValueNamesAreCaseInsensitive)
{
    ASSERT_TRUE(settings().setDword("Splash", 0));
    // Besides the changed case, the path ends in a separator, which must not count as one more,
    // empty component.
    const std::optional<RegistryKey> key
        = RegistryKey::open(temp.device(), Hive::CurrentUser, "software\\ZENDA development\\tidewinder\\", false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->queryDword("SPLASH"), 0u);
    // Only the full settings path has a section in the file, yet a key above it can be opened as
    // well.
    ASSERT_TRUE(RegistryKey::open(temp.device(), Hive::CurrentUser, "Software", false));
    EXPECT_FALSE(RegistryKey::open(temp.device(), Hive::CurrentUser, "Software\\Other", false));
    EXPECT_FALSE(RegistryKey::open(temp.device(), Hive::LocalMachine, SettingsKey, false));
}

TEST_F(RegistryTest, AMissingKeyIsCreatedOnlyWhenAsked)
{
    EXPECT_FALSE(RegistryKey::open(temp.device(), Hive::CurrentUser, SettingsKey, false));
    // A failed open must leave no trace: the hive file itself appears only once something is to be
    // stored.
    EXPECT_FALSE(QFile::exists(hiveFile("HKEY_CURRENT_USER.reg")));
    ASSERT_TRUE(RegistryKey::open(temp.device(), Hive::CurrentUser, SettingsKey, true));
    EXPECT_TRUE(RegistryKey::open(temp.device(), Hive::CurrentUser, SettingsKey, false));
    EXPECT_TRUE(
        fileText("HKEY_CURRENT_USER.reg").contains("[HKEY_CURRENT_USER\\Software\\Zenda Development\\Tidewinder]"));
}

TEST_F(RegistryTest, QueriesFailWhenTheDataIsLongerThanTheBuffer)
{
    RegistryKey key = settings();
    // Eight bytes are twice what a dword holds, so the query below fails rather than returning the
    // first four.
    ASSERT_TRUE(key.setRaw("Wide", ValueType::Binary, QByteArray(8, '\1')));
    // Sizes count two bytes per UTF-16 unit plus a two-byte terminator: 200 letters take 402
    // bytes, and 129 take 260, which just fits the default limit.
    ASSERT_TRUE(key.setString("Mail", QString(200, u'm')));
    ASSERT_TRUE(key.setString("Fits", QString(129, u'f')));

    EXPECT_FALSE(key.queryDword("Wide"));
    EXPECT_FALSE(key.queryDword("Missing"));
    EXPECT_FALSE(key.queryString("Mail")); // 402 bytes do not fit 260
    EXPECT_EQ(key.queryString("Mail", 402), QString(200, u'm'));
    EXPECT_EQ(key.queryString("Fits"), QString(129, u'f')); // 260 bytes exactly
    EXPECT_FALSE(key.queryString("Missing"));
}

TEST_F(RegistryTest, ShorterDataFillsOnlyTheLeadingBytes)
{
    RegistryKey key = settings();
    ASSERT_TRUE(key.setRaw("Short", ValueType::Binary, QByteArray("\x34\x12", 2)));
    // The second argument supplies the bytes the data does not reach. In little-endian order it is
    // DD CC BB AA; the stored 34 12 replaces the first two, which gives 34 12 BB AA, or
    // 0xAABB1234.
    EXPECT_EQ(key.queryDword("Short", 0xAABBCCDD), 0xAABB1234u);

    unsigned char buffer[6] = {9, 9, 9, 9, 9, 9};
    std::uint32_t size = 0;
    ValueType type{};
    ASSERT_TRUE(key.query("Short", buffer, sizeof buffer, &size, &type));
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(type, ValueType::Binary);
    EXPECT_EQ(buffer[0], 0x34);
    EXPECT_EQ(buffer[1], 0x12);
    // The rest of the buffer keeps the 9s it was filled with, so a caller can set defaults before
    // the query.
    EXPECT_EQ(buffer[2], 9);
    EXPECT_EQ(buffer[5], 9);
}

TEST_F(RegistryTest, AStringThatFitsIsReadAsADword)
{
    RegistryKey key = settings();
    ASSERT_TRUE(key.setString("One", "a"));  // 'a', 0 in UTF-16: 4 bytes
    ASSERT_TRUE(key.setString("Two", "ab")); // 6 bytes
    // The type is not checked, only the length: "a" is stored as 61 00 00 00, which reads as 0x61,
    // while the six bytes of "ab" are too many for a dword.
    EXPECT_EQ(key.queryDword("One"), 0x61u);
    EXPECT_FALSE(key.queryDword("Two"));
    // In memory this number is 41 00 42 00, the letters A and B with no terminator, so reading
    // must stop at the end of the data.
    ASSERT_TRUE(key.setDword("Number", 0x00420041));
    EXPECT_EQ(key.queryString("Number"), QString("AB")); // text runs to the end of the data
}

TEST_F(RegistryTest, DataTheTextFormCannotCarryRoundTripsAsHex)
{
    RegistryKey key = settings();
    // A quoted string has to stay on one line, have a UTF-8 form and imply a terminator. The
    // newline, the lone surrogate and the bare four bytes each break one of these conditions.
    const QString multiLine = QStringLiteral("one\ntwo");
    const QString loneSurrogate = QString(u'a') + QChar(0xD800);
    const QByteArray unterminated("\x41\x00\x42\x00", 4);
    ASSERT_TRUE(key.setString("Lines", multiLine));
    ASSERT_TRUE(key.setString("Odd", loneSurrogate));
    ASSERT_TRUE(key.setRaw("Bare", ValueType::String, unterminated));
    ASSERT_TRUE(key.setRaw("Seven", static_cast<ValueType>(7), QByteArray("\x01\xFF", 2)));
    ASSERT_TRUE(key.setRaw("Empty", ValueType::Binary, QByteArray()));

    EXPECT_EQ(key.queryString("Lines"), multiLine);
    EXPECT_EQ(key.queryString("Odd"), loneSurrogate);
    EXPECT_EQ(key.queryString("Bare"), QString("AB"));
    char buffer[4];
    std::uint32_t size = 0;
    ValueType type{};
    ASSERT_TRUE(key.query("Seven", buffer, sizeof buffer, &size, &type));
    EXPECT_EQ(static_cast<std::uint32_t>(type), 7u);
    EXPECT_EQ(QByteArray(buffer, static_cast<int>(size)), QByteArray("\x01\xFF", 2));
    // A buffer of size 0 is enough for a value without data: the query succeeds and reports 0,
    // which differs from the failure for a missing value.
    ASSERT_TRUE(key.query("Empty", buffer, 0, &size));
    EXPECT_EQ(size, 0u);

    const QByteArray text = fileText("HKEY_CURRENT_USER.reg");
    // The number in parentheses is the value's type, so bytes written as hex still come back as a
    // string or as type 7; binary data is plain "hex:" without a number.
    EXPECT_TRUE(text.contains("\"Bare\"=hex(1):41,00,42,00\n"));
    EXPECT_TRUE(text.contains("\"Seven\"=hex(7):01,ff\n"));
    EXPECT_TRUE(text.contains("\"Empty\"=hex:\n"));
}

TEST_F(RegistryTest, AHandEditedFileLoadsAndKeepsOtherSections)
{
    // The text departs from what the setters write: other letter case, spaces around the equals
    // sign, a comment, a line with no meaning, and a hex value that goes on after a trailing
    // backslash.
    writeHive("HKEY_LOCAL_MACHINE.reg", "REGEDIT4\r\n"
                                        "; the device's identity\r\n"
                                        "\r\n"
                                        "[hkey_local_machine\\ident]\r\n"
                                        "\"Name\" = \"Pocket \\\"One\\\"\"\r\n"
                                        "this line means nothing\r\n"
                                        "\"Count\"=dword:0000002A\r\n"
                                        "\"Blob\"=hex:01,02,\\\r\n"
                                        "  03,04\r\n"
                                        "\"Broken\"=dword:xyz\r\n"
                                        "@=\"default\"\r\n"
                                        "[HKEY_LOCAL_MACHINE\\Other]\r\n"
                                        "\"Keep\"=\"me\"\r\n");
    std::optional<RegistryKey> key = RegistryKey::open(temp.device(), Hive::LocalMachine, "Ident", false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->queryString("Name"), QString("Pocket \"One\""));
    // Hex 2A is 42, and the name is found although its case differs from the file's.
    EXPECT_EQ(key->queryDword("count"), 42u);
    // A number that cannot be parsed reads as a missing value and does not disturb the lines
    // around it.
    EXPECT_FALSE(key->queryDword("Broken"));
    // The "@" line holds the key's default value, which is reached through the empty name.
    EXPECT_EQ(key->queryString(""), QString("default"));
    char blob[4];
    ASSERT_TRUE(key->query("Blob", blob, sizeof blob));
    EXPECT_EQ(QByteArray(blob, 4), QByteArray("\x01\x02\x03\x04"));

    ASSERT_TRUE(key->setDword("Count", 7));
    const std::optional<RegistryKey> other = RegistryKey::open(temp.device(), Hive::LocalMachine, "Other", false);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->queryString("Keep"), QString("me"));
    EXPECT_EQ(key->queryDword("Count"), 7u);
}

TEST_F(RegistryTest, WritingKeepsTheLinesAndBytesItDoesNotTouch)
{
    // The file mixes a comment and strings that are not UTF-8, an unknown line, a continued hex
    // value and a deletion section, and ends without a line break. A reader that rebuilt the file
    // from its parsed values would lose some of these.
    const QByteArray before = "REGEDIT4\r\n"
                              "; written by hand \xE9t\xE9\r\n"
                              "\r\n"
                              "[HKEY_CURRENT_USER\\Software\\Zenda Development\\Tidewinder]\r\n"
                              "\"Mail\"=\"caf\xE9@example.org\"\r\n"
                              "something the reader does not know\r\n"
                              "\"FTPPort\"=dword:00000015\r\n"
                              "\"Blob\"=hex:01,02,\\\r\n"
                              "  03\r\n"
                              "\r\n"
                              "[-HKEY_CURRENT_USER\\Gone]\r\n"
                              "\"Old\"=\"x\"\r\n"
                              "[HKEY_CURRENT_USER\\Other]\r\n"
                              "\"Keep\"=\"\xFF\xFE\"";
    writeHive("HKEY_CURRENT_USER.reg", before);

    RegistryKey key = settings();
    EXPECT_EQ(fileText("HKEY_CURRENT_USER.reg"), before); // opening an existing key writes nothing
    ASSERT_TRUE(key.setDword("FTPPort", 2121));
    ASSERT_TRUE(key.setString("Dial", "Office"));
    ASSERT_TRUE(RegistryKey::open(temp.device(), Hive::CurrentUser, "Added", true));

    QByteArray after = before;
    // 2121 is 0x849. Only this line changes, and it keeps its Windows line ending.
    after.replace("\"FTPPort\"=dword:00000015\r\n", "\"FTPPort\"=dword:00000849\r\n");
    // A new value goes behind the last value of its section, here after the continuation line of
    // the hex value, and before the blank line that separates the sections.
    after.replace("  03\r\n", "  03\r\n\"Dial\"=\"Office\"\r\n");
    // The old text had no final line break, so the first one here ends the last line and the
    // second makes the blank line before the new section.
    after += "\r\n\r\n[HKEY_CURRENT_USER\\Added]\r\n";
    EXPECT_EQ(fileText("HKEY_CURRENT_USER.reg"), after);

    // The bytes that are not UTF-8 read as the code page's escapes, and go back as they were.
    std::optional<RegistryKey> other = RegistryKey::open(temp.device(), Hive::CurrentUser, "Other", false);
    ASSERT_TRUE(other);
    const QString keep = *other->queryString("Keep");
    ASSERT_EQ(keep.size(), 2);
    // The bytes FF and FE each became one unit of text: the low surrogate 0xDC00 plus the byte,
    // here 0xDC00 + 0xFF = 0xDCFF.
    EXPECT_EQ(keep[0].unicode(), 0xDCFF);
    ASSERT_TRUE(other->setString("Keep", keep));
    EXPECT_TRUE(fileText("HKEY_CURRENT_USER.reg").contains("[HKEY_CURRENT_USER\\Other]\r\n"));
}

// The file ends inside a hex value: a value or key added behind it must not become part of it,
// also when the value's lines hold bytes that are not UTF-8 or end in a doubled backslash.
TEST(RegistryHive, AValueAddedBehindAHexValueTheFileLeftContinuedIsReadBack)
{
    const QString path = QStringLiteral("HKEY_CURRENT_USER\\") + SettingsKey;
    const QString added = path + QStringLiteral("\\Added");
    const QByteArray header = "REGEDIT4\n\n[" + path.toUtf8() + "]\n";
    // Each ending leaves the last line with a backslash, with or without a line break after it. In
    // the first four rows the bytes before it still read as 01 02; the last two hold something
    // that is not hex, so the file's own value reads as absent.
    const struct {
        QByteArray ending;
        QString name;
        std::optional<QByteArray> data; // what the file's own value reads as, if anything
    } cases[] = {
        {"\"Blob\"=hex:01,02,\\\n", "Blob", QByteArray("\x01\x02")},
        {"\"Blob\"=hex:01,02,\\", "Blob", QByteArray("\x01\x02")},
        {"\"Blob\"=hex:01,\\\n  02,\\\r\n", "Blob", QByteArray("\x01\x02")},
        {"\"Bl\xFFob\"=hex:01,\\\n  02,\\\n", platform::ansiToWide("Bl\xFFob"), QByteArray("\x01\x02")},
        {"\"Blob\"=hex:01,02,\\\r\n  03,0\\Zenda Dea\xDBlt \\\r\n", "Blob", std::nullopt},
        {"\"Blob\"=hex:01,02,\\\\\r\n", "Blob", std::nullopt},
    };
    for (const auto& [ending, name, data] : cases) {
        SCOPED_TRACE(ending.constData());
        // Each row gets a fresh hive that lives only in memory, so the rows cannot influence one
        // another.
        RegistryHive hive = RegistryHive::parse(header + ending);
        hive.setValue(path, {"FTPPort", 4, platform::registryDwordData(21)});
        hive.setValue(path, {"Mail", 1, platform::registryStringData("me@example.org")});
        hive.setValue(added, {"Dial", 1, platform::registryStringData("Office")});

        // Printing and parsing again is the real check: a value swallowed by the open hex line
        // would still be present in "hive" but not in "reread".
        const RegistryHive reread = RegistryHive::parse(hive.text());
        ASSERT_TRUE(reread.value(path, "FTPPort"));
        EXPECT_EQ(reread.value(path, "FTPPort")->data, platform::registryDwordData(21));
        ASSERT_TRUE(reread.value(path, "Mail"));
        EXPECT_EQ(reread.value(path, "Mail")->data, platform::registryStringData("me@example.org"));
        ASSERT_TRUE(reread.value(added, "Dial"));
        EXPECT_EQ(reread.value(added, "Dial")->data, platform::registryStringData("Office"));
        const platform::RegistryValue* own = reread.value(path, name);
        // A null pointer is turned into an empty optional, so present and absent values go through
        // the same comparison.
        EXPECT_EQ(own ? std::optional(own->data) : std::nullopt, data);
        // The file's own lines stay; a blank line ends the value it left open.
        EXPECT_EQ(hive.text(), header + ending + (ending.endsWith('\n') ? "" : "\n")
                                   + "\n\"FTPPort\"=dword:00000015\n\"Mail\"=\"me@example.org\"\n" + "\n["
                                   + added.toUtf8() + "]\n\"Dial\"=\"Office\"\n");
    }
}

TEST_F(RegistryTest, AChangeMadeByAnotherProgramIsSeen)
{
    RegistryKey key = settings();
    ASSERT_TRUE(key.setDword("FTPPort", 21));
    EXPECT_EQ(key.queryDword("FTPPort"), 21u);
    // The file is rewritten behind the open key. The next query must return 0x16, which is 22, so
    // an earlier read may not be answered from memory without looking at the file again.
    writeHive("HKEY_CURRENT_USER.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Zenda Development\\Tidewinder]\n"
                                       "\"FTPPort\"=dword:00000016\n");
    EXPECT_EQ(key.queryDword("FTPPort"), 22u);
}

TEST_F(RegistryTest, AFileLargerThanTheRegistryReadsIsNeitherReadNorReplaced)
{
    writeHive("HKEY_CURRENT_USER.reg", "REGEDIT4\n");
    // Growing the file keeps its valid first line, so it is the size of 65 MiB that makes the
    // registry turn it away.
    ASSERT_TRUE(QFile::resize(hiveFile("HKEY_CURRENT_USER.reg"), 65 * 1024 * 1024));
    // Creation is asked for, yet the open has to fail: starting from an empty hive would overwrite
    // a file whose content was never read.
    EXPECT_FALSE(RegistryKey::open(temp.device(), Hive::CurrentUser, SettingsKey, true));
    EXPECT_EQ(QFileInfo(hiveFile("HKEY_CURRENT_USER.reg")).size(), 65 * 1024 * 1024);
}
