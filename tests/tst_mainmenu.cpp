// The main window and its menu: eleven titles and thirty commands in their order with
// their exact captions; each command shows its window and hides nothing.

#include "testsupport.h"
#include "windowmodel/mdiframe.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace rtk;
using test::windows;

namespace {

// One expected command: the object name of its action, the caption shown and the window it must
// lead to.
struct Command {
    const char* name;
    QString caption;
    const char* window;
};
// One entry of the menu bar. An empty list of commands means that the entry is itself a command
// and opens no menu.
struct Title {
    const char* name;
    QString caption;
    QList<Command> commands;
};

// Adds plain straight quotes, which belong to the caption and are compared with it.
QString quoted(const QString& text) {
    return '"' + text + '"';
}

// Built on the first call and kept, so the reference stays valid. The order of the entries is the
// order on screen and not that of the names: sk9 stands before sk8. Two titles are joined from a
// Latin C and a Cyrillic rest, which keeps the look-alike visible in the source.
const QList<Title>& expectedMenu() {
    static const QList<Title> menu = {
        {"org", "Органы власти", {{"sv2", "Президент", "Form8"}, {"sv3", "Парламент", "Form9"}}},
        {"s1",
         QStringLiteral("C") + "имволика",
         {{"s2", "Флаг", "Form5"}, {"s3", "Герб", "Form7"}, {"s4", "Гимн", "Form6"}}},
        {"p",
         "Промышленность",
         {{"p2", "Топливно-энергетический комплекс", "Form11"},
          {"p3", "Нефтегазовый комплекс", "Form10"}}},
        {"sk",
         QStringLiteral("C") + "ельское хозяйство",
         {{"sk2", "Сельское хозяйство", "Form12"},
          {"sk3", "Клеточное пушное звероводство", "Form13"},
          {"sk4", "Семеноводство сельскохозяйственных культур", "Form15"},
          {"sk5", "Национальная акционерная оленеводческая компания " + quoted("Таба"), "Form16"},
          {"sk6", "История развития ветеринарии в республике", "Form17"},
          {"sk7", "Развитие промышленного птицеводства в республике", "Form18"},
          {"sk9", "Перерабатывающая промышленность в сельском хозяйстве", "Form14"},
          {"sk8", "Земледелие", "Form20"}}},
        {"atd",
         "Административно-территориальное деление",
         {{"atd2", "Административно-территориальное деление", "Form3"}}},
        {"tur1",
         "Туризм",
         {{"tur2", quoted("Ленаречфлот"), "Form4"},
          {"tur3", "Заповедники и национальные парки", "Form21"},
          {"tur4", "Культурно-этнографический комплекс " + quoted("Сото"), "Form24"},
          {"tur6", "Размещение", "Form56"},
          {"tur7", quoted("Колыминтур"), "Form60"},
          {"tur8", quoted("ТурСервисЦентр"), "Form62"},
          {"ur8", quoted("Арктик Трэвел"), "Form63"},
          {"tur5", "Транспортная карта", "Form57"}}},
        {"al", "Алмазы", {{"al2", "Алмазы", "Form48"}}},
        {"na", "Наука", {{"na2", "Наука", "Form51"}}},
        {"ob", "Образование", {{"ob2", "Образование", "Form50"}}},
        {"test2",
         "Задание",
         {{"test", "Тест", "Form22"}, {"test3", "Проверка знаний карты", "Form58"}}},
        {"s", "Справка", {}},
    };
    return menu;
}

} // namespace

class MainMenuTest : public test::ProgramTest {
    Q_OBJECT
private slots:
    void init() {
        startTest();
        windows().show("Form1");
        main_ = windows().mdiFrame();
        // The tests use the frame without checking it again, so none may run when it is missing.
        QVERIFY(main_);
    }

    void mainWindowIsTheMaximisedFrame() {
        QCOMPARE(main_->objectName(), QString("MDIForm1"));
        QCOMPARE(main_->windowTitle(), QString("Республика Тирна (Кевания)"));
        QVERIFY(main_->isMaximized());
        // Compared with the palette's dark colour instead of a fixed value, so the check holds
        // under different colour schemes.
        QCOMPARE(main_->mdiArea()->background().color(),
                 QApplication::palette().color(QPalette::Dark));
    }

    void menuMatchesTheTable() {
        const QList<QAction*> bar = main_->menuBar()->actions();
        // Must come before the loop, which uses positions in the bar as indexes into the table.
        QCOMPARE(bar.size(), expectedMenu().size());
        int commands = 0;
        for (int t = 0; t < bar.size(); ++t) {
            const Title& title = expectedMenu()[t];
            QCOMPARE(bar[t]->text(), title.caption);
            if (title.commands.isEmpty()) {
                // "Справка" is a command of the bar itself.
                QVERIFY(!bar[t]->menu());
                // For a command of the bar the name sits on the action; for a title with commands
                // it sits on the menu, as checked below.
                QCOMPARE(bar[t]->objectName(), QString(title.name));
                ++commands;
                continue;
            }
            QMenu* menu = bar[t]->menu();
            QVERIFY(menu);
            QCOMPARE(menu->objectName(), QString(title.name));
            const QList<QAction*> items = menu->actions();
            // Again the sizes first, since the loop below indexes the table by position.
            QCOMPARE(items.size(), title.commands.size());
            for (int c = 0; c < items.size(); ++c) {
                QCOMPARE(items[c]->objectName(), QString(title.commands[c].name));
                QCOMPARE(items[c]->text(), title.commands[c].caption);
                QVERIFY(!items[c]->isCheckable());
                QVERIFY(items[c]->shortcut().isEmpty());
                ++commands;
            }
        }
        // The ten menus hold 2+3+2+8+1+8+1+1+1+2 = 29 commands, and "Справка" on the bar makes 30.
        QCOMPARE(commands, 30);
        // Look-alikes that are different texts: Latin C in two titles, Cyrillic С below.
        QCOMPARE(bar[1]->text().at(0).unicode(), ushort(67));
        QCOMPARE(bar[3]->text().at(0).unicode(), ushort(67));
        // 1057 is U+0421, the Cyrillic letter, while 67 is U+0043, the Latin one. On screen the
        // title and its first command begin alike.
        QCOMPARE(bar[3]->menu()->actions().first()->text().at(0).unicode(), ushort(1057));
    }

    void eachCommandShowsItsWindowAndHidesNothing() {
        for (const Title& title : expectedMenu()) {
            // A copy, because the next step fills it in for a title without commands while the
            // table itself stays constant.
            QList<Command> commands = title.commands;
            if (commands.isEmpty())
                commands = {{title.name, title.caption, "Form2"}};
            for (const Command& command : commands) {
                // The search goes through all levels below the frame, so it finds commands inside
                // menus as well as the one on the bar.
                auto* action = main_->findChild<QAction*>(command.name);
                QVERIFY(action);
                QCOMPARE(action->property("shows").toString(), QString(command.window));
                // A command whose window the program does not have stays disabled.
                QCOMPARE(action->isEnabled(), windows().isKnown(command.window));
                // Such a command is passed over and not counted as a failure; the targets of the
                // definitions are checked in tst_definitions.cpp.
                if (!action->isEnabled())
                    continue;
                action->trigger();
                QVERIFY2(windows().isShown(command.window), command.name);
                // Form1 and Form53 are not in the table, so no command here brings them back: they
                // must have stayed open. Windows of earlier commands are not closed either and
                // pile up as the loop goes on.
                QVERIFY(windows().isShown("Form1"));
                QVERIFY(windows().isShown("Form53"));
                // Chosen again while shown: still one window, no new Load.
                Form* shown = windows().form(command.window);
                action->trigger();
                // The same pointer as before shows that the second choice created no new form.
                QCOMPARE(windows().form(command.window), shown);
            }
        }
    }

private:
    // Set anew by init before each test; the test only borrows the frame and does not delete it.
    MdiFrame* main_ = nullptr;
};

QTEST_MAIN(MainMenuTest)
#include "tst_mainmenu.moc"
