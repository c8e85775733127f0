#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace platform {

class Device;

enum class Hive { CurrentUser, LocalMachine };

enum class ValueType : std::uint32_t { String = 1, Binary = 3, Dword = 4 };

// An open key of the device's registry. Each hive is one REGEDIT4-style text file kept with
// the device (\Windows\Registry\HKEY_CURRENT_USER.reg, ...HKEY_LOCAL_MACHINE.reg); every change
// is written through to that file at once (sibling file, then rename).
//
// Values keep the handheld's sizes: a DWORD is 4 bytes, a string is UTF-16 with its terminator.
// Each operation reads the file afresh, so a key sees changes made through any other key.
class RegistryKey {
public:
    // Opens `path` (backslash-separated, case-insensitive) in `hive` of `device`;
    // with `create` a missing key is created. Nothing when the key is missing or the
    // registry file cannot be read.
    static std::optional<RegistryKey> open(const Device& device, Hive hive, const QString& path,
                                           bool create);

    // Copies the value's raw data into `buffer` of `bufferSize` bytes. Fails (false) when the
    // value is missing or its data is longer than `bufferSize`; data of any type that fits is
    // copied as it is, and shorter data fills only the leading bytes of the buffer.
    // `dataSize` and `type`, when given, receive the data's size and type on success.
    bool query(const QString& name, void* buffer, std::uint32_t bufferSize,
               std::uint32_t* dataSize = nullptr, ValueType* type = nullptr) const;

    // A DWORD query with a 4-byte buffer that holds `current` beforehand: data shorter than
    // 4 bytes replaces only its low-order bytes. Nothing when that query fails.
    std::optional<std::uint32_t> queryDword(const QString& name, std::uint32_t current = 0) const;
    // A text query with a buffer of `bufferBytes` bytes (UTF-16 with terminator); the text runs
    // to its terminator or the end of the data. Nothing when that query fails.
    std::optional<QString> queryString(const QString& name, std::uint32_t bufferBytes = 260) const;

    bool setDword(const QString& name, std::uint32_t value);
    bool setString(const QString& name, const QString& value);
    bool setRaw(const QString& name, ValueType type, const QByteArray& data);

private:
    RegistryKey(QString file, Hive hive, QString path);
    QString m_file;
    Hive m_hive;
    QString m_path;
};

} // namespace platform
