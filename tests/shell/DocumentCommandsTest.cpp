// The client as a user meets it: the document's host list and the dialog commands of the
// running program, across a normal end and a new start.
#include "support/DialogTestSupport.h"

#include "dialogs/ConnectDlg.h"
#include "dialogs/HostsDlg.h"
#include "engine/TidewinderDoc.h"
#include "framework/CommandIds.h"
#include "hosts/HostStore.h"
#include "platform/Device.h"
#include "platform/Registry.h"
#include "resources/StringTable.h"
#include "shell/MainFrame.h"
#include "shell/StatusBox.h"
#include "shell/TidewinderApp.h"
#include "support/TempDevice.h"

#include <QCheckBox>
#include <QFile>
#include <memory>

namespace {

class RunningClient : public ::testing::Test {
protected:
    RunningClient()
    {
        device.installDataFolder();
        platform::RegistryKey::open(device.device(), platform::Hive::CurrentUser, loadString(201),
                                    true)
            ->setDword(QStringLiteral("Splash"), 0);
    }
    ~RunningClient() override { end(); }

    void start()
    {
        app = std::make_unique<CTidewinderApp>();
        ASSERT_TRUE(app->InitInstance({QStringLiteral("tidewinder")}));
    }
    void end()
    {
        if (app)
            app->ExitInstance();
        app.reset();
    }

    HostList& hosts() { return app->document()->m_hostList; }
    QString lastStatusLine() const
    {
        return app->mainWindow()->statusBox()->windowText().split(QStringLiteral("\r\n")).last();
    }

    // Runs command `id`, acting on the modal dialog it opens with `act`.
    template <class Dialog>
    void runWithDialog(int id, std::function<void(Dialog&)> act)
    {
        whenModal<Dialog>(std::move(act));
        ASSERT_TRUE(app->Commands().run(id));
    }

    TempDevice device;
    std::unique_ptr<CTidewinderApp> app;
};

TEST_F(RunningClient, DefaultHostsAreSeededAndWrittenAtTheEnd)
{
    start();
    ASSERT_EQ(hosts().size(), 7u);
    EXPECT_EQ(hosts().front()->FriendlyName, QStringLiteral("NASA"));
    end();

    const QString file = hostsFilePath(device.device(), loadString(206));
    ASSERT_TRUE(QFile::exists(file));
    start();
    EXPECT_EQ(hosts().size(), 7u);
}

TEST_F(RunningClient, HostsEditedInTheDialogSurviveARestart)
{
    start();
    runWithDialog<CHostsDlg>(ID_OPTIONS_HOSTS, [](CHostsDlg& dialog) {
        dialog.OnDelete();   // item 0, NASA, is selected on opening
        dialog.accept();
    });
    ASSERT_EQ(hosts().size(), 6u);
    end();

    start();
    ASSERT_EQ(hosts().size(), 6u);
    EXPECT_EQ(hosts().front()->FriendlyName, QStringLiteral("AOL"));
}

TEST_F(RunningClient, ConnectShowsTheChosenHostOrCancelled)
{
    start();
    runWithDialog<CConnectDlg>(ID_FTP_CONNECT, [](CConnectDlg& dialog) { dialog.accept(); });
    EXPECT_EQ(lastStatusLine(), QStringLiteral("Connecting to host NASA. Please wait..."));

    runWithDialog<CConnectDlg>(ID_FTP_CONNECT, [](CConnectDlg& dialog) { dialog.reject(); });
    EXPECT_EQ(lastStatusLine(), QStringLiteral("Cancelled."));
}

TEST_F(RunningClient, OptionChangedInTheDialogSurvivesARestart)
{
    start();
    runWithDialog<QDialog>(ID_OPTIONS_GENERAL, [](QDialog& dialog) {
        control<QCheckBox>(dialog, 1011)->setChecked(false);
        dialog.accept();
    });
    EXPECT_EQ(app->settings.ConfirmDelete, 0u);
    end();

    start();
    EXPECT_EQ(app->settings.ConfirmDelete, 0u);
}

} // namespace

namespace {

// The dialogs as the running program opens them, over its main window.
TEST_F(RunningClient, DialogsOfTheMenuFitTheHandheldScreen)
{
    start();
    for (const int id : {ID_FTP_CONNECT, ID_OPTIONS_HOSTS, ID_OPTIONS_GENERAL,
                         ID_OPTIONS_CONNECTION, ID_OPTIONS_ROM_TRANSFER}) {
        QSize size;
        runWithDialog<QDialog>(id, [&](QDialog& dialog) { size = dialog.size(); });
        EXPECT_LE(size.width(), 240) << id;
        EXPECT_LE(size.height(), 320) << id;
    }
}

} // namespace
