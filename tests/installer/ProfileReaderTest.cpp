/*
 * Checks how a value is read from an INI file by section and key: a table of small files covers
 * the parsing rules, and separate tests cover a missing file and the length limit. Each table row
 * is written to a fresh temporary folder and read back through readProfileString().
 */
#include "ProfileReader.h"
#include "TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using gangway::readProfileString;

namespace {

// One row: the file's whole content, the key sought in section Zenda, and the value expected,
// where an empty string also stands for a key that is not found.
struct ProfileCase {
    const char* content;
    const char* key;
    const char* expected;
};

class ProfileReaderTest : public testing::TestWithParam<ProfileCase> {
protected:
    QString write(const QByteArray& content)
    {
        const QString file = m_temp.filePath(QStringLiteral("gangway.ini"));
        writeFile(file, content);
        return file;
    }
    QTemporaryDir m_temp;
};

TEST_P(ProfileReaderTest, ReadsKeyOfSectionZenda)
{
    const ProfileCase& c = GetParam();
    EXPECT_EQ(readProfileString(write(c.content), "Zenda", c.key), QByteArray(c.expected));
}

// Names match regardless of case, and blanks around names and values are dropped. One matching
// pair of quotes is removed and keeps the blanks inside it, while a lone quote stays. The value
// starts after the first equals sign, so a=b survives. The first match wins, yet a section without
// the key does not end the search: a later section of the same name still supplies it.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProfileReaderTest,
    testing::Values(ProfileCase{"[Zenda]\nAppNameLong=Tidewinder\n", "AppNameLong", "Tidewinder"},
                    ProfileCase{"[zENDA]\r\nappnamelong=Tidewinder\r\n", "AppNameLong", "Tidewinder"},
                    ProfileCase{"  [ Zenda ]  \n  AppNameLong  =  Tide winder  \n", "AppNameLong", "Tide winder"},
                    ProfileCase{"[Zenda]\nAppNameW=\"T i d e \"\n", "AppNameW", "T i d e "},
                    ProfileCase{"[Zenda]\nAppNameW='x'\n", "AppNameW", "x"},
                    ProfileCase{"[Zenda]\nAppNameW=\"unmatched\n", "AppNameW", "\"unmatched"},
                    ProfileCase{"[Zenda]\nAppNameW=a=b\n", "AppNameW", "a=b"},
                    ProfileCase{"[Zenda]\n;AppNameLong=commented\n", "AppNameLong", ""},
                    ProfileCase{"[Other]\nAppNameLong=elsewhere\n", "AppNameLong", ""},
                    ProfileCase{"[Zenda]\nAppNameLong=\n", "AppNameLong", ""},
                    ProfileCase{"[Zenda]\nAppNameLong=first\n[Other]\nAppNameLong=x\n[Zenda]\n"
                                "AppNameLong=second\n",
                                "AppNameLong", "first"},
                    ProfileCase{"[Zenda]\n[Other]\nAppNameLong=x\n[zenda]\nAppNameLong=later\n", "AppNameLong",
                                "later"},
                    ProfileCase{"\xEF\xBB\xBF[Zenda]\nAppNameLong=after BOM\n", "AppNameLong", "after BOM"}));

TEST(ProfileReader, MissingFileGivesTheDefault)
{
    QTemporaryDir temp;
    const QString missing = temp.filePath(QStringLiteral("gangway.ini"));
    // Without a fourth argument the default is empty, so a missing file and an empty value look
    // the same to the caller.
    EXPECT_EQ(readProfileString(missing, "Zenda", "AppNameLong"), QByteArray());
    EXPECT_EQ(readProfileString(missing, "Zenda", "AppNameLong", "fallback"), "fallback");
}

TEST(ProfileReader, LongValueIsCutToFitTheBuffer)
{
    QTemporaryDir temp;
    const QString file = temp.filePath(QStringLiteral("gangway.ini"));
    const QByteArray longValue(300, 'x');
    writeFile(file, "[Zenda]\nAppNameLong=" + longValue + "\n");

    // One place of the buffer is kept for the terminating zero: a size of 10 yields 9 characters,
    // and the 259 here correspond to a default size of 260. The 300 characters exceed both, and
    // the excess is cut without an error.
    EXPECT_EQ(readProfileString(file, "Zenda", "AppNameLong"), longValue.left(259));
    EXPECT_EQ(readProfileString(file, "Zenda", "AppNameLong", {}, 10), longValue.left(9));
}

} // namespace
