#pragma once

#include "dialogs/Dialog.h"

class QBoxLayout;
class QLineEdit;

// Base of the client's small modal dialogs, laid out as one compact column in the 8-point
// "Tahoma" of the handheld's dialog templates. Controls carry their resource id as object name.
// A subclass builds its controls in its constructor; initDialog() runs once, when the dialog is
// first shown, to copy the values the dialog was given into the controls, and accept() of a
// subclass copies them back. On first show the dialog then takes the width of the handheld's
// 240 x 320 screen and the height it needs at that width, at most the screen's.
class CHandheldDialog : public CDialog {
    Q_OBJECT
public:
    enum { IDOK = 1, IDCANCEL = 2 };

    explicit CHandheldDialog(const QString& caption, QWidget* parent = nullptr);

protected:
    virtual void initDialog() = 0;
    void OnInitDialog() final;

    QBoxLayout* mainLayout() const { return m_layout; }

    // `control`, with resource id `id`, below its label.
    void addLabelled(int id, const QString& label, QWidget* control, int stretch = 0);
    // A labelled, horizontally scrolling edit box.
    QLineEdit* addLabelledEdit(int id, const QString& label);
    // The handheld's caption OK button and close box, as a row of OK (the default button)
    // and Cancel at the bottom.
    void addButtonRow();

private:
    QBoxLayout* m_layout;
};
