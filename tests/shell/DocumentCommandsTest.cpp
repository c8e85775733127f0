// The client as a user meets it: the document's host list and the dialog commands of the
// running program, across a normal end and a new start.
#include "support/DialogTestSupport.h"

#include "dialogs/ConnectDlg.h"
#include "dialogs/HostsDlg.h"
#include "engine/TidewinderDoc.h"
#include "framework/CommandIds.h"
#include "framework/MessageBoxSeam.h"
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
#include <QTest>
#include <memory>

namespace {

// Starts and ends the program as often as a test likes on one device, so what a later start shows
// has come through the saved files and the registry.
class RunningClient : public ::testing::Test {
protected:
    RunningClient()
    {
        // Done once, before any start, and holds for every start of the test.
        device.installDataFolder();
        platform::RegistryKey::open(device.device(), platform::Hive::CurrentUser, loadString(201), true)
            ->setDword(QStringLiteral("Splash"), 0);
    }
    // Also ends the program when a failed ASSERT has left the test early.
    ~RunningClient() override { end(); }

    void start()
    {
        app = std::make_unique<CTidewinderApp>();
        ASSERT_TRUE(app->InitInstance({QStringLiteral("tidewinder")}));
    }
    // May be called with nothing running, as happens when the destructor follows a test that ended
    // the program itself. ExitInstance comes before the reset because it does the saving that the
    // tests look for.
    void end()
    {
        if (app)
            app->ExitInstance();
        app.reset();
    }

    // The running document's own list: changes made through it count at once, and the reference is
    // good only until end().
    HostList& hosts() { return app->document()->m_hostList; }
    QString lastStatusLine() const
    {
        return app->mainWindow()->statusBox()->windowText().split(QStringLiteral("\r\n")).last();
    }

    // Runs command `id`, acting on the modal dialog it opens with `act`.
    template <class Dialog>
    void runWithDialog(int id, std::function<void(Dialog&)> act)
    {
        // Set up before the command, because run() does not return until the dialog has closed.
        whenModal<Dialog>(std::move(act));
        ASSERT_TRUE(app->Commands().run(id));
    }

    // Declared before `app`, so it outlives the program.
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
    // Still 7 and not 14: the default hosts are not added again to a list that was saved.
    EXPECT_EQ(hosts().size(), 7u);
}

TEST_F(RunningClient, HostsEditedInTheDialogSurviveARestart)
{
    start();
    runWithDialog<CHostsDlg>(ID_OPTIONS_HOSTS, [](CHostsDlg& dialog) {
        dialog.OnDelete(); // item 0, NASA, is selected on opening
        dialog.accept();
    });
    ASSERT_EQ(hosts().size(), 6u);
    end();

    start();
    ASSERT_EQ(hosts().size(), 6u);
    // The second host has moved up, and the deleted one was not seeded again.
    EXPECT_EQ(hosts().front()->FriendlyName, QStringLiteral("AOL"));
}

TEST_F(RunningClient, PasswordsOutliveADamagedKeyWithOneMessage)
{
    start();
    // The default hosts share one password, so this one serves for all seven at the end.
    const QString mail = hosts().front()->Password;
    end();
    const QString keyFile = qEnvironmentVariable("XDG_CONFIG_HOME") + "/Tidewinder/protection.key";
    QFile file(keyFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The good key is kept in memory, to be put back after the run with the damaged one.
    const QByteArray key = file.readAll();
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("short");
    file.close();

    {
        RecordedMessages messages;
        start();
        // Editing a profile in the dialog without touching its password keeps the stored form.
        runWithDialog<CHostsDlg>(ID_OPTIONS_HOSTS, [](CHostsDlg& dialog) {
            // The properties dialog opens inside OnEdit(), which waits for it, so its answer is
            // set up first.
            whenModal<QDialog>([](QDialog& properties) { properties.accept(); });
            dialog.OnEdit();
            dialog.accept();
        });
        // Ended while messages are still recorded: start, edit and save together may show one
        // message only.
        end();
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_TRUE(messages.texts[0].contains(keyFile)) << messages.texts[0].toStdString();
    }

    // With the right key back, the passwords can be read again only if the damaged run saved their
    // stored form unchanged.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(key);
    file.close();
    start();
    ASSERT_EQ(hosts().size(), 7u);
    for (const auto& record : hosts())
        EXPECT_EQ(record->Password, mail);
}

TEST_F(RunningClient, DamagedHostsFileIsKeptBesideAndSaidInTheStatusBox)
{
    const QString file = hostsFilePath(device.device(), loadString(206));
    const QByteArray damaged = QByteArray::fromHex("0300"
                                                   "01006100");
    // The first pass has no older copy. The second replaces the copy left by the first with
    // "older", so the name is taken and the new copy has to become "zenda.hos.damaged-2".
    for (const QString& older : {QString(), file + ".damaged"}) {
        if (!older.isEmpty()) {
            QFile copy(older);
            ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
            copy.write("older");
        }
        QFile hosts(file);
        ASSERT_TRUE(hosts.open(QIODevice::WriteOnly));
        hosts.write(damaged);
        hosts.close();

        start();
        const QString kept
            = older.isEmpty() ? QStringLiteral("zenda.hos.damaged") : QStringLiteral("zenda.hos.damaged-2");
        EXPECT_TRUE(app->mainWindow()->statusBox()->windowText().contains(kept))
            << app->mainWindow()->statusBox()->windowText().toStdString();
        // The default hosts stand in for the damaged list. `this->` is needed because the local
        // file `hosts` hides the method.
        EXPECT_EQ(this->hosts().size(), 7u);
        end();

        // The folder part of the path, up to and including its last slash, followed by the name of
        // the copy.
        QFile copy(file.left(file.lastIndexOf('/') + 1) + kept);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), damaged);
    }
    QFile older(file + ".damaged");
    // The copy that was there before must not be overwritten by the new one.
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), QByteArray("older"));

    // The file saved at the end is whole: the next start keeps no copy of it.
    start();
    // "-3" is the name that the next copy would have been given.
    EXPECT_FALSE(QFile::exists(file + ".damaged-3"));
}

TEST_F(RunningClient, ConnectShowsTheChosenHostOrCancelled)
{
    start();
    // Connect now really connects: to a port on this machine where nobody listens.
    std::vector<QString> boxes;
    // Collects the box's text instead of showing it, so nothing waits for a click.
    setMessageBoxShower([&boxes](QWidget*, const QString& text) { boxes.push_back(text); });
    // The first host is the one the dialog offers on opening, so accepting it connects to this
    // address.
    hosts().front()->Address = QStringLiteral("127.0.0.1");
    app->settings.FTPPort = 1;
    runWithDialog<CConnectDlg>(ID_FTP_CONNECT, [](CConnectDlg& dialog) { dialog.accept(); });
    // The failure is reported after the command has returned, through the event loop, so it is
    // waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, 10000));
    const QStringList lines = app->mainWindow()->statusBox()->windowText().split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.mid(lines.size() - 2), QStringList({QStringLiteral("Connecting to host NASA. Please wait..."),
                                                        QStringLiteral("Disconnected.")}));
    EXPECT_EQ(boxes, std::vector<QString>{QStringLiteral("Could not connect")});
    // The shower refers to the local `boxes` and has to be gone before the test ends.
    setMessageBoxShower({});

    runWithDialog<CConnectDlg>(ID_FTP_CONNECT, [](CConnectDlg& dialog) { dialog.reject(); });
    EXPECT_EQ(lastStatusLine(), QStringLiteral("Cancelled."));
}

TEST_F(RunningClient, OptionChangedInTheDialogSurvivesARestart)
{
    start();
    runWithDialog<QDialog>(ID_OPTIONS_GENERAL, [](QDialog& dialog) {
        // 1011 is the check box behind ConfirmDelete, as the setting checked below shows.
        control<QCheckBox>(dialog, 1011)->setChecked(false);
        dialog.accept();
    });
    EXPECT_EQ(app->settings.ConfirmDelete, 0u);
    end();

    start();
    // Read from a newly built program, so the value has come from what the first run saved.
    EXPECT_EQ(app->settings.ConfirmDelete, 0u);
}

} // namespace

namespace {

// The dialogs as the running program opens them, over its main window.
TEST_F(RunningClient, DialogsOfTheMenuFitTheHandheldScreen)
{
    start();
    // All the dialogs are opened in one run, one after the other; the id in the message tells
    // which one is too large.
    for (const int id :
         {ID_FTP_CONNECT, ID_OPTIONS_HOSTS, ID_OPTIONS_GENERAL, ID_OPTIONS_CONNECTION, ID_OPTIONS_ROM_TRANSFER}) {
        QSize size;
        runWithDialog<QDialog>(id, [&](QDialog& dialog) { size = dialog.size(); });
        // 240 by 320 is also the size of the main window.
        EXPECT_LE(size.width(), 240) << id;
        EXPECT_LE(size.height(), 320) << id;
    }
}

} // namespace
