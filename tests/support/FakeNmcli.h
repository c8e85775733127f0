#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A stand-in `nmcli` first on PATH for as long as the object lives: it records its arguments,
// one a line, and prints `output`. With `installed` false, PATH holds only an empty folder,
// as on a desktop without NetworkManager. With `delaySeconds` it answers only after that long,
// as a NetworkManager that is busy does.
class FakeNmcli {
public:
    explicit FakeNmcli(const QByteArray& output = {}, bool installed = true, int delaySeconds = 0);
    ~FakeNmcli();

    // The arguments of the last run, waiting a while for a detached run to record them.
    QStringList arguments(int expectedCount) const;

private:
    QTemporaryDir m_folder;
    QByteArray m_path;
};
