#pragma once

// The whole client on a temporary device, started as a user starts it, with its first host
// profile pointing at an FTP server on this machine: a real one, or the scripted one.

#include "dialogs/ConnectDlg.h"
#include "engine/TidewinderDoc.h"
#include "framework/CommandIds.h"
#include "framework/CommandTable.h"
#include "platform/Registry.h"
#include "resources/StringTable.h"
#include "shell/MainFrame.h"
#include "shell/StatusBox.h"
#include "shell/TidewinderApp.h"
#include "shell/ToolBarCtrl.h"
#include "support/DialogTestSupport.h"
#include "support/FtpServerFixture.h"
#include "support/TempDevice.h"
#include "views/LocalPane.h"
#include "views/PictureFile.h"
#include "views/RemotePane.h"
#include "views/TidewinderView.h"

#include <QAction>
#include <QFile>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

// The longest wait for one condition, in milliseconds.
inline constexpr int Patience = 10000;

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A null item gives an empty list, because the loop condition tests the pointer first.
inline QStringList childTexts(const QTreeWidgetItem* item)
{
    QStringList texts;
    for (int i = 0; item && i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

// The client, started as a user starts it on a temporary device, with its first host profile
// pointing at an FTP server on this machine; and what the tests do with it. Its message boxes
// and questions are recorded (questions answered Yes unless a test says otherwise). `Fixture`
// is the gtest fixture it runs in.
template <typename Fixture>
class RunningClient : public Fixture {
protected:
    // `tls`: the client requires TLS of the server.
    void startClientFor(quint16 port, const QString& user, const QString& password, bool tls = false)
    {
        m_device.installDataFolder();
        auto key = platform::RegistryKey::open(m_device.device(), platform::Hive::CurrentUser, loadString(201), true);
        key->setDword(QStringLiteral("Splash"), 0);
        key->setDword(QStringLiteral("FTPPort"), port);
        if (tls)
            key->setDword(QStringLiteral("TLSMode"), Settings::TlsRequired);
        m_app = std::make_unique<CTidewinderApp>();
        ASSERT_TRUE(m_app->InitInstance({QStringLiteral("tidewinder")}));
        CHostProfile& profile = *m_app->document()->m_hostList.front();
        profile.Address = QStringLiteral("127.0.0.1");
        profile.FriendlyName = QStringLiteral("Test server");
        profile.UserName = user;
        profile.Password = password;
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when no client was created.
        if (m_app)
            m_app->ExitInstance();
        m_app.reset();
    }

    CTidewinderView& view() { return *m_app->mainWindow()->view(); }
    // The Connect button's command, which carries the sign of an encrypted connection.
    QAction& connectButton() const { return *m_app->mainWindow()->toolBar()->buttons().front()->defaultAction(); }
    bool run(int id) { return m_app->Commands().run(id); }
    bool idle() const { return !m_app->document()->IsBusy(); }

    // Connect with the first profile, and the server's first listing in the remote tree.
    void connectAndList()
    {
        // Registered before the command runs, because the command opens the dialog and the handler
        // is what accepts it.
        whenModal<CConnectDlg>([](CConnectDlg& dialog) { dialog.accept(); });
        ASSERT_TRUE(run(ID_FTP_CONNECT));
        // Both conditions are needed: the client may be idle before the listing has begun, and
        // entries may show while it is still busy.
        ASSERT_TRUE(QTest::qWaitFor([&] { return idle() && remote().remoteFolder()->childCount() > 0; }, Patience));
    }

    std::string logText()
    {
        QString log;
        for (const LogLine& line : view().log().lines())
            log += (line.sent ? "> " : "< ") + line.text + "\n";
        return log.toStdString();
    }
    QString lastStatus() const
    {
        return m_app->mainWindow()->statusBox()->windowText().split(QStringLiteral("\r\n")).last();
    }
    bool waitForStatus(const QString& text)
    {
        const bool shown = QTest::qWaitFor([&] { return lastStatus() == text && idle(); }, Patience);
        if (!shown)
            ADD_FAILURE() << "status box: " << m_app->mainWindow()->statusBox()->windowText().toStdString()
                          << "\nlog:\n"
                          << logText();
        return shown;
    }

    // Selects the entry `name` of a tree's current folder (or root) as a user's tap would.
    bool select(QTreeWidget* tree, QTreeWidgetItem* folder, const QString& name)
    {
        // Looks only at direct children, compares names exactly and takes the first match.
        for (int i = 0; i < folder->childCount(); ++i) {
            if (folder->child(i)->text(0) == name) {
                tree->setCurrentItem(folder->child(i));
                return true;
            }
        }
        ADD_FAILURE() << name.toStdString() << " is not among " << childTexts(folder).join(", ").toStdString();
        return false;
    }
    bool selectRemote(const QString& name)
    {
        // Gives up without recording a failure if the client stays busy, so callers need to check
        // the result.
        if (!QTest::qWaitFor([&] { return idle(); }, Patience))
            return false;
        // Switches to the remote pane before the selection is made there.
        run(ID_VIEW_REMOTE);
        return select(remote().tree(), remote().remoteFolder(), name);
    }
    bool selectLocal(const QString& name)
    {
        if (!QTest::qWaitFor([&] { return idle(); }, Patience))
            return false;
        run(ID_VIEW_LOCAL);
        // Searches from the root of the local tree, unlike selectRemote, which uses the current
        // remote folder.
        return select(view().localPane().tree(), view().localPane().root(), name);
    }
    QString deviceFile(const QString& name) { return m_device.devicePath(QStringLiteral("\\") + name); }

    RemotePane& remote() { return view().remotePane(); }

    TempDevice m_device;
    RecordedMessages m_messages;
    RecordedQuestions m_questions;
    std::unique_ptr<CTidewinderApp> m_app;
};

// The client against a real FTP server of each kind, which holds a few files from the start.
class ClientSession : public RunningClient<FtpServerTest> {
protected:
    void SetUp() override
    {
        FtpServerTest::SetUp();
        // A skip in the base class only returns from its own SetUp, so it has to be checked here
        // before the server is used.
        if (IsSkipped())
            return;
        ftpServer().write("welcome.txt", "Hello from the server\n");
        ftpServer().write("pub/linux/README", "kernel\n");
        ftpServer().write("pub/notes.txt", "notes\n");
        startClient();
    }

    void startClient()
    {
        startClientFor(ftpServer().port(), ftpServer().user(), ftpServer().password(),
                       security() == FtpSecurity::ExplicitTls);
    }

    // Saves the main window as a person would see it.
    void savePicture(const QString& name)
    {
        QWidget* const window = m_app->mainWindow();
        window->repaint();
        window->grab().save(pictureFile(m_device.root(), name + QLatin1Char('-') + toString(GetParam()) + ".png"));
    }
};
