#pragma once

#include "views/ListingParser.h"

#include <QTreeWidgetItem>

// An item of the remote tree. It owns its entry, so deleting the item (and with it everything
// below it) releases the entries too. Shown with the entry's name in the ANSI code page, a
// closed folder for a folder and a document for a file or a link.
class RemoteItem : public QTreeWidgetItem {
public:
    static constexpr int Type = QTreeWidgetItem::UserType + 1001;

    explicit RemoteItem(RemoteEntry entry);

    const RemoteEntry& entry() const { return m_entry; }

    // The remote item behind a tree item, or null when it is none.
    static const RemoteItem* from(const QTreeWidgetItem* item);

private:
    RemoteEntry m_entry;
};
