/*
 * Maps stored font settings to the fonts Qt draws with, sending both the single-font conversion
 * and the program-wide substitutions through one face mapping.
 */
#include "windowmodel/fonts.h"

#include <QApplication>
#include <QtMath>

namespace rtk {

QString standInFace(const QString& storedFace) {
    if (storedFace == QLatin1String("MS Sans Serif") || storedFace == QLatin1String("Arial"))
        return QStringLiteral("PT Sans");
    return storedFace;
}

QFont qtFont(const FontSetting& font) {
    QFont result(standInFace(font.face));
    // Points become pixels at 96 dpi, rounded to the nearest: 8 points give 10.67, so 11 pixels.
    result.setPixelSize(qRound(font.points * 96.0 / 72.0));
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setStyleHint(QFont::SansSerif);
    return result;
}

void installFonts() {
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), standInFace("MS Sans Serif"));
    QFont::insertSubstitution(QStringLiteral("Arial"), standInFace("Arial"));
    QApplication::setFont(qtFont(FontSetting{}));
}

} // namespace rtk
