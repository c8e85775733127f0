#pragma once

// The client's single document. It saves nothing through document files; it owns the FTP
// engine of the running session instead.
class CTidewinderDoc {
public:
    CTidewinderDoc();
    CTidewinderDoc(const CTidewinderDoc&) = delete;
    CTidewinderDoc& operator=(const CTidewinderDoc&) = delete;
    ~CTidewinderDoc();

    // The new-document step of the start-up; false ends the start-up.
    bool OnNewDocument();
    // Runs when the main window closes, before the frame and the view go.
    void OnCloseDocument();
};
