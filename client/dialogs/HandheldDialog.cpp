/*
 * Lays out a dialog as a single column and sizes it on first show. Subclass constructors add
 * controls from top to bottom through the helpers or mainLayout(), and the button row goes in last
 * because each call appends. When the dialog is first shown, OnInitDialog() lets the subclass fill
 * its controls and then measures the result.
 */
#include "dialogs/HandheldDialog.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int ScreenWidth = 240;
constexpr int ScreenHeight = 320;

} // namespace

CHandheldDialog::CHandheldDialog(const QString& caption, QWidget* parent)
    : CDialog(parent)
    , m_layout(new QVBoxLayout(this))
{
    setWindowTitle(caption);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    m_layout->setContentsMargins(6, 6, 6, 6);
    m_layout->setSpacing(2);
}

void CHandheldDialog::addLabelled(int id, const QString& label, QWidget* control, int stretch)
{
    control->setObjectName(QString::number(id));
    auto* caption = new QLabel(label, this);
    caption->setBuddy(control);
    m_layout->addWidget(caption);
    m_layout->addWidget(control, stretch);
}

QLineEdit* CHandheldDialog::addLabelledEdit(int id, const QString& label)
{
    auto* edit = new QLineEdit(this);
    addLabelled(id, label, edit);
    return edit;
}

void CHandheldDialog::addButtonRow()
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QString::number(IDOK));
    ok->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QString::number(IDCANCEL));
    // These are virtual functions called through a pointer, so OK runs the accept() of a subclass.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_layout->addSpacing(4);
    m_layout->addWidget(buttons);
}

void CHandheldDialog::OnInitDialog()
{
    // Must come before the measuring, since texts set and controls hidden here change the height.
    initDialog();
    // Wrapped text is as tall as it needs at the screen's width.
    const int height = m_layout->hasHeightForWidth() ? m_layout->totalHeightForWidth(ScreenWidth) : sizeHint().height();
    // A column that needs 400 pixels is held to 320; one that needs 150 gets 150.
    resize(ScreenWidth, std::min(height, ScreenHeight));
}
