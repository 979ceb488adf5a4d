#pragma once

// The message service with real boxes: what the services below the user interface ask and tell
// the user goes through the family's message boxes.

#include "core/log/Qv.MessageService.h"

class TQvUIMessageService : public IQvMessageService
{
public:
    void EndAllBusy() override;
    void ProductTechnicalMsg(const QString& title, const QString& message, const QString& details,
                             const QString& caption, TQvMsgType type) override;
    void ProductWarningMsg(const QString& title, const QString& message, const QString& details,
                           const QString& detailsCaption) override;
    void ProductWarningLinkMsg(const QString& title, const QString& message) override;
    void ProductInfoMsgEx(const QString& title, const QString& message) override;
    void ShowMessage(const QString& text) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& aValue) override;
    bool YesNoQuestion(const QString& title, const QString& message, const QString& caption,
                       TQvMsgType type, bool defaultYes) override;
    int CommandQuestion(const QString& caption, const QString& title, const QString& text,
                        const QList<TQvCommandButton>& buttons, bool withCancel,
                        TQvMsgType type) override;

    // Registers a service of this kind as the process's message service.
    static void RegisterAsMessageService();
};
