/*
 * Checks how the start arguments are read and how the display scale is chosen. The first part
 * holds a table of argument lists against what CommandLine makes of them. The second calls
 * chooseDisplayScale() with and without a given scale and looks at the settings file in between;
 * that file, in the temporary config folder, is all that links one call to the next.
 */
#include "shell/CommandLine.h"
#include "shell/DisplayScale.h"
#include "support/TempDevice.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>
#include <optional>

namespace {

using Request = CommandLine::Request;

// The arguments without the program name, and what has to be read from them; `scale` is empty
// where none was given or the line was not accepted.
struct Case {
    QStringList arguments;
    Request request;
    std::optional<int> scale;
    QString deviceFolder;
    bool namesFile;
};

TEST(CommandLine, ReadsEveryOptionAndRefusesWhatIsNotOne)
{
    // The scale runs from 1 to 8, so 0 and 9 are the nearest refused values. With -v, the bad
    // scale beside it does not matter.
    const Case cases[] = {
        {{}, Request::Start, std::nullopt, {}, false},
        {{"--device", "/tmp/d", "notes.txt"}, Request::Start, std::nullopt, "/tmp/d", true},
        {{"--scale", "2"}, Request::Start, 2, {}, false},
        {{"--scale=8", "--device=/tmp/d"}, Request::Start, 8, "/tmp/d", false},
        {{"--scale", "1"}, Request::Start, 1, {}, false},
        {{"--scale", "0"}, Request::Invalid, std::nullopt, {}, false},
        {{"--scale", "9"}, Request::Invalid, std::nullopt, {}, false},
        {{"--scale", "1.5"}, Request::Invalid, std::nullopt, {}, false},
        {{"--scale", "two"}, Request::Invalid, std::nullopt, {}, false},
        {{"--scale"}, Request::Invalid, std::nullopt, {}, false},
        {{"--bogus"}, Request::Invalid, std::nullopt, {}, false},
        {{"--version"}, Request::Version, std::nullopt, {}, false},
        {{"-v", "--scale", "9"}, Request::Version, std::nullopt, {}, false},
        {{"-h"}, Request::Help, std::nullopt, {}, false},
    };
    for (const Case& c : cases) {
        const CommandLine commandLine(QStringList{QStringLiteral("tidewinder")} + c.arguments);
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(commandLine.request(), c.request);
        EXPECT_EQ(commandLine.scale(), c.scale);
        EXPECT_EQ(commandLine.deviceFolder(), c.deviceFolder);
        EXPECT_EQ(commandLine.namesFile(), c.namesFile);
        if (c.request != Request::Start) {
            // The answer is looked at only when the program is not to start: 2 for a line it
            // cannot read, 0 for help and version.
            EXPECT_EQ(commandLine.answer(), c.request == Request::Invalid ? 2 : 0);
        }
    }
}

class DisplayScaleTest : public ::testing::Test {
protected:
    // Writes the file as plain text, so that values which are no scale can be stored too.
    void storeScale(const QString& text) const
    {
        // Opening a file does not create its folder.
        QDir().mkpath(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("Tidewinder"));
        QFile file(displaySettingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Display]\nScale=" + text.toUtf8() + "\n");
    }
    QString storedScale() const
    {
        // Read as text, so that "two" or "-2.5" comes back as it was stored.
        return QSettings(displaySettingsFile(), QSettings::IniFormat).value("Display/Scale").toString();
    }

    TempDevice device; // the config folder
};

TEST_F(DisplayScaleTest, AGivenScaleIsRememberedForTheNextStart)
{
    EXPECT_EQ(chooseDisplayScale(std::nullopt), 1) << "nothing remembered yet";
    EXPECT_EQ(chooseDisplayScale(3), 3);
    EXPECT_EQ(storedScale(), "3");
    EXPECT_EQ(chooseDisplayScale(std::nullopt), 3);
    // A given 1 replaces the remembered 3, although 1 is also the value used when nothing is
    // remembered.
    EXPECT_EQ(chooseDisplayScale(1), 1);
    EXPECT_EQ(chooseDisplayScale(std::nullopt), 1);
}

TEST_F(DisplayScaleTest, ARememberedValueThatIsNoScaleCountsAsOneAndIsKept)
{
    // Each of another length: Qt takes a settings file of the same size and time for unchanged.
    for (const QString text : {"0", "12", "two", "-2.5"}) {
        storeScale(text);
        EXPECT_EQ(chooseDisplayScale(std::nullopt), 1) << text.toStdString();
        // Choosing a scale does not rewrite a value it could not use.
        EXPECT_EQ(storedScale(), text);
    }
}

TEST_F(DisplayScaleTest, AScaleThatCannotBeRememberedIsStillUsed)
{
    // The config folder is a file: nothing can be written below it.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_TRUE(QDir(config).removeRecursively());
    QFile blocker(config);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(chooseDisplayScale(2), 2);
    // The 2 served that one call only; nothing was remembered.
    EXPECT_EQ(chooseDisplayScale(std::nullopt), 1);
}

} // namespace
