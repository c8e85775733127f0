#pragma once

#include <QByteArray>

// Where a benchmark watches a command on its way through the engine's threads: each point is
// told to the probe installed on the document, on the thread that reaches it, at the moment it
// is reached. The program itself installs none, and a point then costs one test of a pointer.
class EngineProbe {
public:
    enum class Point {
        CommandPosted, // UI thread: a command is in the request queue
        CommandTaken,  // control worker: it has taken the command
        LineSent,      // control worker: a command line has gone out (detail: the line as logged)
        ReplyRead,     // control worker: a whole reply has been read (detail: the reply)
        DataReady,     // data worker: listening, or connected to the server
        GoAheadGiven,  // control worker: the server's 150 (or 125) passed on to the data worker
        GoAheadTaken,  // data worker: it has seen the go-ahead
        DataAccepted,  // data worker: the server's data connection accepted
        DataEnded,     // data worker: the server has closed the data connection
        DataSent,      // data worker: the last byte of an upload is in the socket
        DataReported,  // data worker: the transfer given back with its report
        ReportTaken,   // control worker: it has taken the data worker's report
        ListingPosted, // control worker: the listing is on its way to the view
    };

    virtual void reached(Point point, const QByteArray& detail) = 0;

protected:
    ~EngineProbe() = default;
};

// Tells `probe` of `point`, when one is installed.
inline void MarkPoint(EngineProbe* probe, EngineProbe::Point point, const QByteArray& detail = {})
{
    if (probe)
        probe->reached(point, detail);
}
