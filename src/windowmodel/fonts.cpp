/*
 * Turns stored font settings into Qt fonts and places lines of text by fixed fractions of the em
 * instead of the face's own ascent and spacing. layoutText() takes its figures from lineMetrics(),
 * lets QTextLayout break and align the lines, and passes each to the callback with a baseline
 * counted from the top of the text.
 */
#include "windowmodel/fonts.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>
#include <QtMath>

namespace rtk {

QString standInFace(const QString& storedFace) {
    if (storedFace == QLatin1String("MS Sans Serif") || storedFace == QLatin1String("Arial"))
        return QStringLiteral("PT Sans");
    return storedFace;
}

QFont qtFont(const FontSetting& font) {
    QFont result(standInFace(font.face));
    // For example, 8 points give 10.67, rounded to 11 pixels.
    result.setPixelSize(qRound(font.points * 96.0 / 72.0));
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setStyleHint(QFont::SansSerif);
    return result;
}

// The reference points into a static table: use it before asking about another font, whose
// insertion may move the entries.
const LineMetrics& lineMetrics(const QFont& font) {
    // Asked at every paint of every label: the figures are kept per font.
    static QHash<QString, LineMetrics> known;
    const QString key = font.key();
    auto found = known.find(key);
    if (found != known.end())
        return *found;
    const QFontMetricsF metrics(font);
    // pixelSize() is -1 for a font sized in points; QFontInfo then gives the size in pixels.
    const qreal em = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    LineMetrics lines;
    lines.firstBaseline = DesignBaseline * em;
    lines.pitch = DesignPitch * em;
    lines.tabStop = 8 * metrics.averageCharWidth();
    return *known.insert(key, lines);
}

int layoutText(const QString& text, const QFont& font, int width, Qt::Alignment alignment,
               int maxHeight, const LineDraw& draw) {
    const LineMetrics& metrics = lineMetrics(font);
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WordWrap);
    option.setTabStopDistance(metrics.tabStop);
    int count = 0;
    QString paragraphs = text;
    paragraphs.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QString& paragraph : paragraphs.split('\n')) {
        // In an 11-pixel font the pitch is 12.54, so line tops lie at 0, 13 and 25; a `maxHeight`
        // of 25 admits two lines.
        if (metrics.top(count) >= maxHeight)
            break;
        if (paragraph.isEmpty()) {
            // An empty paragraph takes a line's height and is counted, though `draw` is not called
            // for it.
            ++count;
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, 0));
            if (metrics.top(count) >= maxHeight)
                break;
            draw(line, metrics.baseline(count), paragraph.mid(line.textStart(), line.textLength()));
            ++count;
        }
        layout.endLayout();
    }
    return count;
}

void installFonts() {
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), standInFace("MS Sans Serif"));
    QFont::insertSubstitution(QStringLiteral("Arial"), standInFace("Arial"));
    QApplication::setFont(qtFont(FontSetting{}));
}

} // namespace rtk
