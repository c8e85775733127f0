/*
 * Maps the installer's string ids to texts through a single switch. The texts are compiled in as
 * literals, so a lookup reads no file and cannot fail for an id that has a case.
 */
#include "StringTable.h"

namespace gangway {

QString loadString(int id)
{
    switch (id) {
    case IDS_ABOUTBOX:
        return QStringLiteral("&About Gangway...");
    case IDS_NO_MOBILE_SERVICES:
        return QStringLiteral("Can't connect to Mobile Services!");
    case IDS_NO_DEVICE:
        return QStringLiteral("Can't connect to a Windows CE Device! Make sure that your device is "
                              "connected to the PC and switched on.");
    case IDS_NO_INI_FILE:
        return QStringLiteral("Can't open GANGWAY.INI file! Setup terminating.");
    case IDS_NO_APP_MANAGER:
        return QStringLiteral("Can't find Application Manager! Setup terminating.");
    case IDS_FINISHED:
        return QStringLiteral("Thank you for installing! You will find the program in the "
                              "Programs menu of your device under \"Zenda Development\". News "
                              "and updates: https://www.example.com/tidewinder");
    // An id added to the enum without a case here ends up in this branch, and its caller gets no
    // text and no error.
    default:
        return {};
    }
}

} // namespace gangway
