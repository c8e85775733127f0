#pragma once

#include <QTreeWidget>

// The tree control of the local and the remote pane. Qt makes the first item current when the
// keyboard focus enters a tree that has no current item (after a pane is rebuilt, or when its
// selected item was deleted), as if the user had selected it; the handheld's tree selects
// nothing then. That choice is undone before the pane's selection handler sees it: otherwise it
// would move the pane's current folder to the root.
class PaneTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    void focusInEvent(QFocusEvent* event) override;
};
