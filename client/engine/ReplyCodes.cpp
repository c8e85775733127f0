#include "engine/ReplyCodes.h"

#include <algorithm>
#include <string_view>

namespace {

// The commands the conversation sends; a reply to one not named here is taken as it comes.
constexpr std::string_view Conversation[] = {"CWD",  "PWD",  "TYPE", "SYST", "DELE", "RNFR", "RNTO", "SIZE", "MDTM",
                                             "PORT", "EPRT", "PASV", "EPSV", "REST", "LIST", "MLSD", "RETR", "STOR"};

// The codes that belong to one kind of command only (RFC 959, 2228, 2428, 3659).
constexpr int OwnedCodes[] = {
    211, 212, 213, 214, 215, // status, help, system type
    220, 221,                // service ready, closing
    225, 226,                // the data connection
    227, 228, 229,           // passive addresses
    230, 232, 234,           // the login and its security
    257,                     // a folder's name
    331, 332, 334, 335, 336, // the login and its security, continued
};

bool ownedCode(int code)
{
    return std::ranges::find(OwnedCodes, code) != std::end(OwnedCodes);
}

// Whether `code`, one that belongs to one kind of command, answers `command` of the conversation.
bool ownCode(std::string_view command, int code)
{
    if (command == "LIST" || command == "MLSD" || command == "RETR" || command == "STOR")
        return code == 225 || code == 226;
    if (command == "SIZE" || command == "MDTM")
        return code == 213;
    return (command == "SYST" && code == 215) || (command == "PASV" && code == 227)
           || (command == "EPSV" && code == 229) || (command == "PWD" && code == 257);
}

} // namespace

bool CanAnswer(const QByteArray& verb, int code)
{
    const std::string_view command(verb.constData(), static_cast<std::size_t>(verb.size()));
    if (std::ranges::find(Conversation, command) == std::end(Conversation))
        return true;
    return !ownedCode(code) || ownCode(command, code);
}
