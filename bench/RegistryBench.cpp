// How long the settings take to load and save against registry files far larger than the
// program's own: many keys, or many values in one key (a hand-filled or shared device).
//   build/bench/registry_bench
#include "framework/Settings.h"
#include "support/TempDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

// A registry text of `keys` keys with `values` values each, the settings key among them.
QByteArray hiveText(int keys, int values)
{
    QByteArray text = "REGEDIT4\n";
    for (int k = 0; k < keys; ++k) {
        text += "\n[HKEY_CURRENT_USER\\Software\\Vendor " + QByteArray::number(k) + "\\Program]\n";
        for (int v = 0; v < values; ++v)
            text += "\"Value" + QByteArray::number(v) + "\"=\"some text of a setting\"\n";
    }
    return text + "\n[HKEY_CURRENT_USER\\Software\\Zenda Development\\Tidewinder]\n";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    std::printf("%8s %8s %12s %12s %12s %12s\n", "keys", "values", "file bytes", "first ms", "load ms", "save ms");
    const int shapes[][2] = {{100, 5}, {8000, 1}, {1, 40000}, {40000, 5}};
    for (const auto& shape : shapes) {
        TempDevice device;
        const QString folder = device.devicePath("\\Windows\\Registry");
        QDir().mkpath(folder);
        const QByteArray text = hiveText(shape[0], shape[1]);
        QFile file(folder + "/HKEY_CURRENT_USER.reg");
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return 1;
        file.close();

        Settings settings;
        QElapsedTimer timer;
        timer.start();
        settings.load(device.device()); // writes the eleven defaults
        const double first = timer.nsecsElapsed() / 1e6;
        timer.restart();
        Settings().load(device.device());
        const double loaded = timer.nsecsElapsed() / 1e6;
        timer.restart();
        settings.save(device.device());
        const double saved = timer.nsecsElapsed() / 1e6;
        std::printf("%8d %8d %12lld %12.2f %12.2f %12.2f\n", shape[0], shape[1], static_cast<long long>(text.size()),
                    first, loaded, saved);
    }
    return 0;
}
