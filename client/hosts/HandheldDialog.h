#pragma once

#include <QDialog>

class QBoxLayout;
class QDialogButtonBox;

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
    // The dialog's column layout, compact like the host dialogs'. A subclass fills it, then
    // closes it with the OK / Cancel row.
    QBoxLayout* mainLayout() const { return m_layout; }
    void addButtonRow();

    void showEvent(QShowEvent* event) override;

private:
    QBoxLayout* m_layout;
    QDialogButtonBox* m_buttons = nullptr;
    bool m_initialised = false;
};
