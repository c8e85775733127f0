/*
 * Edits the host list on a working copy. initDialog() clones the records into m_working, the Add,
 * Edit and Delete handlers change only the clones, accept() replaces the caller's list with them,
 * and reject() discards them. Each list item carries a raw pointer to its clone; the clones are
 * held by unique_ptr, so these pointers stay valid when m_working moves its elements.
 */
#include "dialogs/HostsDlg.h"

#include "dialogs/HostPropertiesDlg.h"
#include "hosts/HostStore.h"
#include "resources/StringTable.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

CHostsDlg::CHostsDlg(HostList& hostList, const QString& email, QWidget* parent)
    : CHandheldDialog(QStringLiteral("Hosts"), parent)
    , m_hostList(hostList)
    , m_email(email)
{
    m_names = new QListWidget(this);
    m_names->setSelectionMode(QAbstractItemView::SingleSelection);
    addLabelled(IDC_FRIENDLY_NAMES, QStringLiteral("Friendly Names:"), m_names, 1);

    auto* buttons = new QHBoxLayout;
    const auto addButton = [&](int id, const QString& text, void (CHostsDlg::*handler)()) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QString::number(id));
        // An auto-default button takes the Enter key while it has the focus; turning that off
        // leaves Enter to OK.
        button->setAutoDefault(false);
        // Three buttons share the row; the style's minimum width would make it too wide.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(button, &QPushButton::clicked, this, handler);
        buttons->addWidget(button);
    };
    addButton(IDC_ADD, QStringLiteral("Add..."), &CHostsDlg::OnAdd);
    addButton(IDC_DELETE, QStringLiteral("Delete"), &CHostsDlg::OnDelete);
    addButton(IDC_EDIT, QStringLiteral("Edit..."), &CHostsDlg::OnEdit);
    mainLayout()->addSpacing(4);
    mainLayout()->addLayout(buttons);
    addButtonRow();
}

void CHostsDlg::initDialog()
{
    for (const auto& record : m_hostList) {
        m_working.push_back(std::make_unique<CHostProfile>(*record));
        addItem(m_working.back().get());
    }
    m_names->setCurrentRow(0);
}

CHostProfile* CHostsDlg::recordOf(const QListWidgetItem* item)
{
    // Valid only for items made by addItem(), which stores the pointer as void*.
    return static_cast<CHostProfile*>(item->data(Qt::UserRole).value<void*>());
}

int CHostsDlg::selectedRow() const
{
    const QList<QListWidgetItem*> selected = m_names->selectedItems();
    // The -1 for no selection makes OnEdit() and OnDelete() return without doing anything.
    return selected.isEmpty() ? -1 : m_names->row(selected.first());
}

void CHostsDlg::addItem(CHostProfile* record)
{
    // Passing the list widget as parent both appends the item and gives the widget ownership of
    // it.
    auto* item = new QListWidgetItem(record->FriendlyName, m_names);
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(record)));
}

void CHostsDlg::OnAdd()
{
    CHostProfile preset(loadString(IDS_NEW_HOST_ADDRESS), loadString(IDS_NEW_HOST_NAME));
    preset.UserName = loadString(IDS_NEW_HOST_USER);
    preset.Password = loadString(IDS_NEW_HOST_PASSWORD);
    CHostPropertiesDlg properties(preset, m_email, this);
    if (properties.exec() != QDialog::Accepted)
        return;
    m_working.push_back(std::make_unique<CHostProfile>(properties.profile()));
    addItem(m_working.back().get());
}

void CHostsDlg::OnEdit()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    QListWidgetItem* item = m_names->item(row);
    CHostProfile* record = recordOf(item);
    CHostPropertiesDlg properties(*record, m_email, this);
    if (properties.exec() != QDialog::Accepted)
        return;
    *record = properties.profile();
    // The clone was overwritten in place, so the item's pointer still holds and only its text has
    // to follow.
    item->setText(record->FriendlyName);
    m_names->setCurrentRow(row);
}

void CHostsDlg::OnDelete()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    QListWidgetItem* item = m_names->takeItem(row);
    // takeItem() hands ownership of the item to the caller. The record pointer is read out before
    // the item that carries it is deleted.
    const CHostProfile* record = recordOf(item);
    delete item;
    // Comparing addresses removes the right clone even when two hosts share a friendly name.
    std::erase_if(m_working, [record](const auto& held) { return held.get() == record; });
    // Qt moves the current row to a neighbour when a row is removed; clearing it keeps a second
    // click on Delete from taking the next host.
    m_names->setCurrentRow(-1);
}

void CHostsDlg::accept()
{
    // The records are replaced and not merged, so pointers taken from the host list earlier must
    // not be used after OK.
    ClearHosts(m_hostList);
    std::move(m_working.begin(), m_working.end(), std::back_inserter(m_hostList));
    // Moving left null pointers behind, which are dropped here.
    m_working.clear();
    CHandheldDialog::accept();
}

void CHostsDlg::reject()
{
    ClearHosts(m_working);
    CHandheldDialog::reject();
}
