#pragma once

// Stand-ins for the hosted-mode controllers' dialogs, session and message boxes: what the
// controllers showed and asked is kept, and the user's answers and clicks are the test's.

#include "backup/Qv.Backup.ControllerSupport.h"
#include "backup/Qv.Backup.ErrorList.h"
#include "core/log/Qv.MessageService.h"

#include "testing/QvTest.h"

#include <QEventLoop>
#include <QMutex>
#include <QStringList>
#include <QTimer>

#include <vector>

struct TReport
{
    int Total = 0;
    int Position = 0;
    int StageTotal = 0;
    int Stage = 0;
    TBackupStageType Type = bstNone;
    QString Text;
    int Errors = 0;
};

// The progress window: runs its own loop until closed. Once it shows a completed or error
// state the user presses its button, again and again until it closes.
class TFakeProgress : public IBackupRestoreProgressView
{
public:
    std::vector<TReport>* Reports = nullptr;
    // Whether the controller closed the window before the user pressed its button.
    bool* ClosedByController = nullptr;
    std::function<void()>* Handler = nullptr;

    TFakeProgress()
    {
        QObject::connect(&fPress, &QTimer::timeout, [this] {
            ++fPresses;
            (*Handler)();
        });
    }
    void UpdateProgress(int aTotal, int aProgress, int aStageTotal, int aStageProgress,
                        TBackupStageType aStageType, const QString& aDescription,
                        TBackupErrorListPtr aErrors) override
    {
        Reports->push_back({aTotal, aProgress, aStageTotal, aStageProgress, aStageType,
                            aDescription, aErrors ? aErrors->Count() : 0});
        // A window left with an error list or completed waits for the user at once; an error
        // without a list is given time to close on its own, as a cancelled run's does.
        if ((aStageType == bstFinished && aStageProgress + 1 == aStageTotal) ||
            (aStageType == bstError && aErrors && aErrors->HasErrors()))
            fPress.start(20);
        else if (aStageType == bstError && !fPress.isActive())
            fPress.start(300);
    }
    void SetOnOkCancelClick(std::function<void()> aHandler) override
    {
        *Handler = std::move(aHandler);
    }
    void ShowModal() override
    {
        fVisible = true;
        fLoop.exec();
        fVisible = false;
        fPress.stop();
    }
    void Close() override
    {
        *ClosedByController = fPresses == 0;
        fLoop.quit();
    }
    bool IsVisible() const override { return fVisible; }

private:
    QEventLoop fLoop;
    QTimer fPress;
    int fPresses = 0;
    bool fVisible = false;
};

struct TFakeDialogs
{
    bool Ok = true;
    TBackupLocationChoice Choice;
    std::vector<TBackupLocationRequest> Requests;
    std::vector<TReport> Reports;
    int WindowsMade = 0;
    bool ClosedByController = false;
    std::function<void()> Handler;

    TBackupControllerDialogs Dialogs()
    {
        TBackupControllerDialogs dialogs;
        dialogs.ChooseLocation = [this](const TBackupLocationRequest& aRequest,
                                        TBackupLocationChoice& aChoice) {
            Requests.push_back(aRequest);
            aChoice = Choice;
            return Ok;
        };
        dialogs.MakeProgress = [this](const QString&, TBackupRestore,
                                      const std::shared_ptr<IBackupRestoreStageProvider>&) {
            ++WindowsMade;
            auto view = std::make_unique<TFakeProgress>();
            view->Reports = &Reports;
            view->ClosedByController = &ClosedByController;
            view->Handler = &Handler;
            return view;
        };
        return dialogs;
    }
    // The user clicks the window's button; from a worker the click waits for the main thread.
    void Click()
    {
        RunOnMainThread([this] { Handler(); });
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (const TReport& report : Reports)
            if (!report.Text.isEmpty())
                texts << report.Text;
        return texts;
    }
    bool Has(TBackupStageType aType, int aStage) const
    {
        for (const TReport& report : Reports)
            if (report.Type == aType && report.Stage == aStage)
                return true;
        return false;
    }
};

// The open dataset's session: its folder and names, and the order it was let go and taken back.
struct TFakeSession
{
    QString Folder;
    QStringList Names = {"Smith Farm", "Smith Trust"};
    QStringList Calls;
    QMutex Lock;

    TBackupSessionAccess Access()
    {
        TBackupSessionAccess access;
        access.DataFolder = [this] { return Folder; };
        access.Disconnect = [this] {
            QMutexLocker locker(&Lock);
            Calls << "disconnect";
        };
        access.Reconnect = [this] {
            QMutexLocker locker(&Lock);
            Calls << "reconnect";
        };
        access.NameLines = [this] { return Names; };
        return access;
    }
};

// Message boxes: each command question takes the next answer (-1 when none is left).
class TFakeMessages : public IQvMessageService
{
public:
    QList<int> Answers;
    QStringList Asked;
    QStringList Shown;

    void EndAllBusy() override {}
    void ProductTechnicalMsg(const QString& title, const QString&, const QString&, const QString&,
                             TQvMsgType) override
    {
        Shown << "technical|" + title;
    }
    void ProductWarningMsg(const QString& title, const QString&, const QString&,
                           const QString&) override
    {
        Shown << "warning|" + title;
    }
    void ProductWarningLinkMsg(const QString& title, const QString&) override
    {
        Shown << "warning|" + title;
    }
    void ProductInfoMsgEx(const QString& title, const QString& message) override
    {
        Shown << "info|" + title + "|" + message;
    }
    void ShowMessage(const QString& text) override { Shown << "message|" + text; }
    int CommandQuestion(const QString& caption, const QString& title, const QString& text,
                        const QList<TQvCommandButton>& buttons, bool withCancel,
                        TQvMsgType) override
    {
        QStringList captions;
        for (const TQvCommandButton& button : buttons)
            captions << button.Caption + " (" + button.Note + ")";
        Asked << QStringList({caption, title, text, captions.join(", "),
                              withCancel ? "cancel" : "no cancel"})
                     .join('|');
        return Answers.isEmpty() ? -1 : Answers.takeFirst();
    }
};

struct TFakeMessagesScope
{
    std::shared_ptr<TFakeMessages> Messages = std::make_shared<TFakeMessages>();
    TFakeMessagesScope() { TQvMessageService::Register(Messages); }
    ~TFakeMessagesScope() { TQvMessageService::Register(nullptr); }
    TFakeMessagesScope(const TFakeMessagesScope&) = delete;
    TFakeMessagesScope& operator=(const TFakeMessagesScope&) = delete;
};

inline TBackupErrorListPtr ErrorList(const QStringList& aErrors)
{
    auto list = std::make_shared<TQvBackupErrorList>();
    for (const QString& error : aErrors)
        list->AddError(error);
    return list;
}

// Each progress callback of a fake service asks this first, on the worker's thread.
using TStageHook = std::function<void(const QString& aStage)>;

// Tests every entry as its callbacks go; fails with the given errors.
class TFakeVerify : public IBackupVerify
{
public:
    TStageHook Hook;
    QStringList Errors;

    bool Verify(const QString&, TBackupErrorListPtr& aErrors,
                const TQvBackupProgress& aProgress) override
    {
        bool cancel = false;
        aProgress(100, 50, bstProgress, cancel);
        if (Hook)
            Hook("verify");
        aProgress(100, 100, bstFinished, cancel);
        aErrors = ErrorList(Errors);
        return Errors.isEmpty() && !cancel;
    }
};
