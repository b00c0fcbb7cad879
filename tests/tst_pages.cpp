// Every topic page, taken from the definitions: the pages that the main window's menu
// and the English start page open, each opened the way a pupil opens it, checked against
// its own definition; the English pages' way back, from a list of its own; and rendering rules that
// a wrong builder would break.

#include "testsupport.h"
#include "windowmodel/controls.h"
#include "windowmodel/fonts.h"
#include "windowmodel/mdiframe.h"
#include "windowmodel/twips.h"

#include <QAbstractButton>
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace rtk;
using test::windows;

namespace {

const QString StartPage = QStringLiteral("republic");

// How a pupil reaches a page: a menu command of the main window, or a button of the
// English start page.
struct Opener {
    QString command; // the menu command's name, or empty
    QString button;  // the start page's button, or empty
};

// The pages: every window that a menu command or a start-page button shows and that has
// no behaviour of its own beyond its definition (the hymn page's Load excepted).
QMap<QString, Opener> pages() {
    QMap<QString, Opener> found;
    const auto frame = loadWindowDefinition(QStringLiteral("MDIForm1"), nullptr);
    for (const MenuItemDefinition& title : frame->menu) {
        QList<MenuItemDefinition> commands = title.items;
        if (commands.isEmpty())
            commands = {title};
        for (const MenuItemDefinition& command : commands)
            found[command.shows].command = command.name;
    }
    const auto start = loadWindowDefinition(StartPage, nullptr);
    for (const ControlDefinition& control : start->controls)
        for (const QString& target : control.shows)
            found[target].button = control.objectName();
    for (auto it = found.begin(); it != found.end();) {
        const bool page = windows().isKnown(it.key()) &&
                          (!windows().hasBehaviour(it.key()) || it.key() == "Form6");
        it = page ? std::next(it) : found.erase(it);
    }
    return found;
}

void open(const QString& page, const Opener& opener) {
    if (!opener.command.isEmpty()) {
        if (!windows().mdiFrame())
            windows().show("Form1"); // as the program starts: the Russian start page first
        windows().mdiFrame()->findChild<QAction*>(opener.command)->trigger();
    } else {
        windows().show(StartPage);
        test::click(test::controlOf<QAbstractButton>(StartPage, opener.button));
    }
    QVERIFY2(windows().isShown(page), qPrintable(page));
}

QWidget* parentArea(const Form* form, const ControlDefinition& control) {
    if (control.container.isEmpty())
        return const_cast<Form*>(form);
    return form->findChild<PictureBox*>(control.container)->surface();
}

} // namespace

class PagesTest : public test::ProgramTest {
    Q_OBJECT
private slots:

    void everyPageAsDefined_data() {
        QTest::addColumn<QString>("page");
        const auto found = pages();
        QVERIFY(!found.isEmpty());
        for (auto it = found.begin(); it != found.end(); ++it)
            QTest::newRow(qPrintable(it.key())) << it.key();
    }
    void everyPageAsDefined() {
        QFETCH(QString, page);
        const Opener opener = pages().value(page);
        open(page, opener);
        Form* form = windows().form(page);
        const WindowDefinition definition = form->definition(); // a copy: the window goes

        // Kind, caption and client size as the definition gives them.
        QWidget* window = windows().window(page);
        if (definition.kind == WindowKind::MdiChild) {
            auto* frame = qobject_cast<QMdiSubWindow*>(window);
            QVERIFY(frame);
            QVERIFY(windows().mdiFrame()->mdiArea()->subWindowList().contains(frame));
        } else {
            QVERIFY(window->isWindow());
            QCOMPARE(window, static_cast<QWidget*>(form));
        }
        QCOMPARE(window->windowTitle(), definition.caption);
        QCOMPARE(form->size(), twipsSizeToPixels(definition.width, definition.height));

        checkControls(form, definition);
        if (QTest::currentTestFailed())
            return;

        // Shown again: one window, not rebuilt.
        open(page, opener);
        QCOMPARE(windows().form(page), form);

        // Closed and opened again: built afresh with the same content.
        QPointer<Form> closed = form;
        QVERIFY(windows().window(page)->close());
        QTRY_VERIFY(!closed);
        open(page, opener);
        QVERIFY(windows().form(page));
        checkControls(windows().form(page), definition);
    }

    // Each English page's Back hides the page, then shows the start page again; its close
    // box leaves the start page hidden.
    void backReturnsToTheStartPage_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("opener"); // the start page's button that opens it
        QTest::addColumn<QString>("caption");
        // Every English topic page has its Back button Command1.
        const QList<std::array<const char*, 3>> rows = {
            {"Form25", "Command1", "Back"},  {"Form26", "Command2", "Back"},
            {"Form27", "Command3", "Back"},  {"Form28", "Command4", "Back"},
            {"Form29", "Command5", "Back"},  {"Form30", "Command6", "Back"},
            {"Form31", "Command7", "Back"},  {"Form32", "Command8", "back"},
            {"Form33", "Command9", "Back"},  {"Form37", "Command11", "Back"},
            {"Form38", "Command10", "Back"}, {"Form49", "Command13", "Back"},
        };
        for (const auto& [page, opener, caption] : rows)
            QTest::newRow(page) << QString(page) << QString(opener) << QString(caption);
    }
    void backReturnsToTheStartPage() {
        QFETCH(QString, page);
        QFETCH(QString, opener);
        QFETCH(QString, caption);
        const Opener byButton{QString(), opener};
        open(page, byButton);
        QVERIFY(!windows().isShown(StartPage));
        auto* button = test::controlOf<QPushButton>(page, "Command1");
        QVERIFY2(button, qPrintable(page + " has no Back button"));
        QCOMPARE(button->text(), caption);
        test::click(button);
        QVERIFY(!windows().isShown(page));
        QVERIFY(windows().exists(page));
        QVERIFY(windows().isShown(StartPage));

        // Opened again and closed by its close box: the start page stays hidden.
        open(page, byButton);
        QVERIFY(windows().window(page)->close());
        QTRY_VERIFY(!windows().exists(page));
        QVERIFY(!windows().isShown(StartPage));
    }

    // Stacking on every page: picture boxes and buttons above every label of their
    // container, and of two overlapping labels the one listed first on top, so that its
    // opaque background covers the other (Form4's text over its title's empty part).
    void stackingFollowsTheDefinition_data() { everyPageAsDefined_data(); }
    void stackingFollowsTheDefinition() {
        QFETCH(QString, page);
        open(page, pages().value(page));
        Form* form = windows().form(page);
        const WindowDefinition& definition = form->definition();
        auto widget = [form](const ControlDefinition& c) {
            return form->findChild<QWidget*>(c.objectName());
        };
        auto above = [](QWidget* upper, QWidget* lower) {
            const QObjectList& order = upper->parentWidget()->children();
            return order.indexOf(upper) > order.indexOf(lower);
        };
        const QList<ControlDefinition>& controls = definition.controls;
        for (qsizetype a = 0; a < controls.size(); ++a) {
            for (qsizetype b = a + 1; b < controls.size(); ++b) {
                const ControlDefinition& first = controls[a];
                const ControlDefinition& second = controls[b];
                if (first.container != second.container || first.kind == ControlKind::Timer ||
                    second.kind == ControlKind::Timer)
                    continue;
                const bool firstIsLabel = first.kind == ControlKind::Label;
                const bool secondIsLabel = second.kind == ControlKind::Label;
                QWidget* upper = widget(first);
                QWidget* lower = widget(second);
                if (firstIsLabel && !secondIsLabel)
                    std::swap(upper, lower); // labels lie below the rest
                QVERIFY2(above(upper, lower),
                         qPrintable(upper->objectName() + " is not above " + lower->objectName()));
            }
        }
        // What the pupil sees where two labels overlap is the upper one's background.
        for (qsizetype a = 0; a < controls.size(); ++a)
            for (qsizetype b = a + 1; b < controls.size(); ++b) {
                const ControlDefinition& upper = controls[a];
                const ControlDefinition& lower = controls[b];
                if (upper.kind != ControlKind::Label || lower.kind != ControlKind::Label ||
                    upper.container != lower.container || upper.transparent)
                    continue;
                const QRect overlap = widget(upper)->geometry() & widget(lower)->geometry();
                if (overlap.width() < 3 || overlap.height() < 3)
                    continue;
                const QImage shot = widget(upper)->parentWidget()->grab(overlap).toImage();
                const QColor background = upper.backColour.resolve();
                int matching = 0;
                for (int y = 0; y < shot.height(); ++y)
                    for (int x = 0; x < shot.width(); ++x)
                        matching += shot.pixelColor(x, y) == background;
                QVERIFY2(matching > shot.width() * shot.height() / 2,
                         qPrintable(upper.objectName() + " does not cover " + lower.objectName()));
            }
    }

    // A picture is drawn unscaled from the inside's top-left corner; a transparent pixel of
    // a GIF shows the box's background; a photo nested in a picture box shows inside a
    // double sunken frame.
    void picturesAsDrawn_data() { everyPageAsDefined_data(); }
    void picturesAsDrawn() {
        QFETCH(QString, page);
        open(page, pages().value(page));
        Form* form = windows().form(page);
        for (const ControlDefinition& control : form->definition().controls) {
            if (control.kind != ControlKind::PictureBox)
                continue;
            auto* box = form->findChild<PictureBox*>(control.objectName());
            QCOMPARE(box->frameWidth(), PictureBox::BorderPixels);
            QCOMPARE(box->frameShadow(), QFrame::Sunken);
            QCOMPARE(box->surface()->geometry(), box->rect().adjusted(2, 2, -2, -2));
            if (!control.container.isEmpty()) {
                // The inner frame lies inside the outer one's inside.
                auto* outer = form->findChild<PictureBox*>(control.container);
                QCOMPARE(box->parentWidget(), outer->surface());
            }
            const QImage picture = box->picture().convertToFormat(QImage::Format_ARGB32);
            if (picture.isNull())
                continue;
            const QImage shot =
                box->surface()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            const QColor background = control.backColour.resolve();
            const int width = qMin(picture.width(), shot.width());
            const int height = qMin(picture.height(), shot.height());
            for (int y = 0; y < height; y += 7)
                for (int x = 0; x < width; x += 7) {
                    const QColor pixel = picture.pixelColor(x, y);
                    const QColor expected = pixel.alpha() == 0 ? background : pixel;
                    QVERIFY2(
                        shot.pixelColor(x, y) == expected,
                        qPrintable(
                            QStringLiteral("%1 at %2,%3").arg(control.objectName()).arg(x).arg(y)));
                }
        }
    }

    // The numbered map's legend explains every number: its 36 lines all fit its label.
    void legendShowsEveryNumber() {
        open("Form33", pages().value("Form33"));
        auto* legend = test::controlOf<TextLabel>("Form33", "Label2");
        const QStringList lines = legend->wrappedLines();
        QCOMPARE(lines.size(), 36);
        QVERIFY(lines.last().startsWith("II "));
        QVERIFY(lineMetrics(legend->font()).height(int(lines.size())) <= legend->height());
    }

    // Closing the main window takes its pages with it; the desktop pages stay.
    void closingTheMainWindowTakesItsPages() {
        const auto found = pages();
        QStringList inside, outside;
        for (auto it = found.begin(); it != found.end(); ++it) {
            open(it.key(), it.value());
            const auto kind = definedWindowKind(it.key());
            (kind == WindowKind::MdiChild ? inside : outside).append(it.key());
        }
        QVERIFY(windows().mdiFrame()->close());
        QTRY_VERIFY(!windows().mdiFrame());
        for (const QString& page : inside)
            QTRY_VERIFY2(!windows().exists(page), qPrintable(page));
        for (const QString& page : outside)
            QVERIFY2(windows().exists(page), qPrintable(page));
    }

private:
    // Every control under its name, in its place, with its text or picture.
    static void checkControls(Form* form, const WindowDefinition& definition) {
        for (const ControlDefinition& control : definition.controls) {
            if (control.kind == ControlKind::Timer)
                continue;
            auto* widget = form->findChild<QWidget*>(control.objectName());
            QVERIFY2(widget, qPrintable(control.objectName()));
            QCOMPARE(widget->parentWidget(), parentArea(form, control));
            QCOMPARE(widget->geometry(),
                     twipsToPixels(control.left, control.top, control.width, control.height));
            if (auto* label = qobject_cast<TextLabel*>(widget))
                QCOMPARE(label->text(), control.caption);
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                QCOMPARE(button->text(), control.caption);
            if (auto* box = qobject_cast<PictureBox*>(widget); box && !control.picture.isEmpty())
                QCOMPARE(box->picture(), QImage(embeddedPicturePath(control.picture)));
        }
    }
};

QTEST_MAIN(PagesTest)
#include "tst_pages.moc"
