// The Russian and English start pages: their contents, the way between them, and the
// thirteen buttons of the English page.

#include "testsupport.h"
#include "windowmodel/controls.h"
#include "windowmodel/twips.h"

#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <array>

using namespace rtk;
using test::windows;

class StartPagesTest : public test::ProgramTest {
    Q_OBJECT
private slots:

    void russianStartPage() {
        windows().show("Form1");
        Form* page = windows().form("Form1");
        QCOMPARE(page->palette().color(QPalette::Window), QColor(0xFFFF00));
        auto* title = page->require<TextLabel>("Label1");
        QCOMPARE(title->text(), QString("Республика Тирна (Кевания)"));
        QCOMPARE(title->textColour(), QColor(0x0000FF));
        QVERIFY(title->font().bold() && title->font().italic());
        QCOMPARE(title->font().pixelSize(), 32);
        QCOMPARE(page->require<QPushButton>("Command1")->text(), QString("English"));
        auto* map = page->require<PictureBox>("Picture1");
        QCOMPARE(map->picture().size(), QSize(315, 298));
        QTRY_COMPARE(QApplication::focusWidget(), map);

        // Eight lines and one more line break; lines 4 to 8 end with a blank.
        const QStringList lines = page->require<TextLabel>("Label2")->text().split('\n');
        QCOMPARE(lines.size(), 10);
        QVERIFY(lines[0].contains("Кеванск"));
        QCOMPARE(lines[1], QString(" "));
        QVERIFY(lines[3].contains("27 апреля 1922"));
        QVERIFY(lines[4].contains("3103,2"));
        QVERIFY(lines[5].contains("1000,7"));
        QVERIFY(lines[6].contains("644,5"));
        QVERIFY(lines[7].contains("356,2"));
        for (int line = 3; line <= 7; ++line)
            QVERIFY(lines[line].endsWith(' ') && !lines[line].endsWith("  "));
        QVERIFY(lines[8].isEmpty() && lines[9].isEmpty());
    }

    void englishSwitchesToTheEnglishStartPage() {
        windows().show("Form1");
        test::click(test::controlOf<QPushButton>("Form1", "Command1"));
        QVERIFY(!windows().isShown("Form1"));
        QVERIFY(windows().exists("Form1"));
        QVERIFY(windows().isShown("republic"));
        QWidget* page = windows().window("republic");
        QCOMPARE(page->windowTitle(), QString("republic"));
        QVERIFY(page->isWindow());
        QCOMPARE(page->geometry().topLeft(), QPoint(twipsToPixels(60), twipsToPixels(420)));
        QCOMPARE(page->size(), QSize(790, 551));
        // The main window stays usable with an empty client area.
        QVERIFY(windows().mdiFrame()->isVisible());
    }

    void englishStartPage() {
        windows().show("republic");
        Form* page = windows().form("republic");
        QCOMPARE(page->require<TextLabel>("Label1")->text(),
                 QString("Republic of the Tirna (Kevania)"));
        auto* outer = page->require<PictureBox>("Picture1");
        auto* map = page->require<PictureBox>("Picture2");
        QVERIFY(outer->picture().isNull());
        QCOMPARE(map->parentWidget(), outer->surface());
        QCOMPARE(map->picture().size(), QSize(315, 298));
        // Picture2 has Picture1's outer size inside Picture1's smaller inside: cut off.
        QCOMPARE(map->size(), outer->size());

        // The facts: four parts, each beginning a new line when wrapped at the label.
        auto* facts = page->require<TextLabel>("Label2");
        QVERIFY(facts->text().startsWith(' '));
        QVERIFY(!facts->text().contains('\n'));
        QStringList starts;
        for (const QString& line : facts->wrappedLines())
            starts.append(line.trimmed().section(' ', 0, 1));
        QVERIFY2(starts.contains("The capital"), qPrintable(starts.join('|')));
        QVERIFY2(starts.contains("The republic"), qPrintable(starts.join('|')));
        QVERIFY2(starts.contains("The area"), qPrintable(starts.join('|')));
        QVERIFY2(starts.contains("The population"), qPrintable(starts.join('|')));
        // It reaches past the window's lower edge; enlarging the window shows the rest.
        QCOMPARE(facts->geometry().bottom() + 1 - page->height(), twipsToPixels(390));
    }

    void buttonsShowTheirWindows_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("target");
        // The thirteen rows of the English start page, in tab order.
        const QList<std::array<const char*, 3>> rows = {
            {"Command1", "president", "Form25"},
            {"Command2", "parlament", "Form26"},
            {"Command3", "flag", "Form27"},
            {"Command4", "emblem", "Form28"},
            {"Command5", "hymn", "Form29"},
            {"Command6", "Fuel and energy balance", "Form30"},
            {"Command7", "  Oil and gas industry", "Form31"},
            {"Command8", " Agriculture", "Form32"},
            {"Command9", "Administrative - territorial division", "Form33"},
            {"Command10", " Reserves and national parks", "Form38"},
            {"Command11", "  information", "Form37"},
            {"Command12", "test", "Form34"},
            {"Command13", "The diamond deal", "Form49"},
        };
        for (const auto& [button, caption, target] : rows)
            QTest::newRow(button) << QString(button) << QString(caption) << QString(target);
    }
    void buttonsShowTheirWindows() {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(QString, target);
        windows().show("republic");
        auto* pressed = test::controlOf<QPushButton>("republic", button);
        QCOMPARE(pressed->text(), caption);
        // Also where no window is there yet to show: the button must be wired for it.
        const ControlDefinition* stored = windows().form("republic")->definition().control(button);
        QVERIFY(stored);
        QCOMPARE(stored->hides, QStringList{"republic"});
        QCOMPARE(stored->shows, QStringList{target});
        QCOMPARE(pressed->isEnabled(), windows().isKnown(target));
        if (!pressed->isEnabled())
            return;
        test::click(pressed);
        QVERIFY(!windows().isShown("republic"));
        QVERIFY(windows().exists("republic"));
        QVERIFY(windows().isShown(target));
        QVERIFY(windows().window(target)->isWindow());
        // That window alone came: the press created nothing else.
        for (const QString& name : definedWindowNames())
            QCOMPARE(windows().exists(name), name == target || name == "republic");
    }
};

QTEST_MAIN(StartPagesTest)
#include "tst_startpages.moc"
