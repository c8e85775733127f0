#pragma once

#include <QString>

namespace platform {
class Device;
}
class StatusSink;
struct Settings;

// What the document is handed at its new-document step: everything it takes from outside the
// engine. The references stay valid for the document's lifetime.
struct DocumentContext {
    const platform::Device& device;
    QString appFolder;
    QString defaultMail;
    const Settings& settings; // live: option dialogs change it in memory
    StatusSink& status;
};
