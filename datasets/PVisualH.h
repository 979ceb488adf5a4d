#pragma once

// The family font: decided once at start-up from the command line ("Font=", "PointSize="), the
// system's UI font and a short list of fallbacks; every form takes its name, and fonts that ask
// for it take name and size.

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// What the decision looks at.
struct TQvFontFacts
{
    QStringList CommandLine;
    QString SystemFontName;
    int SystemFontSize = 9;
    // Font smoothing of the sub-pixel (ClearType) kind.
    bool ClearType = false;
    std::function<bool(const QString& family)> IsInstalled;
};

struct TQvFontChoice
{
    QString Name;
    int Size = 9;
    // False when even the last fallback is not installed: forms keep their own font.
    bool Apply = true;
};

class TQvFont
{
public:
    // Decides from the running program's command line and screen and keeps the choice.
    static void InitAppFonts();
    static TQvFontChoice Decide(const TQvFontFacts& facts);
    // Keeps a choice made elsewhere (a test, a tool).
    static void SetChoice(const TQvFontChoice& choice);

    static void SetFontNameAndSize(QFont& font);
    // The name only: the size is left to the form's scaling.
    static void SetFormFont(QWidget& form);

    static QString AppFontName();
    static int AppFontSize();
    static bool IsLargeFont();
};

// Installs the family font as the start-up's font service.
void InstallQvAppFont();
