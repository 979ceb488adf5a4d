#pragma once

// The family's check list: a list whose selected items show as checked, with its own painting
// (tab stops, a tick or a cross, optional glyphs, the box only in multi-select lists), a linked
// search edit for type-to-find, and optional ownership of the objects attached to the items.

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

#include <array>
#include <functional>

class QLineEdit;

class TMvCheckList : public QListWidget
{
    Q_OBJECT
public:
    using TItemFocusedEvent = std::function<void(QObject* sender, int index)>;
    using TBeforeDrawItemEvent =
        std::function<void(int index, const QRect& rect, QStyle::State& state)>;

    explicit TMvCheckList(QWidget* parent = nullptr);
    ~TMvCheckList() override;

    // Items; an attached object is owned by the list when FreeObjects is on.
    int AddItem(const QString& text, QObject* object = nullptr);
    QObject* ItemObject(int index) const;
    // The item's object becomes aObject; the one it had is not freed.
    void SetItemObject(int index, QObject* object);
    // Frees the attached objects when FreeObjects is on, then empties the list.
    void Clear();

    int SelectedCount() const;
    bool Checked(int index) const;
    void SetChecked(int index, bool value);
    // In a multi-select list with items, checks or unchecks every item at once.
    void SelectAll(bool Value);
    // Tab stops in average character widths of the list's font; at most 10.
    void SetTabsChars(const QList<int>& Tabs);
    QList<int> PixelTabs() const;

    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool value);
    bool ExtendedSelect() const { return FExtendedSelect; }
    void SetExtendedSelect(bool value) { FExtendedSelect = value; }
    bool BoxOnMultiSelectOnly() const { return FBoxOnMultiSelectOnly; }
    void SetBoxOnMultiSelectOnly(bool value);
    bool FreeObjects() const { return FFreeObjects; }
    void SetFreeObjects(bool value) { FFreeObjects = value; }
    QLineEdit* SearchEdit() const { return FSearchEdit; }
    void SetSearchEdit(QLineEdit* value);
    int ItemFocused() const { return FIndexFocused; }
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int value);

    // The check list's own settings.
    int BoxMargin = 2;
    bool BoxClickOnly = false;
    QColor BoxBackColor = Qt::white;
    QColor BoxFrameColor = Qt::black;
    QColor CheckXColor = Qt::black;
    bool CheckMark = true;
    bool BoldX = false;
    bool ShowGlyphs = false;

    TItemFocusedEvent OnDrawFocused;
    TBeforeDrawItemEvent OnBeforeDrawItem;

    // Moves to the next item, in the search direction, whose text holds the search text.
    void FindNext(bool fromTop, bool forward);

    // The painting of one item, used by the list's delegate.
    void PaintCheckItem(QPainter& painter, int index, const QRect& rect, QStyle::State state);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void SearchEditChange();
    void SetSearchText(const QString& text);
    QString SearchText() const;
    void FreeItemObjects();

    QPointer<QLineEdit> FSearchEdit;
    QMetaObject::Connection FSearchConnection;
    int FIndexFocused = -1;
    bool FBoxOnMultiSelectOnly = true;
    bool FFreeObjects = false;
    bool FMultiSelect = false;
    bool FExtendedSelect = true;
    int FItemHeight = 18;
    std::array<int, 11> _PixTabs{};
    int _TabCount = 0;
    QList<QObject*> FObjects;
};
