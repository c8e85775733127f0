#pragma once

#include "hosts/HostProfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The program's data folder on the device, as the string table gives it.
inline const QString kAppFolder = QStringLiteral("\\windows\\zendadevelopment\\tidewinder\\");

inline QStringList fieldsOf(const CHostProfile& record)
{
    return {record.Address, record.FriendlyName, record.UserName, record.Password, record.InitialFolder};
}

inline QList<QStringList> fieldsOf(const HostList& list)
{
    QList<QStringList> all;
    for (const auto& record : list)
        all << fieldsOf(*record);
    return all;
}

// `fields` must hold at least five strings, as they are indexed without a check. The first two go
// to the constructor.
inline std::unique_ptr<CHostProfile> makeProfile(const QStringList& fields)
{
    auto record = std::make_unique<CHostProfile>(fields[0], fields[1]);
    record->UserName = fields[2];
    record->Password = fields[3];
    record->InitialFolder = fields[4];
    return record;
}

inline HostList makeList(const QList<QStringList>& records)
{
    HostList list;
    for (const QStringList& fields : records)
        list.push_back(makeProfile(fields));
    return list;
}
