#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QDialogButtonBox;
class QLineEdit;
class QWidget;

// The compact column layout of the client's dialogs, sized for the handheld's 240 x 320 screen,
// in the 8-point "Tahoma" of the handheld's dialog templates. Controls carry their resource id
// as object name.
QBoxLayout* dialogLayout(QDialog* dialog, const QString& caption);

// `control`, with resource id `id`, below its label.
void addLabelled(QBoxLayout* layout, int id, const QString& label, QWidget* control, int stretch = 0);

// A labelled, horizontally scrolling edit box that starts with `text`.
QLineEdit* addLabelledEdit(QBoxLayout* layout, int id, const QString& label, const QString& text);

// Makes the dialog as wide as the handheld's 240 x 320 screen and as high as it needs, at most
// the screen's height.
void fitToHandheld(QDialog* dialog);

// The handheld's caption OK button and close box, as a row of OK (the default button, id 1)
// and Cancel (id 2) at the bottom.
QDialogButtonBox* addButtonRow(QDialog* dialog, QBoxLayout* layout);
