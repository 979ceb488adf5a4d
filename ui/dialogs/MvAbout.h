/*
 * Declares an about box that callers fill through setters and then show. Most setters write
 * straight to a widget, while the book flag is kept and applied in FormBaseShow together with the
 * visibility of the owner row. Two optional handlers let the caller join in when the box is shown
 * and when its icon is double-clicked.
 */
#pragma once

// The about box: product name, legal notice, version, components, the open dataset's id and
// e-mail address, memory and font.

#include "ui/forms/Mv.UI.FormBase.h"

#include <QUuid>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QFrame;

class TfrmAbout : public TMvFormBase
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    void SetApplicationTitle(const QString& value);
    void SetCopyrightNotice(const QString& value);
    void SetVersion(const QString& value);
    void SetSecondaryVersion(const QString& value);
    void SetDatasetId(const QUuid& value);
    void SetEmail(const QString& value);
    void AddComponent(const QString& aName, const QString& aVersion);
    void AddAdditionalMessage(const QString& aMsg);
    void ClearComponents();
    void AddFontDetails(const QString& aValue);
    void SetExtendedWidth(bool value);
    // Derived from the current width, so it follows any resizing of the box.
    bool ExtendedWidth() const;
    void SetBookLoaded(bool value);
    void SetWarehouseOwnerID(const QString& value);
    void SetWarehouseBookID(const QString& value);
    // Hides the dataset e-mail and warehouse panels and gives their height back.
    void HideDatasetEmailAndWarehouse();

    // Both handlers may stay empty; they are tested before each call and receive this box.
    std::function<void(TfrmAbout*)> OnFormShow;
    std::function<void(TfrmAbout*)> OnIconDblClick;

protected:
    void FormBaseShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Helpers of FormBaseShow, run after the base class's step.
    void PlaceIcon();
    void FillMemory();

    QString fApplicationTitle;
    QUuid fDatasetId;
    bool fBookLoaded = false;
    // The widgets belong to their Qt parents, this box or one of its panels, so these pointers are
    // never deleted here.
    QLabel* imgApp;
    QLabel* showApp;
    QLabel* showVersion;
    // Takes turns with showVersion in the same place of the layout.
    QLabel* showVersion_Secondary;
    QLabel* lblReserved;
    QLabel* showCopyright;
    QLabel* lblComponents;
    QPlainTextEdit* memComponents;
    QFrame* pnlDatasetId;
    QLabel* lblDatasetIdLabel;
    QLabel* lblDatasetId;
    QPushButton* btnCopyDatasetId;
    QFrame* pnlDatasetEmail;
    QLabel* lblEmailLabel;
    QLabel* lblEmail;
    QPushButton* btnCopyEmail;
    QFrame* pnlWarehouse;
    QLabel* lblWarehouseOwnerLabel;
    QLabel* lblWarehouseOwner;
    QLabel* lblWarehouseBookLabel;
    QLabel* lblWarehouseBook;
    QFrame* pnlExtension;
    QFrame* pnlBottom;
    QLabel* lblPhys;
    QLabel* showPhysical;
    QLabel* lblSystemRes;
    QLabel* showResources;
    QLabel* lblFontDetail;
    QLabel* showFontDetail;
    QPushButton* cmdOK;
};
