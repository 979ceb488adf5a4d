// A second program instance for the per-user store's tests: writes COUNT string values named
// PREFIX0, PREFIX1, ... below one key of the store in FILE, each value its own number.
//     qv_registry_writer FILE PREFIX COUNT
// Exits with 0 when every write reported success.

#include "platform/os/UserRegistry.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = false;
    const int count = args.size() == 4 ? args[3].toInt(&ok) : 0;
    if (!ok) {
        std::fprintf(stderr, "usage: qv_registry_writer FILE PREFIX COUNT\n");
        return 2;
    }
    QvOs::TUserRegistry registry(args[1]);
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        if (!registry.WriteString(QStringLiteral("Software\\Mor-Vane\\Shared"),
                                  args[2] + QString::number(i), QString::number(i)))
            ++failed;
    }
    std::fprintf(stdout, "%d of %d writes failed\n", failed, count);
    return failed == 0 ? 0 : 1;
}
