#pragma once

#include "hosts/HandheldDialog.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

class QComboBox;
class QLineEdit;

// Reads a hexadecimal number the way the C library's strtoul does with base 16 for a 32-bit
// unsigned long: leading white space skipped, an optional sign, an optional 0x or 0X, digits in
// either case, a too large value giving 0xFFFFFFFF; whatever follows the number is ignored.
// With `maxDigits` set, at most that many digits are read. Nothing when no digit can be read.
std::optional<std::uint32_t> scanHex(QStringView text, int maxDigits = -1);

// ROM Transfer (dialog 143): the base address and the length of the device memory range that
// the pseudo file "ROM.BIN" uploads, with preset lists and step buttons. The dialog only edits
// the two texts; the ROM Transfer command reads them.
class CRomTransferDlg : public CHandheldDialog {
    Q_OBJECT
public:
    enum ControlId {
        IDC_BASE = 1001, IDC_LENGTH = 1002, IDC_BASE_LEFT = 1004, IDC_BASE_RIGHT = 1005,
        IDC_LENGTH_DOWN = 1006, IDC_BASE_PRESETS = 1007, IDC_LENGTH_PRESETS = 1008, IDC_LENGTH_UP = 1009,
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

// Eight upper-case hexadecimal digits with leading zeros, as the dialog shows a value.
QString formatHex(std::uint32_t value);
