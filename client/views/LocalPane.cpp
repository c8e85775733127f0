#include "views/LocalPane.h"

#include "framework/StatusSink.h"
#include "hosts/RomRange.h"
#include "platform/Device.h"
#include "platform/Registry.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "views/PaneTree.h"
#include "views/QuietSelection.h"
#include "views/TreePanes.h"

#include <QGuiApplication>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr std::uint32_t DeviceNameBufferBytes = 260 * 2; // 260 UTF-16 units

// Marks the one item that stands for the memory range rather than a device file.
constexpr int PseudoFileRole = LocalPane::ItemDataRole + 1;

const QString PseudoFileName = QStringLiteral("ROM.BIN");
// The text is not tested anywhere here: the placeholder is removed by its position as first child,
// so it must be a folder's only child until the folder is filled.
const QString Placeholder = QStringLiteral("Dummy");
const QString AllEntries = QStringLiteral("*.*");
constexpr QChar Separator = u'\\';

// Shows the wait cursor for its lifetime.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and upset the balance of the override stack.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

bool lessIgnoringCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

int itemData(const QTreeWidgetItem& item)
{
    return item.data(0, LocalPane::ItemDataRole).toInt();
}

void setItemData(QTreeWidgetItem& item, int data)
{
    item.setData(0, LocalPane::ItemDataRole, data);
}

// The item has no parent yet; the caller owns it until it is put into the tree.
QTreeWidgetItem* newItem(const QString& text, tree_panes::Image image, int data)
{
    auto* item = new QTreeWidgetItem(QStringList{text});
    tree_panes::setImage(*item, image);
    setItemData(*item, data);
    return item;
}

// The entry `name` of the device folder `folderPath` ("\" or "\Windows\"), found by the
// device's file search. Only an entry of exactly that name (whatever its case) counts, so a
// name holding wildcards or separators never stands for another entry.
std::optional<platform::FoundFile> lookUp(const platform::Device& device, const QString& folderPath,
                                          const QString& name)
{
    platform::FileSearch search(device);
    for (auto found = search.first(folderPath + name); found; found = search.next()) {
        if (found->name.compare(name, Qt::CaseInsensitive) == 0)
            return found;
    }
    return std::nullopt;
}

} // namespace

LocalPane::LocalPane(QWidget* parent, StatusSink& status, const platform::Device& device, const RomRange& rom,
                     const QFont& treeFont)
    : m_parent(parent)
    , m_status(status)
    , m_device(device)
    , m_rom(rom)
    , m_treeFont(treeFont)
    , m_localPath(Separator)
{
}

LocalPane::~LocalPane()
{
    // Deleting the tree here, while the members still exist, also ends the connections whose
    // handlers use this pane.
    delete m_localTree.data();
}

void LocalPane::CreateLocalPane()
{
    m_deviceLabel = readDeviceLabel();

    m_localTree = new PaneTree(m_parent);
    m_localTree->setObjectName(QString::number(ControlId));
    tree_panes::setUpTree(*m_localTree);
    m_localTree->setFont(m_treeFont);
    if (m_parent)
        m_localTree->setGeometry(m_parent->rect());
    QObject::connect(m_localTree, &QTreeWidget::currentItemChanged, m_localTree,
                     [this](QTreeWidgetItem* current) { OnLocalSelChanged(current); });
    QObject::connect(m_localTree, &QTreeWidget::itemExpanded, m_localTree,
                     [this](QTreeWidgetItem* item) { OnLocalItemExpanding(item, true); });
    QObject::connect(m_localTree, &QTreeWidget::itemCollapsed, m_localTree,
                     [this](QTreeWidgetItem* item) { OnLocalItemExpanding(item, false); });

    m_localRoot = newItem(m_deviceLabel, tree_panes::ImageClosedFolder, FolderBit);
    m_localTree->addTopLevelItem(m_localRoot);
    FillLocalFolder(folderPattern(*m_localRoot), m_localRoot);
    g_quietSelection = 0;
    {
        // Without the blocker, expanding the root would run OnLocalItemExpanding, which selects
        // the root and so reports a selection nobody made.
        const QSignalBlocker quiet(m_localTree);
        m_localRoot->setExpanded(true);
    }
    m_localFolder = m_localRoot;
    m_localPath = Separator;
}

QString LocalPane::readDeviceLabel() const
{
    QString name;
    if (const auto key
        = platform::RegistryKey::open(m_device, platform::Hive::LocalMachine, QStringLiteral("Ident"), false)) {
        name = key->queryString(QStringLiteral("Name"), DeviceNameBufferBytes).value_or(QString());
    }
    if (name.isEmpty())
        name = QStringLiteral("My Machine");
    return name + QStringLiteral(" (Local)");
}

// "\*.*" for the root; else the folder's own path followed by "\*.*".
QString LocalPane::folderPattern(const QTreeWidgetItem& folder) const
{
    if (&folder == m_localRoot)
        return Separator + AllEntries;
    return tree_panes::GetItemFolderPath(folder, Separator) + folder.text(0) + Separator + AllEntries;
}

// Expects a folder without children: it adds to what is there, so filling twice would show every
// entry twice. Subfolders go in first and files are appended after them, which keeps the folders
// on top and lets insertFolder compare names with folders only.
void LocalPane::FillLocalFolder(const QString& pattern, QTreeWidgetItem* folder)
{
    if (!folder)
        return;
    {
        platform::FileSearch search(m_device);
        for (auto found = search.first(pattern); found; found = search.next()) {
            if (found->isDirectory)
                insertFolder(*folder, found->name);
        }
    }
    const WaitCursor waitCursor;
    appendFiles(pattern, *folder);
}

// Inserts a subfolder in sorted position, with a placeholder child when it holds anything so
// that the tree offers to expand it.
void LocalPane::insertFolder(QTreeWidgetItem& parent, const QString& name)
{
    int position = 0;
    while (position < parent.childCount() && !lessIgnoringCase(name, parent.child(position)->text(0)))
        ++position;
    QTreeWidgetItem* item = newItem(name, tree_panes::ImageClosedFolder, FolderBit);
    parent.insertChild(position, item);
    if (holdsAnything(tree_panes::GetItemFolderPath(*item, Separator) + name))
        item->insertChild(0, newItem(Placeholder, tree_panes::ImageDocument, 0));
}

bool LocalPane::holdsAnything(const QString& folderPath) const
{
    platform::FileSearch search(m_device);
    return search.first(folderPath + Separator + AllEntries).has_value();
}

void LocalPane::appendFiles(const QString& pattern, QTreeWidgetItem& folder)
{
    struct FileEntry {
        QString name;
        bool pseudo = false;
    };
    std::vector<FileEntry> files;
    {
        platform::FileSearch search(m_device);
        for (auto found = search.first(pattern); found; found = search.next()) {
            if (!found->isDirectory)
                files.push_back({found->name});
        }
    }
    if (&folder == m_localRoot)
        files.push_back({PseudoFileName, true});
    std::stable_sort(files.begin(), files.end(),
                     [](const FileEntry& a, const FileEntry& b) { return lessIgnoringCase(a.name, b.name); });
    for (const FileEntry& file : files) {
        QTreeWidgetItem* item = newItem(file.name, tree_panes::ImageDocument, 0);
        if (file.pseudo)
            item->setData(0, PseudoFileRole, true);
        folder.addChild(item);
    }
}

// Reads the current folder again from the device. Subfolders come back unfilled and collapsed,
// whatever was open below them before.
void LocalPane::RefreshLocalFolder()
{
    if (!m_localFolder)
        return;
    DeleteChildren(m_localFolder);
    FillLocalFolder(folderPattern(*m_localFolder), m_localFolder);
    // Marks the folder as filled, or the next expansion would take its first real child for the
    // placeholder, delete it and add the contents again. The root needs no mark, since
    // OnLocalItemExpanding leaves it out by its address.
    if (m_localFolder != m_localRoot)
        setItemData(*m_localFolder, FolderBit | ReadBit);
    g_quietSelection = 0;
}

// Deleting items is the program's doing: the selection that moves off a deleted item runs no
// selection handler.
void LocalPane::DeleteChildren(QTreeWidgetItem* folder)
{
    if (!folder)
        return;
    const QSignalBlocker quiet(m_localTree);
    // Deleting an item also frees everything below it, so only direct children are taken.
    while (folder->childCount() > 0)
        delete folder->takeChild(0);
}

void LocalPane::ClearLocalTree()
{
    if (!m_localTree)
        return;
    const QSignalBlocker quiet(m_localTree);
    m_localTree->clear();
    // Both pointed to items that clear() has just deleted; with a null folder, RefreshLocalFolder
    // does nothing.
    m_localRoot = nullptr;
    m_localFolder = nullptr;
}

void LocalPane::OnLocalSelChanged(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString name = item->text(0);
    QString status = loadString(IDS_SELECT) + name;
    if (itemData(*item) & FolderBit) {
        m_localPath = item == m_localRoot ? QString(Separator)
                                          : tree_panes::GetItemFolderPath(*item, Separator) + name + Separator;
        m_localFolder = item;
        status += u' ' + loadString(IDS_FOLDER_MARK) + u' ';
    } else {
        status += fileStatus(*item);
    }
    if (!g_quietSelection)
        m_status.ShowStatus(status, true);
}

QString LocalPane::fileStatus(const QTreeWidgetItem& item) const
{
    if (item.data(0, PseudoFileRole).toBool())
        return QStringLiteral(" - %1 Bytes (fictious file!)").arg(m_rom.RomLength);
    const auto found = lookUp(m_device, tree_panes::GetItemFolderPath(item, Separator), item.text(0));
    if (!found)
        return u' ' + loadString(IDS_FILE_MARK) + u' ';
    return QStringLiteral(" - %1 Bytes").arg(found->size);
}

void LocalPane::OnLocalItemExpanding(QTreeWidgetItem* item, bool expanding)
{
    if (!item)
        return;
    tree_panes::setImage(*item, expanding ? tree_panes::ImageOpenFolder : tree_panes::ImageClosedFolder);
    m_localTree->setCurrentItem(item);
    if (item == m_localRoot || (itemData(*item) & ReadBit))
        return;
    if (item->childCount() > 0)
        delete item->takeChild(0);
    FillLocalFolder(folderPattern(*item), item);
    setItemData(*item, FolderBit | ReadBit);
}

// Gives the selected file's path, name and present size. Returns false, with the three outputs
// untouched, when nothing or a folder is selected, or when the device no longer has a file of that
// name.
bool LocalPane::GetSelection(QString& localPath, QString& name, std::int64_t& size) const
{
    const QTreeWidgetItem* item = m_localTree ? m_localTree->currentItem() : nullptr;
    if (!item || item == m_localRoot || (itemData(*item) & FolderBit))
        return false;
    if (item->data(0, PseudoFileRole).toBool()) {
        // The path is the bare name without a leading separator, unlike a real file in the root,
        // whose path would be "\ROM.BIN".
        localPath = PseudoFileName;
        name = PseudoFileName;
        size = m_rom.RomLength;
        return true;
    }
    const QString folderPath = tree_panes::GetItemFolderPath(*item, Separator);
    const auto found = lookUp(m_device, folderPath, item->text(0));
    // The name may have been taken over by a folder since the tree was filled.
    if (!found || found->isDirectory)
        return false;
    localPath = folderPath + item->text(0);
    name = item->text(0);
    size = static_cast<std::int64_t>(found->size);
    return true;
}
