#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The handheld's dial-up phone-book entries stand in as the desktop's network connection
// profiles, managed through NetworkManager's `nmcli` where it is installed.

// The names of the connection profiles, in nmcli's order; empty when nmcli is missing or fails.
QStringList dialUpEntries();

// Brings the named profile up (`nmcli connection up id NAME`), started with an argument vector
// and not waited for. Nothing happens, and nothing is reported, when nmcli is missing.
void startDialUp(const QString& entryName);

} // namespace platform
