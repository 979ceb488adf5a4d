#pragma once

// Lists the messages of a categorised logger under their category headings, with Print and
// Close.

#include "ui/forms/MvStayOnTopFormH.h"

#include <memory>

class ICategorisedMessageLogger;
class QPlainTextEdit;
class QPrinter;

class TfrmMultiMessageDialog : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    TfrmMultiMessageDialog(QWidget* aOwner, std::shared_ptr<ICategorisedMessageLogger> aMessages,
                           const QString& aTitle);

    void SetTitle(const QString& value);
    // The text of the memo, built from the logger.
    QString MessageText() const;
    // One print job of the memo's lines inside a frame.
    void PrintTo(QPrinter& printer) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btnPrintClick();

    QString fTitle;
    std::shared_ptr<ICategorisedMessageLogger> fMessages;
    QPlainTextEdit* mmoMsg;
};
