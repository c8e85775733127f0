#pragma once

// The thread that owns one connection from the connect to the goodbye: the FTP control worker
// or the SFTP worker. The document starts it, hands it commands through the connection's
// control block, and keeps it until it has finished saying goodbye.
class SessionWorker {
public:
    enum class LoginResult { LoggedIn, NotResolved, NotConnected, Refused, Cancelled, NotSecured };

    virtual ~SessionWorker() = default;

    virtual void start() = 0;
    // Asks a worker that is saying goodbye not to wait for the server's answer any longer.
    virtual void hurry() = 0;
    virtual bool finished() const = 0;
};
