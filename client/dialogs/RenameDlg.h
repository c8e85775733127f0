#pragma once

#include "dialogs/HandheldDialog.h"

#include <QString>

class QLineEdit;

// Rename (dialog 142): asks for the new name of a file, showing its current full name above.
// It validates nothing: the Rename command decides what the texts mean.
class CRenameDlg : public CHandheldDialog {
    Q_OBJECT
public:
    enum ControlId { IDC_NEW_NAME = 1017, IDC_OLD_NAME = 1018 };

    explicit CRenameDlg(QWidget* parent = nullptr);

    QString m_newName;
    QString m_oldName;

    void accept() override;

protected:
    void initDialog() override;

private:
    QLineEdit* m_newNameEdit;
    QLineEdit* m_oldNameEdit;
};
