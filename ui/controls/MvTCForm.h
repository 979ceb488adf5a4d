#pragma once

// A cell that is edited with a whole form: while the cell is edited the form sits in a panel laid
// over it; the active cell shows an ellipsis button.

#include <QPointer>
#include <QStyledItemDelegate>

class TcsFormPanel;
class TfrmTableCellClient;
class TMvGrid;

class TMvTCCustomFormPanel : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TMvTCCustomFormPanel(QObject* AOwner = nullptr);
    ~TMvTCCustomFormPanel() override;

    TfrmTableCellClient* Form() const { return FForm; }
    void SetForm(TfrmTableCellClient* value) { FForm = value; }
    bool ShowButton() const { return FShowButton; }
    void SetShowButton(bool value);
    // The control the editor panel is placed on; the table when none.
    QWidget* FormParent() const { return FFormParent; }
    void SetFormParent(QWidget* value) { FFormParent = value; }
    // The frame of the editor panel: 0 none, 1 a single border, 2 a raised bevel.
    int CellStyle() const { return FCellStyle; }
    void SetCellStyle(int value) { FCellStyle = value; }

    TcsFormPanel* Editor() const { return FEdit; }
    // The hosted form's active control, or the form.
    QWidget* EditHandle() const;
    TfrmTableCellClient* CellEditor() const { return FForm; }
    // The editor's last rectangle in table coordinates.
    QRect EditRect() const { return _EditRect; }

    // The ellipsis bitmap's name for a scale factor, and the button's width in a table.
    static QString EllipsisBitmapName(float aScaleFactor);
    int ButtonWidth(const QWidget* aTable);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    const QPixmap& FormBitmap(float aScaleFactor) const;

    mutable QPixmap FFormBitmap;
    mutable QString FFormBitmapStr;
    mutable QPointer<TcsFormPanel> FEdit;
    QPointer<TfrmTableCellClient> FForm;
    bool FShowButton = true;
    QPointer<QWidget> FFormParent;
    int FCellStyle = 0;
    mutable QRect _EditRect;
    mutable QPointer<TMvGrid> FTable;
    mutable bool FStarted = false;
};

class TMvTCFormPanel : public TMvTCCustomFormPanel
{
    Q_OBJECT
public:
    using TMvTCCustomFormPanel::TMvTCCustomFormPanel;
};
