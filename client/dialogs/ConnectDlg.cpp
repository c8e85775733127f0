/*
 * Offers the host list in a combo box and keeps the record that was picked. The constructor builds
 * the controls, initDialog() fills them on first show, and accept() stores the choice for chosen()
 * to return. Each item holds a raw pointer into the host list, so the list must keep its records
 * while the dialog is open.
 */
#include "dialogs/ConnectDlg.h"

#include "platform/DialUp.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

CConnectDlg::CConnectDlg(HostList& hostList, const QString& dial, QWidget* parent)
    : CHandheldDialog(QStringLiteral("Connect"), parent)
    , m_hostList(hostList)
    , m_dial(dial)
{
    QBoxLayout* layout = mainLayout();
    m_hosts = new QComboBox(this);
    m_hosts->setEditable(true);
    m_hosts->setInsertPolicy(QComboBox::NoInsert);
    addLabelled(IDC_HOSTS, QStringLiteral("Hosts:"), m_hosts);
    layout->addSpacing(8);
    layout->addStretch();

    auto* dialUp = new QPushButton(QStringLiteral("Dial up..."), this);
    dialUp->setObjectName(QString::number(IDC_DIAL_UP));
    dialUp->setAutoDefault(false);
    dialUp->setEnabled(!m_dial.isEmpty());
    connect(dialUp, &QPushButton::clicked, this, &CConnectDlg::OnDialUp);
    m_go = new QPushButton(QStringLiteral("Go!"), this);
    m_go->setObjectName(QString::number(IDOK));
    m_go->setDefault(true);
    connect(m_go, &QPushButton::clicked, this, &CConnectDlg::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(dialUp);
    buttons->addStretch();
    buttons->addWidget(m_go);
    layout->addLayout(buttons);
}

void CConnectDlg::initDialog()
{
    for (const auto& record : m_hostList)
        m_hosts->addItem(record->FriendlyName, QVariant::fromValue(static_cast<void*>(record.get())));
    const auto updateGo = [this] { m_go->setEnabled(selectedRecord() != nullptr); };
    connect(m_hosts, &QComboBox::currentIndexChanged, this, updateGo);
    m_hosts->setCurrentIndex(0);
    // The first item added to an empty combo box becomes current by itself, so the call above may
    // emit no signal. This call sets the button in that case and also for an empty list.
    updateGo();
}

CHostProfile* CConnectDlg::selectedRecord() const
{
    // With no current item the data is an invalid QVariant, which converts to nullptr.
    return static_cast<CHostProfile*>(m_hosts->currentData().value<void*>());
}

void CConnectDlg::accept()
{
    m_chosen = selectedRecord();
    if (!m_chosen)
        return;
    CHandheldDialog::accept();
}

void CConnectDlg::OnDialUp()
{
    platform::startDialUp(m_dial);
}
