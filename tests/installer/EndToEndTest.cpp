// Gangway's steps with the real Application Manager stand-in on a temporary device.
#include "GangwayDlg.h"
#include "GangwayFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QThread>

namespace {

// Uses the fixture's temporary folders, environment and message list, but lets real processes do
// the work.
class EndToEndTest : public GangwayFixture {};

TEST_F(EndToEndTest, InstallsTheProgramAndItsShortcut)
{
    // The package: a program beside the INI file in the working folder.
    writeFile(path(QStringLiteral("work/tidewinder")), "#!/bin/sh\necho tidewinder\n");
    // The source gets its execute permission here because the installed copy is expected to be
    // executable at the end.
    QFile::setPermissions(path(QStringLiteral("work/tidewinder")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeIni("[Zenda]\nAppNameLong=Tidewinder FTP Client\nAppNameW=\"T i d e w i n d e r \"\n"
             "[Package]\nSource=tidewinder\n"
             "Target=\\Windows\\ZendaDevelopment\\Tidewinder\\Tidewinder.exe\n");

    QProcess registration;
    registration.setProcessEnvironment(m_environment);
    registration.start(QStringLiteral(GANGWAY_APPMGR_PATH), {QStringLiteral("--register")});
    // Registration has to finish before the dialog opens, and a failure stops the test with the
    // program's own error text.
    ASSERT_TRUE(registration.waitForFinished(30000));
    ASSERT_EQ(registration.exitCode(), 0) << registration.readAllStandardError().toStdString();

    gangway::GangwayContext ctx = context();
    // Puts the real process start into the context, so that the click below launches the manager
    // itself.
    ctx.startProcess = gangway::startDetached;
    gangway::CGangwayDlg dialog(ctx);
    ASSERT_TRUE(dialog.OnInitDialog());
    dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    EXPECT_TRUE(m_messages.isEmpty());

    // The Application Manager runs on its own; wait for its work to appear.
    const QString installed = path(QStringLiteral("device/Windows/ZendaDevelopment/Tidewinder/Tidewinder.exe"));
    const QDeadlineTimer deadline(60000);
    // Leaves the loop on success or after a minute; if nothing was installed, the comparison below
    // reports it.
    while (!QFileInfo::exists(installed) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(readFile(installed), "#!/bin/sh\necho tidewinder\n");
    EXPECT_TRUE(QFileInfo(installed).isExecutable());

    const QString shortcut
        = path(QStringLiteral("device/Windows/Start Menu/Programs/Zenda Development/Tidewinder.lnk"));
    const QByteArray content = readFile(shortcut);
    const qsizetype hash = content.indexOf('#');
    // Rules out both a missing '#', which gives -1, and one with no number before it, which gives
    // 0.
    ASSERT_GT(hash, 0);
    // Comparing the number with a size in bytes works because this target is plain ASCII, with one
    // byte for each character.
    EXPECT_EQ(content.left(hash).toInt(), content.size() - hash - 1);
    const QString target = QString::fromUtf8(content.mid(hash + 1));
    EXPECT_EQ(target, "\\Windows\\ZendaDevelopment\\Tidewinder\\Tidewinder.exe");
    // The shortcut's target is the installed program.
    EXPECT_EQ(QFileInfo(path(QStringLiteral("device")) + QString(target).replace('\\', '/')), QFileInfo(installed));
}

} // namespace
