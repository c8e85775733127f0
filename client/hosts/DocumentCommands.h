#pragma once

class CTidewinderApp;
class CTidewinderDoc;
class CommandTable;
struct DocumentDialogs;

// Registers the document's commands that work through the client's option dialogs:
// Hosts (32789), General (32778) and Connection (32779) options, and ROM Transfer (32800).
// They act on the application's document and are disabled while there is none.
void RegisterDocumentCommands(CommandTable& commands);

// The dialogs that the document's FTP commands run, over the application's main window.
DocumentDialogs ClientDialogs(CTidewinderApp& app, CTidewinderDoc& document);
