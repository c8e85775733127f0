/*
 * Stacks tool buttons in equal cells down columns and works out from the bar's height how many
 * columns they need. Adding a button and resizing the bar both run the same layout. It stores the
 * column count, which the size hints turn into a width.
 */
#include "shell/ToolBarCtrl.h"

#include <QAction>
#include <QToolButton>

CToolBarCtrl::CToolBarCtrl(QWidget* parent)
    : QWidget(parent)
{
    // The height is left to the surrounding layout because it decides the wrapping; only the width
    // follows the hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
}

QToolButton* CToolBarCtrl::addButton(QAction* action)
{
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(ButtonSize);
    button->setFocusPolicy(Qt::NoFocus);
    m_buttons.append(button);
    layoutButtons();
    updateGeometry();
    return button;
}

QSize CToolBarCtrl::sizeHint() const
{
    return {m_columns * ButtonSize.width(), int(m_buttons.size()) * ButtonSize.height()};
}

QSize CToolBarCtrl::minimumSizeHint() const
{
    return {m_columns * ButtonSize.width(), ButtonSize.height()};
}

void CToolBarCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
}

void CToolBarCtrl::layoutButtons()
{
    const int count = int(m_buttons.size());
    const int rows = std::max(1, height() / ButtonSize.height());
    // Rounds up: five buttons at height 50 give 2 rows and (5 + 1) / 2 = 3 columns.
    const int columns = std::max(1, (count + rows - 1) / rows);
    for (int index = 0; index < count; ++index) {
        m_buttons[index]->move((index / rows) * ButtonSize.width(),
                               (index % rows) * ButtonSize.height());
    }
    if (columns != m_columns) {
        m_columns = columns;
        updateGeometry();
    }
}
