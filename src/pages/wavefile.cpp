#include "pages/wavefile.h"

#include <QFile>
#include <QtEndian>

namespace rtk {

namespace {

constexpr qint64 ChunkHeaderBytes = 8;
constexpr qint64 FormatBytes = 16; // format tag, channels, rate, bytes a second, block, bits

quint32 number32(const char* bytes) {
    return qFromLittleEndian<quint32>(bytes);
}

quint16 number16(const char* bytes) {
    return qFromLittleEndian<quint16>(bytes);
}

} // namespace

std::optional<FileProblem> inspectWaveFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileProblem::NotReadable;
    const qint64 size = file.size();
    const QByteArray head = file.read(12);
    // A file too short for the RIFF header is a recording cut short if it begins one.
    if (head.size() < 12)
        return head.startsWith("RIFF") ? FileProblem::CutShort : FileProblem::NotPlayable;
    if (!head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return FileProblem::NotPlayable;
    const qint64 formEnd = ChunkHeaderBytes + number32(head.constData() + 4);

    bool hasFormat = false;
    qint64 at = 12;
    while (true) {
        if (!file.seek(at))
            return FileProblem::CutShort;
        const QByteArray header = file.read(ChunkHeaderBytes);
        if (header.size() < ChunkHeaderBytes)
            return FileProblem::CutShort; // no sound data before the file ends
        const QByteArray id = header.left(4);
        const qint64 length = number32(header.constData() + 4);
        const qint64 body = at + ChunkHeaderBytes;
        if (id == "fmt ") {
            if (length < FormatBytes)
                return FileProblem::NotPlayable;
            const QByteArray format = file.read(FormatBytes);
            if (format.size() < FormatBytes)
                return FileProblem::CutShort;
            const quint16 channels = number16(format.constData() + 2);
            const quint32 rate = number32(format.constData() + 4);
            const quint16 block = number16(format.constData() + 12);
            if (channels == 0 || rate == 0 || block == 0)
                return FileProblem::NotPlayable;
            hasFormat = true;
        } else if (id == "data") {
            if (!hasFormat)
                return FileProblem::NotPlayable; // the format must come before the sound
            if (body + length > size || formEnd > size)
                return FileProblem::CutShort;
            return std::nullopt;
        }
        at = body + length + (length & 1); // chunks keep to even offsets
    }
}

} // namespace rtk
