/*
 * Settles the display scale at start-up and passes it to Qt through the environment.
 * chooseDisplayScale() stores a given scale or reads the remembered one, and its result is meant
 * for applyDisplayScale().
 */
#include "shell/DisplayScale.h"

#include "platform/ConfigFolder.h"

#include <QByteArray>
#include <QSettings>
#include <cstdio>

namespace {

const QString ScaleKey = QStringLiteral("Display/Scale");

void say(const QString& text)
{
    std::fprintf(stderr, "tidewinder: %s\n", qPrintable(text));
}

void remember(int scale)
{
    bool remembered = false;
    if (platform::createConfigFolder()) {
        QSettings settings(displaySettingsFile(), QSettings::IniFormat);
        settings.setValue(ScaleKey, scale);
        // Writes the file now, so that status() on the next line covers the write; otherwise it
        // would happen only when settings is destroyed, too late to report.
        settings.sync();
        remembered = settings.status() == QSettings::NoError;
    }
    if (!remembered)
        say(QStringLiteral("The scale cannot be remembered in %1.").arg(displaySettingsFile()));
}

int rememberedScale()
{
    const QSettings settings(displaySettingsFile(), QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        say(QStringLiteral("%1 cannot be read; the scale is 1.").arg(displaySettingsFile()));
        return 1;
    }
    const QVariant value = settings.value(ScaleKey);
    // A missing file or key is the normal first start, so 1 is used without a message.
    if (!value.isValid())
        return 1;
    bool whole = false;
    const int scale = value.toString().toInt(&whole);
    // "2.5" fails the conversion, and 9 converts but exceeds the maximum of 8; both end as 1.
    if (!whole || scale < 1 || scale > MaxDisplayScale) {
        say(QStringLiteral("The scale \"%1\" in %2 is not a whole number from 1 to %3; the scale is 1.")
                .arg(value.toString(), displaySettingsFile())
                .arg(MaxDisplayScale));
        return 1;
    }
    return scale;
}

} // namespace

QString displaySettingsFile()
{
    return platform::configFolder() + QStringLiteral("/tidewinder.conf");
}

int chooseDisplayScale(std::optional<int> given)
{
    if (!given)
        return rememberedScale();
    remember(*given);
    return *given;
}

void applyDisplayScale(int scale)
{
    if (scale > 1)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
}
