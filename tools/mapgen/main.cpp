// Draws every map of the program from the region's drawing and the two district tables:
// the pictures the manifest marks as drawn by this tool, as PNG files of their exact size
// for picturegen to convert, and for the two clickable maps a raster of which table row
// owns each pixel, which the register test checks against the rectangles.
//
// usage: mapgen REGION.json MAP-WINDOW.json QUIZ-WINDOW.json MANIFEST.json OUTDIR

#include "drawing.h"
#include "sources.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fprintf(
            stderr,
            "usage: mapgen REGION.json MAP-WINDOW.json QUIZ-WINDOW.json MANIFEST.json OUTDIR\n");
        return 2;
    }
    try {
        const QDir out(args[5]);
        if (!QDir().mkpath(out.path()))
            throw mapgen::SourceError(("cannot create " + out.path()).toStdString());
        mapgen::Atlas atlas(mapgen::loadRegion(args[1], args[2], args[3]));
        std::printf("mapgen: %s\n", qPrintable(atlas.fitReport()));
        if (const QStringList misplaced = atlas.misplacedCentres(); !misplaced.isEmpty())
            throw mapgen::SourceError(
                ("towns outside their own district: " + misplaced.join("; ")).toStdString());
        for (const mapgen::Output& output : mapgen::loadOutputs(args[4])) {
            const QImage picture = atlas.draw(output);
            const QString png = out.filePath(output.file + ".png");
            if (!picture.save(png))
                throw mapgen::SourceError(("cannot write " + png).toStdString());
            if (output.drawing == "districts" || output.drawing == "quiz") {
                const QString owners = out.filePath(output.file + ".owners.png");
                if (!atlas.ownership(output.drawing, picture.size()).save(owners))
                    throw mapgen::SourceError(("cannot write " + owners).toStdString());
            }
        }
    } catch (const mapgen::SourceError& e) {
        std::fprintf(stderr, "mapgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
