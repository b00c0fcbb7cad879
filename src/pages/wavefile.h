#pragma once

#include "windowmodel/messages.h"

#include <QString>

#include <optional>

namespace rtk {

// What is wrong with a wave recording, read from its chunks before the backend opens it:
// not a RIFF WAVE file with a format chunk (FileProblem::NotPlayable), or a file that ends
// before its sound data or its RIFF form does (FileProblem::CutShort). None when the
// recording is whole. The file is a regular one that can be read.
std::optional<FileProblem> inspectWaveFile(const QString& path);

} // namespace rtk
