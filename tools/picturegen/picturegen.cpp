// Converts a rendered PNG into the exact picture file that a window shows:
// JPEG (optionally progressive), 24-bit or 256-colour BMP, or single-frame GIF with a
// median-cut palette, a fixed palette, and optionally transparent pixels.
//
// usage: picturegen IN.png OUT --format jpeg|bmp|gif --size WxH
//                   [--progressive] [--palette #rrggbb,#rrggbb,...] [--transparent]
//                   [--bits 8]

#include <QColor>
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QStringList>

#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Without --size the size stays invalid, which equals no loaded image's size, so main refuses the
// picture: the option is required in effect.
struct Options {
    QString input;
    QString output;
    QString format;
    QSize size;
    bool progressive = false;
    bool transparent = false;
    int bits = 24; // BMP only: 24, or 8 for a 256-colour palette
    QList<QRgb> palette;
};

// Ends the process at once with status 1, so callers need no error path of their own. Objects on
// their stacks are not destroyed.
[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "picturegen: %s\n", qPrintable(message));
    std::exit(1);
}

// Options and the two paths may come in any order. A repeated option overrides the earlier one,
// except --palette, whose colours add up.
Options parseArguments(const QStringList& args) {
    Options options;
    QStringList positional;
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Moves the loop's own index on, so that the value is not read again as an argument: with
        // --size at 3 it returns argument 4, and the loop continues at 5.
        auto value = [&]() -> QString {
            if (i + 1 >= args.size())
                fail(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--format") {
            options.format = value();
        } else if (arg == "--size") {
            const QStringList parts = value().split('x');
            if (parts.size() != 2)
                fail("--size takes WIDTHxHEIGHT");
            // A part that is no number becomes 0, which no readable picture has as a side, so it
            // shows up later as a size mismatch.
            options.size = QSize(parts[0].toInt(), parts[1].toInt());
        } else if (arg == "--progressive") {
            options.progressive = true;
        } else if (arg == "--bits") {
            options.bits = value().toInt();
            if (options.bits != 8 && options.bits != 24)
                fail("--bits takes 8 or 24");
        } else if (arg == "--transparent") {
            options.transparent = true;
        } else if (arg == "--palette") {
            for (const QString& name : value().split(',')) {
                const QColor colour(name);
                if (!colour.isValid())
                    fail("not a colour: " + name);
                // The order given is the order of the palette entries in the GIF.
                options.palette.append(colour.rgb());
            }
        } else {
            // An unknown option lands here as well; next to the two paths it makes three, and the
            // count below fails.
            positional.append(arg);
        }
    }
    if (positional.size() != 2)
        fail("usage: picturegen IN.png OUT --format jpeg|bmp|gif --size WxH [options]");
    options.input = positional[0];
    options.output = positional[1];
    // A missing --format leaves the text empty and is refused here too.
    if (options.format != "jpeg" && options.format != "bmp" && options.format != "gif")
        fail("unknown format '" + options.format + "'");
    return options;
}

// The root is left out because the results are only compared with each other. The largest value, 3
// * 255 * 255 = 195075, fits an int; alpha is ignored.
int squaredDistance(QRgb a, QRgb b) {
    const int dr = qRed(a) - qRed(b);
    const int dg = qGreen(a) - qGreen(b);
    const int db = qBlue(a) - qBlue(b);
    return dr * dr + dg * dg + db * db;
}

// Pixels that are less than half opaque become the transparent index; the rest are
// composited on white so that anti-aliased edges keep a light fringe like the box behind.
QRgb opaqueOnWhite(QRgb pixel) {
    const int alpha = qAlpha(pixel);
    // Alpha 255 keeps the channel and alpha 0 gives 255. Black at alpha 128 gives 255 * 127 / 255
    // = 127.
    auto blend = [alpha](int channel) { return (channel * alpha + 255 * (255 - alpha)) / 255; };
    return qRgb(blend(qRed(pixel)), blend(qGreen(pixel)), blend(qBlue(pixel)));
}

// A median-cut palette of at most `size` colours for the opaque picture.
std::vector<GifColorType> quantise(const QImage& image, int size, std::vector<GifByteType>& indexes,
                                   const QString& name) {
    const int width = image.width();
    const int height = image.height();
    const int pixelCount = width * height;
    // One plane for each channel, as GifQuantizeBuffer takes them. The pixels are flattened on
    // white first, so fully transparent ones count as white in the choice of colours.
    std::vector<GifByteType> red(pixelCount), green(pixelCount), blue(pixelCount);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = opaqueOnWhite(image.pixel(x, y));
            red[y * width + x] = GifByteType(qRed(pixel));
            green[y * width + x] = GifByteType(qGreen(pixel));
            blue[y * width + x] = GifByteType(qBlue(pixel));
        }
    }
    // Drawings of flat colours (maps, diagrams) keep them exactly: when the most frequent
    // colours cover nearly every pixel, they are the palette and the rest (anti-aliased
    // edges) take the nearest of them. Median cut would shift large fills.
    QHash<QRgb, int> counts;
    for (int i = 0; i < pixelCount; ++i)
        ++counts[qRgb(red[i], green[i], blue[i])];
    QList<std::pair<int, QRgb>> byCount;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        byCount.append({it.value(), it.key()});
    // Most frequent first. Equal counts are ordered by the colour value, so the palette does not
    // depend on the hash's iteration order, which may differ between runs.
    std::sort(byCount.begin(), byCount.end(), std::greater<>());
    int covered = 0;
    for (int i = 0; i < std::min<int>(size, byCount.size()); ++i)
        covered += byCount[i].first;
    // With 100 x 100 pixels, the chosen colours must cover 9000 of 10000. A picture with no more
    // than `size` colours is covered in full and so keeps each of them exactly.
    if (covered >= pixelCount * 0.9) {
        std::vector<GifColorType> colours;
        for (int i = 0; i < std::min<int>(size, byCount.size()); ++i)
            colours.push_back({GifByteType(qRed(byCount[i].second)),
                               GifByteType(qGreen(byCount[i].second)),
                               GifByteType(qBlue(byCount[i].second))});
        // Remembers the answer for each distinct colour, so the search through the palette runs
        // once per colour instead of once per pixel. A colour that is in the palette finds itself
        // at distance 0.
        QHash<QRgb, GifByteType> nearest;
        indexes.resize(pixelCount);
        for (int i = 0; i < pixelCount; ++i) {
            const QRgb pixel = qRgb(red[i], green[i], blue[i]);
            auto found = nearest.constFind(pixel);
            if (found == nearest.constEnd()) {
                int best = 0;
                for (int c = 1; c < int(colours.size()); ++c)
                    if (squaredDistance(pixel,
                                        qRgb(colours[c].Red, colours[c].Green, colours[c].Blue)) <
                        squaredDistance(pixel, qRgb(colours[best].Red, colours[best].Green,
                                                    colours[best].Blue)))
                        best = c;
                found = nearest.insert(pixel, GifByteType(best));
            }
            indexes[i] = *found;
        }
        return colours;
    }

    // Room for the largest palette a GIF can have, whatever `size` asks for.
    std::vector<GifColorType> colours(256);
    indexes.resize(pixelCount);
    // `size` goes in as the wanted number of colours and comes back as the number made, which is
    // why the palette is cut to it afterwards.
    if (GifQuantizeBuffer(width, height, &size, red.data(), green.data(), blue.data(),
                          indexes.data(), colours.data()) == GIF_ERROR)
        fail("cannot quantise " + name);
    colours.resize(size);
    return colours;
}

// Gives each pixel a palette index first, then lets the transparent pixels override theirs, and
// only then opens the output file, so a failure to quantise leaves an existing file untouched.
void writeGif(const QImage& image, const Options& options) {
    const int width = image.width();
    const int height = image.height();
    const int pixelCount = width * height;
    std::vector<GifByteType> indexes(pixelCount);
    std::vector<bool> isTransparent(pixelCount, false);
    std::vector<GifColorType> colours;

    // Taken from the original alpha, because flattening on white loses it: alpha 127 is
    // transparent, 128 is not.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            isTransparent[y * width + x] = options.transparent && qAlpha(image.pixel(x, y)) < 128;

    // A fixed palette is written whole and in its order, even entries no pixel uses. Between two
    // equally near colours the earlier one wins, since the test is strict.
    if (!options.palette.isEmpty()) {
        for (QRgb c : options.palette)
            colours.push_back(
                {GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))});
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const QRgb pixel = opaqueOnWhite(image.pixel(x, y));
                int best = 0;
                for (int i = 1; i < options.palette.size(); ++i)
                    if (squaredDistance(pixel, options.palette[i]) <
                        squaredDistance(pixel, options.palette[best]))
                        best = i;
                indexes[y * width + x] = GifByteType(best);
            }
        }
    } else {
        // One palette entry stays free for the transparent index.
        colours = quantise(image, options.transparent ? 128 : 256, indexes, options.input);
    }

    int transparentIndex = -1;
    if (options.transparent) {
        // Added after the last colour, so the indexes already given stay valid: with 128 colours
        // it is entry 128. No opaque pixel refers to it, even a white one.
        transparentIndex = int(colours.size());
        colours.push_back({255, 255, 255});
        for (int i = 0; i < pixelCount; ++i)
            if (isTransparent[i])
                indexes[i] = GifByteType(transparentIndex);
    }

    // A GIF colour table has a power of two of entries, and GifMakeMapObject refuses other counts:
    // 5 colours need 8, and 129 need 256. The black filling at the end is used by no pixel.
    int mapSize = 2;
    while (mapSize < int(colours.size()))
        mapSize *= 2;
    colours.resize(mapSize, GifColorType{0, 0, 0});
    // The map holds its own copy of the colours and belongs to this function, which frees it after
    // closing the file.
    ColorMapObject* map = GifMakeMapObject(mapSize, colours.data());

    int error = 0;
    // The false lets an existing file be overwritten.
    GifFileType* gif = EGifOpenFileName(options.output.toLocal8Bit().constData(), false, &error);
    if (!gif)
        fail("cannot write " + options.output + ": " + GifErrorString(error));
    // Selects GIF89a, which the transparency extension needs. It must come before the screen
    // descriptor, because that call writes the version into the header.
    EGifSetGifVersion(gif, true);
    // From here on `ok` carries the first failure forward: the later writes are skipped, but the
    // file is still closed and the map freed.
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) != GIF_ERROR;
    if (ok && transparentIndex >= 0) {
        // The control block applies to the image that follows it, so it has to be written before
        // the image descriptor.
        GraphicsControlBlock block{};
        block.DisposalMode = DISPOSAL_UNSPECIFIED;
        block.DelayTime = 0;
        block.TransparentColor = transparentIndex;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&block, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) != GIF_ERROR;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) != GIF_ERROR;
    // Rows go out from top to bottom, as the descriptor above declares the image not interlaced.
    for (int y = 0; ok && y < height; ++y)
        ok = EGifPutLine(gif, indexes.data() + y * width, width) != GIF_ERROR;
    // Closing writes the end of the file, so its result counts as much as that of the lines before
    // it.
    const int closeResult = EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    if (!ok || closeResult == GIF_ERROR)
        fail("cannot write " + options.output + ": " + GifErrorString(error));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const Options options = parseArguments(app.arguments());

    QImage image(options.input);
    if (image.isNull())
        fail("cannot read " + options.input);
    // Nothing is scaled here: a picture of another size is an error in its source, and resampling
    // would blur flat fills and lines.
    if (image.size() != options.size)
        fail(QString("%1 is %2x%3, expected %4x%5")
                 .arg(options.input)
                 .arg(image.width())
                 .arg(image.height())
                 .arg(options.size.width())
                 .arg(options.size.height()));
    // One known layout for all the pixel reads below; a picture without an alpha channel comes out
    // fully opaque.
    image = image.convertToFormat(QImage::Format_ARGB32);

    if (options.format == "gif") {
        // Gets the picture with its alpha still in place, since the transparent pixels are chosen
        // from it.
        writeGif(image, options);
        return 0;
    }

    // JPEG and BMP carry no transparency: composite on white as the page boxes are.
    QImage opaque(image.size(), QImage::Format_RGB888);
    // A new QImage starts with undefined contents, so each pixel has to be set.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque.setPixel(x, y, opaqueOnWhite(image.pixel(x, y)));

    if (options.format == "bmp" && options.bits == 8) {
        std::vector<GifByteType> indexes;
        // Takes the picture with alpha and flattens it on white itself. All 256 entries are
        // available, as no transparent index is needed.
        const std::vector<GifColorType> colours = quantise(image, 256, indexes, options.input);
        QImage indexed(image.size(), QImage::Format_Indexed8);
        QList<QRgb> table;
        for (const GifColorType& c : colours)
            table.append(qRgb(c.Red, c.Green, c.Blue));
        indexed.setColorTable(table);
        // Copied row by row because QImage pads its lines to four bytes: a row 101 pixels wide
        // occupies 104, while `indexes` has no gaps.
        for (int y = 0; y < image.height(); ++y)
            std::copy_n(indexes.data() + y * image.width(), image.width(), indexed.scanLine(y));
        QImageWriter writer(options.output, "bmp");
        if (!writer.write(indexed))
            fail("cannot write " + options.output + ": " + writer.errorString());
        return 0;
    }

    // The format is named outright, so the suffix of the output path does not decide it.
    QImageWriter writer(options.output, options.format == "jpeg" ? "jpeg" : "bmp");
    if (options.format == "jpeg") {
        writer.setQuality(90);
        writer.setProgressiveScanWrite(options.progressive);
        // Optimised coding makes the file smaller without changing the pixels.
        writer.setOptimizedWrite(true);
    }
    if (!writer.write(opaque))
        fail("cannot write " + options.output + ": " + writer.errorString());
    return 0;
}
