#include "program/application.h"

#include "windowmodel/embeddedpictures.h"
#include "windowmodel/firstpaint.h"
#include "windowmodel/fonts.h"
#include "windowmodel/programstyle.h"
#include "windowmodel/twips.h"
#include "windowmodel/windowdefinition.h"
#include "windowmodel/windowmanager.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QTextLayout>
#include <QThreadPool>

#include <limits>

namespace rtk {

namespace {

// Draws into a scratch picture the texts of the windows that the first window opens, and
// the menu of their main window, in their fonts. The first text drawn reads the font
// configuration and fills the font database, and each font renders its glyphs at their
// first drawing: some 30 million instructions that would otherwise come when the pupil
// opens the main window. The first window shows no text when it appears.
void drawNextTexts() {
    const QString firstWindow = WindowManager::instance().startingWindow();
    const auto first = loadWindowDefinition(firstWindow, nullptr);
    if (!first)
        return;
    // Each line is drawn at the top of the scratch picture, at the width of its control,
    // so that its glyphs fall where they will in the window.
    QImage scratch(1024, 128, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    auto draw = [&](const QString& text, const QFont& font, int width) {
        layoutText(text, font, width, Qt::AlignLeft, std::numeric_limits<int>::max(),
                   [&](const QTextLine& line, int, const QString&) {
                       line.draw(&painter, QPointF(0, 0));
                   });
    };
    bool inMainWindow = false;
    QStringList next;
    for (const ControlDefinition& control : first->controls)
        next += control.shows;
    for (const QString& name : std::as_const(next)) {
        const auto definition = loadWindowDefinition(name, nullptr);
        if (!definition)
            continue;
        inMainWindow = inMainWindow || definition->kind == WindowKind::MdiChild;
        draw(definition->caption, QApplication::font("QMdiSubWindow"), scratch.width());
        for (const ControlDefinition& control : definition->controls)
            draw(control.caption, qtFont(control.font ? *control.font : definition->font),
                 twipsToPixels(control.width));
    }
    if (!inMainWindow)
        return;
    const QHash<QString, DefinitionOutline>& outlines = definitionOutlines();
    for (auto outline = outlines.begin(); outline != outlines.end(); ++outline) {
        if (outline->kind != WindowKind::MdiFrame)
            continue;
        if (const auto frame = loadWindowDefinition(outline.key(), nullptr))
            for (const MenuItemDefinition& title : frame->menu)
                draw(title.caption, QApplication::font("QMenuBar"), scratch.width());
    }
}

// The emblem at the sizes that title bars, task switchers and taskbars use, each scaled
// once. Every top-level window hands the window system its icon at each size the icon
// has: the emblem's own 213 pixels would be sent again for every window, and scaled down
// there.
QIcon programIcon(const QImage& emblem) {
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(QPixmap::fromImage(
            emblem.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    return icon;
}

} // namespace

void prepareBeforeApplication() {
    // The image readers' list of plugins is read here, on this thread: the application's
    // constructor resets the plugin folders, which the worker must then not be reading.
    QImageReader::supportedImageFormats();
    // While the application connects to the display, a worker reads what the registry
    // needs of the definitions and decodes the pictures of the first window.
    QThreadPool::globalInstance()->start([] {
        const QHash<QString, DefinitionOutline>& outlines = definitionOutlines();
        for (auto outline = outlines.begin(); outline != outlines.end(); ++outline) {
            if (!outline->startsProgram)
                continue;
            const auto first = loadWindowDefinition(outline.key(), nullptr);
            if (!first)
                return;
            QStringList pictures;
            if (!first->programIcon.isEmpty())
                pictures.append(first->programIcon);
            for (const ControlDefinition& control : first->controls)
                if (!control.picture.isEmpty())
                    pictures.append(control.picture);
            for (const QString& picture : std::as_const(pictures))
                EmbeddedPictures::instance().picture(picture);
            return;
        }
    });
}

void prepareApplication() {
    QApplication::setApplicationName(QStringLiteral("РТ(К)"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
    QApplication::setStyle(new ProgramStyle);
    QApplication::setPalette(QApplication::style()->standardPalette());
    // The window manager ends the program when no window is shown any more; Qt's own rule
    // would not see that hidden windows cannot be reached by the user.
    QApplication::setQuitOnLastWindowClosed(false);
    // The pictures of the windows not opened yet are decoded in the background, so that
    // opening one does not wait for its decoder.
    EmbeddedPictures::instance().decodeAheadAfterFirstPaint();
    installFonts();
    afterFirstPaint(drawNextTexts);
    registerWindows();
    // The picture that stands for the program on title bars and the taskbar is named by
    // the definition of the window the program starts with.
    const auto first = loadWindowDefinition(WindowManager::instance().startingWindow(), nullptr);
    if (first && !first->programIcon.isEmpty()) {
        // The first window takes the emblem as it is; the sizes are scaled once it has
        // painted, before the windows that follow it are made.
        const QImage emblem = EmbeddedPictures::instance().picture(first->programIcon);
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(emblem)));
        afterFirstPaint([emblem] { QApplication::setWindowIcon(programIcon(emblem)); });
    }
}

int runProgram(int argc, char** argv) {
    prepareBeforeApplication();
    QApplication app(argc, argv);
    prepareApplication();
    WindowManager& windows = WindowManager::instance();
    windows.show(windows.startingWindow());
    return app.exec();
}

} // namespace rtk
