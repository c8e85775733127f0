#pragma once

// The engine connected to a scripted server (tests/support/ScriptedFtpServer.h), with a
// recording view and status box, short waits and small data socket buffers; and the steps
// that the tests' scripts are written with.

#include "EngineHarness.h"

#include "engine/DocumentContext.h"
#include "engine/SelectionSource.h"
#include "framework/MessageBoxSeam.h"
#include "framework/Settings.h"
#include "support/FileContents.h"
#include "support/ScriptedFtpServer.h"
#include "support/HostsTestSupport.h"
#include "support/TempDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

constexpr int Patience = 10000;   // ms: a generous bound for loopback exchanges
constexpr qint64 FileSize = 4 * 1024 * 1024;
constexpr int SilenceSeconds = 2;   // the Timeout setting of the tests: how long a server may be silent

inline QJsonObject send(const char* text) { return {{"send", text}}; }
inline QJsonObject sendData(int limit) { return {{"sendData", "file"}, {"limit", limit}}; }
const QJsonObject Connect{{"connect", true}};
const QJsonObject CloseData{{"closeData", true}};
const QJsonObject CloseDataWithoutTlsClose{{"closeDataWithoutTlsClose", true}};
const QJsonObject CloseControl{{"closeControl", true}};
const QJsonObject Silent{{"silent", true}};
const QJsonObject DataWithoutEnd{{"sendDataForever", true}};
const QJsonObject ReadAll{{"readData", true}};

inline QJsonObject rule(const char* command, const QJsonArray& steps)
{
    return {{"command", command}, {"steps", steps}};
}

// A selection of the test's choosing, for the file commands: the remote file `name_` and its
// local counterpart in `folder_`, or (with pane_ PaneLocal) that local file.
class FixedSelection : public SelectionSource {
public:
    Pane pane() const override { return pane_; }
    bool GetLocalSelection(QString& localPath, QString& remotePath, std::int64_t& size,
                           QString& name) const override
    {
        if (pane_ != PaneLocal)
            return false;
        localPath = folder_ + name_;
        remotePath = QStringLiteral("/") + name_;
        size = 0;
        name = name_;
        return true;
    }
    bool GetRemoteSelection(QString& remotePath, QString& localPath, std::int64_t& size,
                            QString& name) const override
    {
        remotePath = QStringLiteral("/") + name_;
        localPath = folder_ + name_;
        size = 0;
        name = name_;
        return true;
    }
    QString name_ = QStringLiteral("gone.txt");
    QString folder_ = QStringLiteral("\\");
    Pane pane_ = PaneRemote;
};

class ScriptedSession {
public:
    explicit ScriptedSession(const QJsonArray& rules, const QJsonObject& extra = {})
    {
        QJsonObject script = extra;
        script["files"] = QJsonObject{{"big.bin", QJsonObject{{"size", FileSize}}}};
        script["rules"] = rules;
        m_server = std::make_unique<ScriptedFtpServer>(script);
        m_settings.FTPPort = m_server->port();
        m_settings.ConfirmDelete = 0;
        m_device.installDataFolder();
        const DocumentContext context{m_device.device(), kAppFolder,
                                      QStringLiteral("user@example.com"), m_settings, m_status, {}, {}};
        m_document.OnNewDocument(context);
        // Short waits, and data socket buffers as small as a machine may have them.
        using std::chrono::milliseconds;
        m_settings.Timeout = SilenceSeconds;
        m_document.SetTuning({.waitNotice = milliseconds(500),
                              .dataStall = milliseconds(1500),
                              .goodbye = milliseconds(500),
                              .dataSocketBuffer = 64 * 1024});
        m_view.attach(m_document);
        m_document.SetSelectionSource(m_selection);
        m_document.NextDataPort = TestDataPort();
        m_profile.UserName = QStringLiteral("user");
        m_profile.Password = QStringLiteral("secret");
        setMessageBoxShower([this](QWidget*, const QString& text) { m_messageBoxes.push_back(text); });
    }

    ~ScriptedSession() { setMessageBoxShower({}); }

    bool connect() { return ConnectAndWait(m_document, m_profile, Patience); }

    bool waitIdle()
    {
        return QTest::qWaitFor([&] { return !m_document.IsBusy(); }, Patience);
    }

    bool listAgain()
    {
        const std::size_t before = m_view.listings().size();
        m_document.RequestListing();
        return QTest::qWaitFor([&] { return m_view.listings().size() > before; }, Patience);
    }

    void download(const QString& local)
    {
        m_document.OnBinary();
        CommandRequest request = DownloadRequest("big.bin", local, FileSize);
        ASSERT_TRUE(request.received);
        ASSERT_TRUE(m_document.StartTransfer(CMD_RETR, std::move(request)));
    }

    void upload(const QString& local)
    {
        m_document.OnBinary();
        CommandRequest request = UploadRequest(local, "copy.bin");
        ASSERT_TRUE(request.file);
        ASSERT_TRUE(m_document.StartTransfer(CMD_STOR, std::move(request)));
    }

    // The bytes a download has written so far into its sibling file; -1 when there is none.
    qint64 partialSize() const
    {
        const QFileInfoList parts =
            QDir(m_local.path()).entryInfoList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
        return parts.isEmpty() ? -1 : parts.front().size();
    }

    std::unique_ptr<ScriptedFtpServer> m_server;
    TempDevice m_device;
    QTemporaryDir m_local;
    Settings m_settings;
    RecordingStatus m_status;
    RecordingView m_view;
    FixedSelection m_selection;
    CHostProfile m_profile{QStringLiteral("127.0.0.1"), QStringLiteral("Scripted server")};
    std::vector<QString> m_messageBoxes;
    CTidewinderDoc m_document;   // ends its workers before the profile and the records they use go
};

