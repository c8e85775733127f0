#include "engine/ReplyCodes.h"

#include <algorithm>
#include <string_view>

namespace {

// The commands the conversation sends; a reply to one not named here is taken as it comes.
constexpr std::string_view Conversation[] = {"CWD",  "PWD",  "TYPE", "SYST", "DELE", "RNFR", "RNTO", "SIZE", "MDTM",
                                             "PORT", "EPRT", "PASV", "EPSV", "REST", "LIST", "MLSD", "RETR", "STOR"};

// Whether `code` belongs to one kind of command only (RFC 959, 2228, 2428, 3659).
bool ownedCode(int code)
{
    switch (code) {
    case 211: case 212: case 213: case 214: case 215:   // status, help, system type
    case 220: case 221:                                 // service ready, closing
    case 225: case 226:                                 // the data connection
    case 227: case 228: case 229:                       // passive addresses
    case 230: case 232: case 234:                       // the login and its security
    case 257:                                           // a folder's name
    case 331: case 332: case 334: case 335: case 336:
        return true;
    default:
        return false;
    }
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
