/*
 * Paints a flat tool button from a few state flags and turns mouse, shortcut and menu events into
 * changes of them. Press and Release carry a click, and the mnemonic key runs through the same two
 * calls. ComputeGeometry works out afresh on each paint where caption, glyph and popup mark go,
 * and paintEvent picks the disabled, pressed or normal look. Buttons with the same nonzero group
 * index under one parent act as a radio group by writing each other's FDown directly. Setters
 * change a field and schedule a repaint, so no drawing is done outside paintEvent.
 */
#include "ui/controls/MvExplorerBtn.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QPainter>
#include <QShortcutEvent>

namespace {

// The caption is measured and drawn from a buffer of this many characters.
constexpr int MaxCaptionLength = 255;
// Width added to the glyph box for the popup mark, so that glyph and mark are placed as one block.
constexpr int PopupMarkWidth = 10;

// Pixels of the bitmap's top-left colour are left out.
QImage Transparent(const QImage& bitmap)
{
    // The conversion gives each pixel an alpha channel to clear. A null bitmap stays null and is
    // returned before its corner pixel is read.
    QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    // The comparison is exact: a near shade stays visible, and a pixel inside the picture with the
    // very corner colour vanishes as well.
    const QRgb background = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == background)
                line[x] = qRgba(0, 0, 0, 0);
    }
    return image;
}

// The bitmap's shape (every pixel not of the background colour) in one colour.
QImage Silhouette(const QImage& bitmap, const QColor& colour)
{
    // Colour.rgb() is opaque, so pixels that were partly transparent become solid too. A null
    // bitmap has height 0 and passes through unchanged.
    QImage image = Transparent(bitmap);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0)
                line[x] = colour.rgb();
    }
    return image;
}

// The bottom and right edges are drawn second and so take the top-right and bottom-left corner
// pixels, where the two colours meet.
void DrawBevel(QPainter& p, int w, int h, const QColor& topLeft, const QColor& bottomRight)
{
    p.setPen(topLeft);
    p.drawLine(0, h, 0, 0);
    p.drawLine(0, 0, w - 1, 0);
    p.setPen(bottomRight);
    p.drawLine(w - 1, 0, w - 1, h - 1);
    p.drawLine(w - 1, h - 1, 0, h - 1);
}

// A triangle pointing down, in rows of 7, 5, 3 and 1 pixels from y - 1 to y + 2.
void DrawMark(QPainter& p, int x, int y, const QColor& colour)
{
    p.setPen(colour);
    for (int row = 0; row < 4; ++row)
        p.drawLine(x + row, y - 1 + row, x + 6 - row, y - 1 + row);
}

} // namespace

// The button never takes the keyboard focus, so a click leaves it in the field being edited; the
// keyboard reaches the button through its mnemonic. Hover repaints come from enterEvent and
// leaveEvent, not from Qt's hover attribute.
TExplorerButton::TExplorerButton(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover, false);
    resize(50, 40);
    // Copied once, so the colour does not follow a later change of the palette by itself.
    FUnselectedFontColor = palette().color(QPalette::WindowText);
}

TExplorerButton::~TExplorerButton() = default;

// Drops the mnemonic marks and turns a doubled one into a single sign: "&Save && exit" becomes
// "Save & exit". A lone & at the end is dropped.
QString TExplorerButton::StripAccelerators(const QString& caption)
{
    QString result;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&') {
                result += u'&';
                ++i;
            }
            continue;
        }
        result += caption[i];
    }
    return result;
}

// Reduces a bitmap to black, the palette's dark and light colours, and white, by the sum of each
// pixel's channels (0 to 765). Pixels of the corner colour are kept as they are, so that
// Transparent can still leave them out when the result is drawn.
QImage TExplorerButton::MakeGreyGlyph(const QImage& bitmap, TExplorerButtonShadingType shading,
                                      const QPalette& palette)
{
    if (bitmap.isNull())
        return {};
    static const int thresholds[3][3] = {{68, 127, 205}, {57, 231, 553}, {175, 274, 335}};
    // The shading type's number picks the row, so a new type needs a row of its own in the same
    // order. With the first row, a sum of 60 gives black, 100 dark, 150 light and 300 white.
    const int* t = thresholds[int(shading)];
    QImage image = bitmap.convertToFormat(QImage::Format_RGB32);
    const QRgb background = image.pixel(0, 0);
    const QRgb highlight = palette.color(QPalette::Light).rgb();
    const QRgb shadow = palette.color(QPalette::Dark).rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == background)
                continue;
            const int s = qRed(line[x]) + qGreen(line[x]) + qBlue(line[x]);
            line[x] = s > t[2]   ? qRgb(255, 255, 255)
                      : s > t[1] ? highlight
                      : s > t[0] ? shadow
                                 : qRgb(0, 0, 0);
        }
    }
    return image;
}

// Keeps the grey glyph only while it can be shown: there is a bitmap, no separate no-focus bitmap,
// and the default one is wanted. Setters that change one of these conditions have to call this
// before the next paint.
void TExplorerButton::RegenerateGreyGlyph()
{
    if (!FBitmap.isNull() && FNoFocusBitmap.isNull() && FDrawDefaultNoFocusBitmap)
        IBitmap = MakeGreyGlyph(FBitmap, FShadingType, palette());
    else
        IBitmap = QImage();
}

// Used for measuring. The trailing space under word wrap takes part in the measured size, while
// paintEvent draws the caption without it.
QString TExplorerButton::PaintedCaption() const
{
    QString text = FCaption.left(MaxCaptionLength);
    if (FWordWrap)
        text += u' ';
    return text;
}

// Measures first, then places, then clips the text width. With a 50 by 40 button, no bitmap and
// centred text of 30 by 16, the text starts at (10, 12). With a popup mark the block is 40 wide,
// so the text starts at x = 5 and the mark at (39, 21).
TExplorerButtonGeometry TExplorerButton::ComputeGeometry() const
{
    TExplorerButtonGeometry g;
    const int w = width();
    const int h = height();
    if (!FOptions.testFlag(boIconOnly) && !FCaption.isEmpty()) {
        // The gap between text and glyph exists only when a caption is shown, so a lone glyph is
        // centred exactly.
        g.Margin = 2;
        const int flags = int(FAlignment) | (FWordWrap ? int(Qt::TextWordWrap) : 0);
        // A button narrower than 4 pixels would give a negative width, hence the lower bound of 0.
        const QRect measured =
            fontMetrics().boundingRect(QRect(0, 0, qMax(w - 4, 0), 0), flags, PaintedCaption());
        g.TextSize = QSize(qMin(measured.width(), w - 4), measured.height());
    }
    const bool mark = FOptions.testFlag(boPopupMark) && FDropDown;
    g.GlyphSize = FBitmap.size();
    if (FBitmap.isNull())
        g.GlyphSize = QSize(0, 0);
    if (mark)
        g.GlyphSize.rwidth() += PopupMarkWidth;
    const int m = g.Margin;
    int tw = g.TextSize.width();
    const int th = g.TextSize.height();
    const int gw = g.GlyphSize.width();
    const int gh = g.GlyphSize.height();
    int tl = 0, tt = 0, gl = 0, gt = 0;
    // Left is tested before right below, and anything else is centred.
    const bool left = FAlignment & Qt::AlignLeft;
    const bool right = FAlignment & Qt::AlignRight;

    if (FBitmap.isNull()) {
        int alignWidth = tw;
        if (mark) {
            // The text gives way so that the mark still has room beside it.
            tw = qMin(tw, w - 14);
            alignWidth = tw + PopupMarkWidth;
        }
        tt = (h - th) / 2;
        tl = left ? 3 : right ? w - alignWidth - 3 : (w - alignWidth) / 2;
    } else if (FLayout == TExplorerButtonLayout::blBitmapTop ||
               FLayout == TExplorerButtonLayout::blBitmapBottom) {
        // The free height, shared above and below. For a height of 40, text and glyph of 16 each
        // and a gap of 2, e is 6: the upper one starts at 3 and the lower at 21. Content too tall
        // makes e negative and sticks out at both ends.
        const int e = h - th - gh - m;
        if (FLayout == TExplorerButtonLayout::blBitmapTop) {
            gt = e / 2;
            tt = e / 2 + m + gh;
        } else {
            tt = e / 2;
            gt = e / 2 + m + th;
        }
        if (left) {
            tl = gl = 3;
        } else if (right) {
            tl = w - tw - 3;
            gl = w - gw - 3;
        } else {
            tl = (w - tw) / 2;
            gl = (w - gw) / 2;
        }
    } else {
        // When both do not fit side by side, the text shrinks and the glyph keeps its size. At
        // width 50 with a glyph of 16, a gap of 2 and text of 40, the text is cut to 28.
        if (tw + gw + m > w - 4)
            tw = w - m - gw - 4;
        gt = (h - gh) / 2;
        tt = (h - th) / 2;
        // The free width left after the cut; in that example it is 4, so a centred glyph on the
        // left starts at 2 and its text at 20.
        const int e = w - gw - tw - m;
        if (FLayout == TExplorerButtonLayout::blBitmapLeft) {
            if (left) {
                gl = 3;
                tl = gw + m + 3;
            } else if (right) {
                tl = w - tw - 3;
                // Puts the glyph's right edge exactly one gap before the text, since e already
                // excludes both widths and the gap.
                gl = e - 3;
            } else {
                gl = e / 2;
                tl = gl + gw + m;
            }
        } else {
            if (left) {
                tl = 3;
                gl = tw + m + 3;
            } else if (right) {
                gl = w - gw - 3;
                tl = e - 3;
            } else {
                tl = e / 2;
                gl = tl + tw + m;
            }
        }
    }
    // Wrapped text must also end before the right edge, counted from where it was placed.
    if (FWordWrap)
        tw = qMin(tw, w - tl - 5);
    g.TextSize.setWidth(tw);
    g.TextPos = QPoint(tl, tt);
    g.GlyphPos = QPoint(gl, gt);
    // A QRect built from two corner points includes both, so it is one pixel wider and higher than
    // the text size.
    g.TextRect = QRect(QPoint(tl, tt), QPoint(tl + tw, tt + th));
    // Uses the bitmap's own width, because GlyphSize already includes the strip for the mark. The
    // position is that of the pressed look; the normal look draws the mark one pixel up and to the
    // left.
    g.PressedMarkPos = FBitmap.isNull() ? QPoint(tl + tw + 4, tt + th / 2 + 1)
                                        : QPoint(gl + FBitmap.width() + 4, gt + gh / 2 + 1);
    return g;
}

void TExplorerButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    const QColor face = pal.color(QPalette::Button);
    const QColor highlight = pal.color(QPalette::Light);
    const QColor shadow = pal.color(QPalette::Dark);
    const int w = width();
    const int h = height();

    // A checkerboard of the light and face colours fills the held-down button. It comes first so
    // that bevel, text and glyph lie on top of it.
    if (FDown && FShowDownPattern) {
        QImage pattern(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pattern.setPixel(x, y, (x % 2 == y % 2) ? highlight.rgb() : face.rgb());
        p.fillRect(rect(), QBrush(pattern));
    }
    p.setFont(font());
    p.setBrush(Qt::NoBrush);

    const TExplorerButtonGeometry g = ComputeGeometry();
    const int textFlags = int(FAlignment) | (FWordWrap ? int(Qt::TextWordWrap) : 0);
    const QString caption =
        FOptions.testFlag(boIconOnly) ? QString() : FCaption.left(MaxCaptionLength);
    const bool raised = FBevelStyle == TBevelStyle::bsRaised;
    auto bevel = [&](bool pressed) {
        if (!FOptions.testFlag(boShowBevel))
            return;
        // A pressed bevel is shadow over highlight; a lowered style turns both round.
        const bool shadowFirst = pressed == raised;
        // Raised and pressed gives shadow at the top left, and so does lowered and not pressed;
        // the other two cases put the highlight there.
        DrawBevel(p, w, h, shadowFirst ? shadow : highlight, shadowFirst ? highlight : shadow);
    };
    auto text = [&](const QPoint& offset, const QColor& colour) {
        if (caption.isEmpty())
            return;
        p.setPen(colour);
        p.drawText(g.TextRect.translated(offset), textFlags, caption);
    };
    auto glyph = [&](const QImage& image, const QPoint& offset) {
        // The background is taken out at each paint; the stored bitmaps keep theirs.
        if (!image.isNull())
            p.drawImage(g.GlyphPos + offset, Transparent(image));
    };
    const bool mark = FOptions.testFlag(boPopupMark) && FDropDown;
    QColor fontColour = pal.color(QPalette::WindowText);

    if (!FEnabled) {
        // A grouped button keeps its down state while disabled, so its pressed bevel is still
        // shown.
        if (FDown)
            bevel(true);
        if (!FDisabledBitmap.isNull()) {
            glyph(FDisabledBitmap, {});
        } else if (!FBitmap.isNull()) {
            // Engraved look: a light copy one pixel down and right, then the dark one over it. In
            // the reverse order the light copy would cover the dark shape. The text below follows
            // the same order.
            p.drawImage(g.GlyphPos + QPoint(1, 1), Silhouette(FBitmap, highlight));
            p.drawImage(g.GlyphPos, Silhouette(FBitmap, shadow));
        }
        text({1, 1}, highlight);
        text({}, shadow);
        return;
    }
    // A push shows only while the mouse counts as inside, whereas a held-down button looks pressed
    // wherever the mouse is.
    if ((FPushed && FMouseIn) || FDown) {
        bevel(true);
        // The raised style moves the text on pressing. The lowered style keeps it in place here,
        // and its text is the shifted one in the normal look instead.
        text(raised ? QPoint(1, 1) : QPoint(), fontColour);
        glyph(FBitmap, {1, 1});
        if (mark)
            DrawMark(p, g.PressedMarkPos.x(), g.PressedMarkPos.y(), fontColour);
        return;
    }
    if (FMouseIn || FButtonStyle == TExplorerButtonStyle::ebsRaised)
        bevel(false);
    if (!FMouseIn)
        fontColour = FUnselectedFontColor;
    text(raised ? QPoint() : QPoint(1, 1), fontColour);
    const QImage* shown = &FBitmap;
    // Away from the mouse, a supplied no-focus bitmap comes before the generated grey one; with
    // neither, the coloured bitmap stays.
    if (!FMouseIn && FOptions.testFlag(boMonoDisplay)) {
        if (!FNoFocusBitmap.isNull())
            shown = &FNoFocusBitmap;
        else if (FDrawDefaultNoFocusBitmap)
            shown = &IBitmap;
    }
    glyph(*shown, {});
    if (mark)
        DrawMark(p, g.PressedMarkPos.x() - 1, g.PressedMarkPos.y() - 1, fontColour);
}

void TExplorerButton::SetAlignment(Qt::Alignment value)
{
    if (FAlignment != value) {
        FAlignment = value;
        update();
    }
}

// The setting belongs to the whole group, so it is written into the siblings' fields directly. A
// button that joins the group later does not take it over. Nothing is repainted, as the look does
// not depend on it.
void TExplorerButton::SetAllowAllUp(bool value)
{
    FAllowAllUp = value;
    if (FGroupIndex != 0)
        for (TExplorerButton* other : GroupSiblings())
            other->FAllowAllUp = value;
}

void TExplorerButton::SetDrawDefaultNoFocusBitmap(bool value)
{
    if (FDrawDefaultNoFocusBitmap != value) {
        FDrawDefaultNoFocusBitmap = value;
        RegenerateGreyGlyph();
        update();
    }
}

void TExplorerButton::SetBevelStyle(TBevelStyle value)
{
    if (FBevelStyle != value) {
        FBevelStyle = value;
        update();
    }
}

void TExplorerButton::SetButtonStyle(TExplorerButtonStyle value)
{
    if (FButtonStyle != value) {
        FButtonStyle = value;
        update();
    }
}

// The grey glyph is derived from this bitmap and must be rebuilt before the repaint reads it.
void TExplorerButton::SetBitmap(const QImage& value)
{
    FBitmap = value;
    RegenerateGreyGlyph();
    update();
}

void TExplorerButton::SetNoFocusBitmap(const QImage& value)
{
    FNoFocusBitmap = value;
    RegenerateGreyGlyph();
    update();
}

void TExplorerButton::SetDisabledBitmap(const QImage& value)
{
    FDisabledBitmap = value;
    update();
}

void TExplorerButton::SetCaption(const QString& value)
{
    FCaption = value;
    // With no caption painted, the tooltip carries its text, without the mnemonic marks.
    if (FOptions.testFlag(boIconOnly))
        setToolTip(StripAccelerators(value));
    UpdateShortcut();
    update();
}

// Releases the old key before grabbing the new one; otherwise the former mnemonic would stay
// taken. The id 0 means none, so a caption without a mnemonic leaves nothing for event() to match.
// "&Save" grabs Alt+S.
void TExplorerButton::UpdateShortcut()
{
    if (FShortcutId != 0)
        releaseShortcut(FShortcutId);
    FShortcutId = 0;
    const QKeySequence mnemonic = QKeySequence::mnemonic(FCaption);
    if (!mnemonic.isEmpty())
        FShortcutId = grabShortcut(mnemonic, Qt::WindowShortcut);
}

void TExplorerButton::SetGroupIndex(int value)
{
    if (FGroupIndex == value)
        return;
    FGroupIndex = value;
    // Outside a group SetDown does nothing, so a button leaving its group while down has to be let
    // up here.
    if (value == 0 && FDown) {
        FDown = false;
        update();
    }
}

// Looks only among direct children of the same parent, so equal indexes in two panels are two
// groups. Callers must rule out index 0 first, or all ungrouped buttons would count as one group.
QList<TExplorerButton*> TExplorerButton::GroupSiblings() const
{
    QList<TExplorerButton*> result;
    if (!parentWidget())
        return result;
    for (auto* other : parentWidget()->findChildren<TExplorerButton*>(Qt::FindDirectChildrenOnly))
        if (other != this && other->FGroupIndex == FGroupIndex)
            result << other;
    return result;
}

// Holding a button down lets up its siblings by writing their fields, without calling their
// SetDown. A value of false is taken whatever FAllowAllUp says; that setting is consulted only in
// Release.
void TExplorerButton::SetDown(bool value)
{
    if (FGroupIndex == 0 || FDown == value)
        return;
    FDown = value;
    if (value)
        for (TExplorerButton* other : GroupSiblings())
            if (other->FDown) {
                other->FDown = false;
                other->update();
            }
    update();
}

void TExplorerButton::SetDropDownMenu(QMenu* value)
{
    FDropDown = value;
    // Without the mark option a menu leaves no trace in the look, so no repaint is needed.
    if (FOptions.testFlag(boPopupMark))
        update();
}

// The flag is the button's own, and QWidget's enabled state is not touched. Mouse events therefore
// still arrive, which is why Press and Release test FEnabled themselves.
void TExplorerButton::SetEnabled(bool value)
{
    if (FEnabled == value)
        return;
    FEnabled = value;
    // A press under way is dropped, so the release that follows does not click.
    FPushed = false;
    FMouseIn = false;
    // In a group the down state is the current choice and outlives disabling; elsewhere it is
    // cleared.
    if (FGroupIndex == 0)
        FDown = false;
    update();
}

void TExplorerButton::SetLayout(TExplorerButtonLayout value)
{
    if (FLayout != value) {
        FLayout = value;
        update();
    }
}

void TExplorerButton::SetOptions(TExplorerButtonOptions value)
{
    FOptions = value;
    const QString plain = StripAccelerators(FCaption);
    if (value.testFlag(boIconOnly)) {
        // A tooltip set by the caller is kept; only an empty one is filled with the caption.
        if (toolTip().isEmpty()) {
            setToolTip(plain);
            FShowHint = true;
        }
    } else if (toolTip() == plain) {
        setToolTip(QString());
        FShowHint = false;
    }
    update();
}

void TExplorerButton::SetShadingType(TExplorerButtonShadingType value)
{
    if (FShadingType == value)
        return;
    FShadingType = value;
    // An empty grey glyph means none is in use, so there is nothing to shade again.
    if (!IBitmap.isNull())
        RegenerateGreyGlyph();
    update();
}

void TExplorerButton::SetShowDownPattern(bool value)
{
    if (FShowDownPattern != value) {
        FShowDownPattern = value;
        update();
    }
}

void TExplorerButton::SetUnselectedFontColor(const QColor& value)
{
    if (FUnselectedFontColor != value) {
        FUnselectedFontColor = value;
        update();
    }
}

void TExplorerButton::SetWordWrap(bool value)
{
    if (FWordWrap != value) {
        FWordWrap = value;
        update();
    }
}

void TExplorerButton::enterEvent(QEnterEvent*)
{
    FMouseIn = true;
    // A down or disabled button looks the same with and without the mouse, so it needs no repaint.
    // The handler is called in either case.
    if (!FDown && FEnabled)
        update();
    if (OnEnter)
        OnEnter(this);
}

void TExplorerButton::leaveEvent(QEvent*)
{
    FMouseIn = false;
    if (!FDown && FEnabled)
        update();
    if (OnExit)
        OnExit(this);
}

// Reads the real cursor position, because enter and leave events can be missed while a menu is
// open. It does not repaint, so callers follow it with update().
void TExplorerButton::FollowCursor()
{
    FMouseIn = isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
}

void TExplorerButton::Press()
{
    // The window comes to the front even when the button is disabled, as the test for that follows
    // later.
    if (QWidget* form = window(); !form->isActiveWindow()) {
        form->raise();
        form->activateWindow();
    }
    if (!FEnabled || !isVisible())
        return;
    FPushed = true;
    // Set by hand so that a press from the keyboard also looks pressed and counts as inside in
    // Release.
    FMouseIn = true;
    update();
    if (FDropDown) {
        // The connection is made on each press; being unique, it still calls AfterMenu once per
        // closing. popup() returns at once, so the end of the menu can only be learned from its
        // signal.
        connect(FDropDown, &QMenu::aboutToHide, this, &TExplorerButton::AfterMenu,
                Qt::UniqueConnection);
        FDropDown->popup(mapToGlobal(QPoint(0, height())));
    }
}

void TExplorerButton::AfterMenu()
{
    FollowCursor();
    FPushed = false;
    update();
}

// Completes a press and does nothing without one. A click on a held-down button lets it up only if
// the group allows none to be down.
void TExplorerButton::Release()
{
    if (!FPushed || !FEnabled || !isVisible())
        return;
    FPushed = false;
    // Has to read FMouseIn before FollowCursor replaces it, or a press from the keyboard would not
    // switch the group.
    if (FGroupIndex != 0 && FMouseIn) {
        if (!FDown)
            SetDown(true);
        else if (FAllowAllUp) {
            FDown = false;
        }
    }
    FollowCursor();
    update();
    // Called last, so the handler sees the new down state. A button with a drop-down menu reports
    // no click, since its menu is the action.
    if (!FDropDown && OnClick)
        OnClick(this);
}

void TExplorerButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Press();
}

void TExplorerButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        Release();
    } else if (event->button() == Qt::RightButton) {
        QMenu* menu = FPopupMenu ? FPopupMenu.data() : nullptr;
        // Without a context menu the right button changes nothing, not even a push under way.
        if (!menu)
            return;
        menu->popup(event->globalPosition().toPoint());
        // The open menu may keep the leave event away, so hover and push are settled at once.
        FollowCursor();
        FPushed = false;
        update();
    }
}

bool TExplorerButton::event(QEvent* event)
{
    // The id is compared because the widget could receive shortcuts other than its own mnemonic.
    if (event->type() == QEvent::Shortcut &&
        static_cast<QShortcutEvent*>(event)->shortcutId() == FShortcutId) {
        if (FEnabled && isVisible()) {
            // Behaves as a click of the mouse: shown hovered, pressed, released.
            FMouseIn = true;
            update();
            // update() only schedules painting; handling the pending events here lets the hovered
            // look appear, and the second call does the same for the pressed one. Other waiting
            // events are handled too, so their handlers can run in the middle of this click.
            QApplication::processEvents();
            Press();
            QApplication::processEvents();
            Release();
            // Takes back the pretended hover unless the mouse really is over the button.
            FollowCursor();
            update();
        }
        // The key is used up even when the button is disabled or hidden.
        return true;
    }
    // Swallows the tooltip event, so a text that is set stays unseen until FShowHint is on.
    if (event->type() == QEvent::ToolTip && !FShowHint)
        return true;
    return QWidget::event(event);
}
