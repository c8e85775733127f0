#include "StringTable.h"

#include <algorithm>
#include <array>

namespace {

struct StringEntry {
    int id;
    const char16_t *text;
};

// Every text of the client by its id, sorted by id. Spelling, spacing and punctuation are the
// program's own and are shown to the user exactly as they stand here.
constexpr std::array kStrings{
    StringEntry{104, u"Windows sockets initialization failed."},
    StringEntry{105, u"(File)"},
    StringEntry{106, u"(Folder)"},
    StringEntry{107, u"items."},
    StringEntry{108, u"(Link)"},
    StringEntry{109, u"Delete local / remote file?"},
    StringEntry{128, u"Tidewinder\n\nTidewinder\n\n\nTidewinder.Document\nTidewinder Document"},
    StringEntry{129, u"Connecting to host "},
    StringEntry{130, u"Disconnecting from host..."},
    StringEntry{131, u"Initalizing upload. Stand by..."},
    StringEntry{132, u"Initializing download. Stand by..."},
    StringEntry{133, u"Welcome to Tidewinder V1.0!"},
    StringEntry{134, u"Processing user name and password..."},
    StringEntry{135, u"Connected."},
    StringEntry{136, u"Disconnected."},
    StringEntry{137, u"Cancelled."},
    StringEntry{138, u". Please wait..."},
    StringEntry{139, u"Lost connection to host (may be timeout)."},
    StringEntry{140, u"Tap the \"Dish\"-Button to connect."},
    StringEntry{141, u"(Verbose drivel omitted)"},
    StringEntry{142, u"Routine check if host is alive."},
    StringEntry{143, u"Retrieving working directory."},
    StringEntry{144, u"Retrieving directory listing."},
    StringEntry{145, u"Select: "},
    StringEntry{147, u"Setting new working directory."},
    StringEntry{148, u"Contained: "},
    StringEntry{151, u"Set transfer mode to 'ASCII'."},
    StringEntry{152, u"Set transfer mode to 'Binary'."},
    StringEntry{153, u"Operation aborted or error."},
    StringEntry{154, u"Operation rejected by host. See log for red ink."},
    StringEntry{155, u"Can't download. May be folder or link."},
    StringEntry{156, u"Rename successful."},
    StringEntry{157, u"Rename denied by host."},
    StringEntry{158, u"Can't rename. May be folder or link or file in use."},
    StringEntry{159, u"Delete successful."},
    StringEntry{161, u"Can't delete. May be folder or link or file in use."},
    StringEntry{162, u"Operation successfully completed."},
    StringEntry{163, u"Catching memory exception. Aborting."},
    StringEntry{200, u"Zenda Development"},
    StringEntry{201, u"Software\\Zenda Development\\Tidewinder"},
    StringEntry{202, u"Hostname"},
    StringEntry{203, u"ftp.example.com"},
    StringEntry{204, u"user"},
    StringEntry{205, u"mint"},
    StringEntry{206, u"\\windows\\zendadevelopment\\tidewinder\\"},
    StringEntry{300, u"Can't allocate memory."},
    StringEntry{301, u"Invalid params or wrong format."},
};

static_assert(std::ranges::is_sorted(kStrings, std::ranges::less{}, &StringEntry::id),
              "the string table must stay sorted by id");
static_assert(std::ranges::adjacent_find(kStrings, std::ranges::equal_to{}, &StringEntry::id)
                  == kStrings.end(),
              "every id of the string table must be unique");

} // namespace

QString loadString(int id)
{
    const auto found = std::ranges::lower_bound(kStrings, id, std::ranges::less{}, &StringEntry::id);
    if (found == kStrings.end() || found->id != id)
        return {};
    return QString::fromUtf16(found->text);
}
