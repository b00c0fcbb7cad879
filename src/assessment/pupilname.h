#pragma once

#include <QString>

namespace rtk {

// The name of the pupil who registered last, in either language: the program's one
// variable outside its windows. Empty at start; written only by a registration with a
// name box that is not empty, read only by the test windows' grade line.
QString& pupilName();

} // namespace rtk
