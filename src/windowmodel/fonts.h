#pragma once

#include "windowmodel/windowdefinition.h"

#include <QFont>

namespace rtk {

// The definitions name the faces of the desktop they were made on. Each face is mapped
// once, here, to a face with Cyrillic glyphs that the set-up installs:
// "MS Sans Serif" and "Arial" are drawn in PT Sans, a face made for Cyrillic whose widths
// come close to those the page texts were laid out for.
QString standInFace(const QString& storedFace);

// A stored font as Qt draws it. The size is fixed in pixels (points at 96 dpi), the same
// unit as the twips of the layout, so a text fills its label alike at every display scale.
QFont qtFont(const FontSetting& font);

// Makes the stand-ins known to Qt and sets the program's default font.
void installFonts();

} // namespace rtk
