#pragma once

#include "support/ChildProcess.h"
#include "support/TestCertificate.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QTemporaryDir>

// An FTP server on a free port of 127.0.0.1 whose answers the test scripts, to play what real
// servers do on their unhappy paths: tests/support/scripted_ftp_server.py on Debian's python3
// (standard library only). It records every command line and upload as they arrive, so a test
// can read them while the session runs. The constructor returns once the server listens and
// throws std::runtime_error (with the server's own output) when it does not start or refuses
// the script. The destructor ends the server; it also ends with the thread that created it
// and when this process dies.
//
// Control connections are accepted one after another for as long as the server runs (several
// at once are served side by side); a client that reconnects is greeted again.
//
// The script (a JSON object; every member is optional). Texts are sent as their UTF-8 bytes;
// line ends are written out by the test ("\r\n"). Without a script member the server is a
// plain, friendly one:
//
//   "greeting"     what is sent on connect: a text (default "220 Scripted server ready\r\n")
//                  or a list of steps (see below), e.g. a multi-line greeting that never ends.
//   "files"        { "<RETR argument exactly as sent>": content, ... }; content is
//                  {"text": "..."}, {"base64": "..."} or {"size": N} (N bytes of patternBytes()).
//   "listing"      what LIST sends: a text or {"base64": "..."}. The default is three `ls -l`
//                  lines (CR LF): the folder "Folder" and the files "first.txt" (1234 bytes)
//                  and "second.bin" (123456 bytes).
//   "split"        every control reply (greeting, default replies, scripted sends) is sent in
//                  pieces of this many bytes (default: whole), with TCP_NODELAY, ...
//   "splitDelayMs" ... and this pause between the pieces of one send (default 0).
//   "replyDelayMs" a pause before every send on the control connection, the greeting's too
//                  (default 0): a server far away or loaded.
//   "host"         the address the server listens on, also for PASV / EPSV (default
//                  "127.0.0.1"; "::1" for IPv6).
//   "passiveAddress" the address a 227 reply names, in its comma form (default "127,0,0,1");
//                  the listener stays on "host".
//   "tls"          {"certificate": "<PEM file>", "key": "<PEM file>" [, "maxVersion": "TLSv1_1"]}
//                  (see tls()); with "maxVersion" no newer protocol (a name of Python's
//                  ssl.TLSVersion) and older ones down to the oldest there is. The server
//                  speaks explicit TLS. AUTH TLS (also TLS-C, SSL) is answered 234 and the TLS
//                  handshake follows on the control connection, with the certificate as read at
//                  that moment; PBSZ 0 and PROT are answered 200 once TLS is on (before: 503),
//                  and from PROT P on (until PROT C) every data connection is in TLS too, the
//                  server's side of it, right after it is opened by "connect" (a handshake that
//                  fails counts as a connection that cannot be opened). A data connection may
//                  resume the control connection's TLS session or start one of its own; see
//                  dataSessionsResumed(). A rule for AUTH (say "530 ..." or "500 ...") answers
//                  instead, and the connection stays plain. Without "tls", AUTH, PBSZ and PROT
//                  are answered 502 like any unknown command.
//   "rules"        [ {"command": "STOR", "nth": 2, "steps": [...]}, ... ]
//                  "command" is a verb in upper case, or "*" for any command; "nth" (1-based)
//                  picks one occurrence of that verb ("*": of any command), counted over all
//                  connections of the server; without "nth" every occurrence. The first rule
//                  that matches wins, and its steps replace the default answer.
//
// Steps, carried out in order (each has one action):
//   {"send": "text"}, {"sendBase64": "..."}     bytes on the control connection
//   {"sendRepeated": "text", "times": N}        the text N times; N = -1: until the client goes
//   {"sleep": ms}
//   {"connect": true [, "from": "127.0.0.2"]}   opens the data connection: to the address of
//                  the last PORT / EPRT (bound first to "from", an address of this machine such
//                  as any 127.x.y.z), or accepted on the listener of the last PASV / EPSV (one
//                  connection per listener). When it cannot be opened (within 10 s), the server
//                  answers "425 Cannot open data connection.\r\n" and skips the rest of the steps.
//   {"sendData": "file" [, "limit": N]}         sends the command's content, or its first N bytes:
//                  for LIST and MLSD the listing, otherwise the file named by the argument (none:
//                  nothing) from the offset of a REST right before the command
//   {"sendDataForever": true}                   `ls -l`-like lines without end, until the client
//                  closes the data connection or the server ends
//   {"readData": true} / {"readData": N}        reads the data connection until the client closes
//                  it / reads only N bytes and then leaves it open unread; what came is stored as
//                  the upload of the command's argument (see uploaded())
//   {"closeData": true}                         a data connection in TLS sends its close_notify
//                  first (not waiting for the client's)
//   {"closeDataWithoutTlsClose": true}          closes the data connection without close_notify,
//                  as if it had been cut (the same as closeData for a plain one)
//   {"closeControl": true}                      ends the session (the server takes new ones)
//   {"silent": true}                            nothing more is sent on this control connection,
//                  which stays open; its commands are still read and recorded
// While steps run, commands that arrive wait (and are recorded once they are read).
//
// Default answers: USER 331, PASS 230, SYST "215 UNIX Type: L8", TYPE 200, DELE 250, RNFR 350,
// RNTO 250, QUIT 221 and close; CWD 250 (the folder is tracked: absolute as given, otherwise
// joined to the current one), PWD 257 with that folder (starting at "/"); PORT / EPRT 200 (501
// when they do not parse); PASV 227 / EPSV 229 with a new listener on 127.0.0.1; LIST, RETR and
// STOR: 150, the data connection, 226 (RETR of a name not in "files": 550); REST 350 with a
// number (501 without), which holds for the next command only; anything else 502 (FEAT and MLSD
// too: a rule plays a server that knows them).
// The address of a PORT / EPRT is taken even when a rule answers it.
//
//     ScriptedFtpServer server(QJsonObject{
//         {"files", QJsonObject{{"/data.bin", QJsonObject{{"size", 100000}}}}},
//         {"rules", QJsonArray{QJsonObject{{"command", "RETR"}, {"steps", QJsonArray{
//             QJsonObject{{"send", "150 Here it comes.\r\n"}}, QJsonObject{{"connect", true}},
//             QJsonObject{{"sendData", "file"}, {"limit", 1000}}, QJsonObject{{"closeData", true}},
//             QJsonObject{{"send", "426 Connection closed; transfer aborted.\r\n"}}}}}}}});
class ScriptedFtpServer {
public:
    explicit ScriptedFtpServer(const QJsonObject& script = {});
    ScriptedFtpServer(const ScriptedFtpServer&) = delete;
    ScriptedFtpServer& operator=(const ScriptedFtpServer&) = delete;

    // `size` bytes of the content {"size": N}: byte i is (i * 7 + 3) & 255.
    static QByteArray patternBytes(qint64 size);
    // The script member "tls" that presents `certificate`.
    static QJsonObject tls(const TestCertificate& certificate);

    quint16 port() const { return m_port; }

    // Every command line received so far, in order, without its line end: a line ends at LF,
    // and one CR before the LF is removed (a CR elsewhere stays). PASS lines as received.
    QList<QByteArray> commands() const;
    // Runs this thread's event loop until a received line starts with `prefix`; false when
    // none did within `timeoutMs`.
    bool waitForCommand(const QByteArray& prefix, int timeoutMs) const;
    // The bytes of the last completed upload (readData) for this STOR argument, or empty.
    QByteArray uploaded(const QByteArray& remoteName) const;
    // How many control connections the server has accepted.
    int connections() const;
    // How many data connections the server has opened (connected to or accepted), once each
    // is ready to carry data (in TLS: once its handshake is done).
    int dataConnections() const;
    // One entry per data connection in TLS, in order, once its handshake is done: whether its
    // TLS session resumed one of this server's sessions (the control connection's).
    QList<bool> dataSessionsResumed() const;
    // One entry per TLS handshake, of control and data connections alike, in order: the server
    // name the client sent (SNI), or "-" when it sent none.
    QList<QByteArray> serverNames() const;

private:
    QList<QByteArray> recordedLines(const QString& name) const;
    [[noreturn]] void fail(const QString& what);

    QTemporaryDir m_dir;
    ChildProcess m_process;
    quint16 m_port = 0;
};
