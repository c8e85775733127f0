#pragma once

#include "hosts/HostProfile.h"

#include <QString>

class QWidget;

// App > Options > "Hosts..." (command 32789): edits the list in the Hosts dialog; the file is
// written at program end. `mail` is the current Mail setting.
void runHostsDialog(QWidget* parent, HostList& list, const QString& mail);

// The Connect dialog of the Connect command (32775): the chosen record of `list`, or nullptr
// on Cancel. `dial` is the current Dial setting.
CHostProfile* runConnectDialog(QWidget* parent, HostList& list, const QString& dial);
