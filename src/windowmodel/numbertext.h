#pragma once

#include <QString>

namespace rtk {

// A number written as text the way the program's captions and file names expect:
// a blank where the sign would stand for a number that is not negative (" 21", " 0"),
// the minus sign otherwise ("-3").
inline QString numberText(qint64 number) {
    return number >= 0 ? QStringLiteral(" ") + QString::number(number) : QString::number(number);
}

} // namespace rtk
