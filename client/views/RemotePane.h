#pragma once

#include "views/ListingParser.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFont>
#include <QPointer>
#include <QString>
#include <cstdint>

class CHostProfile;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class StatusSink;

// What the remote pane asks of the document: implemented by the view, forwarding to it.
class RemoteFolderRequests {
public:
    virtual ~RemoteFolderRequests() = default;
    virtual void ChangeRemoteFolder(const QString& path) = 0;
    virtual void RequestWorkingFolder() = 0;
};

// The remote pane: a tree of the server's folders, filled only by listings. The root names
// the connection; below it hang the folders of the server's working folder at login, and below
// those the listed entries. Selecting a folder makes the document change the server's folder,
// whose reply fetches the listing that then replaces the folder's children.
//
// Paths are slash-separated as the server sees them. They are not cut at any length: a cut
// path would name another folder. A path that would hold a CR or LF (from a name the server
// listed) is never handed on: the folder change is not requested (the status box says the
// operation was refused) and GetSelection finds nothing usable.
class RemotePane {
public:
    static constexpr int ControlId = 1001;

    RemotePane(QWidget* parent, StatusSink& status, RemoteFolderRequests& requests, const QFont& treeFont);
    RemotePane(const RemotePane&) = delete;
    RemotePane& operator=(const RemotePane&) = delete;
    ~RemotePane();

    // Creates the tree over the parent's whole area with the root "(Remote)", once. The view
    // decides whether the tree is shown.
    void CreateRemotePane();

    // A new folder item, the last child of `parent` (a top-level item without one), made
    // visible.
    QTreeWidgetItem* InsertRemoteFolder(QTreeWidgetItem* parent, const QByteArray& text, std::int64_t size);

    // Deletes every item and its entry; there is no root until one is inserted.
    void ClearRemoteTree();

    // A rejected folder change: the tree restarts at the root and asks the server where it is.
    void ResetRemoteTree();

    // Replaces the children of the current folder with the entries of a listing (8-bit text,
    // ending at its first NUL or at the end of the view), shows how many lines it held, then
    // selects, shows and expands the current folder.
    void ShowListing(QByteArrayView listing, ListingStyle style = ListingStyle::Long);

    // Builds the folder chain below the root from the path between the first two double
    // quotes of a 257 reply line; a line with fewer than two does nothing.
    void ShowWorkingFolder(QByteArrayView line);

    // The connect and disconnect steps of the remote tree.
    void OnConnected(const CHostProfile& profile);
    void OnDisconnected();

    // The user's handlers, connected to the tree: the selection moved to `item` (none when the
    // tree lost its selection); `item` is being expanded or collapsed.
    void OnRemoteSelChanged(QTreeWidgetItem* item);
    void OnRemoteItemExpanding(QTreeWidgetItem* item, bool expanding);

    // The selected file: its path on the server, its name and size. False when nothing is
    // selected, or a folder, a link or the root is, or the path would hold a CR or LF.
    bool GetSelection(QString& remotePath, QString& name, std::int64_t& size) const;

    QTreeWidget* tree() const { return m_remoteTree; }
    QTreeWidgetItem* remoteRoot() const { return m_remoteRoot; }
    QTreeWidgetItem* remoteFolder() const { return m_remoteFolder; }
    const QString& remoteRootLabel() const { return m_remoteRootLabel; }
    const QString& remotePath() const { return m_remotePath; }

private:
    void insertRoot();
    void buildFolderChain(QByteArrayView path);
    void deleteChildren(QTreeWidgetItem& folder);
    void makeVisible(QTreeWidgetItem* item);
    // A new folder item as the last child of `parent` (a top-level item when none).
    QTreeWidgetItem* addFolder(QTreeWidgetItem* parent, const QByteArray& text, std::int64_t size);
    void requestFolder(const QString& path);

    QWidget* m_parent;
    StatusSink& m_status;
    RemoteFolderRequests& m_requests;
    QFont m_treeFont;

    QPointer<QTreeWidget> m_remoteTree;
    QTreeWidgetItem* m_remoteRoot = nullptr;
    QTreeWidgetItem* m_remoteFolder = nullptr;
    QString m_remoteRootLabel;
    QString m_remotePath;
};
