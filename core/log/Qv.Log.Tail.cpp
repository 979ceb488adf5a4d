#include "core/log/Qv.Log.Tail.h"

#include "core/base/MvExcept.h"

TQvLogTail::TQvLogTail(QObject* parent)
    : QObject(parent)
{
    FTimer.setInterval(100);
    connect(&FTimer, &QTimer::timeout, this, [this] {
        // An exception must not unwind through the event loop: it goes to the application's
        // handler, and a file that can no longer be read is no longer followed.
        try {
            Poll();
        } catch (const std::exception& e) {
            StopTail();
            HandleUnhandledException(e);
        }
    });
}

TQvLogTail::~TQvLogTail()
{
    StopTail();
}

void TQvLogTail::StartTail(const QString& fileName, bool fromStart)
{
    FStream.reset();
    FFilename = fileName;
    auto stream = std::make_unique<QFile>(fileName);
    // Append creates a missing file without touching an existing one; reading needs its own open.
    if (!stream->exists()) {
        QFile create(fileName);
        if (!create.open(QIODevice::WriteOnly | QIODevice::Append))
            throw EQvException(QStringLiteral("Cannot create file \"%1\". %2")
                                   .arg(fileName, create.errorString()));
    }
    if (!stream->open(QIODevice::ReadOnly))
        throw EQvException(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, stream->errorString()));
    FPosition = fromStart ? 0 : stream->size();
    FStream = std::move(stream);
    FTimer.start();
}

void TQvLogTail::StopTail()
{
    FTimer.stop();
    FStream.reset();
}

void TQvLogTail::Poll()
{
    if (!FStream)
        return;
    const qint64 size = FStream->size();
    if (size <= FPosition)
        return;
    if (!FStream->seek(FPosition))
        throw EQvException(
            QStringLiteral("Cannot read file \"%1\". %2").arg(FFilename, FStream->errorString()));
    const QByteArray bytes = FStream->read(size - FPosition);
    FPosition = size;
    const QString text = QString::fromUtf8(bytes).trimmed();
    if (!text.isEmpty() && FTailCallback)
        FTailCallback(text);
}
