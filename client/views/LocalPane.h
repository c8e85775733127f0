#pragma once

#include <QFont>
#include <QPointer>
#include <QString>
#include <cstdint>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class StatusSink;
struct RomRange;

namespace platform {
class Device;
} // namespace platform

// The local pane: a tree over the device's own file system. The root names the device; each
// folder is read when it is first expanded, its subfolders first, then its files, each half in
// alphabetical order without regard to case. The root also lists the pseudo file "ROM.BIN",
// the memory range that the ROM transfer uploads. The pane keeps the current local folder:
// the folder the user selected (or expanded or collapsed) last.
class LocalPane {
public:
    static constexpr int ControlId = 1000;

    // Item data (Qt::UserRole) of the local items: bit 1 marks a folder, bit 0 a folder whose
    // children have been read. Files, the pseudo file and the placeholder carry 0.
    static constexpr int ItemDataRole = Qt::UserRole;
    static constexpr int FolderBit = 2;
    static constexpr int ReadBit = 1;

    LocalPane(QWidget* parent, StatusSink& status, const platform::Device& device, const RomRange& rom,
              const QFont& treeFont);
    ~LocalPane();
    LocalPane(const LocalPane&) = delete;
    LocalPane& operator=(const LocalPane&) = delete;

    // Creates the tree over the parent's area with the device's root read and expanded; the
    // root becomes the current folder. Clears g_quietSelection.
    void CreateLocalPane();

    // Adds the entries that `pattern` (a device search pattern such as "\Windows\*.*") finds
    // as children of `folder`: subfolders in sorted position, each with a placeholder child
    // when it holds anything, then the files (and "ROM.BIN" in the root) sorted, at the end.
    void FillLocalFolder(const QString& pattern, QTreeWidgetItem* folder);

    // Reads the current local folder again and clears g_quietSelection.
    void RefreshLocalFolder();

    void DeleteChildren(QTreeWidgetItem* folder);
    void ClearLocalTree();

    // The selected file for a command: its local path and name with its size; the pseudo file
    // gives the bare name "ROM.BIN" and the memory range's length. False for nothing selected,
    // the root, a folder, and a file that no longer exists.
    bool GetSelection(QString& localPath, QString& name, std::int64_t& size) const;

    QTreeWidget* tree() const { return m_localTree; }
    QTreeWidgetItem* root() const { return m_localRoot; }
    QTreeWidgetItem* currentFolder() const { return m_localFolder; }
    const QString& deviceLabel() const { return m_deviceLabel; }
    // The current folder's path: "\" for the root, else e.g. "\Windows\Fonts\".
    const QString& localPath() const { return m_localPath; }

private:
    void OnLocalSelChanged(QTreeWidgetItem* item);
    void OnLocalItemExpanding(QTreeWidgetItem* item, bool expanding);

    QString readDeviceLabel() const;
    QString folderPattern(const QTreeWidgetItem& folder) const;
    bool holdsAnything(const QString& folderPath) const;
    void insertFolder(QTreeWidgetItem& parent, const QString& name);
    void appendFiles(const QString& pattern, QTreeWidgetItem& folder);
    QString fileStatus(const QTreeWidgetItem& item) const;

    QWidget* m_parent;
    StatusSink& m_status;
    const platform::Device& m_device;
    const RomRange& m_rom;
    QFont m_treeFont;

    QPointer<QTreeWidget> m_localTree;
    QTreeWidgetItem* m_localRoot = nullptr;
    QTreeWidgetItem* m_localFolder = nullptr;
    QString m_deviceLabel;
    QString m_localPath;
};
