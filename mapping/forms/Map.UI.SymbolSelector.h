#pragma once

// The "Symbol Library" dialog: the user picks a symbol of the kit's SVG library by category.
// Categories of symbols that do not belong on a farm map are never offered.

#include "ui/forms/Mv.UI.FormBase.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;
class TGIS_SymbolLibrarySVG;

class TfrmSymbolSelector : public TMvFormBase
{
    Q_OBJECT
public:
    TfrmSymbolSelector(QWidget* AOwner, const QString& ASymbolName);
    ~TfrmSymbolSelector() override;

    // The modal result; ASelectedSymbolName is the symbol picked after OK, else empty.
    static int ShowModalDialog(QWidget* AOwner, const QString& ASymbolName,
                               QString& ASelectedSymbolName);
    // How runs of the dialog are answered in tests; by default it runs modally.
    static void SetDialogRunner(std::function<int(TfrmSymbolSelector&)> ARunner);
    // Styles pick their symbols through this dialog from then on.
    static void InstallAsSymbolChooser();

    // The symbol OK took; empty when nothing was selected.
    QString SelectedSymbolName() const { return FSymbol; }
    int FirstIndex() const { return FFirstIndex; }

protected:
    void FormBaseShow() override;

private:
    QStringList CategoryNames(int AIndex) const;
    void SortNames(QStringList& ANames) const;
    void SelectStartCategory();
    void tmrShowTimer();
    void ShowSelectedCategory();
    void LoadSymbols();
    void btnOkClick();

    QComboBox* cboxCategory;
    QListWidget* lstSymbols;
    QLabel* lnkClearSelection;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QTimer* tmrShow;
    QList<QPixmap> imgSymbols;

    const TGIS_SymbolLibrarySVG& FLibrary;
    QString FName;
    QStringList FlstNames;
    QString FSymbol;
    QHash<QString, QString> FCategoryRename;
    QHash<QString, int> FImages;
    int FFirstIndex = -1;
    bool FStartCategorySelected = false;
};
