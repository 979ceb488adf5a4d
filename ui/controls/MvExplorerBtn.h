#pragma once

// A flat tool button drawn without a frame until the mouse is over it, with a caption and a
// glyph in one of four layouts, an optional grey glyph while the mouse is elsewhere, an optional
// drop-down menu with a small triangle mark, and toggling within a group of buttons.

#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <functional>

enum class TExplorerButtonLayout { blBitmapTop, blBitmapBottom, blBitmapLeft, blBitmapRight };
enum TExplorerButtonOption {
    boMonoDisplay = 0x1,
    boIconOnly = 0x2,
    boPopupMark = 0x4,
    boShowBevel = 0x8,
};
Q_DECLARE_FLAGS(TExplorerButtonOptions, TExplorerButtonOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TExplorerButtonOptions)
enum class TExplorerButtonShadingType { stLight, stMedium, stDark };
enum class TExplorerButtonStyle { ebsFlat, ebsRaised };
enum class TBevelStyle { bsLowered, bsRaised };

// Where the parts of a button go, for the button's size, caption, glyph and options.
struct TExplorerButtonGeometry
{
    int Margin = 0;
    QSize TextSize{0, 0};
    QSize GlyphSize; // the bitmap's size, 10 wider when the drop-down mark follows it
    QPoint TextPos;
    QPoint GlyphPos;
    QRect TextRect;
    // The drop-down mark's anchor when the button shows pressed; one less each way otherwise.
    QPoint PressedMarkPos;
};

class TExplorerButton : public QWidget
{
    Q_OBJECT
public:
    explicit TExplorerButton(QWidget* parent = nullptr);
    ~TExplorerButton() override;

    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value);
    bool DrawDefaultNoFocusBitmap() const { return FDrawDefaultNoFocusBitmap; }
    void SetDrawDefaultNoFocusBitmap(bool value);
    TBevelStyle BevelStyle() const { return FBevelStyle; }
    void SetBevelStyle(TBevelStyle value);
    TExplorerButtonStyle ButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(TExplorerButtonStyle value);
    const QImage& Bitmap() const { return FBitmap; }
    void SetBitmap(const QImage& value);
    const QImage& NoFocusBitmap() const { return FNoFocusBitmap; }
    void SetNoFocusBitmap(const QImage& value);
    const QImage& DisabledBitmap() const { return FDisabledBitmap; }
    void SetDisabledBitmap(const QImage& value);
    // The grey glyph made from Bitmap.
    const QImage& GreyBitmap() const { return IBitmap; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value);
    bool Down() const { return FDown; }
    void SetDown(bool value);
    QMenu* DropDownMenu() const { return FDropDown.data(); }
    void SetDropDownMenu(QMenu* value);
    QMenu* PopupMenu() const { return FPopupMenu.data(); }
    void SetPopupMenu(QMenu* value) { FPopupMenu = value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    TExplorerButtonLayout Layout() const { return FLayout; }
    void SetLayout(TExplorerButtonLayout value);
    TExplorerButtonOptions Options() const { return FOptions; }
    void SetOptions(TExplorerButtonOptions value);
    TExplorerButtonShadingType ShadingType() const { return FShadingType; }
    void SetShadingType(TExplorerButtonShadingType value);
    bool ShowDownPattern() const { return FShowDownPattern; }
    void SetShowDownPattern(bool value);
    QColor UnselectedFontColor() const { return FUnselectedFontColor; }
    void SetUnselectedFontColor(const QColor& value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    QString Hint() const { return toolTip(); }
    void SetHint(const QString& value) { setToolTip(value); }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value) { FShowHint = value; }

    bool MouseIn() const { return FMouseIn; }
    bool Pushed() const { return FPushed; }

    std::function<void(TExplorerButton* sender)> OnClick;
    std::function<void(TExplorerButton* sender)> OnEnter;
    std::function<void(TExplorerButton* sender)> OnExit;

    // The layout the painting uses at the button's present size.
    TExplorerButtonGeometry ComputeGeometry() const;

    // The caption as a hint: each "&" dropped, "&&" shown as one "&".
    static QString StripAccelerators(const QString& caption);
    // Bitmap in greys by the shading type; the top-left pixel's colour is the background.
    static QImage MakeGreyGlyph(const QImage& bitmap, TExplorerButtonShadingType shading,
                                const QPalette& palette);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Press();
    void Release();
    void AfterMenu();
    void FollowCursor();
    void RegenerateGreyGlyph();
    void UpdateShortcut();
    QList<TExplorerButton*> GroupSiblings() const;
    QString PaintedCaption() const;

    Qt::Alignment FAlignment = Qt::AlignHCenter;
    bool FAllowAllUp = false;
    TBevelStyle FBevelStyle = TBevelStyle::bsRaised;
    QImage FBitmap;
    QImage FNoFocusBitmap;
    QImage FDisabledBitmap;
    QImage IBitmap;
    QString FCaption;
    bool FDown = false;
    bool FDrawDefaultNoFocusBitmap = false;
    QPointer<QMenu> FDropDown;
    QPointer<QMenu> FPopupMenu;
    bool FEnabled = true;
    int FGroupIndex = 0;
    TExplorerButtonLayout FLayout = TExplorerButtonLayout::blBitmapTop;
    TExplorerButtonOptions FOptions = boMonoDisplay | boPopupMark | boShowBevel;
    TExplorerButtonShadingType FShadingType = TExplorerButtonShadingType::stMedium;
    TExplorerButtonStyle FButtonStyle = TExplorerButtonStyle::ebsFlat;
    bool FShowDownPattern = true;
    QColor FUnselectedFontColor;
    bool FWordWrap = false;
    bool FShowHint = false;
    bool FPushed = false;
    bool FMouseIn = false;
    int FShortcutId = 0;
};
