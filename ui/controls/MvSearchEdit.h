#pragma once

// A search box: a grey italic prompt while empty and not being typed into, a clear button at
// the right, and a notification at every change of the search text and when it is cleared.
// The handler does the searching; there is no delay.

#include <QLineEdit>

#include <functional>

class QAction;

class TMvSearchEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TMvSearchEdit(QWidget* AOwner = nullptr);

    // The text is a real search, not the prompt.
    bool SearchEnabled() const { return FSearchEnabled; }
    QString SearchText() const { return text(); }
    // A text given in code: a real search when not empty.
    virtual void SetSearchText(const QString& value);
    QString SearchPromptText() const { return FSearchPromptText; }
    void SetSearchPromptText(const QString& value);
    // Empties the search; without the focus the prompt shows again.
    virtual void Clear();

    // The images of the clear button for a scale factor: "SEARCH_EMPTY", "SEARCH_CLEAR" and
    // "SEARCH_CLEAR_HOT", each with the size suffix of the factor's band.
    void ChangeScale(float aScaleFactor);
    QStringList ImageNames() const { return FImageNames; }
    int ImageSize() const { return FImageSize; }
    QAction* RightButton() const { return FRightButton; }

    std::function<void(QObject* Sender)> OnSearch;
    std::function<void(QObject* Sender)> OnSearchClear;
    std::function<void(QObject* Sender)> OnExit;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Change();
    void ShowPrompt();
    void NormalLook();
    void ClearClicked();

    bool FSearchEnabled = false;
    QString FTextData;
    QString FSearchPromptText;
    QAction* FRightButton;
    QStringList FImageNames;
    int FImageSize = 16;
};

// The size suffix of the search edit's images for a scale factor: "_16X16" at exactly 100 %,
// "_20X20" at 125 %, "_24X24" at 150 %, "_32X32" at 200 %, "_40X40" at 250 %, "_48X48" at
// 300 % or more, else "_16X16".
QString SearchImageSuffix(float aScaleFactor);
