// The device registry's reader on the text of a hive file: it keeps the file as it was, finds
// the program's values, and a value set in it is read back from the written text as it was set.
//
// The values set get their data from the input: a string of its last bytes, binary data of its
// first bytes.

#include "FuzzCheck.h"

#include "platform/AnsiCodePage.h"
#include "platform/RegistryHive.h"

#include <cstddef>
#include <cstdint>

using platform::RegistryHive;
using platform::RegistryValue;
using platform::ValueType;

namespace {

const QString kProgramKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Zenda Development\\Tidewinder");
const QString kCompanyKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Zenda Development");

bool sameValue(const RegistryValue* a, const RegistryValue* b)
{
    if (!a || !b)
        return a == b;
    return a->name.compare(b->name, Qt::CaseInsensitive) == 0 && a->type == b->type && a->data == b->data;
}

RegistryValue valueOf(const QString& name, ValueType type, const QByteArray& data)
{
    return RegistryValue{name, static_cast<std::uint32_t>(type), data};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const RegistryHive hive = RegistryHive::parse(text);
    FUZZ_CHECK(hive.text() == text);

    const RegistryValue set[] = {
        valueOf(QStringLiteral("FTPPort"), ValueType::Dword, platform::registryDwordData(21)),
        valueOf(QStringLiteral("Mail"), ValueType::String,
                platform::registryStringData(platform::ansiToWide(text.right(24)))),
        valueOf(QString(), ValueType::Binary, text.left(16)),
    };
    const QString untouched[] = {QStringLiteral("CheckAlive"), QStringLiteral("OmitDrivel")};

    RegistryHive edited = hive;
    for (const RegistryValue& value : set)
        edited.setValue(kProgramKey, value);
    const RegistryHive reread = RegistryHive::parse(edited.text());
    FUZZ_CHECK(reread.hasKey(kProgramKey) && reread.hasKey(kCompanyKey));
    for (const RegistryValue& value : set)
        FUZZ_CHECK(sameValue(reread.value(kProgramKey, value.name), &value));
    for (const QString& name : untouched) {
        FUZZ_CHECK(sameValue(reread.value(kProgramKey, name), hive.value(kProgramKey, name)));
        FUZZ_CHECK(sameValue(reread.value(kCompanyKey, name), hive.value(kCompanyKey, name)));
    }
    return 0;
}
