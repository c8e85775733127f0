#pragma once

#include <QString>
#include <cstdint>

// What the document's file commands learn from the view: the pane in front and the selected
// local or remote file. Paths on the device are device paths (backslashes), remote paths use
// slashes; `name` is the selected entry's own name.
class SelectionSource {
public:
    enum Pane : std::uint16_t { PaneLocal = 1, PaneRemote = 2, PaneLog = 3 };

    virtual ~SelectionSource() = default;
    virtual Pane pane() const = 0;
    virtual bool GetLocalSelection(QString& localPath, QString& remotePath, std::int64_t& size,
                                   QString& name) const = 0;
    virtual bool GetRemoteSelection(QString& remotePath, QString& localPath, std::int64_t& size,
                                    QString& name) const = 0;
};
