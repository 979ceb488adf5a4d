#pragma once

// The splash window shown while the program starts: the product graphic, the version, the
// legal notice and one line of progress. There is none while another program of the family
// runs.

#include <QWidget>

#include <memory>

class QLabel;

class TfrmSplashBox : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSplashBox(QWidget* parent = nullptr);

    void Prepare(const QString& AVersion, const QString& AVersionSuffix, const QString& ACopyright);
    void LoadProductGraphic(const QString& AGraphicResName);
    void Progress(const QString& s);
    void ConfigureText();
    float ScaleFactor() const;

private:
    QLabel* qvImage;
    QLabel* lblProgress;
    QLabel* lblVersion;
    QLabel* lblOtherInfo;
    QLabel* showCopyright;
};

class TSplashScreen
{
public:
    // Creates and shows the window at once.
    TSplashScreen();
    ~TSplashScreen();

    void Execute();
    void Progress(const QString& s);
    void LoadProductGraphic();
    TfrmSplashBox* SplashBox() const { return FSplashBox.get(); }
    QString SplashResName() const { return FSplashResName; }

    // The graphic for the export program or another program of the family at a scale factor.
    static QString GraphicResName(bool exportProgram, float scaleFactor);

private:
    std::unique_ptr<TfrmSplashBox> FSplashBox;
    QString FSplashResName;
};

// The name of the mutex by which a running program of the family makes itself known.
inline constexpr const char* FamilyMutexName = "qrvl_v9";

// Shows the process's splash unless another program of the family runs.
void CreateSplash();
void FreeSplash();
TSplashScreen* Splash();
// A progress line on the splash, when there is one.
void SplashProgress(const QString& text);
