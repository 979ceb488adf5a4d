#pragma once

// Follows a growing log file and hands each piece of new text to a callback, polling ten times
// a second on the thread that owns it (the main thread, where the callback then runs). A failure
// while polling stops the tail and goes to the application's handler of unhandled exceptions.

#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class TQvLogTail : public QObject
{
    Q_OBJECT
public:
    using TTailCallback = std::function<void(const QString& text)>;

    explicit TQvLogTail(QObject* parent = nullptr);
    ~TQvLogTail() override;

    // Creates the file empty when it is missing; reads from its start or only what is added
    // from now on. Raises EQvException when the file cannot be opened.
    void StartTail(const QString& fileName, bool fromStart);
    void StopTail();

    TTailCallback TailCallback() const { return FTailCallback; }
    void SetTailCallback(TTailCallback callback) { FTailCallback = std::move(callback); }
    QString Filename() const { return FFilename; }
    void SetFilename(const QString& fileName) { FFilename = fileName; }

    // Reads what was added since the last read and delivers it; the timer calls it while the
    // tail runs, and a caller may to read at once.
    void Poll();

private:
    QTimer FTimer;
    std::unique_ptr<QFile> FStream;
    qint64 FPosition = 0;
    QString FFilename;
    TTailCallback FTailCallback;
};
