#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QToolButton;

// A flat, wrapping tool bar for a bar docked at the left or right edge: its buttons run down
// one column and wrap into further columns when the bar is not high enough for all of them.
class CToolBarCtrl : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize ButtonSize{23, 22};

    explicit CToolBarCtrl(QWidget* parent = nullptr);

    QToolButton* addButton(QAction* action);
    const QList<QToolButton*>& buttons() const { return m_buttons; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutButtons();

    QList<QToolButton*> m_buttons;
    int m_columns = 1;
};
