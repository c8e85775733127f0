#include "support/LaunchingUser.h"

#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

QString launchingUser()
{
    const passwd* entry = ::getpwuid(::geteuid());
    if (!entry)
        throw std::runtime_error("this process's user has no name");
    return QString::fromLocal8Bit(entry->pw_name);
}
