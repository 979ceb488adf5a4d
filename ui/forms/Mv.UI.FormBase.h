#pragma once

// The base of every form of the family: each time the form is shown it takes the application
// font's name and a size scaled to its monitor, and after a move to a monitor of another DPI it
// takes the size again. A form opens centred on its owner, wholly on the screen; a form the code
// has moved keeps that place as far as it lies on the screen. A window is never smaller than its
// controls need, whatever minimum its design gives.

#include <QDialog>

#include <functional>

class TMvFormBase : public QDialog
{
    Q_OBJECT
public:
    explicit TMvFormBase(QWidget* parent = nullptr);

    // Run after the base's own step; a form's designer or owner sets them.
    std::function<void(TMvFormBase* sender)> OnShow;
    std::function<void(TMvFormBase* sender, int oldDpi, int newDpi)> OnAfterMonitorDpiChanged;

    // Shows the form modally, centred on its owner and moved right by the scaled offset; without
    // an owner it opens on the screen that holds the given point. Answers the modal result.
    int ShowModalAt(int ALeft, int ATop, int ALeftOffset = 0);
    // The form opens centred on its owner even where the code has moved it.
    void SetCentredOnOwner(bool AValue) { FCentredOnOwner = AValue; }
    // A design-size pixel value at the form's scale, and back.
    int ScaleValue(int aValue) const;
    int NormaliseValue(int aValue) const;
    int NormalisedWidth() const;
    virtual float ScaleFactor() const;
    // The help topic F1 opens; 0 leaves F1 to the dialog.
    virtual int HelpTopic() const { return 0; }
    bool Created() const { return FCreated; }
    // For a form hosted in another: its host tells it of a move to a monitor of another DPI,
    // since a hosted form has no window of its own to watch.
    void HostMonitorDpiChanged(int OldDPI, int NewDPI)
    {
        FormBaseAfterMonitorDpiChanged(OldDPI, NewDPI);
    }

protected:
    virtual void FormBaseShow();
    virtual void FormBaseAfterMonitorDpiChanged(int OldDPI, int NewDPI);
    virtual void InitialiseFont();
    virtual void RescaleFont();
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void WatchScreen();
    void Place(bool AMovedByCode);
    void KeepLayoutsMinimum();

    bool FCreated = false;
    bool FCentredOnOwner = false;
    int FLeftOffset = 0;
    bool FWatchingScreen = false;
    int FDpi = 0;
};
