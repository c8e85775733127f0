#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace gangway {

// How the attempt to reach the device ended.
enum class DeviceStatus {
    NotAvailable, // no device location can be worked out: fails at once, without a message
    Refused,      // the device folder exists but cannot be used (message 102)
    NoAnswer,     // no device folder appeared within the time allowed (message 103)
    Connected,
};

// The connection to the handheld. The connected device is one folder on this machine.
class DeviceConnection {
public:
    // The folder given as `--device DIR` (or `--device=DIR`) in `arguments` (the program's
    // name first), empty when none is given.
    static QString deviceArgument(const QStringList& arguments);

    // The device folder: `--device DIR`, else $TIDEWINDER_DEVICE, else
    // $XDG_DATA_HOME/Tidewinder/device. Empty when none can be worked out.
    static QString locate(const QStringList& arguments, const QProcessEnvironment& environment);

    // Waits up to `timeoutMs` for `folder` to exist, then tells whether it can be used:
    // a writable folder.
    static DeviceStatus connect(const QString& folder, int timeoutMs);
};

} // namespace gangway
