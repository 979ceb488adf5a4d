#pragma once

// What the crop main window's and the activity forms' tests share: a centre form, and the
// location tree's node of a name.

#include "crops/forms/CropCentreFormI.h"
#include "ui/controls/MvTreeView.h"

#include <QCloseEvent>
#include <QList>
#include <QWidget>

#include <functional>
#include <utility>

// A centre form of the given family: it notes what the window and the host ask of it, and
// refuses to close while told to.
class TTestCentreForm : public QWidget, public ICropCentreForm
{
public:
    TTestCentreForm(TCropCentreFormClass aClass, QWidget* aOwner)
        : QWidget(aOwner)
        , Class(aClass)
        , fAction(new QWidget(this))
        , fNext(new QWidget(this))
    {
        fAction->setObjectName("btnAction");
        fNext->setObjectName("btnNext");
        fNext->hide();
    }

    TCropCentreFormClass Class;
    bool ReadOnly = false;
    bool AllowClose = true;
    bool Canceling = false;
    QList<std::pair<int32_t, int32_t>> Inits;
    std::function<void()> OnInit;

    TCropCentreFormClass FormClass() const override { return Class; }
    TCropCentreForm CentreForm() const override
    {
        switch (Class) {
        case TCropCentreFormClass::cfcActivityHistory:
            return ccfActivityHistory;
        case TCropCentreFormClass::cfcToDoList:
            return ccfToDoList;
        default:
            return ccfOther;
        }
    }
    ICropActivityOpenForm* OpenForm() override { return nullptr; }
    void InitActivity(int32_t aActivityHistoryID, int32_t aSeasonID) override
    {
        Inits << std::pair{aActivityHistoryID, aSeasonID};
        if (OnInit)
            OnInit();
    }
    bool IsReadOnly() const override { return ReadOnly; }
    void SetIsReadOnly(bool aValue) override { ReadOnly = aValue; }
    bool CancelingActivity() const override { return Canceling; }
    QWidget* ActionButton() override { return fAction; }
    QWidget* NextButton() override { return fNext; }
    TCloseEvent OnClose() const override { return fOnClose; }
    void SetOnClose(TCloseEvent aHandler) override { fOnClose = std::move(aHandler); }
    void Activate(QWidget*) override {}
    void SaveSettings() override {}
    void ForceHistoryGridExpandState() override {}
    void SetGrossMarginVisible(bool) override {}

protected:
    void closeEvent(QCloseEvent* aEvent) override
    {
        if (!AllowClose) {
            aEvent->ignore();
            return;
        }
        TCloseAction action = caHide;
        if (fOnClose)
            fOnClose(this, action);
        aEvent->accept();
        if (action == caFree)
            deleteLater();
    }

private:
    QWidget* fAction;
    QWidget* fNext;
    TCloseEvent fOnClose;
};

// The node whose name (its second string slot) is aName; null when there is none.
inline TMvTreeNode* NodeNamed(const TMvTreeView& aTree, const QString& aName)
{
    for (TMvTreeNode* node = aTree.First(); node; node = aTree.Next(node))
        if (node->StringData2 == aName)
            return node;
    return nullptr;
}
