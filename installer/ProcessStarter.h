#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace gangway {

// A program to start: its path, its argument vector (no shell ever sees it) and its
// environment.
struct ProcessLaunch {
    QString program;
    QStringList arguments;
    QProcessEnvironment environment;
};

// Starts a program and returns at once; whether it started is not reported.
using ProcessStarter = std::function<void(const ProcessLaunch&)>;

// The real starter: a detached process that runs on after this program ends.
void startDetached(const ProcessLaunch& launch);

} // namespace gangway
