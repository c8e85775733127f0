// The life of one transfer in the control worker: the data worker listens while TYPE (for a
// listing) goes out, PORT, the transfer line, the server's go-ahead, the data, the server's final
// word. Whatever ends it (the server's word, the data worker's report, Stop, a time-out, a
// lost connection) ends it through settleTransfer(), which reports the end once and leaves
// the engine idle.

#include "engine/ControlWorker.h"
#include "engine/PassiveReply.h"
#include "engine/ReplyCodes.h"
#include "engine/ViewChannel.h"
#include "framework/StatusSink.h"
#include "resources/StringIds.h"

namespace {

constexpr int FailedCue = 0;
constexpr int DoneCue = 1;
constexpr int CannotOpenData = 425;

// The server does not know the command, or not with this argument (500 to 504).
bool notUnderstood(int code)
{
    return code >= 500 && code <= 504;
}

} // namespace

// A download that may resume, or one in binary mode from a server that tells sizes, first
// learns about the remote file; then the way for the data.
void ControlWorker::startTransfer(PostedCommand posted)
{
    m_transfer = Transfer{posted.command, posted.request.passive};
    m_transfer->typed = posted.command != CMD_LIST;
    m_data.request = std::move(posted.request);
    const CommandRequest& request = m_data.request;
    if (m_transfer->command == CMD_RETR && request.received
        && (request.received->keepsPart() || (request.binary && m_features.size)))
        checkRemoteFile();
    else
        prepareData();
}

// Active mode: the data worker starts listening while the server answers TYPE (for a
// listing); PORT follows once both are done. Passive mode: TYPE and EPSV (or PASV) go out
// first, then the data worker connects.
void ControlWorker::prepareData()
{
    if (!m_transfer->typed)
        send(CMD_LIST, Step::TransferType, "TYPE A");
    if (!m_transfer->passive) {
        // The server connects to the address it already knows this client by.
        m_data.address = m_channel.socket()->localEndpoint().value_or(platform::Endpoint{});
        m_data.address.setPort(m_links.nextDataPort);
        engageDataWorker();
    } else {
        m_transfer->dataRunning = false;
        if (m_transfer->typed)
            sendPassive();
    }
}

void ControlWorker::engageDataWorker()
{
    m_transfer->dataRunning = true;
    m_handOver.engage(m_transfer->command);
}

// The data worker is ready (listening, or connected to the server), or gives the transfer back.
// A wake-up may come late, from the report of a transfer that has been settled since: the
// hand-over gives only a report about the transfer in the data worker's hands.
void ControlWorker::onDataStatus()
{
    if (!m_transfer || !m_transfer->dataRunning)
        return;
    const std::optional<std::int16_t> status = m_handOver.lastReport();
    if (!status)
        return;
    MarkPoint(m_links.probe, EngineProbe::Point::ReportTaken);
    Transfer& transfer = *m_transfer;
    if (*status == STATUS_LISTENING) {
        if (transfer.verdict != Verdict::Pending || transfer.cause != Cause::None)
            return; // ended meanwhile: the data worker has been told to stop
        transfer.dataReady = true;
        if (transfer.passive)
            sendTransferLine();
        else if (transfer.typed)
            sendPort();
        return;
    }
    transfer.dataRunning = false;
    transfer.dataStatus = *status;
    // The data has ended; the server's final word on it now has a deadline of its own.
    if (m_awaited && !m_awaited->deadline)
        m_awaited->deadline = replyDeadline();
    settleTransfer();
}

void ControlWorker::onTransferReply(Step step, const QByteArray& reply, int code)
{
    // A transfer that has ended on this side (Stop, say) takes nothing more from the server:
    // its late replies end only the wait for them.
    if (!m_transfer || m_transfer->verdict != Verdict::Pending || m_transfer->cause != Cause::None)
        return;
    Transfer& transfer = *m_transfer;
    switch (step) {
    case Step::TransferSize:
    case Step::TransferModified:
        onRemoteFileReply(step, reply);
        return;
    case Step::TransferRestart:
        onRestartReply(code);
        return;
    case Step::TransferType:
        transfer.typed = IsPositiveReply(code);
        if (!transfer.typed)
            endTransfer(Verdict::Refused);
        else if (transfer.passive)
            sendPassive();
        else if (transfer.dataReady)
            sendPort();
        return;
    case Step::TransferPassive:
        onPassiveReply(reply, code);
        return;
    case Step::TransferPort:
        if (IsPositiveReply(code))
            sendTransferLine();
        else
            endTransfer(Verdict::Refused);
        return;
    case Step::TransferLine:
        if (IsPreliminaryReply(code)) {
            if (!transfer.goAhead) {
                transfer.goAhead = true;
                m_handOver.goAhead();
                MarkPoint(m_links.probe, EngineProbe::Point::GoAheadGiven);
                if (m_awaited)
                    m_awaited->deadline.reset();
            }
        } else if (IsPositiveReply(code)) {
            // Done before any go-ahead: no data connection was opened, nothing moved.
            endTransfer(transfer.goAhead ? Verdict::Confirmed : Verdict::Aborted);
        } else {
            // A server that lists MLSD among its features but does not know it after all: the
            // listing is asked for again with LIST, as from now on.
            if (transfer.machineListing && !transfer.goAhead && notUnderstood(code)) {
                m_machineListingRefused = true;
                transfer.relist = true;
            }
            // A server that cannot connect back in active mode: passive mode would help.
            if (code == CannotOpenData && !transfer.passive)
                m_status.ShowStatusId(IDS_TRY_PASSIVE);
            endTransfer(transfer.goAhead ? Verdict::Aborted : Verdict::Refused);
        }
        return;
    default:
        return;
    }
}

void ControlWorker::sendPort()
{
    const std::uint16_t port = m_data.address.port();
    // PORT cannot carry an IPv6 address: on an IPv6 connection the port goes out with EPRT.
    if (m_data.address.isIPv6())
        send(m_transfer->command, Step::TransferPort,
             "EPRT |2|" + m_data.address.addressText() + '|' + QByteArray::number(port) + '|');
    else
        send(m_transfer->command, Step::TransferPort,
             "PORT " + m_data.address.commaSeparated() + ',' + QByteArray::number(port / 256) + ','
                 + QByteArray::number(port % 256));
}

// EPSV, unless the server has said it does not know it: then PASV, which IPv4 alone has.
void ControlWorker::sendPassive()
{
    const bool plain = m_extendedPassiveRefused && !m_control->address.isIPv6();
    m_transfer->plainPassive = plain;
    send(m_transfer->command, Step::TransferPassive, plain ? "PASV" : "EPSV");
}

// The data connection goes to the port the server names, always at the control connection's
// own server: the address inside a 227 reply is not used (servers behind NAT name private
// addresses, and a foreign one would aim the client at a third host).
void ControlWorker::onPassiveReply(const QByteArray& reply, int code)
{
    Transfer& transfer = *m_transfer;
    if (!transfer.plainPassive && (code == 500 || code == 501 || code == 502) && !m_control->address.isIPv6()) {
        m_extendedPassiveRefused = true;
        sendPassive();
        return;
    }
    const std::optional<std::uint16_t> port
        = IsPositiveReply(code) ? (transfer.plainPassive ? PassivePort(reply) : ExtendedPassivePort(reply))
                                : std::nullopt;
    if (!port) {
        if (IsPositiveReply(code))
            m_status.ShowStatusId(IDS_NO_PASSIVE_PORT);
        endTransfer(Verdict::Refused);
        return;
    }
    m_data.address = m_control->address;
    m_data.address.setPort(*port);
    engageDataWorker();
}

// The transfer line; for a download that resumes, REST first.
void ControlWorker::sendTransferLine()
{
    Transfer& transfer = *m_transfer;
    if (transfer.command == CMD_RETR && m_data.request.offset > 0 && !transfer.restartAsked) {
        transfer.restartAsked = true;
        send(CMD_RETR, Step::TransferRestart, "REST " + QByteArray::number(qulonglong(m_data.request.offset)));
        return;
    }
    transfer.machineListing = transfer.command == CMD_LIST && m_features.machineListing && !m_machineListingRefused;
    const QByteArray word = transfer.command == CMD_LIST   ? QByteArray(transfer.machineListing ? "MLSD" : "LIST")
                            : transfer.command == CMD_RETR ? "RETR " + m_data.request.argument
                                                           : "STOR " + m_data.request.argument;
    send(transfer.command, Step::TransferLine, word);
    transfer.lineSent = true;
    if (!transfer.passive)
        m_links.nextDataPort = FollowingDataPort(m_data.address.port());
}

// Records how the transfer ends; the data side stops unless the server confirmed the transfer
// (the data worker then reads on until the server closes the data connection).
void ControlWorker::endTransfer(Verdict verdict, Cause cause)
{
    Transfer& transfer = *m_transfer;
    if (verdict != Verdict::Pending)
        transfer.verdict = verdict;
    if (cause != Cause::None && transfer.cause == Cause::None)
        transfer.cause = cause;
    if (transfer.verdict != Verdict::Confirmed || transfer.cause != Cause::None)
        stopData();
    settleTransfer();
}

void ControlWorker::stopData()
{
    if (m_transfer->dataRunning)
        m_handOver.stop();
}

// The one place a transfer ends: once the data worker has given it back and either the
// server has had its final word or this side ended it. Complete only when the data arrived
// whole, the server confirmed it and a download's file replaced its target.
void ControlWorker::settleTransfer()
{
    const Transfer transfer = *m_transfer;
    if (transfer.dataRunning)
        return;
    if (transfer.dataStatus == STATUS_DONE && transfer.verdict == Verdict::Pending && transfer.cause == Cause::None)
        return; // the server's final word is still due
    m_transfer.reset();
    CommandRequest request = std::move(m_data.request);
    if (transfer.relist && transfer.cause == Cause::None) {
        startTransfer({CMD_LIST, std::move(request)});
        return;
    }
    const bool complete
        = transfer.dataStatus == STATUS_DONE && transfer.verdict == Verdict::Confirmed && transfer.cause == Cause::None
          && (!request.received || (arrivedWhole(request, transfer.sizeNamed) && request.received->replaceTarget()));
    // Idle before the view hears of the end: whoever the end wakes finds the engine ready.
    updateBusy();
    if (complete && transfer.command == CMD_LIST) {
        m_view->Post({WM_FTP_LISTING, transfer.machineListing ? LISTING_MACHINE : LISTING_LONG,
                      QByteArray(request.buffer.data(), static_cast<qsizetype>(request.length)), m_control.get()});
        MarkPoint(m_links.probe, EngineProbe::Point::ListingPosted);
    } else if (complete) {
        m_status.PlayCue(DoneCue);
        m_view->Post({WM_FTP_TRANSFER_DONE});
        m_view->Post({WM_FTP_REFRESH_PANE, transfer.command == CMD_STOR ? 1u : 0u});
    } else if (transfer.verdict == Verdict::Refused && transfer.cause == Cause::None) {
        m_status.ShowStatusId(IDS_REJECTED);
    } else {
        m_status.PlayCue(FailedCue);
        m_status.ShowStatusId(IDS_ABORTED);
    }
}
