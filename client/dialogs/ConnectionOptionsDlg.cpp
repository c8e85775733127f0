/*
 * Edits connection settings held in the dialog's public fields, which must be filled before it is
 * shown: initDialog() puts them into the controls and accept() reads the controls back. The list
 * of dial-up connections arrives separately, through a callback from the lookup that initDialog()
 * starts, and this may happen after the dialog is already on screen. Until that answer has come,
 * accept() leaves the stored connection name alone.
 */
#include "dialogs/ConnectionOptionsDlg.h"

#include "framework/MessageBoxSeam.h"
#include "framework/Settings.h"
#include "platform/DialUp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

int findConnectionRow(const QStringList& entries, const QString& name)
{
    if (entries.isEmpty())
        return -1;
    // An empty name must stop here: every string starts with the empty one, so the prefix search
    // below would return row 1 of a longer list.
    if (name.isEmpty())
        return 0;
    const int count = static_cast<int>(entries.size());
    for (int row = 0; row < count; ++row) {
        if (entries[row].compare(name, Qt::CaseInsensitive) == 0)
            return row;
    }
    // The remainder makes this visit rows 1 to count - 1 and then 0. With Work, Home and Workshop,
    // "wor" therefore gives row 2 although row 0 also begins with it, while "work" has already
    // returned row 0 from the loop above.
    for (int step = 1; step <= count; ++step) {
        const int row = step % count;
        if (entries[row].startsWith(name, Qt::CaseInsensitive))
            return row;
    }
    return 0;
}

// A row of `label`, `control` and `note`, left-aligned.
QHBoxLayout* CConnectionOptionsDlg::labelledRow(const QString& label, QWidget* control, const QString& note)
{
    auto* caption = new QLabel(label, this);
    caption->setBuddy(control);
    auto* row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(control);
    row->addWidget(new QLabel(note, this));
    row->addStretch();
    return row;
}

CConnectionOptionsDlg::CConnectionOptionsDlg(QWidget* parent)
    : CHandheldDialog(QStringLiteral("Connection Options"), parent)
    , m_connectionList(new QListWidget(this))
    , m_checkAliveBox(new QCheckBox(QStringLiteral("Check server periodically "), this))
    , m_omitDrivelBox(new QCheckBox(QStringLiteral("Omit multiline messages in log"), this))
    , m_passiveModeBox(new QCheckBox(QStringLiteral("Passive mode (behind a firewall)"), this))
    , m_extensionsBox(new QCheckBox(QStringLiteral("Use server extensions (MLSD, UTF-8)"), this))
    , m_resumeBox(new QCheckBox(QStringLiteral("Resume interrupted downloads"), this))
    , m_tlsModeBox(new QComboBox(this))
    , m_portEdit(new QLineEdit(this))
{
    m_connectionList->setObjectName(QString::number(IDC_CONNECTIONS));
    m_connectionList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Long profile names scroll instead of widening the dialog past the screen.
    m_connectionList->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The Ignored policy discards the size hint, so this minimum is what keeps the height of five
    // text lines when the dialog is sized.
    m_connectionList->setMinimumHeight(m_connectionList->fontMetrics().height() * VisibleConnections);
    m_checkAliveBox->setObjectName(QString::number(IDC_CHECK_ALIVE));
    m_omitDrivelBox->setObjectName(QString::number(IDC_OMIT_DRIVEL));
    m_passiveModeBox->setObjectName(QString::number(IDC_PASSIVE_MODE));
    m_extensionsBox->setObjectName(QString::number(IDC_EXTENSIONS));
    m_resumeBox->setObjectName(QString::number(IDC_RESUME));
    m_tlsModeBox->setObjectName(QString::number(IDC_TLS_MODE));
    // In the order of Settings::TlsModes.
    m_tlsModeBox->addItems({QStringLiteral("None"), QStringLiteral("When offered"), QStringLiteral("Required"),
                            QStringLiteral("Implicit")});
    m_portEdit->setObjectName(QString::number(IDC_PORT));
    m_portEdit->setFixedWidth(m_portEdit->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);

    auto* group = new QGroupBox(QStringLiteral(" Connection to use "), this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_connectionList);

    QBoxLayout* layout = mainLayout();
    layout->addWidget(group, 1);
    layout->addWidget(m_checkAliveBox);
    layout->addWidget(m_omitDrivelBox);
    layout->addWidget(m_passiveModeBox);
    layout->addWidget(m_extensionsBox);
    layout->addWidget(m_resumeBox);
    layout->addLayout(labelledRow(QStringLiteral("Encryption:"), m_tlsModeBox, QStringLiteral("(FTPS)")));
    layout->addLayout(labelledRow(QStringLiteral("FTP Port:"), m_portEdit, QStringLiteral("(Default is 21)")));
    addButtonRow();
}

// Defined here, where DialUpLookup is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
CConnectionOptionsDlg::~CConnectionOptionsDlg() = default;

void CConnectionOptionsDlg::initDialog()
{
    m_checkAliveBox->setChecked(m_checkAlive != 0);
    m_omitDrivelBox->setChecked(m_omitDrivel != 0);
    m_passiveModeBox->setChecked(m_passiveMode != 0);
    m_extensionsBox->setChecked(m_useExtensions != 0);
    m_resumeBox->setChecked(m_resumeDownloads != 0);
    // A value outside the four items, such as 7, becomes index -1, which leaves the box blank;
    // accept() then sees -1 and keeps the 7.
    const bool knownMode = m_tlsMode >= 0 && m_tlsMode < m_tlsModeBox->count();
    m_tlsModeBox->setCurrentIndex(knownMode ? m_tlsMode : -1);
    m_portEdit->setText(QString::number(m_port));
    // Cleared before the lookup starts, because the callback only appends rows.
    m_connectionList->clear();
    m_lookup
        = std::make_unique<platform::DialUpLookup>([this](const QStringList& entries) { fillConnectionList(entries); });
    m_lookup->wait(ListWaitMs);
}

void CConnectionOptionsDlg::fillConnectionList(QStringList entries)
{
    // Filtered before both the list and the search use the entries, so the row found is also the
    // row in the widget. If nothing is left, the row is -1 and no selection is made.
    entries.removeIf([](const QString& entry) { return entry.size() > Settings::MaxTextLength; });
    m_connectionList->addItems(entries);
    const int row = findConnectionRow(entries, m_connection);
    if (row >= 0)
        m_connectionList->setCurrentRow(row);
}

void CConnectionOptionsDlg::accept()
{
    // A current item need not be selected, so both are tested; an answered list without a
    // selection stores an empty name.
    if (m_lookup && m_lookup->answered()) {
        const QListWidgetItem* selected = m_connectionList->currentItem();
        m_connection = selected && selected->isSelected() ? selected->text() : QString();
    }

    // Empty text, letters and values too large for an int all leave isNumber false. Spaces around
    // the number are dropped, so " 21 " is read as 21.
    bool isNumber = false;
    const int port = m_portEdit->text().trimmed().toInt(&isNumber);
    if (!isNumber || port < MinPort || port > MaxPort) {
        showMessageBox(this, QStringLiteral("Please enter an integer between %1 and %2.").arg(MinPort).arg(MaxPort));
        m_portEdit->setFocus();
        m_portEdit->selectAll();
        return;
    }
    m_checkAlive = m_checkAliveBox->isChecked() ? 1 : 0;
    m_omitDrivel = m_omitDrivelBox->isChecked() ? 1 : 0;
    m_passiveMode = m_passiveModeBox->isChecked() ? 1 : 0;
    m_useExtensions = m_extensionsBox->isChecked() ? 1 : 0;
    m_resumeDownloads = m_resumeBox->isChecked() ? 1 : 0;
    if (m_tlsModeBox->currentIndex() >= 0)
        m_tlsMode = m_tlsModeBox->currentIndex();
    m_port = port;
    // Closes the dialog last, so the fields are complete by then; a refused port has already
    // returned above.
    CHandheldDialog::accept();
}
