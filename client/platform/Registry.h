#pragma once

#include "platform/RegistryHive.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace platform {

class Device;

enum class Hive { CurrentUser, LocalMachine };

// The device folder that holds the registry's files, one per hive.
QString registryFolder();

// An open key of the device's registry. Each hive is one REGEDIT4-style text file kept with
// the device (\Windows\Registry\HKEY_CURRENT_USER.reg, ...HKEY_LOCAL_MACHINE.reg), kept parsed
// in memory for the whole process; every change is written through to that file at once
// (sibling file, then rename), keeping the file's other lines as they were (RegistryHive).
// A file changed by another program is read again at its next use. A file larger than the
// registry reads (64 MiB) cannot be opened: its keys are missing and nothing is written over it.
//
// Values keep the handheld's sizes: a DWORD is 4 bytes, a string is UTF-16 with its terminator.
// Every key of a hive sees the changes made through any other.
class RegistryKey {
public:
    // Opens `path` (backslash-separated, case-insensitive) in `hive` of `device`;
    // with `create` a missing key is created. Nothing when the key is missing or the
    // registry file cannot be read.
    static std::optional<RegistryKey> open(const Device& device, Hive hive, const QString& path, bool create);

    // Copies the value's raw data into `buffer` of `bufferSize` bytes. Fails (false) when the
    // value is missing or its data is longer than `bufferSize`; data of any type that fits is
    // copied as it is, and shorter data fills only the leading bytes of the buffer.
    // `dataSize` and `type`, when given, receive the data's size and type on success.
    bool query(const QString& name, void* buffer, std::uint32_t bufferSize, std::uint32_t* dataSize = nullptr,
               ValueType* type = nullptr) const;

    // A DWORD query with a 4-byte buffer that holds `current` beforehand: data shorter than
    // 4 bytes replaces only its low-order bytes. Nothing when that query fails.
    std::optional<std::uint32_t> queryDword(const QString& name, std::uint32_t current = 0) const;
    // A text query with a buffer of `bufferBytes` bytes (UTF-16 with terminator); the text runs
    // to its terminator or the end of the data. Nothing when that query fails.
    std::optional<QString> queryString(const QString& name, std::uint32_t bufferBytes = 260) const;

    bool setDword(const QString& name, std::uint32_t value);
    bool setString(const QString& name, const QString& value);
    bool setRaw(const QString& name, ValueType type, const QByteArray& data);
    // Sets every value of `values` in order with one replace of the file.
    bool setValues(const QList<RegistryValue>& values);

private:
    RegistryKey(QString file, QString path);
    QString m_file;
    QString m_path; // the full path, hive name first
};

} // namespace platform
