#pragma once

// The engine connected to a scripted server (tests/support/ScriptedFtpServer.h) through the
// engine test rig, with short waits and small data socket buffers; and the steps that the
// tests' scripts are written with.

#include "EngineRig.h"

#include "engine/SelectionSource.h"
#include "support/FileContents.h"
#include "support/ScriptedFtpServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

constexpr qint64 FileSize = 4 * 1024 * 1024;
constexpr int SilenceSeconds = 2; // the Timeout setting of the tests: how long a server may be silent

inline QJsonObject send(const char* text)
{
    return {{"send", text}};
}
inline QJsonObject sendData(int limit)
{
    return {{"sendData", "file"}, {"limit", limit}};
}
const QJsonObject Connect{{"connect", true}};
const QJsonObject CloseData{{"closeData", true}};
const QJsonObject CloseDataWithoutTlsClose{{"closeDataWithoutTlsClose", true}};
const QJsonObject CloseControl{{"closeControl", true}};
const QJsonObject Silent{{"silent", true}};
const QJsonObject DataWithoutEnd{{"sendDataForever", true}};
const QJsonObject ReadAll{{"readData", true}};

// The port of a PORT line differs from run to run: the tables write it "<port>".
const QByteArray AnyPort = "PORT 127,0,0,1,<port>";

// A command line as the tables write it.
inline QByteArray normalised(const QByteArray& line)
{
    const QList<QByteArray> numbers = line.mid(5).split(',');
    if (!line.startsWith("PORT ") || numbers.size() != 6)
        return line;
    return "PORT " + numbers.mid(0, 4).join(',') + ",<port>";
}

inline QList<QByteArray> normalised(const QList<QByteArray>& lines)
{
    QList<QByteArray> written;
    for (const QByteArray& line : lines)
        written.append(normalised(line));
    return written;
}

// The order of the array is the order of the steps.
inline QJsonObject rule(const char* command, const QJsonArray& steps)
{
    return {{"command", command}, {"steps", steps}};
}

// A selection of the test's choosing, for the file commands: the remote file `name_` and its
// local counterpart in `folder_`, or (with pane_ PaneLocal) that local file.
class FixedSelection : public SelectionSource {
public:
    Pane pane() const override { return pane_; }
    bool GetLocalSelection(QString& localPath, QString& remotePath, std::int64_t& size, QString& name) const override
    {
        if (pane_ != PaneLocal)
            return false;
        localPath = folder_ + name_;
        remotePath = QStringLiteral("/") + name_;
        size = size_;
        name = name_;
        return true;
    }
    bool GetRemoteSelection(QString& remotePath, QString& localPath, std::int64_t& size, QString& name) const override
    {
        remotePath = QStringLiteral("/") + name_;
        localPath = folder_ + name_;
        size = size_;
        name = name_;
        return true;
    }
    QString name_ = QStringLiteral("gone.txt");
    std::int64_t size_ = 0;
    QString folder_ = QStringLiteral("\\");
    Pane pane_ = PaneRemote;
};

// The scripted server, the selection the file commands take, and the rig whose document
// talks to them (declared last, so that it ends first). The server has the file big.bin, also
// as /big.bin (the path that the file commands send).
class ScriptedSession {
public:
    explicit ScriptedSession(const QJsonArray& rules, const QJsonObject& extra = {})
        : server(scriptOf(rules, extra))
    {
        rig.aimAt(server.port(), QStringLiteral("user"), QStringLiteral("secret"));
        rig.settings.ConfirmDelete = 0;
        // Short waits, and data socket buffers as small as a machine may have them.
        using std::chrono::milliseconds;
        rig.settings.Timeout = SilenceSeconds;
        rig.document.SetTuning({.waitNotice = milliseconds(500),
                                .dataStall = milliseconds(1500),
                                .goodbye = milliseconds(500),
                                .dataSocketBuffer = 64 * 1024});
        rig.document.SetSelectionSource(selection);
    }

    // Downloads the server's big.bin into `local`; uploads `local` as copy.bin.
    void download(const QString& local) { ASSERT_TRUE(rig.startDownload("big.bin", local, FileSize)); }
    void upload(const QString& local) { ASSERT_TRUE(rig.startUpload(local, "copy.bin")); }

    ScriptedFtpServer server;
    FixedSelection selection;
    EngineRig rig;

private:
    static QJsonObject scriptOf(const QJsonArray& rules, QJsonObject script)
    {
        script["files"]
            = QJsonObject{{"big.bin", QJsonObject{{"size", FileSize}}}, {"/big.bin", QJsonObject{{"size", FileSize}}}};
        script["rules"] = rules;
        return script;
    }
};
