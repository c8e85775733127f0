#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QtGlobal>

// A bare FTPS client for the tests of the test servers themselves: tests/support/ftps_probe.py
// on Debian's python3 (raw sockets and the ssl module), which that file describes. It connects
// to 127.0.0.1:`port`, reads the greeting, carries out `steps` and gives back one result per
// step, in order, and "error" when it stopped early (the server closed the connection, the
// TLS handshake failed). The server must present the certificate in the PEM file `certificate`
// for 127.0.0.1. A probe that cannot run or says nothing is a test failure (gtest).
//
//     const QJsonObject probe = runFtpsProbe(server.port(), certificate.certificatePath(),
//         {QJsonObject{{"startTls", true}}, QJsonObject{{"command", "USER mate"}}});
//     EXPECT_EQ(probe["results"][1]["code"].toInt(), 331);
QJsonObject runFtpsProbe(quint16 port, const QString& certificate, const QJsonArray& steps);

// The "code" of each result, in order.
QList<int> probeCodes(const QJsonObject& probe);
