// A program that fails as asked, for the tests of the crash reporter: "throw" lets an exception
// end it, "fault" touches memory it may not, "report" hands an exception to the unhandled
// exception handling and goes on.

#include "core/base/MvExcept.h"
#include "core/startup/ACrashReportSettings.h"

#include <QCoreApplication>

#include <cstring>
#include <stdexcept>
#include <sys/mman.h>

namespace {

[[noreturn]] void Fault()
{
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile char*>(page) = 1;
    std::abort();
}

} // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): ending by an exception is one of its failures
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ApplyCrashReportSettings();
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "throw") == 0)
        throw std::runtime_error("The ledger could not be balanced");
    if (std::strcmp(mode, "fault") == 0)
        Fault();
    if (std::strcmp(mode, "report") == 0) {
        HandleUnhandledException(EMvException(QStringLiteral("A report and on we go")));
        return 0;
    }
    return 2;
}
