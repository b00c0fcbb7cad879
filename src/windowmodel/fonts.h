#pragma once

#include "windowmodel/windowdefinition.h"

#include <QFont>

#include <functional>

class QTextLine;

namespace rtk {

// The definitions name the faces of the desktop they were made on. Each face is mapped
// once, here, to a face with Cyrillic glyphs that the set-up installs:
// "MS Sans Serif" and "Arial" are drawn in PT Sans, a face made for Cyrillic whose widths
// come close to those the page texts were laid out for.
QString standInFace(const QString& storedFace);

// A stored font as Qt draws it. The size is fixed in pixels (points at 96 dpi), the same
// unit as the twips of the layout, so a text fills its label alike at every display scale.
QFont qtFont(const FontSetting& font);

// Where the lines of a text stand, in pixels from the top of its box. The pages were laid
// out for faces whose baseline lies about 0.9 em below a line's top and whose lines step
// about 1.15 em; PT Sans would put its baseline 1.02 em down and step 1.29 em, which runs
// the texts past their labels. So the lines keep the design's places whichever face draws
// the letters; at a step of 1.14 em every text of the pages fits its label.
constexpr qreal DesignBaseline = 0.905;
constexpr qreal DesignPitch = 1.14;
struct LineMetrics {
    qreal firstBaseline = 0;
    qreal pitch = 0;
    qreal tabStop = 0;
    int baseline(int line) const { return qRound(firstBaseline + line * pitch); }
    int top(int line) const { return qRound(line * pitch); }
    // The height of `lines` lines.
    int height(int lines) const { return top(lines); }
};
const LineMetrics& lineMetrics(const QFont& font);

// Lays out a text as labels and buttons wrap it: at blanks to `width`, each line break
// starting a new line, blanks at a line's start kept, each line aligned in `width`.
// Calls `draw` with each line whose top lies above `maxHeight`, its baseline and its text;
// returns the number of lines drawn.
using LineDraw = std::function<void(const QTextLine& line, int baseline, const QString& text)>;
int layoutText(const QString& text, const QFont& font, int width, Qt::Alignment alignment,
               int maxHeight, const LineDraw& draw);

// Makes the stand-ins known to Qt and sets the program's default font.
void installFonts();

} // namespace rtk
