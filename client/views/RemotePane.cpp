#include "views/RemotePane.h"

#include "framework/StatusSink.h"
#include "hosts/HostProfile.h"
#include "platform/AnsiCodePage.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "views/PaneTree.h"
#include "views/QuietSelection.h"
#include "views/RemoteItem.h"
#include "views/TreePanes.h"

#include <QList>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <cstring>

namespace {

// The most entries that the tree takes from one listing: 100 000 are shown whole in a fraction
// of a second, while millions of tiny lines (a listing may hold 64 MB) would keep the window
// waiting for many seconds.
constexpr qsizetype MaxShownEntries = 120000;

// `listing` up to and with its `count`th line feed (it has more).
QByteArrayView firstLines(QByteArrayView listing, qsizetype count)
{
    const char* at = listing.data();
    for (qsizetype k = 0; k < count; ++k)
        at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(listing.end() - at))) + 1;
    return QByteArrayView(listing.data(), at);
}

// The root item's text is the label in 8-bit, cut to fit a buffer of this many bytes.
constexpr int RootTextBytes = 260;

const QString& disconnectedLabel()
{
    static const QString label = QStringLiteral("(Remote)");
    return label;
}

bool holdsLineBreak(const QString& path)
{
    return path.contains(u'\r') || path.contains(u'\n');
}

bool isBelow(const QTreeWidgetItem* item, const QTreeWidgetItem& ancestor)
{
    for (const QTreeWidgetItem* up = item ? item->parent() : nullptr; up; up = up->parent()) {
        if (up == &ancestor)
            return true;
    }
    return false;
}

} // namespace

RemotePane::RemotePane(QWidget* parent, StatusSink& status, RemoteFolderRequests& requests, const QFont& treeFont)
    : m_parent(parent)
    , m_status(status)
    , m_requests(requests)
    , m_treeFont(treeFont)
{
}

RemotePane::~RemotePane()
{
    // The QPointer is null once the tree has been destroyed elsewhere, for example by its Qt
    // parent; nothing is left to delete then.
    if (m_remoteTree) {
        ClearRemoteTree();
        delete m_remoteTree;
    }
}

void RemotePane::CreateRemotePane()
{
    m_remoteRootLabel = disconnectedLabel();
    m_remoteTree = new PaneTree(m_parent);
    m_remoteTree->setObjectName(QString::number(ControlId));
    tree_panes::setUpTree(*m_remoteTree);
    m_remoteTree->setFont(m_treeFont);
    if (m_parent)
        m_remoteTree->setGeometry(m_parent->rect());
    // The tree is also the context object of these connections, so the lambdas that hold `this`
    // are disconnected when the tree is destroyed.
    QObject::connect(m_remoteTree, &QTreeWidget::currentItemChanged, m_remoteTree,
                     [this](QTreeWidgetItem* current) { OnRemoteSelChanged(current); });
    QObject::connect(m_remoteTree, &QTreeWidget::itemExpanded, m_remoteTree,
                     [this](QTreeWidgetItem* item) { OnRemoteItemExpanding(item, true); });
    QObject::connect(m_remoteTree, &QTreeWidget::itemCollapsed, m_remoteTree,
                     [this](QTreeWidgetItem* item) { OnRemoteItemExpanding(item, false); });
    insertRoot();
}

QTreeWidgetItem* RemotePane::InsertRemoteFolder(QTreeWidgetItem* parent, const QByteArray& text, std::int64_t size)
{
    QTreeWidgetItem* const item = addFolder(parent, text, size);
    makeVisible(item);
    return item;
}

// Leaves out makeVisible, which walks all ancestors: called for each component of a chain 1000
// folders deep, it would take about 500,000 steps instead of 1000.
QTreeWidgetItem* RemotePane::addFolder(QTreeWidgetItem* parent, const QByteArray& text, std::int64_t size)
{
    auto* item = new RemoteItem(RemoteEntry{1, 0, text, size});
    if (parent)
        parent->addChild(item);
    else
        m_remoteTree->addTopLevelItem(item);
    return item;
}

void RemotePane::ClearRemoteTree()
{
    // Blocked signals keep OnRemoteSelChanged from running while items are being deleted. Both
    // item pointers are reset below because their items no longer exist.
    const QSignalBlocker quiet(m_remoteTree);
    m_remoteTree->clear();
    m_remoteRoot = nullptr;
    m_remoteFolder = nullptr;
}

void RemotePane::ResetRemoteTree()
{
    ClearRemoteTree();
    insertRoot();
    m_requests.RequestWorkingFolder();
}

void RemotePane::ShowListing(QByteArrayView listing, ListingStyle style)
{
    const qsizetype listed = CountChar(listing, '\n');
    const bool inPart = listed > MaxShownEntries;
    ListingLines lines = SplitListing(inPart ? firstLines(listing, MaxShownEntries) : listing, style);
    m_remoteTree->setUpdatesEnabled(false);
    deleteChildren(*m_remoteFolder);
    const qsizetype shown = static_cast<qsizetype>(lines.entries.size());
    m_status.ShowStatus(
        loadString(IDS_CONTAINED) + QString::number(inPart ? listed : shown) + u' ' + loadString(IDS_ITEMS), true);
    if (inPart)
        m_status.ShowStatus(loadString(IDS_LISTING_SHOWN_IN_PART).arg(shown).arg(listed), true);
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(lines.entries.size()));
    for (RemoteEntry& entry : lines.entries)
        items.append(new RemoteItem(std::move(entry)));
    m_remoteFolder->insertChildren(0, items);
    // Each entry is made visible as it comes; the last one is where that leaves the tree.
    if (!items.isEmpty())
        makeVisible(items.last());
    m_remoteTree->setUpdatesEnabled(true);
    m_remoteTree->viewport()->repaint();

    m_remoteTree->setCurrentItem(m_remoteFolder);
    makeVisible(m_remoteFolder);
    // The program's own expansion does not run the expanding handler.
    const QSignalBlocker programExpand(m_remoteTree);
    m_remoteTree->expandItem(m_remoteFolder);
}

void RemotePane::ShowWorkingFolder(QByteArrayView line)
{
    // In `257 "/pub/data" is current` the quotes are at 4 and 14, so the path is the 14 - 4 - 1 =
    // 9 characters from index 5.
    const qsizetype open = line.indexOf('"');
    const qsizetype close = open < 0 ? -1 : line.indexOf('"', open + 1);
    if (close < 0)
        return;
    buildFolderChain(line.sliced(open + 1, close - open - 1));
}

void RemotePane::OnConnected(const CHostProfile& profile)
{
    // The label is set first because insertRoot takes the root's text from it.
    m_remoteRootLabel = profile.FriendlyName + QStringLiteral(" (Remote)");
    ClearRemoteTree();
    insertRoot();
    if (profile.InitialFolder.isEmpty()) {
        m_requests.RequestWorkingFolder();
        return;
    }
    // The chain is built without waiting for the server's answer, so m_remoteFolder already names
    // the folder that the listing will fill.
    buildFolderChain(platform::wideToAnsi(profile.InitialFolder));
    requestFolder(profile.InitialFolder);
}

void RemotePane::OnDisconnected()
{
    m_remoteRootLabel = disconnectedLabel();
    ClearRemoteTree();
    insertRoot();
}

void RemotePane::OnRemoteSelChanged(QTreeWidgetItem* item)
{
    // A lost selection arrives as null and leaves the current folder and path as they were.
    const RemoteItem* remote = RemoteItem::from(item);
    if (!remote)
        return;
    const RemoteEntry& entry = remote->entry();
    const QString name = platform::ansiToWide(entry.name);
    QString text = loadString(IDS_SELECT) + name;
    // For a file or link this remains the final value, the containing folder's path, to which
    // GetSelection adds the file name. A folder below the root extends it further down.
    m_remotePath = tree_panes::GetItemFolderPath(*item, u'/');
    if (entry.isFolder) {
        m_remoteFolder = item;
        text += u' ' + loadString(IDS_FOLDER_MARK) + u' ';
        if (!g_quietSelection)
            m_status.ShowStatus(text, true);
        QString path = m_remotePath;
        // With "/" as the parent path and "pub" as the name, "/pub" is requested while
        // m_remotePath becomes "/pub/", ready for a file name. An empty name leaves the single
        // "/", which gets no second slash.
        if (item != m_remoteRoot) {
            path += name;
            m_remotePath = path.size() == 1 ? path : path + u'/';
        }
        if (!g_quietSelection)
            requestFolder(path);
        return;
    }
    // Selecting a file or link makes its parent the current folder, so the next listing replaces
    // the children there.
    m_remoteFolder = item->parent();
    if (entry.isLink)
        text += u' ' + loadString(IDS_LINK_MARK) + u' ';
    else
        text += QStringLiteral(" - %1 Bytes").arg(entry.size);
    if (!g_quietSelection)
        m_status.ShowStatus(text, true);
}

void RemotePane::OnRemoteItemExpanding(QTreeWidgetItem* item, bool expanding)
{
    tree_panes::setImage(*item, expanding ? tree_panes::ImageOpenFolder : tree_panes::ImageClosedFolder);
}

bool RemotePane::GetSelection(QString& remotePath, QString& name, std::int64_t& size) const
{
    const QTreeWidgetItem* item = m_remoteTree->currentItem();
    const RemoteItem* remote = RemoteItem::from(item);
    if (!remote || remote->entry().isLink || remote->entry().isFolder || item == m_remoteRoot)
        return false;
    const QString fileName = platform::ansiToWide(remote->entry().name);
    if (holdsLineBreak(m_remotePath + fileName))
        return false;
    remotePath = m_remotePath + fileName;
    name = fileName;
    size = remote->entry().size;
    return true;
}

void RemotePane::insertRoot()
{
    m_remoteRoot = InsertRemoteFolder(nullptr, platform::wideToAnsi(m_remoteRootLabel, RootTextBytes), 0);
    m_remoteFolder = m_remoteRoot;
}

// The chain is built into a freshly cleared tree, without looking for existing items. "/" (any
// one-character path) is the root itself; otherwise each slash-ended component is a folder
// below the one before, an empty component a folder with an empty name.
void RemotePane::buildFolderChain(QByteArrayView path)
{
    if (path.size() == 1) {
        m_remoteFolder = m_remoteRoot;
        return;
    }
    QByteArray components = path.startsWith('/') ? path.sliced(1).toByteArray() : path.toByteArray();
    if (!components.endsWith('/'))
        components.append('/');
    // The chain is made visible once, at its end: a server's path may be thousands deep.
    QTreeWidgetItem* parent = m_remoteRoot;
    for (qsizetype start = 0; start < components.size();) {
        const qsizetype slash = components.indexOf('/', start);
        parent = addFolder(parent, components.mid(start, slash - start), 0);
        start = slash + 1;
    }
    makeVisible(parent);
    m_remoteFolder = parent;
}

// Removes the folder's children and everything below them. A selection among them goes
// quietly: the program, not the user, took it away.
void RemotePane::deleteChildren(QTreeWidgetItem& folder)
{
    const QSignalBlocker quiet(m_remoteTree);
    // The current item is cleared before its removal, so that Qt does not pick a replacement.
    // m_remoteFolder stays valid because ShowListing passes that very folder and only what is
    // below it goes.
    if (isBelow(m_remoteTree->currentItem(), folder))
        m_remoteTree->setCurrentItem(nullptr);
    qDeleteAll(folder.takeChildren());
}

// Expands the item's collapsed ancestors, which runs the expanding handler for each as the
// user's expansion would, and scrolls the item into view.
void RemotePane::makeVisible(QTreeWidgetItem* item)
{
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) {
        if (!up->isExpanded())
            m_remoteTree->expandItem(up);
    }
    m_remoteTree->scrollToItem(item);
}

void RemotePane::requestFolder(const QString& path)
{
    // The path becomes part of a line-based command, where a line break would end the command
    // early.
    if (holdsLineBreak(path)) {
        m_status.ShowStatusId(IDS_ABORTED);
        return;
    }
    m_requests.ChangeRemoteFolder(path);
}
