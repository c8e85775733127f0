#pragma once

#include "engine/DocumentContext.h"
#include "hosts/HostProfile.h"
#include "hosts/RomRange.h"

#include <optional>

// The client's single document. It saves nothing through document files; it owns the
// session instead: the saved host profiles and, with the FTP engine, the connection.
class CTidewinderDoc {
public:
    CTidewinderDoc();
    CTidewinderDoc(const CTidewinderDoc&) = delete;
    CTidewinderDoc& operator=(const CTidewinderDoc&) = delete;
    ~CTidewinderDoc();

    // The new-document step of the start-up: keeps `context` for the document's lifetime and
    // reads the hosts file, or seeds the list with the default servers (with the default mail
    // as password) when it holds none. False ends the start-up.
    bool OnNewDocument(const DocumentContext& context);
    // Runs when the main window closes, before the frame and the view go: writes the hosts
    // file (when the document was set up) and empties the list.
    void OnCloseDocument();

    HostList m_hostList;
    // The memory range offered as the pseudo file "ROM.BIN"; the defaults until the ROM
    // Transfer command changes it, for this run only.
    RomRange m_rom;

private:
    std::optional<DocumentContext> m_context;
};
