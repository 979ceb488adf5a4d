#pragma once

// The one way the services below the user interface tell the user something. The shared user
// interface registers the implementation with real message boxes; a test registers its own and
// reads what would have been shown. A service never opens a dialog itself.
//
// Boxes are shown on the main thread only: a call from another thread is queued to the main
// thread and returns at once.

#include <QList>
#include <QString>
#include <functional>
#include <memory>

enum class TQvMsgType { mtWarning, mtError, mtInformation };

// A button of a command question: its caption and the note under it.
struct TQvCommandButton
{
    QString Caption;
    QString Note;
};

class IQvMessageService
{
public:
    virtual ~IQvMessageService() = default;
    // Ends every nested busy indication, so that no hourglass stays over a message.
    virtual void EndAllBusy() = 0;
    // A box of the given type: the title as its main line, the message under it, the details in
    // a folded "Technical" section; an empty caption means the product's caption.
    virtual void ProductTechnicalMsg(const QString& title, const QString& message,
                                     const QString& details, const QString& caption,
                                     TQvMsgType type) = 0;
    // A warning under the product's caption with folded details.
    virtual void ProductWarningMsg(const QString& title, const QString& message,
                                   const QString& details, const QString& detailsCaption) = 0;
    // A warning under the product's caption with a "&Close" button.
    virtual void ProductWarningLinkMsg(const QString& title, const QString& message) = 0;
    // An information box under the product's caption.
    virtual void ProductInfoMsgEx(const QString& title, const QString& message) = 0;
    // A plain message box with an OK button.
    virtual void ShowMessage(const QString& text) = 0;
    // A question with "&Yes" and "&No" under the caption (empty: the product's caption), the
    // title as its main line; true for Yes. Nobody to ask answers the default, and the question
    // is logged with that answer.
    virtual bool YesNoQuestion(const QString& title, const QString& message, const QString& caption,
                               TQvMsgType type, bool defaultYes);
    // A line of text asked for under the caption, offering aValue; true on OK with the text in
    // aValue. Nobody to ask leaves aValue and answers false.
    virtual bool InputQuery(const QString& caption, const QString& prompt, QString& aValue);
    // A question answered by one of up to two command buttons under the caption, the title as
    // its main line and the text under it, with a Cancel button besides when asked: the index of
    // the button pressed, or -1 when closed without one. Nobody to ask answers -1, logged.
    virtual int CommandQuestion(const QString& caption, const QString& title, const QString& text,
                                const QList<TQvCommandButton>& buttons, bool withCancel,
                                TQvMsgType type);
};

class TQvMessageService
{
public:
    // Registers the process-wide service; null removes it. Without a service every message goes
    // to the system log as a warning, so nothing waits for a user who is not there.
    static void Register(std::shared_ptr<IQvMessageService> service);

    // Runs the call against the service on the main thread.
    static void Show(std::function<void(IQvMessageService&)> call);
    // Asks the service on the main thread. A question from another thread cannot wait for the
    // user there: it takes its default answer, which is logged.
    static bool AskYesNo(const QString& title, const QString& message, const QString& caption,
                         TQvMsgType type, bool defaultYes);
    // Asks for a line of text on the main thread; from another thread nobody is asked.
    static bool AskInput(const QString& caption, const QString& prompt, QString& aValue);
    // Asks a command question on the main thread; from another thread nobody is asked (-1).
    static int AskCommand(const QString& caption, const QString& title, const QString& text,
                          const QList<TQvCommandButton>& buttons, bool withCancel, TQvMsgType type);
    // A warning the user sees and the system log keeps.
    static void WarnAndLog(const QString& title, const QString& message);
};

// Passes on the answer of a hand-over to the desktop (a folder, a document or a web page). When
// the desktop opened nothing, as where it has no file manager or web browser, the user is told
// what could not be opened (aWhat: "the folder /home/anne/Documents") and the log keeps it.
bool TellWhenNotOpened(bool aOpened, const QString& aWhat);
// "Show in folder": the folder that holds the file in the file manager, told as above.
bool ShowFolderOfFile(const QString& aFile);
