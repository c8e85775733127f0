#pragma once

#include "dialogs/HandheldDialog.h"

#include <QString>
#include <cstdint>

class QComboBox;
class QLineEdit;

// ROM Transfer (dialog 143): the base address and the length of the device memory range that
// the pseudo file "ROM.BIN" uploads, with preset lists and step buttons. The dialog only edits
// the two texts; the ROM Transfer command reads them.
class CRomTransferDlg : public CHandheldDialog {
    Q_OBJECT
public:
    enum ControlId {
        IDC_BASE = 1001,
        IDC_LENGTH = 1002,
        IDC_BASE_LEFT = 1004,
        IDC_BASE_RIGHT = 1005,
        IDC_LENGTH_DOWN = 1006,
        IDC_BASE_PRESETS = 1007,
        IDC_LENGTH_PRESETS = 1008,
        IDC_LENGTH_UP = 1009,
    };
    // The texts are 20 UTF-16 units with the terminator.
    static constexpr int MaxTextLength = 19;

    explicit CRomTransferDlg(QWidget* parent = nullptr);

    QString m_base;
    QString m_length;

    void accept() override;

protected:
    void initDialog() override;

private:
    void OnBaseLeft();
    void OnBaseRight();
    void OnLengthDown();
    void OnLengthUp();

    QComboBox* m_basePresets;
    QLineEdit* m_baseEdit;
    QComboBox* m_lengthPresets;
    QLineEdit* m_lengthEdit;
};
