/*
 * Gathers the settings and callbacks the installer works with, and derives from them the
 * environment handed to the program it starts.
 */
#include "GangwayContext.h"

#include "DeviceConnection.h"
#include "StringTable.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace gangway {

namespace {

void showMessageBox(int id)
{
    const QMessageBox::Icon icon = id == IDS_FINISHED ? QMessageBox::Information : QMessageBox::Warning;
    QMessageBox box(icon, QStringLiteral("Gangway"), loadString(id), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

} // namespace

GangwayContext GangwayContext::system(const QStringList& arguments)
{
    return {arguments, QProcessEnvironment::systemEnvironment(), kDeviceTimeoutMs, showMessageBox, startDetached};
}

QProcessEnvironment GangwayContext::childEnvironment() const
{
    QProcessEnvironment child = environment;
    const QString device = DeviceConnection::deviceArgument(arguments);
    // Without a device argument an inherited value stays as it is. A relative path is made
    // absolute because the child may resolve paths from another folder: `dev` given in /tmp
    // becomes /tmp/dev.
    if (!device.isEmpty())
        child.insert(QStringLiteral("TIDEWINDER_DEVICE"), QFileInfo(device).absoluteFilePath());
    return child;
}

} // namespace gangway
