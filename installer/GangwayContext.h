#pragma once

#include "ProcessStarter.h"

#include <QProcessEnvironment>
#include <QStringList>

#include <functional>

namespace gangway {

// What the installer takes from the world around it: its command line, its environment,
// how long it waits for the device, and how it shows messages and starts programs.
struct GangwayContext {
    // How long the device check waits for the device to answer.
    static constexpr int kDeviceTimeoutMs = 3000;

    QStringList arguments;
    QProcessEnvironment environment;
    int deviceTimeoutMs = kDeviceTimeoutMs;
    // Shows the text of string `id` in a message box with an OK button.
    std::function<void(int id)> showMessage;
    ProcessStarter startProcess;

    // The running program's context: its real environment, message boxes, detached processes.
    static GangwayContext system(const QStringList& arguments);

    // The Application Manager's environment: ours, and the device given with `--device`
    // as $TIDEWINDER_DEVICE, so that both work on the same device.
    QProcessEnvironment childEnvironment() const;
};

} // namespace gangway
