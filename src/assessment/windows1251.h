#pragma once

#include <QChar>
#include <QString>

#include <string_view>

namespace rtk {

// The question files are 8-bit text in the Windows-1251 code page, and the page texts must
// keep to the characters it has.
QString decodeWindows1251(std::string_view bytes);

// Whether Windows-1251 has the character (0x98, the one byte without a character, decodes
// to the replacement mark, which therefore does not count).
bool fitsWindows1251(QChar character);

} // namespace rtk
