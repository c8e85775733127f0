/*
 * Keeps a tree without a current item that way on focus, with signals blocked throughout.
 */
#include "views/PaneTree.h"

#include <QSignalBlocker>

void PaneTree::focusInEvent(QFocusEvent* event)
{
    if (currentItem()) {
        QTreeWidget::focusInEvent(event);
        return;
    }
    const QSignalBlocker quiet(this);
    QTreeWidget::focusInEvent(event);
    setCurrentItem(nullptr);
}
