#include "engine/DataWorker.h"

#include "engine/ConnectionBlock.h"
#include "engine/DataHandOver.h"
#include "engine/EngineProbe.h"
#include "engine/UploadChunk.h"
#include "framework/StatusSink.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint16_t PortAttempts = 100; // data ports tried after one that is taken
constexpr int ListenBacklog = 1;
constexpr std::size_t ListingChunk = 32768; // the most one receive of a listing asks for

} // namespace

DataWorker::DataWorker(ConnectionBlock& data, DataHandOver& handOver, Links links, platform::Endpoint server)
    : m_data(data)
    , m_handOver(handOver)
    , m_status(links.status)
    , m_links(links)
    , m_server(server)
{
}

DataWorker::~DataWorker()
{
    if (m_thread.joinable())
        m_thread.join();
}

void DataWorker::start()
{
    m_thread = std::thread([this] { run(); });
}

void DataWorker::run()
{
    for (std::uint16_t order = m_handOver.nextOrder(); order != CMD_QUIT; order = m_handOver.nextOrder()) {
        if (!transfer(order))
            return;
    }
}

bool DataWorker::transfer(std::uint16_t command)
{
    m_progress.emplace(m_status, TransferProgress::nameOf(m_data.request), m_data.request.length);
    const bool passive = m_data.request.passive;
    platform::Socket connection;
    Outcome outcome = passive ? connectToServer(connection) : listen() ? Outcome::Go : Outcome::Failed;
    if (outcome == Outcome::Go) {
        MarkPoint(m_links.probe, EngineProbe::Point::DataReady);
        m_handOver.ready();
        outcome = waitForGoAhead();
    }
    if (outcome == Outcome::Go && !passive)
        outcome = accept(connection);
    platform::Stream stream(connection);
    if (outcome == Outcome::Go && m_data.protection)
        outcome = secure(stream);
    if (outcome == Outcome::Go)
        outcome = command == CMD_STOR ? send(stream) : receive(stream, command == CMD_LIST);
    connection.close();
    m_data.sock.reset();
    finish(outcome);
    return outcome != Outcome::Quit;
}

// Passive mode: the connection to the port the server named, within the connection wait.
DataWorker::Outcome DataWorker::connectToServer(platform::Socket& connection)
{
    connection = platform::Socket::tcp(m_data.address.family());
    if (!connection.valid())
        return Outcome::Failed;
    connection.setBufferSizes(m_links.socketBuffer);
    connection.setUnsentLimit(m_links.unsentLimit);
    if (!connection.beginConnect(m_data.address))
        return Outcome::Failed;
    const Outcome ready = waitForSocket(connection, true, m_links.connectionWait, IDS_NO_DATA_CONNECTION);
    if (ready != Outcome::Go)
        return ready;
    return connection.finishConnect() ? Outcome::Go : Outcome::Failed;
}

bool DataWorker::listen()
{
    auto listening = std::make_shared<platform::Socket>(platform::Socket::tcp(m_data.address.family()));
    if (!listening->valid())
        return false;
    // The accepted connection inherits them.
    listening->setBufferSizes(m_links.socketBuffer);
    listening->setUnsentLimit(m_links.unsentLimit);
    for (std::uint16_t attempt = 0; !listening->bind(m_data.address); ++attempt) {
        if (attempt == PortAttempts)
            return false;
        m_data.address.setPort(FollowingDataPort(m_data.address.port()));
    }
    if (!listening->listen(ListenBacklog))
        return false;
    m_data.sock = std::move(listening);
    return true;
}

DataWorker::Outcome DataWorker::waitForGoAhead()
{
    switch (m_handOver.waitForGoAhead()) {
    case DataHandOver::Signal::GoAhead:
        MarkPoint(m_links.probe, EngineProbe::Point::GoAheadTaken);
        return Outcome::Go;
    case DataHandOver::Signal::Stop:
        return Outcome::Stopped;
    case DataHandOver::Signal::Quit:
        return Outcome::Quit;
    }
    return Outcome::Failed;
}

DataWorker::Outcome DataWorker::accept(platform::Socket& connection)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + m_links.connectionWait;
    for (;;) {
        // In active mode the server connects back: a firewall or NAT on the way stops that.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        const Outcome ready = waitForSocket(*m_data.sock, false, left, IDS_TRY_PASSIVE);
        if (ready != Outcome::Go)
            return ready;
        platform::Endpoint peer;
        platform::Socket caller = m_data.sock->accept(&peer);
        if (!caller.valid())
            return Outcome::Failed;
        // Only the server may deliver the data; anybody else is hung up on.
        if (peer.sameAddress(m_server)) {
            MarkPoint(m_links.probe, EngineProbe::Point::DataAccepted);
            connection = std::move(caller);
            return Outcome::Go;
        }
    }
}

// The server is the one the control connection speaks to: it resumed that connection's
// session, or shows the same certificate.
DataWorker::Outcome DataWorker::secure(platform::Stream& stream)
{
    const DataProtection& protection = *m_data.protection;
    const auto result = stream.startTls(protection.serverName, protection.session, m_links.connectionWait,
                                        [this] { return m_handOver.interruption().has_value(); });
    Outcome outcome = Outcome::Failed;
    if (result == platform::TlsSession::Result::Cancelled && interrupted(outcome))
        return outcome;
    if (result == platform::TlsSession::Result::Done
        && (stream.tls()->resumed() || stream.tls()->peerCertificate() == protection.certificate))
        return Outcome::Go;
    m_status.ShowStatusId(IDS_DATA_TLS_FAILED);
    return Outcome::Failed;
}

DataWorker::Outcome DataWorker::receive(platform::Stream& stream, bool listing)
{
    std::uint64_t total = 0;
    for (;;) {
        const Outcome ready = stream.hasBuffered()
                                  ? Outcome::Go
                                  : waitForSocket(stream.socket(), false, m_links.stallWait, IDS_DATA_STALLED);
        if (ready != Outcome::Go)
            return ready;
        if (listing && m_data.request.buffer.size() - total <= ListingChunk && !growListingBuffer(total)) {
            m_status.ShowStatusId(IDS_LISTING_TOO_LONG);
            return Outcome::Failed;
        }
        // A listing keeps one zero byte behind its text; a download reuses the whole buffer.
        char* const at = listing ? m_data.request.buffer.data() + total : m_data.request.buffer.data();
        const std::size_t room
            = listing ? std::min(ListingChunk, m_data.request.buffer.size() - total - 1) : m_data.request.buffer.size();
        const long received = stream.receive(at, room);
        if (received == platform::Stream::NotYet)
            continue;
        if (received < 0)
            return Outcome::Failed;
        if (received == 0) { // the server closed the connection (in TLS, with TLS's close): all has arrived
            MarkPoint(m_links.probe, EngineProbe::Point::DataEnded);
            // The server waits for this side's TLS close in turn; nothing depends on it.
            stream.finishSending(CommandCheck, {});
            if (listing) {
                m_data.request.length = total;
                return Outcome::Done;
            }
            m_progress->show(m_data.request.offset + total, true);
            // The last buffered bytes reach the disk only now: a full disk shows here.
            return m_data.request.received->flush() ? Outcome::Done : Outcome::Failed;
        }
        total += static_cast<std::uint64_t>(received);
        if (!listing) {
            if (m_data.request.received->write(at, received) != received)
                return Outcome::Failed;
            // A download that resumes counts the bytes that were already there.
            m_progress->show(m_data.request.offset + total, false);
        }
    }
}

bool DataWorker::growListingBuffer(std::size_t total)
{
    const std::size_t wanted = std::max<std::size_t>(m_data.request.buffer.size() * 2, total + 2 * ListingChunk);
    if (wanted > MaxListing)
        return false;
    platform::PageBuffer larger = platform::PageBuffer::commit(wanted);
    if (!larger)
        return false;
    std::memcpy(larger.data(), m_data.request.buffer.data(), total);
    m_data.request.buffer = std::move(larger);
    return true;
}

DataWorker::Outcome DataWorker::send(platform::Stream& stream)
{
    std::uint64_t total = 0;
    while (total < m_data.request.length) {
        const qint64 read = ReadUploadChunk(m_data.request, m_links.memory, m_links.kernelModeSwitch, total,
                                            m_data.request.buffer.data(), m_data.request.buffer.size());
        if (read == -2) {
            m_status.ShowStatusId(IDS_MEMORY_FAULT);
            return Outcome::Failed;
        }
        if (read < 0)
            return Outcome::Failed;
        if (read == 0)
            break; // the file has become shorter since it was chosen: what was read is sent
        const Outcome sent = sendAll(stream, m_data.request.buffer.data(), static_cast<std::size_t>(read));
        if (sent != Outcome::Go)
            return sent;
        total += static_cast<std::uint64_t>(read);
        m_progress->show(total, false);
    }
    MarkPoint(m_links.probe, EngineProbe::Point::DataSent);
    m_progress->show(total, true);
    if (!stream.tls())
        return Outcome::Done;
    // Through TLS the server learns from TLS's close that nothing was cut off.
    if (!stream.finishSending(m_links.stallWait, [this] { return m_handOver.interruption().has_value(); })) {
        Outcome outcome = Outcome::Failed;
        interrupted(outcome);
        return outcome;
    }
    return awaitServerClose(stream);
}

// The server may have sent something this side never read (TLS session tickets): a socket
// closed with unread bytes is reset, and the reset can take the last bytes sent with it. So
// the upload ends once the server has closed its side, having read everything.
DataWorker::Outcome DataWorker::awaitServerClose(platform::Stream& stream)
{
    char unread[4096];
    for (;;) {
        const Outcome ready = stream.hasBuffered()
                                  ? Outcome::Go
                                  : waitForSocket(stream.socket(), false, m_links.stallWait, IDS_DATA_STALLED);
        if (ready != Outcome::Go)
            return ready;
        const long received = stream.receive(unread, sizeof unread);
        if (received == 0 || (received < 0 && received != platform::Stream::NotYet))
            return Outcome::Done; // closed; the server's final reply says whether all arrived
    }
}

DataWorker::Outcome DataWorker::sendAll(platform::Stream& stream, const char* data, std::size_t size)
{
    while (size > 0) {
        const Outcome ready = waitForSocket(stream.socket(), true, m_links.stallWait, IDS_DATA_STALLED);
        if (ready != Outcome::Go)
            return ready;
        // Only what fits now, so that Stop is seen within one wait however slowly the server reads.
        const long sent = stream.sendAvailable(data, size);
        if (sent < 0)
            return Outcome::Failed;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return Outcome::Go;
}

bool DataWorker::interrupted(Outcome& outcome)
{
    const std::optional<DataHandOver::Signal> interruption = m_handOver.interruption();
    if (!interruption)
        return false;
    outcome = *interruption == DataHandOver::Signal::Quit ? Outcome::Quit : Outcome::Stopped;
    return true;
}

// Waits until `socket` is ready, looking for Stop and Quit between slices. Past `wait` (the
// server never connected, or nothing moved on the data connection) it shows `timeoutText` and
// the transfer fails instead of waiting for ever.
DataWorker::Outcome DataWorker::waitForSocket(const platform::Socket& socket, bool forWriting,
                                              std::chrono::milliseconds wait, int timeoutText)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (std::chrono::steady_clock::now() >= deadline) {
            m_status.ShowStatusId(timeoutText);
            return Outcome::Failed;
        }
        Outcome outcome;
        if (interrupted(outcome))
            return outcome;
        const auto readiness = forWriting ? socket.waitWritable(CommandCheck) : socket.waitReadable(CommandCheck);
        if (readiness == platform::Socket::Readiness::Ready)
            return Outcome::Go;
        if (readiness == platform::Socket::Readiness::Failed)
            return Outcome::Failed;
    }
}

// A download's file stays open: the control worker has it replace its target, or drops it.
void DataWorker::finish(Outcome outcome)
{
    if (m_data.request.file) {
        m_data.request.file->close();
        m_data.request.file.reset();
    }
    if (outcome != Outcome::Quit)
        MarkPoint(m_links.probe, EngineProbe::Point::DataReported);
    switch (outcome) {
    case Outcome::Done:
        m_handOver.report(STATUS_DONE);
        break;
    case Outcome::Go:
    case Outcome::Failed:
    case Outcome::Stopped:
        m_handOver.report(STATUS_FAILED);
        break;
    case Outcome::Quit:
        break; // the control worker is ending and takes nothing back
    }
}
