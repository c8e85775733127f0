#pragma once

#include <QByteArray>
#include <cstdint>
#include <utility>

struct ConnectionBlock;

// The engine's messages to the view.
enum FtpMessageId : int {
    WM_FTP_CONNECTED = 1025,
    WM_FTP_DISCONNECTED = 1026,
    WM_FTP_TRANSFER_DONE = 1028,
    WM_FTP_LISTING = 1029,
    WM_FTP_SENT = 1030,
    WM_FTP_RECEIVED = 1031,
    WM_FTP_RESERVED = 1032,
    WM_FTP_REFRESH_PANE = 1033,
};

// WM_FTP_LISTING's wParam: how the listing is written.
enum : std::uintptr_t {
    LISTING_LONG = 0,    // as ls -l writes it (LIST)
    LISTING_MACHINE = 1, // facts (MLSD)
};

struct FtpMessage {
    FtpMessage(FtpMessageId id, std::uintptr_t wParam = 0, QByteArray text = {}, ConnectionBlock* block = nullptr)
        : id(id)
        , wParam(wParam)
        , text(std::move(text))
        , block(block)
    {
    }

    FtpMessageId id;
    std::uintptr_t wParam = 0;
    // WM_FTP_SENT: the line as sent, masked for PASS. WM_FTP_RECEIVED: one whole reply, all its
    // lines with their line ends. WM_FTP_LISTING: the listing's text.
    QByteArray text;
    // WM_FTP_CONNECTED and WM_FTP_LISTING: the control block.
    ConnectionBlock* block = nullptr;
    // WM_FTP_RECEIVED: the command word (CMD_CWD, CMD_PWD, ...) of the command line that the
    // reply answers; CMD_NONE for the greeting, the login and a reply that nobody asked for.
    std::uint16_t answers = 0;
};

// The view's side: handles one engine message on the UI thread.
class FtpMessageHandler {
public:
    virtual ~FtpMessageHandler() = default;
    virtual void OnFtpMessage(const FtpMessage& message) = 0;
};
