/*
 * Checks a file before it is opened and words what went wrong with it. A message is put together
 * from two bilingual halves, the subject chosen by the file's role and the cause chosen by the
 * problem. A caller either passes a problem with its detail, which is worded here, or supplies the
 * finished cause; both ways end in the same final sentence.
 */
#include "windowmodel/messages.h"

#include <QDir>
#include <QFileInfo>

namespace rtk {

namespace {

struct Wording {
    const char* russian;
    const char* english;
    // The literals are read as UTF-8, so the source must be saved in that encoding for the Russian
    // texts to come out right.
    QString in(MessageLanguage language) const {
        return QString::fromUtf8(language == MessageLanguage::Russian ? russian : english);
    }
};

Wording subject(FileRole role) {
    switch (role) {
    case FileRole::Picture:
        return {"Не удаётся показать рисунок «%1»", "The picture \"%1\" cannot be shown"};
    case FileRole::QuestionFile:
        return {"Не удаётся прочитать файл с вопросами «%1»",
                "The question file \"%1\" cannot be read"};
    case FileRole::Recording:
        return {"Не удаётся воспроизвести запись «%1»", "The recording \"%1\" cannot be played"};
    }
    // Reached only by a value outside the enumeration; the file is then named without saying what
    // failed.
    return {"«%1»", "\"%1\""};
}

Wording cause(FileProblem problem) {
    switch (problem) {
    case FileProblem::NotFound:
        return {"файл не найден в папке программы (%1)",
                "the file was not found in the program's folder (%1)"};
    case FileProblem::Folder:
        return {"это папка, а не файл", "this is a folder, not a file"};
    case FileProblem::NotRegular:
        return {"это не обычный файл, а канал или устройство",
                "this is not a regular file but a pipe or a device"};
    case FileProblem::NotReadable:
        return {"у программы нет права читать этот файл",
                "the program has no permission to read the file"};
    case FileProblem::TooLarge:
        return {"он больше %1 байт — для такого файла это слишком много",
                "it is larger than %1 bytes, far too large for such a file"};
    case FileProblem::TooManyPixels:
        return {"рисунок слишком велик, чтобы его показать (%1 точек)",
                "the picture is too large to be shown (%1 pixels)"};
    case FileProblem::NotAPicture:
        return {"файл не является рисунком JPEG, GIF или BMP",
                "the file is not a JPEG, GIF or BMP picture"};
    case FileProblem::CutShort:
        return {"файл обрезан или повреждён", "the file is cut short or damaged"};
    case FileProblem::NotPlayable:
        return {"файл не является звукозаписью, которую программа умеет воспроизвести",
                "the file is not a recording the program can play"};
    }
    return {"%1", "%1"};
}

} // namespace

// The tests run from general to special, and the first that applies decides. A missing file must
// be caught first, since it would fail the later tests too and be reported under the wrong
// problem.
std::optional<FileInspection> inspectRunTimeFile(const QString& fileName, qint64 maxBytes) {
    const QFileInfo info(fileName);
    if (!info.exists())
        return FileInspection{FileProblem::NotFound,
                              QDir::toNativeSeparators(info.absoluteDir().path())};
    if (info.isDir())
        return FileInspection{FileProblem::Folder, {}};
    if (!info.isFile())
        return FileInspection{FileProblem::NotRegular, {}};
    if (!info.isReadable())
        return FileInspection{FileProblem::NotReadable, {}};
    // A file of exactly maxBytes passes. A negative limit turns the test off, while 0 lets only an
    // empty file through.
    if (maxBytes >= 0 && info.size() > maxBytes)
        return FileInspection{FileProblem::TooLarge, QString::number(maxBytes)};
    return std::nullopt;
}

QString fileProblemMessage(MessageLanguage language, FileRole role, const QString& fileName,
                           FileProblem problem, const QString& detail) {
    QString text = cause(problem).in(language);
    // Only some causes have a place for the detail, and arg() on a text without one makes Qt log a
    // warning.
    text = text.contains(QLatin1String("%1")) ? text.arg(detail) : text;
    return fileProblemMessage(language, role, fileName, text);
}

QString fileProblemMessage(MessageLanguage language, FileRole role, const QString& fileName,
                           const QString& causeText) {
    // The cause is appended after the file name is filled in, so a "%1" inside it stays as it is.
    // A picture 25.jpg over a limit of 1000 gives: The picture "25.jpg" cannot be shown: it is
    // larger than 1000 bytes, far too large for such a file.
    return subject(role).in(language).arg(fileName) + QStringLiteral(": ") + causeText +
           QLatin1Char('.');
}

} // namespace rtk
