#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

// The compact column layout of the host dialogs, sized for the handheld's 240 x 320 screen.
// Controls carry their resource id as object name.
QBoxLayout* dialogLayout(QDialog* dialog, const QString& caption);

// `control`, with resource id `id`, below its label.
void addLabelled(QBoxLayout* layout, int id, const QString& label, QWidget* control, int stretch = 0);

// A labelled, horizontally scrolling edit box that starts with `text`.
QLineEdit* addLabelledEdit(QBoxLayout* layout, int id, const QString& label, const QString& text);

// Makes the dialog as wide as the handheld's 240 x 320 screen and as high as it needs, at most
// the screen's height.
void fitToHandheld(QDialog* dialog);

// The handheld's caption OK button, as the dialog's default button (id 1) at the bottom right.
QPushButton* addOkButton(QDialog* dialog, QBoxLayout* layout);
