#pragma once

class CommandTable;

// Registers the document's commands that work through the client's dialogs: Connect (32775),
// Hosts (32789), General (32778) and Connection (32779) options, and ROM Transfer (32800).
// They act on the application's document and are disabled while there is none.
void RegisterDocumentCommands(CommandTable& commands);
