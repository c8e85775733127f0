#pragma once

#include <QDialog>

class QDialogButtonBox;
class QVBoxLayout;

// Base of the client's small modal dialogs. initDialog() runs once, when the dialog is first
// shown, to copy the members into the controls; accept() of a subclass copies them back. The
// handheld's caption OK button and close box become an ordinary OK and Cancel button row.
class CHandheldDialog : public QDialog {
    Q_OBJECT
public:
    explicit CHandheldDialog(const QString& caption, QWidget* parent = nullptr);

    QDialogButtonBox* buttonBox() const { return m_buttons; }

protected:
    virtual void initDialog() = 0;
    // The dialog's layout, compact enough for the handheld's 240 x 320 screen. A subclass fills
    // it, then closes it with the OK / Cancel row.
    QVBoxLayout* mainLayout() const { return m_layout; }
    void addButtonRow();

    void showEvent(QShowEvent* event) override;

private:
    QVBoxLayout* m_layout;
    QDialogButtonBox* m_buttons = nullptr;
    bool m_initialised = false;
};
