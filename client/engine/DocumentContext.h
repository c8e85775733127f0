#pragma once

#include <QByteArray>
#include <QString>

struct Settings;
class StatusSink;
namespace platform { class Device; }

// What the document is handed at its new-document step.
struct DocumentContext {
    const platform::Device& device;
    QString appFolder;
    QString defaultMail;
    const Settings& settings;      // live: option dialogs change it in memory
    StatusSink& status;
    QByteArray localAddressText;   // dotted; empty when the host name did not resolve
    QByteArray portAddressText;    // comma form
};
