// The content against its manifest: every page text with its stated line breaks and a
// length within 10 % of the stated one; every picture built at its stated format, colour
// depth and pixel size; no text or picture that no page uses.

#include "testsupport.h"
#include "windowmodel/windowdefinition.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

using namespace rtk;

namespace {

const QString ContentDir = QStringLiteral(RTK_SOURCE_DIR "/content/");

QJsonObject manifest() {
    QFile file(ContentDir + "manifest.json");
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no content manifest");
    return QJsonDocument::fromJson(file.readAll()).object();
}

QByteArray builtPicture(const QJsonObject& picture) {
    const QString name = picture["file"].toString();
    QFile file(picture["runtime"].toBool() ? QStringLiteral(RTK_RUNTIME_DIR "/") + name
                                           : embeddedPicturePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "Form25.Picture1(1)" -> ("Form25", "Picture1(1)")
std::pair<QString, QString> splitUse(const QString& use) {
    const int dot = use.indexOf('.');
    return {use.left(dot), use.mid(dot + 1).section(' ', 0, 0)};
}

// Whether Windows-1251 has the character: it goes there and back unchanged through Qt's
// converters. 0x98 has no character in the code page; the converter passes it through as
// the control code U+0098, which therefore does not count.
bool fitsWindows1251(QChar character) {
    if (character.unicode() == 0x98)
        return false;
    static QStringEncoder encoder("windows-1251", QStringConverter::Flag::Stateless);
    static QStringDecoder decoder("windows-1251", QStringConverter::Flag::Stateless);
    if (!encoder.isValid() || !decoder.isValid())
        qFatal("no Windows-1251 converter");
    const QByteArray bytes = encoder.encode(QStringView(&character, 1));
    return bytes.size() == 1 && decoder.decode(bytes) == QString(character);
}

} // namespace

class ContentTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::prepareProgram(); }

    void texts_data() {
        QTest::addColumn<QJsonObject>("text");
        for (const QJsonValue& value : manifest()["texts"].toArray())
            QTest::newRow(qPrintable(value["file"].toString())) << value.toObject();
    }
    void texts() {
        QFETCH(QJsonObject, text);
        QFile file(ContentDir + text["file"].toString());
        QVERIFY2(file.open(QIODevice::ReadOnly), "the text file is missing");
        const QByteArray bytes = file.readAll();
        QVERIFY2(!bytes.startsWith("\xEF\xBB\xBF"), "UTF-8 without a byte-order mark");
        QVERIFY2(!bytes.contains('\r'), "line breaks are stored as single line feeds");
        const QString content = QString::fromUtf8(bytes);
        QVERIFY2(content.toUtf8() == bytes, "not valid UTF-8");

        const int lineBreaks = int(content.count('\n'));
        if (!text["lineBreaks"].isNull())
            QCOMPARE(lineBreaks, text["lineBreaks"].toInt());
        // A line break is a CR LF pair on the page: two characters of the stated length.
        const int length = int(content.size()) + lineBreaks;
        if (!text["length"].isNull()) {
            const int stated = text["length"].toInt();
            QVERIFY2(
                qAbs(length - stated) * 10 <= stated,
                qPrintable(QStringLiteral("%1 characters, stated %2").arg(length).arg(stated)));
        }
        // The described form: how it begins and ends, indents and runs of blanks.
        if (text.contains("begins"))
            QVERIFY2(content.startsWith(text["begins"].toString()), "does not begin as described");
        const QString ends = text["ends"].toString();
        QVERIFY2(content.endsWith(ends) && !content.endsWith('\n' + ends),
                 "does not end with the described line breaks");
        if (text.contains("pattern"))
            QVERIFY2(QRegularExpression(text["pattern"].toString()).match(content).hasMatch(),
                     qPrintable("does not have the described form " + text["pattern"].toString()));
        // Russian pages are held as Windows-1251 text: nothing outside that code page.
        for (QChar c : content)
            QVERIFY2(fitsWindows1251(c),
                     qPrintable(QStringLiteral("character U+%1").arg(c.unicode(), 4, 16)));
    }

    // What the page texts may hold: every character of the code page, and nothing else.
    void windows1251Characters_data() {
        QTest::addColumn<QChar>("character");
        QTest::addColumn<bool>("fits");
        QTest::newRow("Latin A") << QChar('A') << true;
        QTest::newRow("Cyrillic А") << QChar(0x0410) << true;
        QTest::newRow("Cyrillic я") << QChar(0x044F) << true;
        QTest::newRow("Ё") << QChar(0x0401) << true;
        QTest::newRow("numero sign") << QChar(0x2116) << true;
        QTest::newRow("euro sign") << QChar(0x20AC) << true;
        QTest::newRow("guillemet") << QChar(0x00AB) << true;
        QTest::newRow("em dash") << QChar(0x2014) << true;
        QTest::newRow("no-break space") << QChar(0x00A0) << true;
        QTest::newRow("the code 0x98 passes as") << QChar(0x0098) << false;
        QTest::newRow("replacement mark") << QChar(QChar::ReplacementCharacter) << false;
        QTest::newRow("A with macron") << QChar(0x0100) << false;
        QTest::newRow("kip sign") << QChar(0x20AD) << false;
        QTest::newRow("Greek alpha") << QChar(0x03B1) << false;
    }
    void windows1251Characters() {
        QFETCH(QChar, character);
        QFETCH(bool, fits);
        QCOMPARE(fitsWindows1251(character), fits);
    }

    void pictures_data() {
        QTest::addColumn<QJsonObject>("picture");
        for (const QJsonValue& value : manifest()["pictures"].toArray())
            QTest::newRow(qPrintable(value["file"].toString())) << value.toObject();
    }
    void pictures() {
        QFETCH(QJsonObject, picture);
        QVERIFY2(QFile::exists(ContentDir + picture["source"].toString()), "the source is missing");
        const QByteArray bytes = builtPicture(picture);
        QVERIFY2(!bytes.isEmpty(), "the picture was not built");
        const QString format = picture["format"].toString();
        if (format == "jpeg") {
            QVERIFY(bytes.startsWith("\xFF\xD8"));
            // A progressive JPEG has a start-of-frame 2 marker, a baseline one only SOF0.
            QCOMPARE(bytes.contains("\xFF\xC2"), picture["progressive"].toBool());
        } else if (format == "gif") {
            QVERIFY(bytes.startsWith("GIF89a") || bytes.startsWith("GIF87a"));
        } else {
            QVERIFY(bytes.startsWith("BM"));
            QCOMPARE(int(quint8(bytes[28])) | int(quint8(bytes[29])) << 8,
                     picture["bits"].toInt(24));
        }
        QImage image = QImage::fromData(bytes);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(picture["width"].toInt(), picture["height"].toInt()));

        if (format == "gif") {
            image = image.convertToFormat(QImage::Format_ARGB32);
            QSet<QRgb> colours;
            bool transparent = false;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    transparent |= qAlpha(pixel) == 0;
                    if (qAlpha(pixel) != 0)
                        colours.insert(pixel);
                }
            QVERIFY(colours.size() <= 256);
            QCOMPARE(transparent, picture.contains("transparent"));
            if (picture.contains("palette")) {
                QSet<QRgb> palette;
                for (const QJsonValue& colour : picture["palette"].toArray())
                    palette.insert(QColor(colour.toString()).rgb());
                QCOMPARE(colours, palette);
            }
        }
    }

    // The hymn recording: PCM WAV, 16-bit, about a minute long.
    void recording() {
        QFile file(QStringLiteral(RTK_RUNTIME_DIR "/gimn.wav"));
        QVERIFY2(file.open(QIODevice::ReadOnly), "gimn.wav was not built");
        const QByteArray wav = file.readAll();
        auto number = [&](int offset, int size) {
            quint32 value = 0;
            for (int i = size - 1; i >= 0; --i)
                value = value << 8 | quint8(wav[offset + i]);
            return value;
        };
        QVERIFY(wav.startsWith("RIFF") && wav.mid(8, 8) == "WAVEfmt ");
        QCOMPARE(number(20, 2), 1u); // PCM
        const quint32 channels = number(22, 2);
        QVERIFY(channels == 1 || channels == 2);
        QCOMPARE(number(34, 2), 16u);
        const int data = int(wav.indexOf("data", 36));
        QVERIFY(data > 0);
        const double seconds = number(data + 4, 4) / double(number(28, 4));
        QVERIFY2(seconds > 50 && seconds < 75, qPrintable(QString::number(seconds)));
        // Not silence: the loudest sample reaches at least half of full scale.
        int loudest = 0;
        for (int i = data + 8; i + 1 < wav.size(); i += 2)
            loudest = qMax(loudest, qAbs(int(qint16(number(i, 2)))));
        QVERIFY(loudest > 16384);
    }

    // Every file under the content folders is one that the manifest lists, and where the
    // window that uses it exists, its definition does use it.
    void everyTextAndPictureIsUsed() {
        const QJsonObject content = manifest();
        QSet<QString> listed, pictureFiles;
        for (const QJsonValue& text : content["texts"].toArray()) {
            listed.insert(text["file"].toString());
            const auto definition = loadWindowDefinition(text["window"].toString(), nullptr);
            if (!definition)
                continue;
            const ControlDefinition* label = definition->control(text["control"].toString());
            QVERIFY2(label, qPrintable(text["file"].toString() + ": no such label"));
            QFile file(ContentDir + text["file"].toString());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(label->caption, QString::fromUtf8(file.readAll()));
        }
        for (const QJsonValue& picture : content["pictures"].toArray()) {
            listed.insert(picture["source"].toString());
            pictureFiles.insert(picture["file"].toString());
            if (picture["runtime"].toBool())
                continue; // loaded by name at run time
            for (const QJsonValue& use : picture["usedBy"].toArray()) {
                const auto [window, control] = splitUse(use.toString());
                const auto definition = loadWindowDefinition(window, nullptr);
                if (!definition)
                    continue;
                const ControlDefinition* box = definition->control(control);
                QVERIFY2(box, qPrintable(use.toString() + ": no such picture box"));
                QCOMPARE(box->picture, picture["file"].toString());
            }
        }
        for (const QString& folder : {QStringLiteral("pages"), QStringLiteral("pictures")}) {
            QDirIterator files(ContentDir + folder, QDir::Files, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString path = files.next().mid(ContentDir.size());
                QVERIFY2(listed.contains(path), qPrintable(path + " is used by no page"));
            }
        }
        // And every picture a definition shows is one the manifest lists.
        for (const QString& name : definedWindowNames()) {
            const auto definition = loadWindowDefinition(name, nullptr);
            QVERIFY(definition);
            for (const ControlDefinition& control : definition->controls)
                if (!control.picture.isEmpty())
                    QVERIFY2(pictureFiles.contains(control.picture),
                             qPrintable(name + " shows an unlisted picture " + control.picture));
        }
    }
};

QTEST_MAIN(ContentTest)
#include "tst_content.moc"
