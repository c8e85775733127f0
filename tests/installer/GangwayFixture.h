#pragma once

#include "GangwayContext.h"
#include "TestFiles.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A temporary world for one installer test: a device folder, a config folder (the desktop
// registry), an empty shared data folder, a working folder that is the current directory, and a context that records
// messages and process starts instead of showing and starting them.
class GangwayFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString path(const QString& relative) const { return m_temp.filePath(relative); }
    QString devicePath() const { return path(QStringLiteral("device")); }
    QString workPath() const { return path(QStringLiteral("work")); }

    // The context of `gangway --device <device>` in the temporary world.
    gangway::GangwayContext context();

    // Writes gangway.ini into the working folder.
    void writeIni(const QByteArray& content) const;
    // Registers `program` as the Application Manager in the temporary registry.
    void registerAppManager(const QByteArray& program) const;

    QProcessEnvironment m_environment;
    QList<int> m_messages;
    QList<gangway::ProcessLaunch> m_launches;

private:
    QTemporaryDir m_temp;
    QString m_previousDirectory;
};
