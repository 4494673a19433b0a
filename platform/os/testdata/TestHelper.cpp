// The other process of the os tests.
//   exit <n>                       ends with code n
//   argc <args...>                 ends with the number of arguments after "argc"
//   hang                           waits until it is killed
//   check-setting <key> <name> <expected>
//                                  0 when the value reads back as expected,
//                                  3 when it differs, 4 when the key or value is missing
#include <QCoreApplication>
#include <QEventLoop>
#include <QStringList>
#include <cstdio>

#include "platform/os/Registry.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return 64;
    const QString cmd = args[0];
    if (cmd == QLatin1String("exit") && args.size() == 2) return args[1].toInt();
    if (cmd == QLatin1String("argc")) return static_cast<int>(args.size() - 1);
    if (cmd == QLatin1String("hang")) return QEventLoop().exec();
    if (cmd == QLatin1String("check-setting") && args.size() == 4) {
        TRegistry reg;
        if (!reg.OpenKey(args[1], false) || !reg.ValueExists(args[2])) return 4;
        const QString value = reg.ReadString(args[2]);
        if (value != args[3]) {
            std::fprintf(stderr, "read back: %s\n", value.toUtf8().constData());
            return 3;
        }
        return 0;
    }
    return 64;
}
