#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QLineEdit;
class QPushButton;

// The compact column layout of the host dialogs, sized for the handheld's 240 x 320 screen.
// Controls carry their resource id as object name.
QBoxLayout* dialogLayout(QDialog* dialog);

// A label above a horizontally scrolling edit box that starts with `text`.
QLineEdit* addLabelledEdit(QBoxLayout* layout, int id, const QString& label, const QString& text);

// The handheld's caption OK button, as the dialog's default button (id 1) at the bottom right.
QPushButton* addOkButton(QDialog* dialog, QBoxLayout* layout);
