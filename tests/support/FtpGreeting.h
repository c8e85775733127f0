#pragma once

#include <QtGlobal>

// True when a connection to 127.0.0.1:`port` is greeted with "220" within a few seconds;
// the connection is then left with QUIT. Tells that an FTP server is up and answering.
bool ftpGreets(quint16 port);
