// The rules every window follows: created at its first showing with Load, hidden with its
// state kept, destroyed by the close box and built afresh at the next showing; MDI
// children need the main window and go with it; the program ends when nothing is shown.

#include "shell/splashwindow.h"
#include "testsupport.h"
#include "windowmodel/controls.h"
#include "windowmodel/embeddedpictures.h"
#include "windowmodel/twips.h"
#include "windowmodel/windowdefinition.h"

#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace rtk;
using test::windows;

class WindowModelTest : public test::ProgramTest {
    Q_OBJECT
private slots:

    // The label column names a control whose text the test can change, to see whether the window's
    // state was kept or rebuilt.
    void lifecycle_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("label");
        QTest::newRow("MDI child") << "Form1"
                                   << "Label1";
        QTest::newRow("top-level") << "republic"
                                   << "Label1";
        QTest::newRow("top-level with Load") << "Form53"
                                             << "Label1";
    }
    void lifecycle() {
        QFETCH(QString, window);
        QFETCH(QString, label);
        // Must be in place before the first show, or that creation would go uncounted.
        QSignalSpy created(&windows(), &WindowManager::windowCreated);

        windows().show(window);
        QVERIFY(windows().isShown(window));
        // Counted by name, because one showing can create several windows: Form1 brings the main
        // window and the splash with it.
        const int createdAtFirst = countCreated(created, window);
        QCOMPARE(createdAtFirst, 1);
        Form* first = windows().form(window);
        // Taken before the text is changed below; the rebuilt window is compared with it at the
        // end.
        const QString stored = test::controlOf<QLabel>(window, label)->text();

        // Showing a shown window creates nothing.
        windows().show(window);
        QCOMPARE(windows().form(window), first);
        QCOMPARE(countCreated(created, window), 1);

        // Hiding keeps the window and everything it shows.
        test::controlOf<QLabel>(window, label)->setText("changed at run time");
        windows().hide(window);
        QVERIFY(!windows().isShown(window));
        QCOMPARE(windows().form(window), first);
        windows().show(window);
        QVERIFY(windows().isShown(window));
        QCOMPARE(windows().form(window), first);
        QCOMPARE(test::controlOf<QLabel>(window, label)->text(), QString("changed at run time"));
        QCOMPARE(countCreated(created, window), 1);

        // The close box destroys it; the next showing builds it afresh from its definition.
        QPointer<Form> closed = first;
        // For an MDI child this closes the subwindow frame, not the Form inside it, so the Form
        // has to go with its frame.
        QVERIFY(windows().window(window)->close());
        // Destruction may wait for the event loop, so this polls. From here on `first` dangles and
        // must not be used.
        QTRY_VERIFY(!closed);
        QVERIFY(!windows().exists(window));
        windows().show(window);
        // The spy has run since the start, so 2 is the first creation plus this one.
        QCOMPARE(countCreated(created, window), 2);
        QCOMPARE(test::controlOf<QLabel>(window, label)->text(), stored);
    }

    void mdiChildCreatesTheMainWindowFirst() {
        QSignalSpy created(&windows(), &WindowManager::windowCreated);
        windows().show("Form1");
        QVERIFY(windows().mdiFrame());
        // The main window before its child, and its Load (showing the splash) in between.
        QCOMPARE(created.at(0).at(0).toString(), QString("MDIForm1"));
        QCOMPARE(created.at(1).at(0).toString(), QString("Form53"));
        QCOMPARE(created.at(2).at(0).toString(), QString("Form1"));
        QVERIFY(windows().mdiFrame()->isMaximized());
        QVERIFY(windows().isShown("Form53"));
        auto* frame = qobject_cast<QMdiSubWindow*>(windows().window("Form1"));
        QVERIFY(frame);
        QVERIFY(windows().mdiFrame()->mdiArea()->subWindowList().contains(frame));
        QCOMPARE(frame->windowTitle(), QString(" РТ(К)"));
        // The narrow title bar of a fixed tool window.
        QVERIFY(frame->property(WindowManager::ToolWindowProperty).toBool());
        // The difference in height is the title bar plus the frame's borders; together they must
        // stay under 24 pixels.
        QVERIFY2(frame->height() - windows().form("Form1")->height() < 24,
                 qPrintable(QString::number(frame->height() - windows().form("Form1")->height())));
        QVERIFY(!(frame->windowFlags() & Qt::WindowMinimizeButtonHint));
    }

    void closingTheMainWindowDestroysItsChildrenOnly() {
        windows().show("Form1");
        // The button hides Form1 and shows the English start page, so the main window is then
        // closed with a child that exists but is not shown.
        test::click(test::controlOf<QPushButton>("Form1", "Command1")); // "English"
        QVERIFY(!windows().isShown("Form1"));
        QVERIFY(windows().exists("Form1"));
        QVERIFY(windows().isShown("republic"));

        QPointer<QWidget> hiddenChild = windows().window("Form1");
        QVERIFY(windows().mdiFrame()->close());
        // A hidden child goes too, not only a visible one.
        QTRY_VERIFY(!hiddenChild);
        QVERIFY(!windows().mdiFrame());
        QVERIFY(windows().isShown("republic"));
        QVERIFY(windows().isShown("Form53"));
        // The start page and the splash are still shown, so losing the main window must not end
        // the program.
        QCOMPARE(test::quitRequests(), 0);

        // The splash picture opens the Russian side again: a new main window whose Load
        // shows the splash once more.
        test::click(test::controlOf<PictureBox>("Form53", "Picture1"));
        QVERIFY(windows().mdiFrame());
        QVERIFY(windows().isShown("Form1"));
        QVERIFY(windows().isShown("Form53"));
    }

    void topLevelWindowsNeedNoMainWindow() {
        windows().show("republic");
        QVERIFY(windows().isShown("republic"));
        QVERIFY(!windows().mdiFrame());
        QVERIFY(windows().window("republic")->isWindow());
        QVERIFY(!windows().window("republic")->parentWidget());
    }

    // Each row shows windows, hides some, then closes one; an empty `closed` means the last step
    // hides the start page instead. Showing Form1 also brings up the main window and the splash,
    // which is why its rows list Form53 as hidden though they never show it by name.
    void programEndsWhenNoWindowIsShown_data() {
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QString>("closed");
        QTest::addColumn<bool>("ends");
        QTest::newRow("last window closed")
            << QStringList{"republic"} << QStringList{} << "republic" << true;
        QTest::newRow("another still shown")
            << QStringList{"republic", "Form53"} << QStringList{} << "republic" << false;
        QTest::newRow("only a hidden one left")
            << QStringList{"republic", "Form53"} << QStringList{"Form53"} << "republic" << true;
        QTest::newRow("main window left with its child")
            << QStringList{"republic", "Form1"} << QStringList{"Form53"} << "republic" << false;
        QTest::newRow("main window closed, hidden splash")
            << QStringList{"Form1"} << QStringList{"Form53"} << "MDIForm1" << true;
        QTest::newRow("last shown window hidden")
            << QStringList{"republic", "Form53"} << QStringList{"Form53"} << "" << true;
    }
    void programEndsWhenNoWindowIsShown() {
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        QFETCH(QString, closed);
        QFETCH(bool, ends);
        for (const QString& window : shown)
            windows().show(window);
        for (const QString& window : hidden)
            windows().hide(window);
        if (!closed.isEmpty())
            windows().window(closed)->close();
        else
            windows().hide("republic");
        // A fixed wait, because the rows that expect no quit have no event to poll for.
        QTest::qWait(20);
        QCOMPARE(test::quitRequests() > 0, ends);
    }

    void controlsArePlacedFromTwips() {
        windows().show("Form1");
        auto* english = test::controlOf<QPushButton>("Form1", "Command1");
        // Fifteen twips make a pixel, so a left edge of 560 pixels stands for about 8400 twips.
        QCOMPARE(english->geometry(), QRect(560, 288, 145, 49));
        QCOMPARE(windows().form("Form1")->size(), QSize(718, 488));
        QCOMPARE(twipsToPixels(-120), -8);
        // 1812 / 15 is 120.8, so the result is rounded to the nearest pixel, not cut off to 120.
        QCOMPARE(twipsToPixels(1812), 121);
    }

    void labelsLieBelowOtherControls() {
        windows().show("Form1");
        Form* page = windows().form("Form1");
        // Label1 and Picture1 overlap from 600 to 975 twips down; the picture box covers it.
        QWidget* top = page->childAt(QPoint(twipsToPixels(3300), twipsToPixels(800)));
        QVERIFY(top);
        // childAt returns the innermost widget, which may be a child of the picture box, so a
        // descendant counts as well.
        QVERIFY(top == page->findChild<PictureBox*>("Picture1") ||
                page->findChild<PictureBox*>("Picture1")->isAncestorOf(top));
        // Where only the label lies, the label is hit.
        QCOMPARE(page->childAt(QPoint(twipsToPixels(2300), twipsToPixels(300))),
                 page->findChild<QWidget*>("Label1"));
    }

    void firstFocusFollowsTabOrder() {
        windows().show("republic");
        QWidget* page = windows().window("republic");
        QTRY_COMPARE(QApplication::focusWidget(), page->findChild<QWidget*>("Picture1"));
        // The keyboard order by tab index, not by the order of the definition.
        QStringList chain;
        QWidget* widget = page->findChild<QWidget*>("Picture1");
        // The focus chain is a ring that also holds widgets without a name or a focus policy.
        // Fifteen steps leave room to skip those and still gather the five names compared below.
        for (int i = 0; i < 15; ++i, widget = widget->nextInFocusChain())
            if (!widget->objectName().isEmpty() && widget->focusPolicy() != Qt::NoFocus)
                chain.append(widget->objectName());
        QCOMPARE(chain.mid(0, 5),
                 (QStringList{"Picture1", "Picture2", "Command1", "Command2", "Command3"}));
    }

    void labelsWrapAndKeepBlanks() {
        TextLabel label;
        label.setFont(QFont("PT Sans", 11));
        label.resize(400, 200);
        label.setText(
            "   three blanks first\nBed&Breakfast on its own line\n\nafter an empty line");
        const QStringList lines = label.wrappedLines();
        QCOMPARE(lines.value(0), QString("   three blanks first"));
        QCOMPARE(lines.value(1), QString("Bed&Breakfast on its own line"));
        // The empty line yields no entry of its own, so the text after it is at index 2, not 3.
        QCOMPARE(lines.value(2), QString("after an empty line"));
        // Cut off at the label's height: nothing below it is laid out.
        label.resize(400, 14);
        // The same text gave three lines at a height of 200.
        QCOMPARE(label.wrappedLines().size(), 1);
        // Wrapped at blanks to the width.
        label.resize(60, 200);
        label.setText("one two three four five");
        QVERIFY(label.wrappedLines().size() > 1);
        for (const QString& line : label.wrappedLines())
            QVERIFY(!line.trimmed().contains(QRegularExpression("\\w\\s\\w{6,}")));
    }

    // Each embedded picture is decoded once, by the worker or by the first window that
    // needs it, whichever comes first, and later windows share it.
    void embeddedPicturesAreDecodedOnce() {
        EmbeddedPictures& pictures = EmbeddedPictures::instance();
        pictures.decodeAhead(); // the worker meets the requests below in the middle
        const QStringList names = QDir(embeddedPicturePath({})).entryList(QDir::Files);
        QVERIFY(names.contains("Form33_Picture1.gif"));
        for (const QString& name : names) {
            const QImage decoded = pictures.picture(name);
            QVERIFY2(!decoded.isNull(), qPrintable(name));
            QCOMPARE(decoded, QImage(embeddedPicturePath(name)));
            QCOMPARE(pictures.picture(name).cacheKey(), decoded.cacheKey());
        }
        QVERIFY(pictures.picture("no such picture.gif").isNull());

        windows().show("Form10");
        windows().show("Form31");
        const QImage first = test::control<PictureBox>("Form10", "Picture2")->picture();
        const QImage second = test::control<PictureBox>("Form31", "Picture2(1)")->picture();
        QCOMPARE(second.cacheKey(), first.cacheKey());
    }

    void pictureBoxesReportTwipsFromTheirInside() {
        PictureBox box;
        box.setGeometry(0, 0, 100, 80);
        box.show();
        // The surface lies 2 pixels inside each edge: 100 - 4 = 96 wide and 80 - 4 = 76 high.
        QCOMPARE(box.surface()->geometry(), QRect(2, 2, 96, 76));
        QImage picture(200, 10, QImage::Format_RGB32);
        picture.fill(Qt::red);
        box.setPicture(picture);
        // The picture is wider than the surface, so it is red up to the last column, 95; row 5
        // lies within its ten rows.
        QCOMPARE(box.surface()->grab().toImage().pixelColor(95, 5), QColor(Qt::red));
        // Unscaled: below the picture the box's own background shows.
        QVERIFY(box.surface()->grab().toImage().pixelColor(5, 40) != QColor(Qt::red));

        QSignalSpy mouseUp(&box, &PictureBox::mouseUp);
        QTest::mouseRelease(box.surface(), Qt::RightButton, Qt::ShiftModifier, QPoint(10, 20));
        QCOMPARE(mouseUp.count(), 1);
        QCOMPARE(mouseUp.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
        // The point is counted from the surface: 10 * 15 = 150 and 20 * 15 = 300. From the box's
        // outer corner it would be 180 and 330.
        QCOMPARE(mouseUp.at(0).at(2).toPointF(), QPointF(150, 300));
    }

private:
    // Relies on windowCreated carrying the window's name as its first argument.
    static int countCreated(const QSignalSpy& spy, const QString& window) {
        return int(std::count_if(spy.begin(), spy.end(),
                                 [&](const QList<QVariant>& args) { return args[0] == window; }));
    }
};

QTEST_MAIN(WindowModelTest)
#include "tst_windowmodel.moc"
