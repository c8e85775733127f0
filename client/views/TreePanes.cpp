/*
 * Both trees get their look, their item images and their folder paths from these stateless
 * helpers, apart from one set of icons built once and shared.
 */
#include "views/TreePanes.h"

#include "resources/Artwork.h"

#include <QBitmap>
#include <QHeaderView>
#include <QIcon>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <array>

namespace tree_panes {

namespace {

QIcon maskedIcon(int bitmapId)
{
    QPixmap picture = loadBitmap(bitmapId);
    // Each pure black pixel becomes transparent, including black inside the drawing.
    picture.setMask(picture.createMaskFromColor(Qt::black));
    return QIcon(picture);
}

const QIcon& icon(Image image)
{
    // Built on the first call, because a QPixmap needs the running GUI application; the order must
    // match the values of Image.
    static const std::array<QIcon, 3> icons{maskedIcon(IDB_OPEN_FOLDER), maskedIcon(IDB_CLOSED_FOLDER),
                                            maskedIcon(IDB_DOCUMENT)};
    return icons.at(static_cast<std::size_t>(image));
}

} // namespace

void setUpTree(QTreeWidget& tree)
{
    tree.setColumnCount(1);
    tree.setHeaderHidden(true);
    tree.setRootIsDecorated(true);
    tree.setIconSize(QSize(16, 16));
    tree.setSelectionMode(QAbstractItemView::SingleSelection);
    tree.setUniformRowHeights(true);
}

void setImage(QTreeWidgetItem& item, Image image)
{
    item.setIcon(0, icon(image));
}

QString GetItemFolderPath(const QTreeWidgetItem& item, QChar separator)
{
    QStringList names;
    // Climbing from the parent, prepend gives top-down order: for c in b in a below the top-level
    // item, names is a, b and the path "/a/b/".
    for (const QTreeWidgetItem* ancestor = item.parent(); ancestor && ancestor->parent(); ancestor = ancestor->parent())
        names.prepend(ancestor->text(0));
    QString path(separator);
    for (const QString& name : names)
        path += name + separator;
    return path;
}

} // namespace tree_panes
