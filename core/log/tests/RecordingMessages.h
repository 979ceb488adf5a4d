/*
 * Records message calls as text instead of showing boxes. TRecordingMessagesScope registers a
 * TRecordingMessages with TQvMessageService, and a test then compares Messages->Shown and
 * BusyEnded with what it expects.
 */
#pragma once

// A message service for tests: registers itself for its lifetime and keeps what would have been
// shown, one line per box: "kind|title|message|details|caption".

#include "core/log/Qv.MessageService.h"

#include <QStringList>

class TRecordingMessages : public IQvMessageService
{
public:
    QStringList Shown;
    int BusyEnded = 0;

    void EndAllBusy() override { ++BusyEnded; }
    void ProductTechnicalMsg(const QString& title, const QString& message, const QString& details,
                             const QString& caption, TQvMsgType type) override
    {
        // Indexed by the numeric value of TQvMsgType, so the order here must follow the
        // enumerators and a type beyond the third would read past the end.
        static const char* const types[] = {"warning", "error", "information"};
        // Empty fields keep their place: title T, message M and type 0 with no details or caption
        // give "technical-warning|T|M||".
        Shown << QStringList({QStringLiteral("technical-") + types[int(type)], title, message,
                              details, caption})
                     .join('|');
    }
    void ProductWarningMsg(const QString& title, const QString& message, const QString& details,
                           const QString& detailsCaption) override
    {
        Shown << QStringList({"warning", title, message, details, detailsCaption}).join('|');
    }
    void ProductWarningLinkMsg(const QString& title, const QString& message) override
    {
        Shown << QStringList({"warning-link", title, message}).join('|');
    }
    void ProductInfoMsgEx(const QString& title, const QString& message) override
    {
        Shown << QStringList({"info", title, message}).join('|');
    }
    void ShowMessage(const QString& text) override { Shown << "message|" + text; }
};

// Registers a recording service for one test.
struct TRecordingMessagesScope
{
    std::shared_ptr<TRecordingMessages> Messages = std::make_shared<TRecordingMessages>();
    TRecordingMessagesScope() { TQvMessageService::Register(Messages); }
    // Leaves no service registered, whatever was registered before the scope began.
    ~TRecordingMessagesScope() { TQvMessageService::Register(nullptr); }
};
