#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A stand-in `nmcli` first on PATH for as long as the object lives: it records its arguments,
// one a line, and prints `output`. With `installed` false, PATH holds only an empty folder,
// as on a desktop without NetworkManager.
class FakeNmcli {
public:
    explicit FakeNmcli(const QByteArray& output = {}, bool installed = true);
    ~FakeNmcli();

    // The arguments of the last run, waiting a while for a detached run to record them.
    QStringList arguments(int expectedCount) const;

private:
    QTemporaryDir m_folder;
    QByteArray m_path;
};
