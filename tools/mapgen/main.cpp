// Draws every map of the program from the region's drawing and the two district tables:
// the pictures the manifest marks as drawn by this tool, as PNG files of their exact size
// for picturegen to convert, and for the two clickable maps a raster of which table row
// owns each pixel, which the register test checks against the rectangles. It refuses maps
// whose lettering leaves the shown part of the picture or overlaps, or whose rectangles
// stray from their districts, and writes each map's lettering boxes beside it.
//
// usage: mapgen REGION.json MAP-WINDOW.json QUIZ-WINDOW.json MANIFEST.json OUTDIR

#include "drawing.h"
#include "sources.h"

#include <QDir>
#include <QFile>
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
        QStringList problems;
        for (const mapgen::Output& output : mapgen::loadOutputs(args[4])) {
            mapgen::Lettering lettering;
            const QImage picture = atlas.draw(output, &lettering);
            const QString png = out.filePath(output.file + ".png");
            if (!picture.save(png))
                throw mapgen::SourceError(("cannot write " + png).toStdString());
            QFile boxes(out.filePath(output.file + ".lettering.json"));
            if (!boxes.open(QIODevice::WriteOnly) || boxes.write(lettering.toJson()) < 0)
                throw mapgen::SourceError(("cannot write " + boxes.fileName()).toStdString());
            for (const QString& problem : std::as_const(lettering.problems))
                problems.append(output.file + ": " + problem);
            if (output.drawing == "districts" || output.drawing == "quiz") {
                const QImage owners = atlas.ownership(output.drawing, picture.size());
                for (const QString& problem : atlas.registerProblems(output.drawing, owners))
                    problems.append(output.file + ": " + problem);
                const QString ownersFile = out.filePath(output.file + ".owners.png");
                if (!owners.save(ownersFile))
                    throw mapgen::SourceError(("cannot write " + ownersFile).toStdString());
            }
        }
        // A map that breaks its rules is not delivered: the build stops here.
        if (!problems.isEmpty())
            throw mapgen::SourceError(
                ("the maps break their rules:\n  " + problems.join("\n  ")).toStdString());
    } catch (const mapgen::SourceError& e) {
        std::fprintf(stderr, "mapgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
