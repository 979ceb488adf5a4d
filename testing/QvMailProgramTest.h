#pragma once

// A desktop of the test's own for the hand-off to the mail program: the XDG folders point into
// the test's folder, and, when asked, a recording mail program is registered there for mailto
// links. It writes the arguments it is started with to a file, one per line. The environment
// is put back when the guard ends.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace QvTest {

class TMailProgramDesktop
{
public:
    explicit TMailProgramDesktop(bool withMailProgram);
    ~TMailProgramDesktop();
    TMailProgramDesktop(const TMailProgramDesktop&) = delete;
    TMailProgramDesktop& operator=(const TMailProgramDesktop&) = delete;

    // The name the recording program's desktop file gives it.
    static QString ProgramName();
    // The arguments the mail program was started with, once it has written them; empty when it
    // was not started within the time.
    QStringList WaitForArguments(int timeoutMs = 20000) const;

private:
    void Save(const char* name);
    void Set(const char* name, const QByteArray& value);
    void Unset(const char* name);

    std::map<QByteArray, std::optional<QByteArray>> FSaved;
    QString FRecord;
};

} // namespace QvTest
