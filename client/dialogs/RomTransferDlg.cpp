/*
 * Edits a base address and a length as hex texts. Preset lists and step buttons both work by
 * rewriting the edit boxes, so those boxes hold the only current state while the dialog is open.
 * initDialog fills them from m_base and m_length, and accept copies them back without parsing.
 * Numbers appear only briefly, inside stepEdit, which parses a box, applies the handler's change
 * and formats the result.
 */
#include "dialogs/RomTransferDlg.h"

#include "hosts/HexText.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The texts go into the edit box exactly as written here.
const QStringList& basePresets()
{
    static const QStringList presets = {
        QStringLiteral("00000000"), QStringLiteral("10000000"), QStringLiteral("20000000"), QStringLiteral("30000000"),
        QStringLiteral("40000000"), QStringLiteral("50000000"), QStringLiteral("60000000"), QStringLiteral("70000000"),
        QStringLiteral("80000000"), QStringLiteral("90000000"), QStringLiteral("A0000000"), QStringLiteral("AA000000"),
        QStringLiteral("AB000000"), QStringLiteral("B0000000"), QStringLiteral("BF000000"), QStringLiteral("C0000000"),
        QStringLiteral("D0000000"), QStringLiteral("E0000000"), QStringLiteral("F0000000"),
    };
    return presets;
}

const QStringList& lengthPresets()
{
    static const QStringList presets = {
        QStringLiteral("00010000"), QStringLiteral("00100000"), QStringLiteral("00200000"),
        QStringLiteral("00400000"), QStringLiteral("00800000"), QStringLiteral("00C00000"),
    };
    return presets;
}

// One step is 65536 bytes, the same as the smallest length preset.
constexpr std::uint32_t LengthStep = 0x10000;
// A step button reads at most eight digits, so its number always fits 32 bits.
constexpr int StepDigits = 8;

QComboBox* presetBox(const QStringList& presets, int id, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    // The numeric id as object name lets a control be looked up by its ControlId.
    box->setObjectName(QString::number(id));
    box->addItems(presets);
    return box;
}

QPushButton* stepButton(const QString& text, int id, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    // A push button in a dialog is auto-default unless told otherwise; without this, Enter could
    // press a step button instead of the dialog's default button.
    button->setAutoDefault(false);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 8);
    return button;
}

// One group: its preset list, edit box and step buttons in two rows under their labels.
QGroupBox* rangeGroup(const QString& title, QComboBox* presets, const QString& editLabel, QLineEdit* edit,
                      QPushButton* down, QPushButton* up, QWidget* parent)
{
    // Adding the controls to this grid makes the group their parent, although they were created as
    // children of the dialog.
    auto* group = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Select from the List..."), group), 0, 0, 1, 3);
    grid->addWidget(presets, 1, 0, 1, 3);
    auto* label = new QLabel(editLabel, group);
    label->setBuddy(edit);
    grid->addWidget(label, 2, 0, 1, 3);
    grid->addWidget(edit, 3, 0);
    grid->addWidget(down, 3, 1);
    grid->addWidget(up, 3, 2);
    grid->setColumnStretch(0, 1);
    return group;
}

// Replaces the text by the changed number. A text that scanHex cannot read is left as it stands,
// so a step button then does nothing.
void stepEdit(QLineEdit* edit, const std::function<std::uint32_t(std::uint32_t)>& change)
{
    if (const std::optional<std::uint32_t> value = scanHex(edit->text(), StepDigits))
        edit->setText(formatHex(change(*value)));
}

} // namespace

CRomTransferDlg::CRomTransferDlg(QWidget* parent)
    : CHandheldDialog(QStringLiteral("ROM Transfer"), parent)
    , m_basePresets(presetBox(basePresets(), IDC_BASE_PRESETS, this))
    , m_baseEdit(new QLineEdit(this))
    , m_lengthPresets(presetBox(lengthPresets(), IDC_LENGTH_PRESETS, this))
    , m_lengthEdit(new QLineEdit(this))
{
    m_baseEdit->setObjectName(QString::number(IDC_BASE));
    m_baseEdit->setMaxLength(MaxTextLength);
    m_lengthEdit->setObjectName(QString::number(IDC_LENGTH));
    m_lengthEdit->setMaxLength(MaxTextLength);

    // The step buttons need no members: the dialog owns them through the parent, and after the
    // connections below nothing refers to them again.
    auto* baseLeft = stepButton(QStringLiteral("<"), IDC_BASE_LEFT, this);
    auto* baseRight = stepButton(QStringLiteral(">"), IDC_BASE_RIGHT, this);
    auto* lengthDown = stepButton(QStringLiteral("<"), IDC_LENGTH_DOWN, this);
    auto* lengthUp = stepButton(QStringLiteral(">"), IDC_LENGTH_UP, this);
    connect(baseLeft, &QPushButton::clicked, this, &CRomTransferDlg::OnBaseLeft);
    connect(baseRight, &QPushButton::clicked, this, &CRomTransferDlg::OnBaseRight);
    connect(lengthDown, &QPushButton::clicked, this, &CRomTransferDlg::OnLengthDown);
    connect(lengthUp, &QPushButton::clicked, this, &CRomTransferDlg::OnLengthUp);

    // Only a choice of the user copies a preset; the selection made on opening does not.
    connect(m_basePresets, &QComboBox::textActivated, m_baseEdit, &QLineEdit::setText);
    connect(m_lengthPresets, &QComboBox::textActivated, m_lengthEdit, &QLineEdit::setText);

    QBoxLayout* layout = mainLayout();
    layout->addWidget(rangeGroup(QStringLiteral(" Base Address (Hex) "), m_basePresets,
                                 QStringLiteral("...or enter Address:"), m_baseEdit, baseLeft, baseRight, this));
    layout->addWidget(rangeGroup(QStringLiteral(" Length (Hex) "), m_lengthPresets,
                                 QStringLiteral("...or enter Length:"), m_lengthEdit, lengthDown, lengthUp, this));
    layout->addStretch();
    addButtonRow();
}

void CRomTransferDlg::initDialog()
{
    m_baseEdit->setText(m_base);
    m_lengthEdit->setText(m_length);
    // The first preset is selected whatever the edit box holds: with a base of A0000000 the list
    // still shows 00000000.
    m_basePresets->setCurrentIndex(0);
    m_lengthPresets->setCurrentIndex(0);
}

void CRomTransferDlg::accept()
{
    // The texts go out unchecked, so whoever reads them must be ready for an empty or unreadable
    // one.
    m_base = m_baseEdit->text();
    m_length = m_lengthEdit->text();
    CHandheldDialog::accept();
}

void CRomTransferDlg::OnBaseLeft()
{
    // Moves the number one hex digit to the left and drops the top digit: 0x0000A000 becomes
    // 0x000A0000, and 0xA0000000 becomes 0.
    stepEdit(m_baseEdit, [](std::uint32_t value) { return value << 4; });
}

void CRomTransferDlg::OnBaseRight()
{
    // Moves it one hex digit to the right and drops the lowest: 0xA0000000 becomes 0x0A000000, and
    // 0x0000000F becomes 0.
    stepEdit(m_baseEdit, [](std::uint32_t value) { return value >> 4; });
}

void CRomTransferDlg::OnLengthDown()
{
    // Unsigned arithmetic: 0x00200000 becomes 0x001F0000, and a length below one step wraps
    // around, 0 becoming 0xFFFF0000.
    stepEdit(m_lengthEdit, [](std::uint32_t value) { return value - LengthStep; });
}

void CRomTransferDlg::OnLengthUp()
{
    // Wraps at the top in the same way: 0xFFFF0000 becomes 0. The low four hex digits are kept,
    // 0x00001234 becoming 0x00011234.
    stepEdit(m_lengthEdit, [](std::uint32_t value) { return value + LengthStep; });
}
