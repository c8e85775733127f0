#pragma once

#include <QString>
#include <chrono>
#include <cstdint>

namespace platform {
class Device;
}

// The program's persistent settings, kept under the key of string 201
// ("Software\Zenda Development\Tidewinder") of the device's HKEY_CURRENT_USER.
// Flags are 0 (off) or non-zero (on).
struct Settings {
    std::uint32_t Splash = 1;
    std::uint32_t Soft = 1;
    std::uint32_t MenuBar = 1;
    std::uint32_t ToolBar = 1;
    std::uint32_t Left = 0;
    std::uint32_t ConfirmDelete = 1;
    std::uint32_t CheckAlive = 1;
    std::uint32_t OmitDrivel = 1;
    std::uint16_t FTPPort = 21;
    QString Mail = defaultMail();
    QString Dial;
    // Data connections made by the client (EPSV or PASV) instead of by the server: for
    // networks where the server cannot connect back. Off keeps the active mode.
    std::uint32_t PassiveMode = 0;
    // Encryption of the connection: explicit FTPS (AUTH TLS), when offered or required, or
    // implicit FTPS (TLS from the first byte, for servers on port 990; FTPPort names the port).
    // Kept as stored like every other value: one outside the four below is shown as no choice
    // and left as it is.
    enum TlsModes : std::uint32_t { TlsNone = 0, TlsWhenOffered = 1, TlsRequired = 2, TlsImplicit = 3 };
    std::uint32_t TLSMode = TlsNone;
    // How long, in seconds, the server may stay silent while the client waits for its answer
    // (the greeting, each reply, the final word on a transfer) before the connection is given
    // up; 20, as the common desktop clients wait. Kept as stored; 0 is taken as the default.
    std::uint32_t Timeout = DefaultTimeout;
    static constexpr std::uint32_t DefaultTimeout = 20;
    // The extensions that modern servers offer, where the server lists them in its answer to
    // FEAT (asked after the login): listings in facts (MLSD), names in UTF-8 (OPTS UTF8 ON),
    // and a file's exact size and last change (SIZE, MDTM) before a download resumes. Off keeps
    // the exchange of the plain protocol, not one byte differs.
    std::uint32_t UseExtensions = 0;
    // A download that ends early (connection lost, Stop, the server's abort) keeps what arrived
    // in its partial file, and the next download of the same remote file into the same folder
    // picks up there (REST) instead of starting again; binary transfers only. Off removes the
    // partial file, as before.
    std::uint32_t ResumeDownloads = 0;
    // The time-out that a connection uses.
    std::chrono::seconds silenceAllowed() const;

    // The longest text that a 260-byte query can read back (UTF-16 with its terminator).
    static constexpr int MaxTextLength = 129;

    static QString defaultMail();

    // Creates the settings key when it is missing (the profile set-up of the start-up).
    static void createKey(const platform::Device& device);

    // Takes the stored values over the current ones; a value that cannot be read is written
    // back with the current value. Nothing happens when the key cannot be opened.
    void load(const platform::Device& device);
    // Writes all the values; nothing when the key cannot be opened.
    // A text longer than MaxTextLength is stored cut to that length.
    void save(const platform::Device& device) const;
};
