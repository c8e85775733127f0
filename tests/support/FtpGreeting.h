#pragma once

#include "support/ChildProcess.h"
#include "support/Loopback.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

// True when a connection to `port` of the loopback address is greeted with "220" within a few
// seconds; the connection is then left with QUIT. Tells that an FTP server is up and answering.
bool ftpGreets(Loopback loopback, quint16 port);

// The same for any server that speaks first: its first line begins with `greeting` ("SSH-2.0-");
// the connection is then left with `farewell`, when there is one.
bool serverGreets(Loopback loopback, quint16 port, const QByteArray& greeting, const QByteArray& farewell = {});

// True when `port` of the loopback address takes a connection within a few seconds (a server
// that greets only through TLS).
bool takesConnections(Loopback loopback, quint16 port);

// Waits until `greets` holds for the just started `server`, trying again after short pauses
// that notice when it ends. Nothing when it holds; otherwise why not: the server ended first,
// or `deadline` passed.
std::optional<QString> waitUntilGreeted(ChildProcess& server, QDeadlineTimer deadline,
                                        const std::function<bool()>& greets);
