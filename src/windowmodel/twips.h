#pragma once

#include <QPointF>
#include <QRect>
#include <QtMath>

namespace rtk {

// Every place and size in the window definitions is in twips. They become logical pixels
// here and nowhere else: 15 twips to a pixel, which is 1440 to the inch at 96 dpi. Qt's
// high-DPI scaling then maps logical pixels to the screen, so pictures (one image pixel to
// one logical pixel) and the rectangles measured on them stay in register at any scale.
constexpr int TwipsPerPixel = 15;

constexpr int twipsToPixels(int twips) {
    // Round half away from zero, so that -120 and 120 twips land symmetrically.
    return twips >= 0 ? (twips + TwipsPerPixel / 2) / TwipsPerPixel
                      : -((-twips + TwipsPerPixel / 2) / TwipsPerPixel);
}

// Edges are rounded rather than sizes, so controls that meet in twips meet in pixels.
inline QRect twipsToPixels(int left, int top, int width, int height) {
    const int x = twipsToPixels(left);
    const int y = twipsToPixels(top);
    return QRect(x, y, twipsToPixels(left + width) - x, twipsToPixels(top + height) - y);
}

inline QSize twipsSizeToPixels(int width, int height) {
    return QSize(twipsToPixels(width), twipsToPixels(height));
}

inline QPointF pixelsToTwips(QPointF pixels) {
    return pixels * TwipsPerPixel;
}

} // namespace rtk
