/*
 * Builds tree items around listed entries and leads from a plain tree item back to its entry, by
 * its type number.
 */
#include "views/RemoteItem.h"

#include "platform/AnsiCodePage.h"
#include "views/TreePanes.h"

RemoteItem::RemoteItem(RemoteEntry entry)
    : QTreeWidgetItem(Type)
    , m_entry(std::move(entry))
{
    // Reads m_entry, as `entry` has been moved from.
    setText(0, platform::ansiToWide(m_entry.name));
    tree_panes::setImage(*this, m_entry.isFolder ? tree_panes::ImageClosedFolder : tree_panes::ImageDocument);
}

const RemoteItem* RemoteItem::from(const QTreeWidgetItem* item)
{
    return item && item->type() == Type ? static_cast<const RemoteItem*>(item) : nullptr;
}
