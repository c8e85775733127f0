/*
 * Holds the client's texts in one constant table and finds them by number. Each entry pairs an id
 * with a pointer to UTF-16 text and is built at compile time, so nothing has to be loaded or
 * initialised before the first lookup. Two compile-time checks guard the order and the uniqueness
 * of the ids, and loadString() depends on them because it searches by halving. To add a text, put
 * its entry where the value of its id belongs; a wrong place or a repeated id stops the build.
 */
#include "resources/StringTable.h"

#include <algorithm>
#include <array>

namespace {

// One row of the table. It holds a pointer and not a QString so that the whole array can be
// constexpr, which the static_asserts below need in order to read it.
struct StringEntry {
    // The sort key. loadString() compares it directly with an int, so its type has to stay one
    // that converts to int without a cast.
    StringId id;
    // Points to a string literal, which lives as long as the program, so nobody frees it. No
    // length is stored: the text ends at its first null character, while line breaks inside it, as
    // in the IDS_MAINFRAME entry, are ordinary content.
    const char16_t* text;
};

// Every text of the client by its id, sorted by id. Spelling, spacing and punctuation are the
// program's own and are shown to the user exactly as they stand here.
constexpr std::array kStrings{
    StringEntry{IDS_SOCKETS_FAILED, u"Windows sockets initialization failed."},
    StringEntry{IDS_FILE_MARK, u"(File)"},
    StringEntry{IDS_FOLDER_MARK, u"(Folder)"},
    StringEntry{IDS_ITEMS, u"items."},
    StringEntry{IDS_LINK_MARK, u"(Link)"},
    StringEntry{IDS_CONFIRM_DELETE, u"Delete local / remote file?"},
    StringEntry{IDS_MAINFRAME, u"Tidewinder\n\nTidewinder\n\n\nTidewinder.Document\nTidewinder Document"},
    StringEntry{IDS_CONNECTING, u"Connecting to host "},
    StringEntry{IDS_DISCONNECTING, u"Disconnecting from host..."},
    StringEntry{IDS_UPLOAD_STARTING, u"Initalizing upload. Stand by..."},
    StringEntry{IDS_DOWNLOAD_STARTING, u"Initializing download. Stand by..."},
    StringEntry{IDS_WELCOME, u"Welcome to Tidewinder V1.0!"},
    StringEntry{IDS_LOGGING_IN, u"Processing user name and password..."},
    StringEntry{IDS_CONNECTED, u"Connected."},
    StringEntry{IDS_DISCONNECTED, u"Disconnected."},
    StringEntry{IDS_CANCELLED, u"Cancelled."},
    StringEntry{IDS_PLEASE_WAIT, u". Please wait..."},
    StringEntry{IDS_CONNECTION_LOST, u"Lost connection to host (may be timeout)."},
    StringEntry{IDS_TAP_TO_CONNECT, u"Tap the \"Dish\"-Button to connect."},
    StringEntry{IDS_DRIVEL_OMITTED, u"(Verbose drivel omitted)"},
    StringEntry{IDS_CHECKING_ALIVE, u"Routine check if host is alive."},
    StringEntry{IDS_GETTING_FOLDER, u"Retrieving working directory."},
    StringEntry{IDS_GETTING_LISTING, u"Retrieving directory listing."},
    StringEntry{IDS_SELECT, u"Select: "},
    StringEntry{IDS_SETTING_FOLDER, u"Setting new working directory."},
    StringEntry{IDS_CONTAINED, u"Contained: "},
    StringEntry{IDS_MODE_ASCII, u"Set transfer mode to 'ASCII'."},
    StringEntry{IDS_MODE_BINARY, u"Set transfer mode to 'Binary'."},
    StringEntry{IDS_ABORTED, u"Operation aborted or error."},
    StringEntry{IDS_REJECTED, u"Operation rejected by host. See log for red ink."},
    StringEntry{IDS_CANNOT_DOWNLOAD, u"Can't download. May be folder or link."},
    StringEntry{IDS_RENAMED, u"Rename successful."},
    StringEntry{IDS_RENAME_DENIED, u"Rename denied by host."},
    StringEntry{IDS_CANNOT_RENAME, u"Can't rename. May be folder or link or file in use."},
    StringEntry{IDS_DELETED, u"Delete successful."},
    StringEntry{IDS_CANNOT_DELETE, u"Can't delete. May be folder or link or file in use."},
    StringEntry{IDS_COMPLETED, u"Operation successfully completed."},
    StringEntry{IDS_MEMORY_FAULT, u"Catching memory exception. Aborting."},
    StringEntry{IDS_COMPANY, u"Zenda Development"},
    StringEntry{IDS_SETTINGS_KEY, u"Software\\Zenda Development\\Tidewinder"},
    StringEntry{IDS_NEW_HOST_NAME, u"Hostname"},
    StringEntry{IDS_NEW_HOST_ADDRESS, u"ftp.example.com"},
    StringEntry{IDS_NEW_HOST_USER, u"user"},
    StringEntry{IDS_NEW_HOST_PASSWORD, u"mint"},
    StringEntry{IDS_APP_FOLDER, u"\\windows\\zendadevelopment\\tidewinder\\"},
    StringEntry{IDS_NO_MEMORY, u"Can't allocate memory."},
    StringEntry{IDS_INVALID_PARAMS, u"Invalid params or wrong format."},
    StringEntry{IDS_LINE_BREAK_IN_NAME, u"A name with a line break cannot be sent."},
    StringEntry{IDS_PATH_TOO_LONG, u"Path too long for the server. Nothing was sent."},
    StringEntry{IDS_REPLY_TOO_LONG, u"The server sent a reply too long to read."},
    StringEntry{IDS_LISTING_TOO_LONG, u"Listing too long to show (over 64 MB)."},
    StringEntry{IDS_NO_DATA_CONNECTION, u"The server did not open the data connection."},
    StringEntry{IDS_NO_PASSIVE_PORT, u"The server named no usable port for the data."},
    StringEntry{IDS_TRY_PASSIVE, u"The server cannot connect back. Try Passive mode (Options, Connection)."},
    StringEntry{IDS_DATA_STALLED, u"Nothing moved on the data connection: given up."},
    StringEntry{IDS_TLS_REFUSED, u"The server refused encryption. Nothing was sent."},
    StringEntry{IDS_TLS_WITHDRAWN, u"The server no longer offers encryption: possible attack. Connection ended."},
    StringEntry{IDS_TLS_NOT_OFFERED, u"No encryption offered: this connection is NOT encrypted."},
    StringEntry{IDS_TLS_FAILED, u"Encryption failed. Connection ended."},
    StringEntry{IDS_ENCRYPTED, u"Connection encrypted (TLS)."},
    StringEntry{IDS_CERTIFICATE_REFUSED, u"Server certificate not trusted. Connection ended."},
    StringEntry{IDS_DATA_IN_THE_CLEAR, u"The server will not encrypt the data: files go unencrypted."},
    StringEntry{IDS_DATA_TLS_FAILED, u"Encryption of the data connection failed."},
    StringEntry{IDS_CHECKING_CERTIFICATE, u"Checking the server's certificate..."},
    StringEntry{IDS_CERTIFICATE_REVOKED, u"The server's certificate has been revoked."},
    StringEntry{IDS_TRUSTED_CERTIFICATE_EXPIRED, u"Warning: the trusted certificate of this server has expired."},
    StringEntry{IDS_PINS_NOT_SAVED, u"The trusted certificates could not be saved."},
    StringEntry{IDS_OWN_FILE, u"Refused: that is one of Tidewinder's own files."},
    StringEntry{IDS_WAITING_FOR_SERVER, u"Waiting for the server to answer..."},
    StringEntry{IDS_LISTING_SHOWN_IN_PART, u"Only the first %1 of %2 entries are shown."},
    StringEntry{IDS_DOWNLOAD_RESUMES, u"The download resumes after the %1 Bytes already here."},
    StringEntry{IDS_RESUME_REFUSED, u"The server cannot resume: the download starts again."},
    StringEntry{IDS_SSH_FAILED, u"The SSH connection could not be set up. Connection ended."},
    StringEntry{IDS_CHECKING_HOST_KEY, u"Checking the server's host key..."},
    StringEntry{IDS_HOST_KEY_REFUSED, u"Host key not trusted. Connection ended."},
    StringEntry{IDS_HOST_KEY_CHANGED, u"WARNING: the server's host key has changed. Connection ended."},
    StringEntry{IDS_KNOWN_HOSTS_NOT_SAVED, u"The known host keys could not be saved."},
    StringEntry{IDS_LOGIN_REFUSED, u"Login refused: check the user name and password (or key)."},
    StringEntry{IDS_NO_SUCH_FILE, u"No such file or folder on the host."},
    StringEntry{IDS_PERMISSION_DENIED, u"Permission denied by host."},
    StringEntry{IDS_NO_SFTP, u"The host offers no SFTP."},
    StringEntry{IDS_BAD_SFTP_ADDRESS, u"Address not understood: use sftp://host or sftp://host:port."},
};

// The order that counts is that of the ids' numeric values, not of their names. With an entry out
// of place the binary search could turn the wrong way and report a text as absent although it is
// in the table. Equal neighbours pass this check, hence the next one.
static_assert(std::ranges::is_sorted(kStrings, std::ranges::less{}, &StringEntry::id),
              "the string table must stay sorted by id");
// Looking at neighbours is enough only because the table is sorted, which puts equal ids side by
// side. If two entries shared an id, the search would stop at the first and the second text could
// never be shown.
static_assert(std::ranges::adjacent_find(kStrings, std::ranges::equal_to{}, &StringEntry::id) == kStrings.end(),
              "every id of the string table must be unique");

} // namespace

// Markers such as %1 and %2 come back unfilled, as in the IDS_LISTING_SHOWN_IN_PART text; putting
// the values in is left to the caller.
QString loadString(int id)
{
    // Finds the first entry whose id is not less than the wanted one. With ids 10, 20 and 30, a
    // search for 20 stops at 20, one for 15 also stops at 20, and one for 31 reaches the end.
    const auto found = std::ranges::lower_bound(kStrings, id, std::ranges::less{}, &StringEntry::id);
    // The end has to be tested first, since there is no entry to read there. The second test
    // rejects the next higher id, found when the wanted one is absent.
    if (found == kStrings.end() || found->id != id)
        return {};
    // Reads up to the terminating null and copies the characters, so the caller gets a string of
    // its own.
    return QString::fromUtf16(found->text);
}
