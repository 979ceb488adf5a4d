#pragma once

// Shared by the tests of this folder: the system log's lines, and legacy identity records laid
// out field by field.

#include "core/log/Qv.Log.h"
#include "core/log/Qv.MessageService.h"
#include "platform/os/AnsiCodePage.h"

#include <QByteArray>
#include <QStringList>
#include <memory>

// Collects the system log's lines while it lives.
class TLogCapture
{
public:
    TLogCapture()
    {
        auto writer = std::make_shared<TWriter>();
        fWriter = writer;
        TQvSystemLog::SetWriterResolver([writer] { return writer; });
    }
    ~TLogCapture() { TQvSystemLog::SetWriterResolver({}); }

    QStringList Lines(TLogLevel aLevel) const
    {
        QStringList lines;
        for (const auto& [text, level] : fWriter->Lines)
            if (level == aLevel)
                lines << text;
        return lines;
    }

private:
    struct TWriter : IQvSystemLogWriter
    {
        void WriteLog(const QString& message, TLogLevel level) override
        {
            Lines.append({message, level});
        }
        void WriteLog(const QString& format, const QVariantList&, TLogLevel level) override
        {
            Lines.append({format, level});
        }
        QList<std::pair<QString, TLogLevel>> Lines;
    };
    std::shared_ptr<TWriter> fWriter;
};

// Kept in a namespace of its own: another test helper defines a recorder of this name with
// another layout, and one test program may link both.
namespace QvDatasetsTest {

// Records what would have been shown: every title, and the technical boxes with their detail
// and caption; answers every question with Answer.
class TRecordingMessages : public IQvMessageService
{
public:
    void EndAllBusy() override {}
    void ProductTechnicalMsg(const QString& title, const QString&, const QString& details,
                             const QString& caption, TQvMsgType) override
    {
        Titles << title;
        Shown << title + QLatin1Char('|') + details + QLatin1Char('|') + caption;
    }
    void ProductWarningMsg(const QString& title, const QString&, const QString&,
                           const QString&) override
    {
        Show(title);
    }
    void ProductWarningLinkMsg(const QString& title, const QString&) override { Show(title); }
    void ProductInfoMsgEx(const QString& title, const QString&) override { Show(title); }
    void ShowMessage(const QString& text) override { Show(text); }
    bool YesNoQuestion(const QString& title, const QString&, const QString&, TQvMsgType,
                       bool) override
    {
        Questions << title;
        return Answer;
    }
    QStringList Shown;
    QStringList Titles;
    QStringList Questions;
    bool Answer = true;

private:
    void Show(const QString& title)
    {
        Titles << title;
        Shown << title;
    }
};

} // namespace QvDatasetsTest
using QvDatasetsTest::TRecordingMessages;

// A legacy identity record: NUL-filled, each field written at its offset in the ANSI code page.
class TLegacyRecord
{
public:
    explicit TLegacyRecord(int aSize = 512)
        : fBytes(aSize, '\0')
    {}
    TLegacyRecord& Set(int aOffset, const QString& aText)
    {
        const QByteArray bytes = QvOs::EncodeAnsi(aText);
        for (int i = 0; i < bytes.size() && aOffset + i < fBytes.size(); ++i)
            fBytes[aOffset + i] = bytes[i];
        return *this;
    }
    const QByteArray& Bytes() const { return fBytes; }

private:
    QByteArray fBytes;
};
