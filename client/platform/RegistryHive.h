#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <cstdint>

namespace platform {

enum class ValueType : std::uint32_t { String = 1, Binary = 3, Dword = 4 };

// One typed value of a registry key.
struct RegistryValue {
    QString name; // empty: the key's default value ("@" in the file)
    std::uint32_t type = 0;
    QByteArray data;
};

// The data of a REG_SZ value: the UTF-16 text with its terminator; of a REG_DWORD: 4 bytes.
QByteArray registryStringData(const QString& text);
QByteArray registryDwordData(std::uint32_t value);

// The text of one hive's REGEDIT4-style file, parsed. It keeps the file's own lines: writing
// it back changes only the lines of values that were set and adds sections for new keys, so
// comments, lines the reader does not understand, line ends and bytes that are not UTF-8 stay
// as they were. Parsing takes time linear in the size of the text; key and value look-ups are
// hashed. Key paths are full ("HKEY_CURRENT_USER\Software\..."), names case-insensitive.
class RegistryHive {
public:
    // A hive with no keys: the text "REGEDIT4" and a line end.
    RegistryHive();
    static RegistryHive parse(const QByteArray& text);

    QByteArray text() const;

    // Whether the key has a section, or a key below it has one.
    bool hasKey(const QString& path) const;
    // Gives the key a section of its own when it has none.
    void addKey(const QString& path);

    const RegistryValue* value(const QString& path, const QString& name) const;
    // Sets the value, adding the key's section first when needed.
    void setValue(const QString& path, const RegistryValue& value);

private:
    // The file's lines between two section headers; the first section holds what comes
    // before the first header. A value that runs on over several lines is one line here.
    struct Section {
        QList<QByteArray> lines; // each with its line end, as read
        QByteArray lineEnd;      // the line end for lines added here
    };
    struct StoredValue {
        RegistryValue value;
        qsizetype section = 0;
        qsizetype line = 0;
    };
    struct Key {
        QString path;
        qsizetype section = 0;              // its first section: new values go there
        QHash<QString, StoredValue> values; // by case-folded name
    };

    Key* findKey(const QString& path);
    const Key* findKey(const QString& path) const;
    Key& keyFor(const QString& path, qsizetype section);
    void readLine(const QByteArray& raw, const QString& line, qsizetype& key);

    QList<Section> m_sections;
    QList<Key> m_keys;
    QHash<QString, qsizetype> m_keyIndex; // case-folded path -> m_keys
    QSet<QString> m_parents;              // case-folded paths of keys that have a key below
};

} // namespace platform
