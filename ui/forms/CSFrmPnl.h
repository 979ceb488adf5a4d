#pragma once

// A panel that hosts one form inside another form (the main window's and the wizard's pages).
// The hosted form belongs to its creator: the panel never frees it, and switching forms only
// hides the previous one.

#include <QFrame>
#include <QPointer>

#include <functional>

class TcsFormPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TcsFormPanel(QWidget* parent = nullptr);

    // The class name of the form to host without its leading "T"; the first letter is stored
    // upper-cased. A new name detaches the hosted form.
    QString FormName() const { return FFormName; }
    void SetFormName(const QString& value);
    QWidget* Form() const { return FForm.data(); }
    void SetForm(QWidget* value);

    std::function<void(TcsFormPanel* sender)> OnBeforeFormChanged;
    std::function<void(TcsFormPanel* sender)> OnAfterFormChanged;

protected:
    virtual void DoAfterFormChanged();
    virtual void DoBeforeFormChanged();
    void paintEvent(QPaintEvent* event) override;

private:
    void HostNamedForm();

    QString FFormName;
    QPointer<QWidget> FForm;
};
