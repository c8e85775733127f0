#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QLocalServer;

namespace platform {

class Device;

// One client per device: the process that runs the client on a device holds a lock on the
// device's folder (released when the process ends, however it ends) and listens for a later
// start on the same device, which asks it to bring its window forward instead of running a
// second client over the same files.
class DeviceClaim {
public:
    // Claims `device` for this process. Nothing when another process holds it; that process
    // is then asked to bring its window forward.
    static std::optional<DeviceClaim> claim(const Device& device);

    DeviceClaim(DeviceClaim&& other) noexcept;
    DeviceClaim& operator=(DeviceClaim&& other) noexcept;
    ~DeviceClaim();

    // Runs `raise` on this thread when a later start on the device asks for the window.
    void onRaiseRequest(std::function<void()> raise);

private:
    DeviceClaim(int lockFd, QString serverName);
    void release();

    int m_lockFd = -1;
    QString m_serverName;
    std::unique_ptr<QLocalServer> m_server;
    std::shared_ptr<std::function<void()>> m_raise;
};

} // namespace platform
