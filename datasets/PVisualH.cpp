/*
 * Picks one font family and point size for the program and applies them to fonts and forms on
 * request. InitAppFonts gathers the facts, Decide turns them into a choice without touching shared
 * state, and SetChoice stores that in the single static the other methods read. InstallQvAppFont
 * offers the same calls through the IQvAppFont service. Until a choice is stored, the static holds
 * the defaults: an empty name and size 9.
 */
#include "datasets/PVisualH.h"

#include "core/options/QvOptionsCommandLine.h"
#include "core/startup/AAppStartupServices.h"
#include "platform/os/SystemInfo.h"

#include <QFontDatabase>
#include <QWidget>
#include <cmath>

namespace {

const QString SegoeUi = QStringLiteral("Segoe UI");
const QString Tahoma = QStringLiteral("Tahoma");
constexpr int DefaultSize = 9;
constexpr int LargestSize = 11;

// Decided on the main thread at start-up, read afterwards.
TQvFontChoice& Choice()
{
    static TQvFontChoice choice;
    return choice;
}

// The text after the first parameter that begins with the prefix (any letter case).
bool FindParameter(const QStringList& commandLine, const QString& prefix, QString& value)
{
    // The search skips the first entry, by convention the program's path, and the first match
    // wins: "font=Arial" gives "Arial".
    for (qsizetype i = 1; i < commandLine.size(); ++i) {
        if (commandLine[i].startsWith(prefix, Qt::CaseInsensitive)) {
            value = commandLine[i].mid(prefix.size());
            return true;
        }
    }
    return false;
}

class TQvAppFont : public IQvAppFont
{
public:
    void InitAppFonts() override { TQvFont::InitAppFonts(); }
    void SetFontNameAndSize(QFont& font) override { TQvFont::SetFontNameAndSize(font); }
};

} // namespace

TQvFontChoice TQvFont::Decide(const TQvFontFacts& facts)
{
    TQvFontChoice choice;
    // An empty name or an unset IsInstalled callback counts as not installed.
    const auto installed = [&](const QString& name) {
        return !name.isEmpty() && facts.IsInstalled && facts.IsInstalled(name);
    };
    QString requested;
    // Underscores stand for spaces, so "Font=Courier_New" asks for "Courier New". PointSize is
    // looked at only when the requested font is installed.
    if (FindParameter(facts.CommandLine, QStringLiteral("Font="), requested) &&
        installed(requested.replace(QLatin1Char('_'), QLatin1Char(' ')).trimmed())) {
        choice.Name = requested.trimmed();
        QString pointSize;
        if (FindParameter(facts.CommandLine, QStringLiteral("PointSize="), pointSize)) {
            bool ok = false;
            // With a system size of 10, "abc" gives 9, 8 gives 10 and 14 stays 14; with a system
            // size of 12, 8 gives 11.
            const int size = pointSize.trimmed().toInt(&ok);
            if (!ok)
                choice.Size = DefaultSize;
            else if (size < facts.SystemFontSize)
                choice.Size = qMin(facts.SystemFontSize, LargestSize);
            else
                choice.Size = size;
        }
    } else if (installed(facts.SystemFontName)) {
        // Another system font leaves the name empty, which leads to the fallbacks below.
        if (facts.SystemFontName == SegoeUi || facts.SystemFontName == Tahoma) {
            choice.Name = facts.SystemFontName;
            choice.Size = qBound(DefaultSize, facts.SystemFontSize, LargestSize);
        }
    }
    if (!installed(choice.Name)) {
        choice.Size = DefaultSize;
        if (facts.ClearType && installed(SegoeUi))
            choice.Name = SegoeUi;
        else if (installed(Tahoma))
            choice.Name = Tahoma;
        else
            choice.Name = QStringLiteral("MS Sans Serif");
        choice.Apply = installed(choice.Name);
    }
    return choice;
}

void TQvFont::InitAppFonts()
{
    const QvOs::TScreenFacts screen = QvOs::ScreenFacts();
    TQvFontFacts facts;
    facts.CommandLine = ProgramCommandLine();
    facts.SystemFontName = screen.UiFontName;
    facts.SystemFontSize = static_cast<int>(std::lround(screen.UiFontPointSize));
    facts.ClearType = screen.FontSmoothing && screen.SubpixelSmoothing;
    facts.IsInstalled = [](const QString& family) {
        return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
    };
    SetChoice(Decide(facts));
}

void TQvFont::SetChoice(const TQvFontChoice& choice)
{
    Choice() = choice;
}

void TQvFont::SetFontNameAndSize(QFont& font)
{
    if (!Choice().Apply)
        return;
    // Setting a value marks it as explicit in QFont, so equal values are left alone.
    if (font.family() != Choice().Name)
        font.setFamily(Choice().Name);
    if (font.pointSize() != Choice().Size)
        font.setPointSize(Choice().Size);
}

void TQvFont::SetFormFont(QWidget& form)
{
    if (!Choice().Apply || form.font().family() == Choice().Name)
        return;
    // Changing a copy of the form's font keeps its size and style.
    QFont font = form.font();
    font.setFamily(Choice().Name);
    form.setFont(font);
}

QString TQvFont::AppFontName()
{
    return Choice().Name;
}

int TQvFont::AppFontSize()
{
    return Choice().Size;
}

bool TQvFont::IsLargeFont()
{
    return (Choice().Name == SegoeUi || Choice().Name == Tahoma) && Choice().Size > DefaultSize;
}

void InstallQvAppFont()
{
    SetAppFont(std::make_shared<TQvAppFont>());
}
