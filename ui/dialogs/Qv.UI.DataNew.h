#pragma once

// Asks for the name of a new set of books in a folder.

#include "ui/dialogs/Qv.UI.Msg.InvalidAliasName.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmNewData : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNewData(QWidget* parent = nullptr);

    QString Location() const;
    void SetLocation(const QString& aValue);
    QString Alias() const;
    void SetAlias(const QString& aValue);

private:
    void txtAliasChange();
    void btnCreateClick();

    std::shared_ptr<IQvAliasNameValidator> fAliasNameValidator;
    IQvMsgInvalidAliasNamePtr fInvalidAliasName;
    QLabel* lblLocation;
    QLineEdit* txtAlias;
    QPushButton* btnCreate;
    QPushButton* btnCancel;
};
