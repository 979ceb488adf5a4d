#pragma once

// A scroll box that stays where the user put it when one of its controls takes the focus,
// unless it is asked to bring that control into view.

#include <QScrollArea>

class TMvScrollBox : public QScrollArea
{
    Q_OBJECT
public:
    explicit TMvScrollBox(QWidget* parent = nullptr);

    bool MvAutoScrollInView() const { return FMvAutoScrollInView; }
    void SetMvAutoScrollInView(bool value) { FMvAutoScrollInView = value; }

protected:
    bool focusNextPrevChild(bool next) override;

private:
    bool FMvAutoScrollInView = false;
};
