#pragma once

// Forms reopen where the user left them: the placement is saved when a form closes and restored
// when it opens; the first time a form is centred on the work area at a size that fits.

#include "ui/controls/Qv.Types.FormStateData.h"

#include <QRect>

class QWidget;

class TFormStateService
{
public:
    // Fills a record that holds no saved state (width 0) with the first placement.
    static void CheckForInitialPos(TFormStateData& aFormStateData, const QRect& aWorkAreaRect,
                                   int aInitialWidth, int aInitialHeight, float aScaleFactor);
    static void NormaliseFormStateToStandardDPI(TFormStateData& aFormState, float aScaleFactor);
};

// Restores the form's placement; true when it was saved maximised. A form saved minimised opens
// normal, and one saved maximised opens normal when OpenNormal is set.
void LoadFormState(QWidget* Form, int InitialWidth, int InitialHeight);
void LoadFormStateNamed(QWidget* Form, const QString& Name, int InitialWidth, int InitialHeight);
bool LoadFormStateEx(QWidget* Form, const QString& Name, bool OpenNormal, int InitialWidth,
                     int InitialHeight);
void SaveFormState(QWidget* Form);
void SaveFormStateNamed(QWidget* Form, const QString& Name);
