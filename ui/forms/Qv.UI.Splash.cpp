/*
 * Shows the start-up splash and feeds it progress lines. Creating the process's splash object
 * builds the window, fills in the version texts, picks the graphic for the program and scale
 * factor, and paints everything before returning. Progress text passes from the free function
 * through that object to the window, which repaints at once and does not wait for the event loop.
 * Freeing the object closes the window, after which progress calls do nothing.
 */
#include "ui/forms/Qv.UI.Splash.h"

#include "core/base/AVersionInfoP.h"
#include "core/base/MvExcept.h"
#include "ui/forms/Mv.UI.Fonts.h"
#include "ui/forms/Qv.UI.HighDPI.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

#include <cmath>

namespace {

std::unique_ptr<TSplashScreen>& ProcessSplash()
{
    static std::unique_ptr<TSplashScreen> splash;
    return splash;
}

// The label belongs to its parent, which deletes it. The translucent background lets the graphic
// show through behind the text.
QLabel* MakeLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

} // namespace

TfrmSplashBox::TfrmSplashBox(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplashBox"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(450, 210);
    // Created first and sized to the whole window, so the text labels made after it are stacked
    // above the graphic.
    qvImage = MakeLabel(this, "qvImage");
    qvImage->setAlignment(Qt::AlignCenter);
    qvImage->setGeometry(rect());
    lblProgress = MakeLabel(this, "lblProgress");
    lblProgress->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblProgress->setWordWrap(true);
    lblVersion = MakeLabel(this, "lblVersion");
    lblVersion->resize(100, 20);
    lblOtherInfo = MakeLabel(this, "lblOtherInfo");
    lblOtherInfo->resize(100, 20);
    lblOtherInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    showCopyright = MakeLabel(this, "showCopyright");
    showCopyright->setAlignment(Qt::AlignCenter);
    showCopyright->setWordWrap(true);
}

float TfrmSplashBox::ScaleFactor() const
{
    return TFontScaling::ScaleFactorOf(this);
}

void TfrmSplashBox::Prepare(const QString& AVersion, const QString& AVersionSuffix,
                            const QString& ACopyright)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    // This colour shows wherever the graphic does not cover the window.
    p.setColor(QPalette::Window, QColor(1, 50, 73));
    setPalette(p);
    lblProgress->setText(QStringLiteral("Starting"));
    lblVersion->setText(AVersion);
    lblOtherInfo->setText(AVersionSuffix);
    showCopyright->setText(ACopyright);
}

void TfrmSplashBox::LoadProductGraphic(const QString& AGraphicResName)
{
    TDisplayScaling::LoadImageFromPngResource(qvImage, AGraphicResName);
    // The graphic keeps its own pixel size, centred by the label's alignment, rather than being
    // stretched to the window.
    qvImage->setScaledContents(false);
    repaint();
}

void TfrmSplashBox::Progress(const QString& s)
{
    lblProgress->setText(s);
    ConfigureText();
    // repaint draws immediately; update would only queue the painting until events are processed,
    // which may not happen during start-up work.
    repaint();
}

// Sets the text colour and places the labels from the window's size. At 450 by 210 and a factor of
// 1 the gap is 6, so the version stands at x 6 and y 190, and the right-hand text starts at 450 -
// 6 - 100 = 344.
void TfrmSplashBox::ConfigureText()
{
    for (QLabel* label : {lblProgress, lblVersion, lblOtherInfo, showCopyright}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(p);
    }
    const int w = width();
    const int h = height();
    lblProgress->setGeometry(15, 2, w - 30, 40);
    const int gap = int(std::lround(6 * ScaleFactor()));
    lblVersion->move(gap, h - lblVersion->height());
    lblOtherInfo->move(w - gap - lblOtherInfo->width(), h - lblOtherInfo->height());
    showCopyright->setGeometry(100, h - 40, w - 200, 40);
}

TSplashScreen::TSplashScreen()
{
    Execute();
}

TSplashScreen::~TSplashScreen()
{
    // The window is closed here, while it still exists; the owning pointer deletes it after this
    // body.
    if (FSplashBox)
        FSplashBox->close();
}

// The window must exist before the graphic is chosen, because its scale factor decides which one.
// Texts, graphic and position are set before show, so the window first appears complete.
void TSplashScreen::Execute()
{
    FSplashBox = std::make_unique<TfrmSplashBox>();
    const auto version = GetProgramVersionInfo();
    FSplashBox->Prepare(version->ToString(4, false), version->GetVersionSuffix(),
                        version->GetLegalCopyrightString());
    LoadProductGraphic();
    // Subtracting the window's own centre turns a centre point into a top left corner: a work area
    // of 1920 by 1040 at the origin gives (959, 519) - (224, 104) = (735, 415). With no screen the
    // position is left alone.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        FSplashBox->move(screen->availableGeometry().center() - FSplashBox->rect().center());
    FSplashBox->show();
    FSplashBox->repaint();
}

QString TSplashScreen::GraphicResName(bool exportProgram, float scaleFactor)
{
    // The export program has two graphics only, so at 150 % it takes the 100 one, where the other
    // programs take the 150 one.
    if (exportProgram)
        return TDisplayScale::Is200PercentOrMore(scaleFactor) ? QStringLiteral("PNG_QVESPLASH_200")
                                                              : QStringLiteral("PNG_QVESPLASH_100");
    if (TDisplayScale::Is250PercentOrMore(scaleFactor))
        return QStringLiteral("PNG_QVSPLASH_250");
    if (TDisplayScale::Is200Percent(scaleFactor))
        return QStringLiteral("PNG_QVSPLASH_200");
    if (TDisplayScale::Is150Percent(scaleFactor))
        return QStringLiteral("PNG_QVSPLASH_150");
    if (TDisplayScale::Is125Percent(scaleFactor))
        return QStringLiteral("PNG_QVSPLASH_125");
    // Factors that match none of the bands above end here.
    return QStringLiteral("PNG_QVSPLASH_100");
}

void TSplashScreen::LoadProductGraphic()
{
    const QString name =
        GraphicResName(GetProgramVersionInfo()->GetIsOstrel(), FSplashBox->ScaleFactor());
    // An unchanged name means the graphic is already loaded, so a repeated call neither reloads it
    // nor lays out the labels again.
    if (name == FSplashResName)
        return;
    FSplashResName = name;
    FSplashBox->LoadProductGraphic(name);
    FSplashBox->ConfigureText();
}

void TSplashScreen::Progress(const QString& s)
{
    FSplashBox->Progress(s);
}

void CreateSplash()
{
    // Also returns when a splash already exists, so a repeated call does not replace the window.
    if (NamedMutexExists(QLatin1String(FamilyMutexName)) || ProcessSplash())
        return;
    ProcessSplash() = std::make_unique<TSplashScreen>();
}

void FreeSplash()
{
    ProcessSplash().reset();
}

TSplashScreen* Splash()
{
    return ProcessSplash().get();
}

void SplashProgress(const QString& text)
{
    // The test lets callers report progress at any time, including before the splash is created,
    // after it is freed, or when it was never shown.
    if (TSplashScreen* splash = Splash())
        splash->Progress(text);
}
