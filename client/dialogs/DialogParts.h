#pragma once

class QDialog;
class QDialogButtonBox;
class QLabel;
class QWidget;

// Parts of the dialogs that show a server's credentials and ask whether to trust them.
namespace dialog_parts {

// A label of plain text that wraps at the width it is given, never asking for more.
QLabel* wrappedLabel(QWidget* parent);
// A label of plain text in a small Courier that a person can select, with resource id `id`:
// for fingerprints.
QLabel* fingerprintLabel(int id, QWidget* parent);
// Yes and No (the default button) with resource ids `yesId` and `noId`, accepting and rejecting
// `dialog`.
QDialogButtonBox* yesNoButtons(QDialog& dialog, int yesId, int noId);

} // namespace dialog_parts
