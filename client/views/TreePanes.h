#pragma once

#include <QChar>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// What the local and the remote tree share: their images and the folder path of an item.
namespace tree_panes {

// Indexes of the three tree images.
enum Image { ImageOpenFolder = 0, ImageClosedFolder = 1, ImageDocument = 2 };

// Builds a tree pane the way both panes look: buttons, lines, lines at the root, the selection
// shown also without focus, no header, the given font.
void setUpTree(QTreeWidget& tree);

// Gives an item one of the three images (bitmaps 132, 133, 134, masked with black).
void setImage(QTreeWidgetItem& item, Image image);

// The path of the folder that holds `item`: the separator, then each ancestor below the
// top-level item from the top down, each followed by the separator. The top-level item's own
// text is not part of a path, so the root and its children give the separator alone.
QString GetItemFolderPath(const QTreeWidgetItem& item, QChar separator);

} // namespace tree_panes
