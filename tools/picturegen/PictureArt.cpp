/*
 * Paints the program's skin pictures with QPainter. drawPicture makes a transparent premultiplied
 * ARGB image of the spec's size, turns on antialiasing and hands the painter to one helper chosen
 * by spec.art. It passes spec.variant on as a button state (Normal, Hover, Pressed), a tone, a
 * flag or a number, depending on the art. The helpers share one palette and a few small tools
 * (alpha, roundPen, glyphColour, inset), and every mouse picture comes from one outline drawn in
 * 300-unit body coordinates and scaled to the wanted height. storedPicture runs drawPicture and,
 * when stretchedPicture returns margins for the spec, rebuilds the result at the stored size from
 * nine pieces.
 */
#include "PictureArt.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace picturegen {
namespace {

// One palette for the whole skin; the accent matches the colours of Config.ini.
const QColor Base(30, 33, 38);
// Raised, Panel and Sunken are the face, middle and well shades that strips, backdrops, level
// boxes and picture slots blend between in their vertical gradients.
const QColor Panel(35, 39, 45);
const QColor Raised(44, 49, 57);
const QColor RaisedHover(54, 60, 70);
const QColor Sunken(22, 24, 28);
const QColor Border(58, 64, 73);
const QColor BorderLight(78, 86, 97);
const QColor Text(232, 235, 239);
const QColor Muted(150, 158, 168);
const QColor Dim(92, 99, 109);
// Accent and its hover and pressed shades mark live, chosen and hovered things in most of the
// helpers below.
const QColor Accent(0, 190, 200);
const QColor AccentHover(48, 218, 228);
const QColor AccentPressed(0, 146, 154);
// Danger is used for the offline slash and the record dot.
const QColor Danger(214, 78, 70);

// The colour is taken by value, so the palette constant stays opaque; alpha(Accent, 64) gives (0,
// 190, 200, 64).
QColor alpha(QColor colour, int a)
{
    colour.setAlpha(a);
    return colour;
}

// Round caps and joins keep short strokes and polyline corners in the small glyphs from ending in
// square or pointed tips.
QPen roundPen(const QColor& colour, qreal width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Glyph colour of a button state: grey at rest, white under the mouse, accent when pressed or current.
QColor glyphColour(int state)
{
    // Normal, and any other value that is neither Hover nor Pressed, falls to the grey default.
    switch (state) {
    case Hover:
        return Text;
    case Pressed:
        return Accent;
    default:
        return Muted;
    }
}

// With the default half-pixel inset, a 1-pixel pen centred on the rectangle's edge lies wholly
// inside the image: a 40×20 size gives (0.5, 0.5, 39, 19).
QRectF inset(const QSize& size, qreal by = 0.5)
{
    return QRectF(by, by, size.width() - 2 * by, size.height() - 2 * by);
}

// ---- The mouse: our own symmetric shape, drawn in units of a 300-unit-high body, origin at the front tip.

QPainterPath mouseShell()
{
    // The right half runs from the tip (0, 0) to the back (0, 300) and is widest at x 76 near y
    // 210; the left half repeats it mirrored, so the shell is 152 units wide.
    QPainterPath p;
    p.moveTo(0, 0);
    p.cubicTo(38, 0, 60, 16, 63, 58);
    p.cubicTo(66, 104, 76, 160, 76, 210);
    p.cubicTo(76, 262, 46, 300, 0, 300);
    p.cubicTo(-46, 300, -76, 262, -76, 210);
    p.cubicTo(-76, 160, -66, 104, -63, 58);
    p.cubicTo(-60, 16, -38, 0, 0, 0);
    p.closeSubpath();
    return p;
}

QPainterPath buttonSeam()
{
    QPainterPath p;
    // The curve reaches x ±84, wider than the shell at that height, so drawMouse draws it only
    // inside the shell's clip path.
    p.moveTo(-84, 128);
    p.cubicTo(-34, 100, 34, 100, 84, 128);
    return p;
}

// side is -1 or 1 and mirrors the curve onto the left or right flank, between y 142 and 262.
QPainterPath sideAccent(int side)
{
    QPainterPath p;
    p.moveTo(side * 64, 142);
    p.cubicTo(side * 69.5, 178, side * 69.5, 226, side * 57, 262);
    return p;
}

// Full drawing: shell, buttons, wheel, DPI button, left side buttons, accent lines along both sides.
// Where a drawing puts its side buttons and DPI button, in body units; the tiles use the defaults.
struct MouseParts
{
    // Both rectangles are in body units; negative x puts them on the left flank, partly under the
    // shell.
    QRectF side1 = QRectF(-71, 70, 12, 30);
    QRectF side2 = QRectF(-73.5, 110, 12, 32);
    // Horizontal offset of the DPI button and its light from the centre line.
    qreal dpiX = 0;
    // Rotation in degrees about the tip, applied before the scale.
    qreal angle = 0;
};

void drawMouse(QPainter& p, const QPointF& tip, qreal height, bool lit, const MouseParts& parts = MouseParts())
{
    // px is one output pixel in body units, so pens written as n * px stay n pixels wide at any
    // height: at height 236, s is about 0.787 and px about 1.27.
    const qreal s = height / 300.0;
    const qreal px = 1.0 / s;
    // Everything is drawn between this save and the restore at the end, so the caller gets its
    // transform, pen and brush back unchanged.
    p.save();
    // Translating, then rotating, then scaling makes the tip the pivot and keeps the angle
    // independent of the scale.
    p.translate(tip);
    p.rotate(parts.angle);
    p.scale(s, s);
    const QPainterPath shell = mouseShell();

    // Glow behind a live mouse, and a soft floor shadow.
    if (lit) {
        // The glow is centred mid-body at y 165 with radius 175, wide enough to surround the
        // 152-unit shell.
        QRadialGradient glow(QPointF(0, 165), 175);
        glow.setColorAt(0, alpha(Accent, 64));
        glow.setColorAt(0.55, alpha(Accent, 22));
        glow.setColorAt(1, alpha(Accent, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QPointF(0, 165), 175, 175);
    }
    p.save();
    // The shadow circle is squashed to 17 % of its height and sits at y 296, just inside the back
    // end of the shell.
    p.translate(0, 296);
    p.scale(1, 0.17);
    QRadialGradient shadow(QPointF(0, 0), 92);
    shadow.setColorAt(0, QColor(0, 0, 0, 140));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QPointF(0, 0), 92, 92);
    p.restore();

    // Side buttons on the left, under the shell's edge.
    const QColor outline = lit ? QColor(118, 127, 138) : QColor(84, 90, 99);
    // The side buttons are drawn before the shell, so the shell covers their inner part and only
    // the strip beyond its outline shows.
    p.setPen(QPen(outline, 1.2 * px));
    p.setBrush(lit ? QColor(72, 79, 89) : QColor(52, 57, 64));
    p.drawRoundedRect(parts.side1, 5, 5);
    p.drawRoundedRect(parts.side2, 5, 5);

    // Shell, lit from the upper left.
    QLinearGradient body(-76, 0, 76, 0);
    body.setColorAt(0, QColor(62, 68, 78));
    body.setColorAt(0.5, QColor(51, 56, 64));
    body.setColorAt(1, QColor(41, 45, 52));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawPath(shell);

    p.save();
    // Until the matching restore, the clip keeps the sheen rectangle, the oversized button face
    // and the seam within the shell's outline, although these reach x ±80, ±90 and ±84.
    p.setClipPath(shell);
    QRadialGradient sheen(QPointF(-24, 70), 150);
    sheen.setColorAt(0, QColor(255, 255, 255, 26));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(sheen);
    p.drawRect(QRectF(-80, 0, 160, 300));

    // The two main buttons are a shade lighter than the palm.
    QPainterPath buttons;
    // The face starts above the tip and wider than the shell and relies on the clip; its lower
    // edge reuses the seam's control points, so the lighter face ends exactly on the seam.
    buttons.moveTo(-90, -5);
    buttons.lineTo(90, -5);
    buttons.lineTo(84, 128);
    buttons.cubicTo(34, 100, -34, 100, -84, 128);
    buttons.closeSubpath();
    p.setBrush(QColor(255, 255, 255, 10));
    p.drawPath(buttons);

    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(QColor(255, 255, 255, 22), 1.0 * px));
    p.drawPath(buttonSeam().translated(0, 1.6 * px));
    p.setPen(roundPen(Sunken, 1.6 * px));
    p.drawPath(buttonSeam());
    // These lines split the two buttons, first from the tip to the wheel slot, then from below the
    // slot to the seam; where dpiX is 0, the DPI button drawn later covers part of the second
    // piece.
    p.drawLine(QPointF(0, 0), QPointF(0, 12));
    p.drawLine(QPointF(0, 66), QPointF(0, 106));
    p.restore();

    // Wheel in its slot.
    p.setPen(Qt::NoPen);
    p.setBrush(Sunken);
    // The slot spans y 12 to 66 and the wheel sits inside it at y 17 to 61; ridges at 22, 26.5 …
    // 53.5 give eight lines.
    p.drawRoundedRect(QRectF(-10.5, 12, 21, 54), 8, 8);
    QLinearGradient wheel(0, 17, 0, 61);
    wheel.setColorAt(0, lit ? QColor(104, 112, 123) : QColor(78, 84, 93));
    wheel.setColorAt(1, lit ? QColor(70, 76, 85) : QColor(56, 61, 68));
    p.setBrush(wheel);
    p.drawRoundedRect(QRectF(-6.5, 17, 13, 44), 6, 6);
    p.setPen(QPen(QColor(30, 33, 38, 150), 1.0 * px));
    for (qreal y = 22; y < 58; y += 4.5) {
        p.drawLine(QPointF(-5, y), QPointF(5, y));
    }
    // Only a live mouse gets the accent ring round the wheel slot.
    if (lit) {
        p.setPen(QPen(alpha(Accent, 210), 1.2 * px));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(-10.5, 12, 21, 54), 8, 8);
    }

    // DPI button behind the wheel, with its light.
    p.setPen(QPen(outline, 1.0 * px));
    p.setBrush(QColor(36, 40, 46));
    // The button spans y 76 to 96, centred on dpiX; its light is a short vertical stroke, accent
    // when lit and Dim otherwise.
    p.drawRoundedRect(QRectF(parts.dpiX - 6.5, 76, 13, 20), 4, 4);
    p.setPen(roundPen(lit ? Accent : Dim, 2.2 * px));
    p.drawLine(QPointF(parts.dpiX, 81), QPointF(parts.dpiX, 91));

    // Accent lines along both sides.
    p.setBrush(Qt::NoBrush);
    // A lit side gets a wide translucent stroke with a narrower bright one on the same path, which
    // reads as a glow; an unlit side gets one thin dim stroke.
    for (int side : {-1, 1}) {
        if (lit) {
            p.setPen(roundPen(alpha(Accent, 70), 6 * px));
            p.drawPath(sideAccent(side));
            p.setPen(roundPen(AccentHover, 2.2 * px));
        } else {
            p.setPen(roundPen(Dim, 1.8 * px));
        }
        p.drawPath(sideAccent(side));
    }

    // A sleeping mouse is dimmed as a whole but keeps its outline.
    if (!lit) {
        p.setPen(Qt::NoPen);
        p.setBrush(alpha(Base, 70));
        p.drawPath(shell);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(outline, 1.4 * px));
    p.drawPath(shell);
    p.restore();
}

// Line-art version of the mouse for small icons.
void drawMouseGlyph(QPainter& p, const QPointF& tip, qreal height, const QColor& colour, qreal width)
{
    // The points are mapped through a QTransform instead of scaling the painter, so the pen width
    // stays in pixels whatever the height.
    const qreal s = height / 300.0;
    QTransform t;
    t.translate(tip.x(), tip.y());
    t.scale(s, s);
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(colour, width));
    p.drawPath(t.map(mouseShell()));
    QPainterPath seam;
    // This seam spans only x ±64, inside the shell, because no clip is set here.
    seam.moveTo(-64, 120);
    seam.cubicTo(-30, 102, 30, 102, 64, 120);
    p.drawPath(t.map(seam));
    // A centre line runs from the tip to the seam, and the wheel is drawn over it between y 28 and
    // 56 as a stroke 1.6 times thicker.
    p.drawLine(t.map(QPointF(0, 0)), t.map(QPointF(0, 104)));
    p.setPen(roundPen(colour, width * 1.6));
    p.drawLine(t.map(QPointF(0, 28)), t.map(QPointF(0, 56)));
}

// ---- Backdrops

void fillPanelGradient(QPainter& p, const QPainterPath& area, qreal height)
{
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, QColor(41, 45, 53));
    g.setColorAt(1, QColor(30, 33, 38));
    p.fillPath(area, g);
}

void topAccentLine(QPainter& p, qreal width, qreal thickness)
{
    // The line fades in over the first fifth of the width and out over the last fifth, with full
    // accent between.
    QLinearGradient g(0, 0, width, 0);
    g.setColorAt(0, alpha(Accent, 0));
    g.setColorAt(0.2, Accent);
    g.setColorAt(0.8, Accent);
    g.setColorAt(1, alpha(Accent, 0));
    p.fillRect(QRectF(0, 0, width, thickness), g);
}

void drawLogoMark(QPainter& p, const QRectF& box)
{
    // The corner radius is 22 % of the width, and the card is inset 0.75 so its border stays
    // inside the box. The glyph is 64 % of the box height and centred vertically: for a 44-pixel
    // box it is about 28.2 high, starts 7.9 below the top and has a stroke of 44 / 24 ≈ 1.83.
    const qreal r = box.width() * 0.22;
    QPainterPath tile;
    tile.addRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), r, r);
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, QColor(48, 54, 63));
    g.setColorAt(1, QColor(30, 33, 38));
    p.fillPath(tile, g);
    p.setPen(QPen(alpha(Accent, 150), qMax(1.0, box.width() / 40.0)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tile);
    const qreal h = box.height() * 0.64;
    drawMouseGlyph(p, QPointF(box.center().x(), box.top() + (box.height() - h) / 2), h, Accent,
                   qMax(1.2, box.width() / 24.0));
}

void drawWindowBackground(QPainter& p, const QSize& size, bool deviceWindow)
{
    const qreal w = size.width();
    const qreal h = size.height();
    // The device window has a 100-pixel header and a 134-pixel left column; the divider lines sit
    // on .5 coordinates, so a 1-pixel pen covers exactly one pixel row or column.
    if (deviceWindow) {
        p.fillRect(QRectF(0, 0, w, h), Base);
        // Header with the page tabs, left column with the back arrow.
        QLinearGradient header(0, 0, 0, 100);
        header.setColorAt(0, QColor(41, 45, 53));
        header.setColorAt(1, QColor(35, 39, 45));
        p.fillRect(QRectF(0, 0, w, 100), header);
        p.fillRect(QRectF(0, 100, 134, h - 100), QColor(34, 38, 44));
        p.setPen(QPen(Border, 1));
        p.drawLine(QPointF(0, 99.5), QPointF(w, 99.5));
        p.drawLine(QPointF(133.5, 100), QPointF(133.5, h));
        drawLogoMark(p, QRectF(26, 26, 44, 44));
    } else {
        // The choice page gets a radial wash centred a little below the middle, and a 48-pixel
        // header strip.
        QRadialGradient g(QPointF(w / 2, h * 0.55), w * 0.56);
        g.setColorAt(0, QColor(39, 44, 51));
        g.setColorAt(1, QColor(27, 30, 35));
        p.fillRect(QRectF(0, 0, w, h), g);
        // Header strip with the language box and window buttons.
        p.fillRect(QRectF(0, 0, w, 48), QColor(255, 255, 255, 7));
        p.setPen(QPen(alpha(Border, 200), 1));
        p.drawLine(QPointF(0, 47.5), QPointF(w, 47.5));
        drawLogoMark(p, QRectF(16, 10, 28, 28));
        // A faint floor under the tile row.
        p.save();
        // The floor is centred at y 560 whatever the window height; squashed to 9 % vertically,
        // the 440-radius circle becomes an ellipse about 880 wide and 79 high.
        p.translate(w / 2, 560);
        p.scale(1, 0.09);
        QRadialGradient floor(QPointF(0, 0), 440);
        floor.setColorAt(0, alpha(Accent, 34));
        floor.setColorAt(1, alpha(Accent, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(floor);
        p.drawEllipse(QPointF(0, 0), 440, 440);
        p.restore();
    }
    // The accent line and the border come last, so they lie over both layouts.
    topAccentLine(p, w, 2);
    p.setPen(QPen(BorderLight, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(inset(size));
}

void drawDialogBackground(QPainter& p, const QSize& size, qreal radius)
{
    QPainterPath area;
    // A rounded dialog is inset by half a pixel for its border; a square one fills the whole image
    // and draws its border as an inset rectangle.
    if (radius > 0) {
        area.addRoundedRect(inset(size), radius, radius);
    } else {
        area.addRect(QRectF(0, 0, size.width(), size.height()));
    }
    fillPanelGradient(p, area, size.height());
    p.save();
    // The clip makes the top accent line follow the rounded corners instead of running past them.
    p.setClipPath(area);
    topAccentLine(p, size.width(), radius > 0 ? 3 : 2);
    p.restore();
    p.setPen(QPen(BorderLight, 1));
    p.setBrush(Qt::NoBrush);
    if (radius > 0) {
        p.drawPath(area);
    } else {
        p.drawRect(inset(size));
    }
}

// ---- Buttons

void drawButtonBackdrop(QPainter& p, const QRectF& r, qreal radius, int state)
{
    // Any state other than Hover or Pressed paints nothing and leaves the picture transparent
    // behind the glyph.
    if (state == Hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(RaisedHover);
        p.drawRoundedRect(r, radius, radius);
    } else if (state == Pressed) {
        p.setPen(Qt::NoPen);
        p.setBrush(alpha(AccentPressed, 90));
        p.drawRoundedRect(r, radius, radius);
    }
}

void drawWindowButton(QPainter& p, const QSize& size, bool close, int state)
{
    drawButtonBackdrop(p, QRectF(0, 0, size.width(), size.height()), 5, state);
    // Pressed draws the glyph in Text over the accent-tinted backdrop, not in the accent that
    // glyphColour would give.
    const QColor colour = state == Pressed ? Text : glyphColour(state);
    p.setPen(roundPen(colour, 1.6));
    // c serves as both x and y, so the glyph is centred only when the picture is square; d is a
    // fifth of the width.
    const qreal c = size.width() / 2.0;
    const qreal d = size.width() * 0.2;
    if (close) {
        p.drawLine(QPointF(c - d, c - d), QPointF(c + d, c + d));
        p.drawLine(QPointF(c + d, c - d), QPointF(c - d, c + d));
    } else {
        // The minimise bar sits half a pixel below centre and is half a pixel longer at each end.
        p.drawLine(QPointF(c - d - 0.5, c + 0.5), QPointF(c + d + 0.5, c + 0.5));
    }
}

void drawSmallClose(QPainter& p, const QSize& size, int state)
{
    p.setPen(roundPen(glyphColour(state), 1.6));
    // The cross keeps a 3.5-pixel margin on both axes but takes both ends from the width, so it
    // fits a square picture.
    const qreal a = 3.5;
    const qreal b = size.width() - 3.5;
    p.drawLine(QPointF(a, a), QPointF(b, b));
    p.drawLine(QPointF(b, a), QPointF(a, b));
}

// Page icons are drawn at fixed coordinates around the point (15, 14); the Pressed state adds an
// accent underline at y 27.5.
void drawPageIcon(QPainter& p, Art art, int state)
{
    const QColor colour = glyphColour(state);
    const qreal w = 1.6;
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(colour, w));
    const QPointF c(15, 14);
    switch (art) {
    case Art::PageButtonMapping:
        drawMouseGlyph(p, QPointF(15, 3.5), 21, colour, w);
        break;
    case Art::PageSensor:
        // A sight: a circle of radius 6.5, four ticks outside it on the axes, and a filled centre
        // dot.
        p.drawEllipse(c, 6.5, 6.5);
        p.drawLine(QPointF(15, 3), QPointF(15, 6.5));
        p.drawLine(QPointF(15, 21.5), QPointF(15, 25));
        p.drawLine(QPointF(4, 14), QPointF(7.5, 14));
        p.drawLine(QPointF(22.5, 14), QPointF(26, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(c, 1.8, 1.8);
        break;
    case Art::PageMacro: {
        // A keyboard: two rows of five keys 3.5 apart, with a space bar line beneath.
        p.drawRoundedRect(QRectF(4.5, 7.5, 21, 14), 2.5, 2.5);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        for (int row = 0; row < 2; ++row) {
            for (int i = 0; i < 5; ++i) {
                p.drawRect(QRectF(7.2 + i * 3.5, 10.2 + row * 3.3, 1.9, 1.9));
            }
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(roundPen(colour, w));
        p.drawLine(QPointF(10.5, 18.2), QPointF(19.5, 18.2));
        break;
    }
    case Art::PageSettings: {
        QPainterPath gear;
        // Each of the eight teeth takes one 45° sector. Its outline rises from radius 7.4 to 10.2
        // over 5°, runs flat for 12°, falls over 5°, then returns along the root to the next
        // sector. The -11° start centres tooth 0 on 0°, with its flat top from -6° to 6°.
        const int teeth = 8;
        for (int i = 0; i < teeth; ++i) {
            const qreal a0 = (i * 360.0 / teeth) - 11;
            const qreal points[4][2] = {{a0, 7.4}, {a0 + 5, 10.2}, {a0 + 17, 10.2}, {a0 + 22, 7.4}};
            for (int k = 0; k < 4; ++k) {
                const qreal a = qDegreesToRadians(points[k][0]);
                const QPointF pt(c.x() + points[k][1] * qCos(a), c.y() + points[k][1] * qSin(a));
                if (i == 0 && k == 0) {
                    gear.moveTo(pt);
                } else {
                    gear.lineTo(pt);
                }
            }
            const qreal aEnd = qDegreesToRadians(a0 + 360.0 / teeth);
            gear.lineTo(QPointF(c.x() + 7.4 * qCos(aEnd), c.y() + 7.4 * qSin(aEnd)));
        }
        gear.closeSubpath();
        p.setPen(roundPen(colour, 1.4));
        p.drawPath(gear);
        p.drawEllipse(c, 3.2, 3.2);
        break;
    }
    case Art::PageLight:
        // Eight rays at 45° steps run from radius 7 to 10 around a circle of radius 4.
        p.drawEllipse(c, 4, 4);
        for (int i = 0; i < 8; ++i) {
            const qreal a = qDegreesToRadians(i * 45.0);
            p.drawLine(QPointF(c.x() + 7 * qCos(a), c.y() + 7 * qSin(a)),
                       QPointF(c.x() + 10 * qCos(a), c.y() + 10 * qSin(a)));
        }
        break;
    default:
        break;
    }
    if (state == Pressed) {
        p.setPen(Qt::NoPen);
        p.setBrush(Accent);
        p.drawRoundedRect(QRectF(9, 27.5, 12, 2), 1, 1);
    }
}

// Only Hover and Pressed change the backdrop. The shaft runs from x 23 to 11.5 at the vertical
// centre, and the head's arms reach five pixels back and five up and down.
void drawBackArrow(QPainter& p, const QSize& size, int state)
{
    const QRectF r = inset(size);
    if (state == Hover) {
        p.setPen(QPen(BorderLight, 1));
        p.setBrush(RaisedHover);
    } else if (state == Pressed) {
        p.setPen(QPen(Accent, 1));
        p.setBrush(alpha(AccentPressed, 70));
    } else {
        p.setPen(QPen(Border, 1));
        p.setBrush(alpha(Raised, 160));
    }
    p.drawRoundedRect(r, 7, 7);
    const QColor colour = glyphColour(state);
    p.setPen(roundPen(colour, 1.8));
    p.setBrush(Qt::NoBrush);
    const qreal cy = size.height() / 2.0;
    p.drawLine(QPointF(23, cy), QPointF(11.5, cy));
    QPainterPath head;
    head.moveTo(16.5, cy - 5);
    head.lineTo(11.5, cy);
    head.lineTo(16.5, cy + 5);
    p.drawPath(head);
}

void drawTileArrow(QPainter& p, const QSize& size, bool right, int state)
{
    // The circle fills the width less a pixel. For right, the chevron's point is 4.5 right of
    // centre and its arms 3.5 left, mirrored for left; Pressed looks the same as Normal here.
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    const qreal r = size.width() / 2.0 - 1;
    if (state == Hover) {
        p.setBrush(alpha(Accent, 34));
        p.setPen(QPen(Accent, 1.2));
    } else {
        p.setBrush(QColor(255, 255, 255, 10));
        p.setPen(QPen(BorderLight, 1));
    }
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(state == Hover ? AccentHover : Muted, 2.4));
    const qreal dir = right ? 1 : -1;
    QPainterPath chevron;
    chevron.moveTo(c.x() - dir * 3.5, c.y() - 8);
    chevron.lineTo(c.x() + dir * 4.5, c.y());
    chevron.lineTo(c.x() - dir * 3.5, c.y() + 8);
    p.drawPath(chevron);
}

void drawRepair(QPainter& p, const QSize& size)
{
    p.setPen(QPen(alpha(Accent, 170), 1));
    p.setBrush(Raised);
    p.drawRoundedRect(inset(size), 7, 7);
    // Wrench: a round head with an open jaw and a handle to the lower left.
    const QPointF head(22.5, 12.5);
    // The jaw is made by cutting a notch rectangle, rotated 45° about the head's centre, out of
    // the disc; it opens away from the handle.
    QPainterPath jaw;
    jaw.addEllipse(head, 5.6, 5.6);
    QTransform t;
    t.translate(head.x(), head.y());
    t.rotate(45);
    QPainterPath notch;
    notch.addRect(QRectF(-1.9, -9, 3.8, 6.6));
    QPainterPath wrench = jaw.subtracted(t.map(notch));
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    p.drawPath(wrench);
    p.setPen(roundPen(Accent, 3.6));
    // The handle is a thick round-capped stroke at 45° that ends inside the head's disc.
    p.drawLine(QPointF(10.5, 24.5), QPointF(19.5, 15.5));
}

void drawActionButton(QPainter& p, const QSize& size, int tone, bool updateDot, bool hover)
{
    QColor top(0, 158, 168);
    QColor bottom(0, 130, 139);
    QColor edge = Accent;
    bool highlight = true;
    // Any tone other than the three listed keeps the teal colours set above.
    switch (tone) {
    case AccentPressedTone:
        top = QColor(0, 116, 124);
        bottom = QColor(0, 102, 109);
        edge = AccentPressed;
        highlight = false;
        break;
    case SuccessTone:
        top = QColor(52, 164, 100);
        bottom = QColor(40, 138, 82);
        edge = QColor(86, 196, 132);
        break;
    case FailureTone:
        top = QColor(196, 72, 66);
        bottom = QColor(166, 56, 52);
        edge = QColor(226, 110, 100);
        break;
    default:
        break;
    }
    // Hover replaces the tone's colours whatever the tone, so a hovered success or failure button
    // looks like the plain one.
    if (hover) {
        top = QColor(0, 180, 190);
        bottom = QColor(0, 152, 161);
        edge = AccentHover;
    }
    // The radius is capped by a quarter of the height: a 20-pixel button gets 5, and anything 24
    // or taller gets 6.
    const qreal radius = qMin(6.0, size.height() / 4.0);
    const QRectF r = inset(size);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(edge, 1));
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
    // The light top line spans between the corner radii; the pressed tone drops it.
    if (highlight) {
        p.setPen(QPen(QColor(255, 255, 255, 46), 1));
        p.drawLine(QPointF(radius, 1.5), QPointF(size.width() - radius, 1.5));
    }
    if (updateDot) {
        // The update dot sits 9 pixels from the right edge, white with a dark teal ring.
        const QPointF c(size.width() - 9, size.height() / 2.0);
        p.setPen(QPen(QColor(0, 90, 96), 1.5));
        p.setBrush(Text);
        p.drawEllipse(c, 3.2, 3.2);
    }
}

void drawCheckBox(QPainter& p, const QSize& size, bool ticked)
{
    const QRectF r = inset(size);
    if (ticked) {
        p.setPen(QPen(Accent, 1));
        p.setBrush(Accent);
    } else {
        p.setPen(QPen(Muted, 1));
        p.setBrush(Sunken);
    }
    p.drawRoundedRect(r, 3, 3);
    // The tick's points are fixed, not scaled, and it is drawn in the dark well colour over the
    // accent fill.
    if (ticked) {
        QPainterPath tick;
        tick.moveTo(3.6, 7.2);
        tick.lineTo(6.0, 9.7);
        tick.lineTo(10.6, 4.4);
        p.setBrush(Qt::NoBrush);
        p.setPen(roundPen(Sunken, 1.8));
        p.drawPath(tick);
    }
}

// ---- Device-choice tiles and their marks

QPainterPath tileCard(const QSize& size)
{
    QPainterPath card;
    card.addRoundedRect(inset(size), 14, 14);
    return card;
}

void drawTile(QPainter& p, const QSize& size, Art art)
{
    // The card is filled first, the content is drawn under a clip to the card so nothing overflows
    // its rounded corners, and the border is drawn after the restore, outside the clip.
    const QPainterPath card = tileCard(size);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(42, 47, 55));
    g.setColorAt(1, QColor(31, 35, 41));
    p.fillPath(card, g);

    const qreal cx = size.width() / 2.0;
    p.save();
    p.setClipPath(card);
    if (art == Art::TileUnknown) {
        // Outline of a device that we do not know, with a question mark.
        const qreal s = 236 / 300.0;
        QTransform t;
        t.translate(cx, 72);
        t.scale(s, s);
        QPen dashed(alpha(Muted, 170), 1.6);
        dashed.setDashPattern({4, 3});
        dashed.setCapStyle(Qt::RoundCap);
        p.setPen(dashed);
        p.setBrush(QColor(255, 255, 255, 6));
        p.drawPath(t.map(mouseShell()));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        font.setPixelSize(78);
        QPainterPath mark;
        mark.addText(0, 0, font, QStringLiteral("?"));
        const QRectF b = mark.boundingRect();
        // The question mark is turned into a path and moved by its bounding box, so its centre
        // lands at (cx, 196) regardless of the font's baseline and metrics.
        mark.translate(cx - b.center().x(), 196 - b.center().y());
        p.setPen(Qt::NoPen);
        p.setBrush(Muted);
        p.drawPath(mark);
    } else {
        const bool online = art == Art::TileOnline;
        // The mouse spans y 72 to 308, and the status pill sits below it at y 334.
        drawMouse(p, QPointF(cx, 72), 236, online);
        // Status pill under the mouse.
        p.setPen(Qt::NoPen);
        p.setBrush(online ? Accent : Dim);
        p.drawRoundedRect(QRectF(cx - 18, 334, 36, 4), 2, 2);
    }
    p.restore();

    p.setBrush(Qt::NoBrush);
    // Only the online tile gets an accent border.
    p.setPen(QPen(art == Art::TileOnline ? alpha(Accent, 150) : Border, 1));
    p.drawPath(card);
}

void drawMarkDisc(QPainter& p, const QSize& size, bool live)
{
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    p.setPen(QPen(live ? alpha(Accent, 150) : Border, 1));
    p.setBrush(live ? QColor(24, 52, 58) : QColor(40, 44, 51));
    // A radius of half the size less half a pixel keeps the 1-pixel border inside the picture.
    p.drawEllipse(c, size.width() / 2.0 - 0.5, size.height() / 2.0 - 0.5);
}

void drawRadioWaves(QPainter& p, const QColor& colour)
{
    // The waves rise from a dot at (16, 22.5). Each arc starts at 45° and spans 90° in Qt's
    // sixteenths of a degree, so it is the upper quarter between 45° and 135°.
    const QPointF origin(16, 22.5);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(origin, 2.1, 2.1);
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(colour, 2));
    for (qreal r : {5.5, 9.5}) {
        const QRectF box(origin.x() - r, origin.y() - r, 2 * r, 2 * r);
        p.drawArc(box, 45 * 16, 90 * 16);
    }
}

void drawOfflineMark(QPainter& p, const QSize& size)
{
    drawMarkDisc(p, size, false);
    drawRadioWaves(p, Muted);
    // Slash with a gap cut out of the waves.
    p.setPen(roundPen(QColor(40, 44, 51), 4.5));
    p.drawLine(QPointF(9.5, 23.5), QPointF(22.5, 9.5));
    p.setPen(roundPen(Danger, 2));
    p.drawLine(QPointF(9.5, 23.5), QPointF(22.5, 9.5));
}

void drawCableMark(QPainter& p, const QSize& size)
{
    drawMarkDisc(p, size, true);
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    // Two prongs sit above a plug body, and the cable is a stroke running down from the plug's
    // bottom.
    p.drawRect(QRectF(12.6, 6.5, 2, 4));
    p.drawRect(QRectF(17.4, 6.5, 2, 4));
    p.drawRoundedRect(QRectF(10.5, 10, 11, 8.5), 2, 2);
    p.setPen(roundPen(Accent, 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath cable;
    cable.moveTo(16, 18.5);
    cable.lineTo(16, 26);
    p.drawPath(cable);
}

void drawRateBadge(QPainter& p, const QSize& size, int kiloHertz)
{
    const QRectF r = inset(size);
    p.setPen(Qt::NoPen);
    // An opaque dark fill goes down first, so the translucent accent fill on top gives the same
    // tint over any background.
    p.setBrush(QColor(24, 28, 33));
    p.drawRoundedRect(r, 7, 7);
    p.setBrush(alpha(Accent, 40));
    p.setPen(QPen(Accent, 1));
    p.drawRoundedRect(r, 7, 7);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(14);
    QPainterPath label;
    // The label is the number followed by K, such as 8K for variant 8, and it is centred by its
    // path's bounding box.
    label.addText(0, 0, font, QStringLiteral("%1K").arg(kiloHertz));
    const QRectF b = label.boundingRect();
    label.translate(size.width() / 2.0 - b.center().x(), size.height() / 2.0 - b.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(AccentHover);
    p.drawPath(label);
}

void drawInfoMark(QPainter& p, const QSize& size)
{
    // Only x follows the size; the dot at y 4.3 and the stem from 6.6 to 10.2 are fixed.
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    p.setPen(QPen(Accent, 1.2));
    p.setBrush(alpha(Accent, 40));
    p.drawEllipse(c, 6.2, 6.2);
    p.setPen(Qt::NoPen);
    p.setBrush(AccentHover);
    p.drawEllipse(QPointF(c.x(), 4.3), 1, 1);
    p.setPen(roundPen(AccentHover, 1.5));
    p.drawLine(QPointF(c.x(), 6.6), QPointF(c.x(), 10.2));
}

// ---- Small pieces of the device window and the language box

void drawBattery(QPainter& p)
{
    // Fixed coordinates: a 39×19 outline inset half a pixel, and a terminal nub from x 40.5 to 43.
    const QColor colour(176, 182, 190);
    p.setPen(QPen(colour, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0.5, 0.5, 39, 19), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(40.5, 6, 2.5, 8), 1, 1);
}

void drawChargeMark(QPainter& p)
{
    // Lying bolt, dark so that it reads over the green, grey and red bar alike.
    QPolygonF bolt;
    // The bolt polygon fits in about 17×7 pixels.
    bolt << QPointF(0.6, 4.7) << QPointF(9.6, 0.5) << QPointF(8.6, 2.8) << QPointF(16.4, 2.3) << QPointF(7.4, 6.5)
         << QPointF(8.4, 4.2);
    p.setPen(QPen(Sunken, 0.5));
    p.setBrush(Sunken);
    p.drawPolygon(bolt);
}

void drawComboField(QPainter& p, const QSize& size)
{
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(46, 51, 59));
    g.setColorAt(1, QColor(37, 41, 48));
    p.fillRect(QRectF(0, 0, size.width(), size.height()), g);
}

void drawComboPopup(QPainter& p, const QSize& size)
{
    p.fillRect(QRectF(0, 0, size.width(), size.height()), QColor(36, 40, 46));
    p.fillRect(QRectF(0, 0, size.width(), 1), QColor(255, 255, 255, 12));
}

void drawComboArrow(QPainter& p, bool up)
{
    // A 12×8 chevron at fixed coordinates; up is drawn in the accent, down in the text colour.
    QPainterPath chevron;
    if (up) {
        chevron.moveTo(2, 6);
        chevron.lineTo(6, 2);
        chevron.lineTo(10, 6);
    } else {
        chevron.moveTo(2, 2);
        chevron.lineTo(6, 6);
        chevron.lineTo(10, 2);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(up ? Accent : Text, 1.7));
    p.drawPath(chevron);
}

// ---- Sensor page

void drawDpiMarker(QPainter& p, const QSize& size, int state)
{
    // An upward wedge pointing at the level above it.
    const qreal w = size.width();
    QPainterPath wedge;
    // The point is at y 6 and the base is 18 wide at y 20, with a translucent bar below at y 25.
    wedge.moveTo(w / 2, 6);
    wedge.lineTo(w / 2 + 9, 20);
    wedge.lineTo(w / 2 - 9, 20);
    wedge.closeSubpath();
    p.setPen(QPen(state == Hover ? AccentHover : Accent, 1.2));
    p.setBrush(state == Hover ? AccentHover : Accent);
    p.drawPath(wedge);
    p.setPen(roundPen(alpha(Accent, 110), 2));
    p.drawLine(QPointF(w / 2 - 9, 25), QPointF(w / 2 + 9, 25));
}

void drawSliderHandle(QPainter& p, const QSize& size)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Text);
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 2, 2);
    p.setBrush(Accent);
    // The accent core leaves a 2-pixel white border at the sides and 4 pixels at top and bottom.
    p.drawRect(QRectF(2, 4, size.width() - 4, size.height() - 8));
}

void drawStepGlyph(QPainter& p, const QSize& size, bool plus)
{
    // The same shape as drawStep below, but in the accent colour.
    p.setPen(roundPen(Accent, 2));
    const qreal midY = size.height() / 2.0;
    p.drawLine(QPointF(2, midY), QPointF(size.width() - 2, midY));
    if (plus)
        p.drawLine(QPointF(size.width() / 2.0, 2), QPointF(size.width() / 2.0, size.height() - 2));
}

void drawLevelBackdrop(QPainter& p, const QSize& size, bool selected)
{
    // A selected box uses a 2-pixel pen, so it is inset 1.5 to keep the stroke inside; it also
    // gets a soft inner ring at inset 4.
    const QRectF r = inset(size, selected ? 1.5 : 1.0);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, selected ? QColor(50, 58, 67) : Raised);
    g.setColorAt(1, selected ? QColor(36, 42, 50) : Panel);
    p.setPen(QPen(selected ? Accent : Border, selected ? 2 : 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 6, 6);
    if (selected) {
        p.setPen(QPen(alpha(Accent, 60), 4));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(inset(size, 4), 5, 5);
    }
}

void drawColourBarFrame(QPainter& p, const QSize& size, bool selected)
{
    // Transparent inside: the level's colour is the widget's own background.
    p.setBrush(Qt::NoBrush);
    // Selected bars get a light 1.5-pixel frame and the others a faint dark one; the white line
    // under the top edge is drawn in both cases.
    p.setPen(QPen(selected ? Text : QColor(0, 0, 0, 90), selected ? 1.5 : 1));
    p.drawRoundedRect(inset(size, selected ? 1.0 : 0.5), 3, 3);
    p.setPen(QPen(QColor(255, 255, 255, 50), 1));
    p.drawLine(QPointF(3, 1.5), QPointF(size.width() - 3, 1.5));
}

void drawSectionMark(QPainter& p, const QSize& size)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    p.drawRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), 2, 2);
    p.setBrush(AccentPressed);
    // The right half is overpainted with the pressed shade, which splits the mark into two tones.
    p.drawRect(QRectF(size.width() / 2.0, 1, size.width() / 2.0 - 1, size.height() - 2));
}

// ---- Setting frames

// A flat pill; checked fills it with the accent so the chosen rate reads at a glance.
void drawRateButton(QPainter& p, const QSize& size, bool checked)
{
    const QRectF r = inset(size);
    p.setPen(QPen(checked ? Accent : Border, 1));
    p.setBrush(checked ? alpha(Accent, 70) : Raised);
    // A radius of half the height less one gives fully round ends on the inset rectangle.
    p.drawRoundedRect(r, size.height() / 2.0 - 1, size.height() / 2.0 - 1);
}

void drawSwitchToggle(QPainter& p, const QSize& size, bool on)
{
    // The knob is 4 pixels smaller than the track's height and keeps 2 pixels from the ends: for
    // 40×20 the track is (1, 1, 38, 18) and the knob is 14 across, at x 3 when off and 23 when on.
    const QRectF track = inset(size, 1);
    const qreal radius = track.height() / 2.0;
    p.setPen(QPen(on ? Accent : BorderLight, 1));
    p.setBrush(on ? Accent : Sunken);
    p.drawRoundedRect(track, radius, radius);
    const qreal knob = track.height() - 4;
    const qreal x = on ? track.right() - 2 - knob : track.left() + 2;
    p.setPen(Qt::NoPen);
    p.setBrush(on ? Text : Muted);
    p.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

// ---- Lighting editors

// The preset colours, in the order of the preset buttons A to N.
const QColor PresetColours[] = {
    {255, 0, 0},   {0, 255, 255},  {0, 255, 0},   {255, 0, 255},   {255, 255, 0},  {255, 80, 0},   {0, 0, 255},
    {227, 0, 127}, {46, 166, 223}, {96, 25, 133}, {255, 255, 255}, {139, 178, 36}, {255, 155, 51}, {208, 113, 173},
};

// Hues from red round to red, drawn without antialiasing so that every column is a pure colour and
// the first columns are exactly (255, 0, 0): the picker reads the board as drawn.
void drawColourBoard(QPainter& p, const QSize& size)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    const int w = size.width();
    // The first columns are plain red, at least 4 of them or a twelfth of the width; the rest
    // sweep the hue up from 0. For 240 pixels, red covers 20 columns and column 130 gets hue 110 /
    // 220 = 0.5.
    const int red = qMax(4, w / 12);
    p.fillRect(QRect(0, 0, red, size.height()), QColor(255, 0, 0));
    for (int x = red; x < w; ++x) {
        // qMax(1, …) guards the division, and the hue is capped at 0.999 so the last column stays
        // short of a full turn.
        const qreal hue = qreal(x - red) / qMax(1, w - red);
        p.fillRect(QRect(x, 0, 1, size.height()), QColor::fromHsvF(qMin(hue, 0.999), 1.0, 1.0));
    }
}

void drawColourSwatch(QPainter& p, const QSize& size, int preset)
{
    const QRectF r = inset(size, 1.5);
    p.setPen(QPen(BorderLight, 1));
    // The preset index is clamped to the table, so a variant below 0 gives the first colour and
    // one above 13 gives the last.
    p.setBrush(PresetColours[qBound(0, preset, 13)]);
    p.drawRoundedRect(r, 4, 4);
}

void drawPreviewSwatch(QPainter& p, const QSize& size)
{
    const QRectF r = inset(size, 1);
    p.setPen(QPen(QColor(220, 220, 220), 2));
    // A neutral diagonal gradient inside a light 2-pixel frame.
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, Raised);
    g.setColorAt(1, Sunken);
    p.setBrush(g);
    p.drawRect(r);
}

// A picture slot of the screen dialogs: a dark card with a small landscape mark in its middle.
void drawPictureSlot(QPainter& p, const QSize& size, bool chosen)
{
    const QRectF r = inset(size, chosen ? 1.5 : 1.0);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, chosen ? QColor(0, 70, 76) : Raised);
    g.setColorAt(1, chosen ? QColor(0, 52, 57) : Sunken);
    p.setPen(QPen(chosen ? Accent : Border, chosen ? 2 : 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 5, 5);
    // The landscape mark is 42 % of the shorter side wide and 0.8 of that high, centred in the
    // slot; the hills and the sun are placed in fractions of it.
    const qreal side = qMin(size.width(), size.height()) * 0.42;
    const QRectF mark(size.width() / 2.0 - side / 2, size.height() / 2.0 - side * 0.4, side, side * 0.8);
    const QColor ink = chosen ? Text : Muted;
    p.setPen(QPen(ink, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(mark, 2, 2);
    QPainterPath hills;
    hills.moveTo(mark.left() + 2, mark.bottom() - 2);
    hills.lineTo(mark.left() + mark.width() * 0.38, mark.top() + mark.height() * 0.45);
    hills.lineTo(mark.left() + mark.width() * 0.58, mark.top() + mark.height() * 0.68);
    hills.lineTo(mark.left() + mark.width() * 0.74, mark.top() + mark.height() * 0.52);
    hills.lineTo(mark.right() - 2, mark.bottom() - 2);
    hills.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(alpha(ink, 170));
    p.drawPath(hills);
    p.setBrush(chosen ? Accent : ink);
    p.drawEllipse(QPointF(mark.left() + mark.width() * 0.72, mark.top() + mark.height() * 0.28), side * 0.08,
                  side * 0.08);
}

void drawStep(QPainter& p, const QSize& size, bool plus)
{
    // Like drawStepGlyph but in the text colour; both keep a 2-pixel margin.
    p.setPen(roundPen(Text, 2));
    const qreal cy = size.height() / 2.0;
    p.drawLine(QPointF(2, cy), QPointF(size.width() - 2, cy));
    if (plus)
        p.drawLine(QPointF(size.width() / 2.0, 2), QPointF(size.width() / 2.0, size.height() - 2));
}

// ---- Button page

// A strip behind a text: dark at rest, an accent edge on the left and a lighter face when chosen.
void drawStrip(QPainter& p, const QSize& size, bool chosen, qreal radius)
{
    const QRectF r = inset(size);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, chosen ? QColor(0, 92, 99) : Raised);
    g.setColorAt(1, chosen ? QColor(0, 70, 76) : Panel);
    p.setPen(QPen(chosen ? Accent : Border, 1));
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
    if (chosen) {
        p.setPen(Qt::NoPen);
        p.setBrush(Accent);
        // A chosen strip gets a 3-pixel accent bar at its left edge, stopping 3 pixels short of
        // the top and bottom.
        p.drawRoundedRect(QRectF(1, 3, 3, size.height() - 6), 1.5, 1.5);
    }
}

void drawCategoryStrip(QPainter& p, const QSize& size, int variant)
{
    // Bit 0 of variant means chosen and bit 1 adds the chevron, so 3 is a chosen strip with a
    // light chevron.
    drawStrip(p, size, variant & 1, 4);
    if (variant & 2) {
        // A chevron: this function opens a page of options.
        const qreal x = size.width() - 12;
        const qreal y = size.height() / 2.0;
        QPainterPath chevron;
        chevron.moveTo(x - 2.5, y - 4);
        chevron.lineTo(x + 1.5, y);
        chevron.lineTo(x - 2.5, y + 4);
        p.setBrush(Qt::NoBrush);
        p.setPen(roundPen((variant & 1) ? Text : Muted, 1.6));
        p.drawPath(chevron);
    }
}

void drawRowNumber(QPainter& p, const QSize& size)
{
    const QRectF r = inset(size, 1.5);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(214, 220, 226));
    g.setColorAt(1, QColor(176, 184, 192));
    p.setPen(QPen(Accent, 1.2));
    p.setBrush(g);
    // A light disc with an accent ring, inset 1.5 to keep the ring inside.
    p.drawEllipse(r);
}

void drawNumberBadge(QPainter& p, const QSize& size, int state)
{
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    // The disc is 5 pixels smaller in radius than the picture, which leaves room for the halo ring
    // around it.
    const qreal radius = size.width() / 2.0 - 5;
    QRadialGradient halo(c, radius + 5);
    // With its first stop at 0.7, the halo is solid out to 70 % of its radius, where the disc
    // covers it, then fades to nothing at the edge; it is brighter for any state other than
    // Normal.
    halo.setColorAt(0.7, alpha(Accent, state == Normal ? 60 : 120));
    halo.setColorAt(1, alpha(Accent, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(c, radius + 5, radius + 5);
    QLinearGradient g(0, c.y() - radius, 0, c.y() + radius);
    const QColor top = state == Pressed ? QColor(0, 170, 180)
                       : state == Hover ? QColor(150, 240, 246)
                                        : QColor(226, 232, 238);
    const QColor bottom = state == Pressed ? QColor(0, 130, 139)
                          : state == Hover ? QColor(70, 214, 224)
                                           : QColor(184, 192, 200);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(state == Normal ? Accent : AccentHover, 1.6));
    p.setBrush(g);
    p.drawEllipse(c, radius, radius);
}

void drawProfileIcon(QPainter& p, const QSize& size)
{
    // Three stacked layers: the mouse's profiles.
    p.setBrush(Qt::NoBrush);
    // The layers are drawn from the bottom one up, so the accent layer at i 0 is painted last and
    // lies on top.
    for (int i = 2; i >= 0; --i) {
        const qreal y = 2 + i * 4;
        QPainterPath layer;
        layer.moveTo(size.width() / 2.0, y);
        layer.lineTo(size.width() - 2, y + 3);
        layer.lineTo(size.width() / 2.0, y + 6);
        layer.lineTo(2, y + 3);
        layer.closeSubpath();
        p.setPen(roundPen(i == 0 ? Accent : Muted, 1.2));
        p.setBrush(i == 0 ? alpha(Accent, 90) : Panel);
        p.drawPath(layer);
    }
}

void drawBottomBand(QPainter& p, const QSize& size)
{
    QPainterPath area;
    area.addRoundedRect(inset(size), 8, 8);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(33, 37, 43));
    g.setColorAt(1, QColor(26, 29, 34));
    p.setPen(QPen(Border, 1));
    p.setBrush(g);
    p.drawPath(area);
    p.setPen(QPen(alpha(Accent, 140), 1));
    // The accent line under the top edge stops 12 pixels from each end to clear the corners.
    p.drawLine(QPointF(12, 1.5), QPointF(size.width() - 12, 1.5));
}

// The product's mouse with a button under each badge the page shows there (badge centres in pixels).
void drawPageMouse(QPainter& p, int product)
{
    // Everything here uses fixed pixel positions; the side buttons are enlarged and moved to sit
    // under their badges.
    if (product == 0) {
        // Badges: buttons (189,59) (264,59), wheel (229,59), sides (144,109) (147,161), DPI (246,119).
        MouseParts parts;
        parts.side1 = QRectF(-88, 66, 30, 36);
        parts.side2 = QRectF(-86, 114, 30, 38);
        parts.dpiX = 17;
        // Height 318 gives a scale of 1.06; the tip is at (228, 20), and dpiX 17 moves the DPI
        // button to the right.
        drawMouse(p, QPointF(228, 20), 318, true, parts);
        return;
    }
    // A tilted mouse: wheel (181,57), buttons (129,79) (229,39), sides (137,154) (164,194).
    MouseParts parts;
    parts.angle = -21.8;
    parts.side1 = QRectF(-92, 96, 30, 34);
    parts.side2 = QRectF(-86, 142, 30, 36);
    // Rotate about the wheel so that it stays under its badge.
    QTransform toWheel;
    // The transform is placed at the wheel's badge and turned by the mouse's angle.
    toWheel.translate(181, 57);
    toWheel.rotate(parts.angle);
    // At height 300 one body unit is one pixel, and the wheel's centre is 39 units below the tip.
    // So the tip is the wheel point moved by (0, -39) turned through the angle, about (166.5,
    // 20.8), and drawMouse then maps body (0, 39) back onto (181, 57).
    const QPointF tip = toWheel.map(QPointF(0, -39));
    drawMouse(p, tip, 300, true, parts);
}

// ---- Macro page

void drawScrollArrow(QPainter& p, const QSize& size, bool down)
{
    const qreal cx = size.width() / 2.0;
    const qreal cy = size.height() / 2.0;
    QPainterPath chevron;
    // An 8-wide, 4-high chevron about the centre; down flips its vertical offsets.
    chevron.moveTo(cx - 4, cy + (down ? -2 : 2));
    chevron.lineTo(cx, cy + (down ? 2 : -2));
    chevron.lineTo(cx + 4, cy + (down ? -2 : 2));
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(Muted, 1.6));
    p.drawPath(chevron);
}

// A dark pill with an accent edge; a red dot (record) or a square (stop) sits left of the text.
void drawRecordButton(QPainter& p, const QSize& size, int variant)
{
    // Bit 0 of variant is hover, and bit 1 chooses the stop square instead of the record dot; both
    // marks are centred at x 20.
    const bool hover = variant & 1;
    const bool stop = variant & 2;
    const QRectF r = inset(size);
    const qreal radius = size.height() / 2.0 - 1;
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, hover ? RaisedHover : Raised);
    g.setColorAt(1, hover ? Raised : Panel);
    p.setPen(QPen(hover ? AccentHover : Accent, 1));
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
    const QPointF c(20, size.height() / 2.0);
    p.setPen(Qt::NoPen);
    if (stop) {
        p.setBrush(hover ? Text : Muted);
        p.drawRoundedRect(QRectF(c.x() - 5, c.y() - 5, 10, 10), 2, 2);
    } else {
        // The record dot is a translucent 8-pixel halo under a solid 5-pixel dot.
        p.setBrush(alpha(Danger, hover ? 90 : 60));
        p.drawEllipse(c, 8, 8);
        p.setBrush(Danger);
        p.drawEllipse(c, 5, 5);
    }
}

void drawEventIcon(QPainter& p, const QSize& size, int variant)
{
    const qreal cx = size.width() / 2.0;
    // Variant 2 is a clock, 0 is a press, and any other value is a release.
    if (variant == 2) {
        // A clock face.
        const QPointF c(cx, size.height() / 2.0);
        p.setBrush(Qt::NoBrush);
        p.setPen(roundPen(Muted, 1.4));
        p.drawEllipse(c, 6, 6);
        p.drawLine(c, c + QPointF(0, -3.5));
        p.drawLine(c, c + QPointF(2.8, 1.2));
        return;
    }
    // A down arrow onto a bar for a press, an up arrow off it for a release.
    const bool press = variant == 0;
    const QColor colour = press ? Accent : QColor(236, 150, 70);
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(colour, 1.6));
    // A press has its bar at the bottom with the arrow coming down onto it; a release has its bar
    // at the top with the arrow leaving it upward. wing sets which side of the tip the arrowhead's
    // arms go.
    const qreal barY = press ? 13.5 : 2.5;
    p.drawLine(QPointF(3, barY), QPointF(size.width() - 3, barY));
    const qreal tipY = press ? 10.5 : 5.5;
    const qreal tailY = press ? 2.5 : 13.5;
    p.drawLine(QPointF(cx, tailY), QPointF(cx, tipY));
    const qreal wing = press ? -3.5 : 3.5;
    p.drawLine(QPointF(cx - 3.5, tipY + wing), QPointF(cx, tipY));
    p.drawLine(QPointF(cx + 3.5, tipY + wing), QPointF(cx, tipY));
}

} // namespace

QImage drawPicture(const PictureSpec& spec)
{
    const QSize size(spec.width, spec.height);
    // Premultiplied ARGB filled transparent, so anything a helper leaves unpainted stays
    // see-through; an art value with no case below gives a blank image of the right size.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    switch (spec.art) {
    case Art::DeviceWindowBack:
        drawWindowBackground(p, size, true);
        break;
    case Art::ChoicePageBack:
        drawWindowBackground(p, size, false);
        break;
    case Art::PairDialogBack:
        drawDialogBackground(p, size, 10);
        break;
    case Art::MessageBack:
        drawDialogBackground(p, size, 0);
        break;
    case Art::Logo:
        // The logo keeps a 2-pixel margin on every side.
        drawLogoMark(p, QRectF(2, 2, size.width() - 4, size.height() - 4));
        break;
    case Art::Battery:
        drawBattery(p);
        break;
    case Art::ChargeMark:
        drawChargeMark(p);
        break;
    case Art::PageButtonMapping:
    case Art::PageSensor:
    case Art::PageMacro:
    case Art::PageSettings:
    case Art::PageLight:
        drawPageIcon(p, spec.art, spec.variant);
        break;
    case Art::BackArrow:
        drawBackArrow(p, size, spec.variant);
        break;
    case Art::WindowMinimise:
        drawWindowButton(p, size, false, spec.variant);
        break;
    case Art::WindowClose:
        drawWindowButton(p, size, true, spec.variant);
        break;
    case Art::SmallClose:
        drawSmallClose(p, size, spec.variant);
        break;
    case Art::RepairButton:
        drawRepair(p, size);
        break;
    case Art::TileArrowLeft:
        drawTileArrow(p, size, false, spec.variant);
        break;
    case Art::TileArrowRight:
        drawTileArrow(p, size, true, spec.variant);
        break;
    case Art::ComboField:
        drawComboField(p, size);
        break;
    case Art::ComboPopup:
        drawComboPopup(p, size);
        break;
    case Art::ComboArrowDown:
        drawComboArrow(p, false);
        break;
    case Art::ComboArrowUp:
        drawComboArrow(p, true);
        break;
    case Art::TileOnline:
    case Art::TileOffline:
    case Art::TileUnknown:
        drawTile(p, size, spec.art);
        break;
    case Art::OfflineMark:
        drawOfflineMark(p, size);
        break;
    case Art::LinkRadio:
        // The live disc with accent waves, made from the same two helpers the offline mark uses.
        drawMarkDisc(p, size, true);
        drawRadioWaves(p, Accent);
        break;
    case Art::LinkCable:
        drawCableMark(p, size);
        break;
    case Art::RateBadge:
        drawRateBadge(p, size, spec.variant);
        break;
    case Art::InfoMark:
        drawInfoMark(p, size);
        break;
    case Art::ActionButton:
        drawActionButton(p, size, spec.variant, false, false);
        break;
    case Art::UpdateButton:
        // Variants above 9: the plain button, hovered.
        drawActionButton(p, size, AccentTone, spec.variant < 10, spec.variant % 10 == Hover);
        break;
    case Art::CheckBox:
        drawCheckBox(p, size, spec.variant == 1);
        break;
    case Art::MouseDrawing:
        drawPageMouse(p, spec.variant);
        break;
    case Art::OptionStrip:
        drawStrip(p, size, spec.variant == 1, 3);
        break;
    case Art::SelectorStrip:
        drawStrip(p, size, spec.variant == 1, 5);
        break;
    case Art::RowNumber:
        drawRowNumber(p, size);
        break;
    case Art::CategoryStrip:
        drawCategoryStrip(p, size, spec.variant);
        break;
    case Art::NumberBadge:
        drawNumberBadge(p, size, spec.variant);
        break;
    case Art::ProfileIcon:
        drawProfileIcon(p, size);
        break;
    case Art::BottomBand:
        drawBottomBand(p, size);
        break;
    case Art::DpiMarker:
        drawDpiMarker(p, size, spec.variant);
        break;
    case Art::SliderHandle:
        drawSliderHandle(p, size);
        break;
    case Art::StepGlyph:
        drawStepGlyph(p, size, spec.variant == 1);
        break;
    case Art::LevelBackdrop:
        drawLevelBackdrop(p, size, spec.variant == 1);
        break;
    case Art::ColourBarFrame:
        drawColourBarFrame(p, size, spec.variant == 1);
        break;
    case Art::SectionMark:
        drawSectionMark(p, size);
        break;
    case Art::MouseIcon:
        // A mouse outline filling the height less 2 pixels at top and bottom, with its tip centred
        // at the top.
        drawMouseGlyph(p, QPointF(size.width() / 2.0, 2), size.height() - 4, Muted, 1.3);
        break;
    case Art::RateButton:
        // Checked here means the Pressed state, not 1.
        drawRateButton(p, size, spec.variant == Pressed);
        break;
    case Art::SwitchToggle:
        drawSwitchToggle(p, size, spec.variant == 1);
        break;
    case Art::ColourBoard:
        drawColourBoard(p, size);
        break;
    case Art::ColourSwatch:
        drawColourSwatch(p, size, spec.variant);
        break;
    case Art::PreviewSwatch:
        drawPreviewSwatch(p, size);
        break;
    case Art::StepPlus:
    case Art::StepMinus:
        drawStep(p, size, spec.art == Art::StepPlus);
        break;
    case Art::LightDialogBack:
        drawDialogBackground(p, size, 0);
        break;
    case Art::ScrollArrow:
        drawScrollArrow(p, size, spec.variant == 1);
        break;
    case Art::RecordButton:
        drawRecordButton(p, size, spec.variant);
        break;
    case Art::EventIcon:
        drawEventIcon(p, size, spec.variant);
        break;
    case Art::PictureSlot:
        drawPictureSlot(p, size, spec.variant == 1);
        break;
    }
    // The painter is ended before the image is returned, so all painting is finished.
    p.end();
    return image;
}

QImage storedPicture(const PictureSpec& spec)
{
    const QImage full = drawPicture(spec);
    // Without stretch margins, the full drawing is what is stored.
    const StretchedPicture* s = stretchedPicture(spec);
    if (!s)
        return full;
    // Nine pieces: corners copied, edges reduced along their length, the middle reduced both ways.
    const int w = spec.width;
    const int h = spec.height;
    // Example: width 200 with left and right margins of 10, stored 40 wide, gives a middle of 20.
    // Source columns {0, 10, 190, 200} map to stored columns {0, 10, 30, 40}, so the corners keep
    // 10 pixels and the 180-pixel middle is squeezed to 20.
    const int middleWidth = storedWidth(spec) - s->left - s->right;
    const int middleHeight = storedHeight(spec) - s->top - s->bottom;
    const int sourceColumns[] = {0, s->left, w - s->right, w};
    const int sourceRows[] = {0, s->top, h - s->bottom, h};
    const int storedColumns[] = {0, s->left, s->left + middleWidth, s->left + middleWidth + s->right};
    const int storedRows[] = {0, s->top, s->top + middleHeight, s->top + middleHeight + s->bottom};
    QImage stored(storedWidth(spec), storedHeight(spec), full.format());
    stored.fill(Qt::transparent);
    QPainter p(&stored);
    // Source mode copies translucent pixels as they are instead of blending them over the
    // transparent fill.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // A QRect built from two corners is inclusive, hence the -1 on the far corners.
            const QRect from(QPoint(sourceColumns[column], sourceRows[row]),
                             QPoint(sourceColumns[column + 1] - 1, sourceRows[row + 1] - 1));
            const QRect to(QPoint(storedColumns[column], storedRows[row]),
                           QPoint(storedColumns[column + 1] - 1, storedRows[row + 1] - 1));
            // A zero margin or a zero middle makes an empty piece, which is skipped.
            if (from.isEmpty() || to.isEmpty())
                continue;
            // Corners have the same size in source and target, so scaling leaves them as they are;
            // edges and middle are resized with smooth filtering.
            p.drawImage(to.topLeft(),
                        full.copy(from).scaled(to.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
    }
    p.end();
    return stored;
}

} // namespace picturegen
