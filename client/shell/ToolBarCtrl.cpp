#include "shell/ToolBarCtrl.h"

#include <QAction>
#include <QToolButton>

CToolBarCtrl::CToolBarCtrl(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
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

// The bar may be squeezed to one button; it asks for its columns through its size hint only,
// so that a passing low height while the frame is laid out never widens the frame.
QSize CToolBarCtrl::minimumSizeHint() const
{
    return ButtonSize;
}

void CToolBarCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
}

void CToolBarCtrl::layoutButtons()
{
    const int count = int(m_buttons.size());
    // Until the bar has its height, all buttons go into one column.
    const int rows = height() >= ButtonSize.height() ? height() / ButtonSize.height() : std::max(1, count);
    const int columns = std::max(1, (count + rows - 1) / rows);
    for (int index = 0; index < count; ++index) {
        m_buttons[index]->move((index / rows) * ButtonSize.width(), (index % rows) * ButtonSize.height());
    }
    if (columns != m_columns) {
        m_columns = columns;
        updateGeometry();
    }
}
