#pragma once

#include <QString>

#include <optional>

namespace rtk {

// The language of a window, in which its messages are worded.
enum class MessageLanguage { Russian, English };

// What a run-time file is to the program; the message names it so.
enum class FileRole { Picture, QuestionFile, Recording };

// Why a run-time file could not be used.
enum class FileProblem {
    NotFound,      // detail: the folder that was looked in
    Folder,        // the name is a folder's
    NotRegular,    // a named pipe, a device: never opened, as reading it could block for good
    NotReadable,   // no permission to read it
    TooLarge,      // detail: the most bytes such a file may have
    TooManyPixels, // detail: the picture's width and height
    NotAPicture,   // not in a picture format that the program reads
    CutShort,      // the file ends before its contents do
    NotPlayable,   // not a recording that the media backend can play
};

// What can be told of a file before it is opened: whether it is there, a folder, a
// regular file, readable, and within `maxBytes` (when given). None when it can be opened.
struct FileInspection {
    FileProblem problem;
    QString detail;
};
std::optional<FileInspection> inspectRunTimeFile(const QString& fileName, qint64 maxBytes = -1);

// One sentence naming the file and what is wrong, in the window's language:
// «Не удаётся показать рисунок «25.jpg»: это папка, а не файл.»
QString fileProblemMessage(MessageLanguage language, FileRole role, const QString& fileName,
                           FileProblem problem, const QString& detail = {});

// The same for a cause that only the reader of the file can tell, worded by the caller
// in the same language.
QString fileProblemMessage(MessageLanguage language, FileRole role, const QString& fileName,
                           const QString& cause);

} // namespace rtk
