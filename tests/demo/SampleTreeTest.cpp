// The demo server's sample tree: what the README and the demo's own texts name is there, and
// the picture is one that a viewer opens.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(SampleTreeTest, HoldsFoldersTextsAPictureAndABigFile)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    ASSERT_FALSE(python.isEmpty());
    const QDir root(temp.filePath(QStringLiteral("files")));

    QProcess script;
    script.start(python, {QStringLiteral(TW_SAMPLE_TREE_SCRIPT), root.path()});
    ASSERT_TRUE(script.waitForFinished(60000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();

    for (const char* text : {"Read me.txt", "Documents/Harbour/Tide table.txt", "Ünïcødé/Café crème.txt"}) {
        const QFileInfo file(root.filePath(QString::fromUtf8(text)));
        EXPECT_TRUE(file.isFile() && file.size() > 0) << text;
    }
    EXPECT_TRUE(QDir(root.filePath(QStringLiteral("Inbox"))).isEmpty());
    EXPECT_GE(QFileInfo(root.filePath(QStringLiteral("Big file.bin"))).size(), 2 * 1024 * 1024);
    const QImage picture(root.filePath(QStringLiteral("Pictures/Seascape.png")));
    EXPECT_EQ(picture.size(), QSize(160, 100));
}

} // namespace
