#pragma once

#include "support/Loopback.h"

#include <QtGlobal>

// True when a connection to `port` of the loopback address is greeted with "220" within a few
// seconds; the connection is then left with QUIT. Tells that an FTP server is up and answering.
bool ftpGreets(Loopback loopback, quint16 port);

// True when `port` of the loopback address takes a connection within a few seconds (a server
// that greets only through TLS).
bool takesConnections(Loopback loopback, quint16 port);
