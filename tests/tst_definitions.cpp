// Every window definition that the program embeds must load: no unknown key or control
// kind, no missing picture or text file, no name used twice in one window.

#include "testsupport.h"
#include "windowmodel/windowdefinition.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QTest>

using namespace rtk;

namespace {
// Definitions written with single quotes, to keep the cases readable.
QByteArray json(const char* text) {
    // Each single quote becomes a double quote, so {'name':'W'} turns into {"name":"W"}. A case
    // therefore can't hold an apostrophe inside a text: it would end the text early.
    return QByteArray(text).replace('\'', '"');
}
} // namespace

// Two sources are tested. The embedded definitions are loaded by name and compared with the window
// registry, and small definitions written here go straight to parseWindowDefinition, so that a
// fault can be shown without embedding a broken file.
class DefinitionsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test and its data function, so the program is
    // prepared before the registry is asked for a window.
    void initTestCase() { test::prepareProgram(); }

    void everyDefinitionLoads_data() {
        QTest::addColumn<QString>("window");
        const QStringList names = definedWindowNames();
        // An empty list would give no rows and so check no definition at all. One name that must
        // be there shows that the list was really read.
        QVERIFY(names.contains("MDIForm1"));
        // With a row for each window, a definition that fails is named in the output and the
        // others are still tested.
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << name;
    }
    void everyDefinitionLoads() {
        QFETCH(QString, window);
        QString error;
        const auto definition = loadWindowDefinition(window, &error);
        // A failed check leaves the function here, so the next line never dereferences an empty
        // result.
        QVERIFY2(definition, qPrintable(error));
        QCOMPARE(definition->name, window);
    }

    // Both directions: every definition is a window the registry can show, and every
    // window class names a window that has a definition.
    void registryAndDefinitionsAgree() {
        const QStringList names = definedWindowNames();
        for (const QString& name : names)
            QVERIFY2(test::windows().isKnown(name), qPrintable(name + " is not known"));
        const QStringList classes = test::windows().windowsWithBehaviour();
        // Without this, an empty list of classes would pass the loop below with nothing compared.
        QVERIFY(!classes.isEmpty());
        for (const QString& name : classes)
            QVERIFY2(names.contains(name), qPrintable(name + " has a class but no definition"));
    }

    // Every window that a menu command, a button, a picture box or a Load leads to exists:
    // no command or button of the program is left disabled.
    void everyWayLeadsToAWindow() {
        const QStringList names = definedWindowNames();
        for (const QString& name : names) {
            // The reason for a failed load is dropped here; everyDefinitionLoads prints it for the
            // same window.
            const auto definition = loadWindowDefinition(name, nullptr);
            QVERIFY(definition);
            for (const QString& target : definition->namedWindows())
                QVERIFY2(names.contains(target),
                         qPrintable(name + " leads to " + target + ", which has no definition"));
        }
    }

    // One window starts the program, and its definition names the picture that stands for
    // the program.
    void oneWindowStartsTheProgram() {
        QStringList starting;
        for (const QString& name : definedWindowNames()) {
            const auto definition = loadWindowDefinition(name, nullptr);
            QVERIFY(definition);
            if (definition->startsProgram)
                starting.append(name);
        }
        // The whole list is compared, so no starting window fails just as two do, for example
        // Form53 and Form1 together.
        QCOMPARE(starting, QStringList{"Form53"});
        // The registry must come to the same window as the flag in the definitions.
        QCOMPARE(test::windows().startingWindow(), QString("Form53"));
        const QImage emblem(embeddedPicturePath("Form7_Picture1.jpg"));
        QVERIFY(!emblem.isNull());
        test::verifyIsEmblem(QApplication::windowIcon(), emblem);
    }

    // Each row holds a definition with a single fault and the part of the error text that must
    // tell of it. A second fault in a row could be met first and hide the one under test.
    void faultsAreRejected_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        // The head leaves both the controls list and the window object open, so each row that uses
        // it has to close them with ]} after its last control.
        const QByteArray head = json("{'name':'W','client':[0,0,100,100],'controls':[");
        QTest::newRow("unknown window key")
            << (json("{'name':'W','client':[0,0,1,1],'colour':'#FFFFFF'}"))
            << "unknown key \"colour\"";
        QTest::newRow("unknown control key")
            << head + json("{'kind':'label','name':'L','rect':[0,0,1,1],'text':'x'}]}")
            << "unknown key \"text\"";
        QTest::newRow("unknown control kind")
            << head + json("{'kind':'slider','name':'S','rect':[0,0,1,1]}]}")
            << "unknown value \"slider\"";
        QTest::newRow("missing text file") << head + json("{'kind':'label','name':'L','rect':[0,0,"
                                                          "1,1],'captionFile':'pages/none.txt'}]}")
                                           << "text file \"pages/none.txt\" is missing";
        // The path is refused for where it points, with a message other than that for a missing
        // file: ../x.txt would step out of the content folder.
        QTest::newRow("text file outside the content")
            << head +
                   json("{'kind':'label','name':'L','rect':[0,0,1,1],'captionFile':'../x.txt'}]}")
            << "must lie under the content folder";
        QTest::newRow("missing picture")
            << head +
                   json("{'kind':'pictureBox','name':'P','rect':[0,0,1,1],'picture':'none.gif'}]}")
            << "picture \"none.gif\" is missing";
        // Names are compared across kinds: a label and a button, both without an index, collide on
        // L.
        QTest::newRow("name used twice")
            << head + json("{'kind':'label','name':'L','rect':[0,0,1,1]},{'kind':'commandButton','"
                           "name':'L','rect':[0,0,1,1]}]}")
            << "the name L is used twice";
        // Both buttons have index 0, so name and index together collide, and the message gives the
        // index in brackets: Opt(0).
        QTest::newRow("array members are distinct")
            << head + json("{'kind':'optionButton','name':'Opt','index':0,'rect':[0,0,1,1]},{'kind'"
                           ":'optionButton','name':'Opt','index':0,'rect':[0,0,1,1]}]}")
            << "the name Opt(0) is used twice";
        // The container L does exist; it is refused because it is a label.
        QTest::newRow("container that is no picture box")
            << head + json("{'kind':'label','name':'L','rect':[0,0,1,1]},{'kind':'label','name':'M'"
                           ",'container':'L','rect':[0,0,1,1]}]}")
            << "no picture box";
        // 1.5 is a valid JSON number, so the parser must refuse the fraction itself and not cut it
        // to 1.
        QTest::newRow("fractional twips")
            << head + json("{'kind':'label','name':'L','rect':[0,0,1.5,1]}]}")
            << "a whole number is expected";
        // The path in the message is built from the window name, the control's place in the list
        // counted from 0, the control's name and the key: W control 0 L.font.
        QTest::newRow("unknown font key, with its path")
            << head + json("{'kind':'label','name':'L','rect':[0,0,1,1],'font':{'colour':1}}]}")
            << "W control 0 L.font: unknown key \"colour\"";
        QTest::newRow("a label does not navigate")
            << head + json("{'kind':'label','name':'L','rect':[0,0,1,1],'shows':['W']}]}")
            << "only a button or a picture box";
        QTest::newRow("window names are texts")
            << head + json("{'kind':'commandButton','name':'B','rect':[0,0,1,1],'shows':[1]}]}")
            << "W control 0 B.shows[0]: a text is expected";
        QTest::newRow("a table is a list of rows")
            << json("{'name':'W','client':[0,0,1,1],'tables':{'T':{}}}")
            << "W.tables.T: a list of rows is expected";
        QTest::newRow("a route names a window")
            << json("{'name':'W','client':[0,0,1,1],'routes':{'test':['Form19']}}")
            << "W.routes.test: a text is expected";
        QTest::newRow("texts are texts")
            << json("{'name':'W','client':[0,0,1,1],'texts':{'questionFile':1}}")
            << "W.texts.questionFile: a text is expected";
        QTest::newRow("unknown language")
            << json("{'name':'W','client':[0,0,1,1],'language':'kevanian'}")
            << "unknown value \"kevanian\"";
        // This picture is embedded, as oneWindowStartsTheProgram shows, so the only fault is that
        // startsProgram is not set.
        QTest::newRow("program icon of a window that does not start the program")
            << json("{'name':'W','client':[0,0,1,1],'programIcon':'Form7_Picture1.jpg'}")
            << "only the window that starts the program";
        // Here startsProgram is set, so the check of the row above passes and the missing picture
        // is what gets reported.
        QTest::newRow("missing program icon")
            << json("{'name':'W','client':[0,0,1,1],'startsProgram':true,'programIcon':'none.jpg'}")
            << "W.programIcon: picture \"none.jpg\" is missing";
        QTest::newRow("bad colour")
            << head + json("{'kind':'label','name':'L','rect':[0,0,1,1],'backColor':'yellow'}]}")
            << "is not #RRGGBB";
    }
    void faultsAreRejected() {
        // The fetched variable hides the helper function json for the rest of this test.
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QString error;
        QVERIFY(!parseWindowDefinition(json, ":/content/", &error));
        // A row gives only a part of the message, because the path to the faulty key may stand
        // before it.
        QVERIFY2(error.contains(expected), qPrintable(error));
    }

    // The definition gives just the name, client area and controls with kind, name and rectangle,
    // so each value compared below comes from the parser's defaults.
    void defaultsApplyWhereNothingIsStored() {
        QString error;
        const auto definition =
            parseWindowDefinition(json("{'name':'W','client':[0,0,100,100],'controls':["
                                       "{'kind':'label','name':'L','rect':[0,0,1,1]},"
                                       "{'kind':'textBox','name':'T','rect':[0,0,1,1]}]}"),
                                  ":/content/", &error);
        QVERIFY2(definition, qPrintable(error));
        QCOMPARE(definition->kind, WindowKind::TopLevel);
        QCOMPARE(definition->border, BorderStyle::Sizable);
        QVERIFY(definition->minMaxButtons);
        QCOMPARE(definition->startPosition, StartPosition::Manual);
        QCOMPARE(definition->font.face, QString("MS Sans Serif"));
        QCOMPARE(definition->font.points, 8.25);
        QCOMPARE(definition->backColour.system, SystemColour::ButtonFace);
        QVERIFY(!definition->maximized);
        QVERIFY(!definition->startsProgram);
        QCOMPARE(definition->language, MessageLanguage::Russian);
        const ControlDefinition& label = definition->controls[0];
        QVERIFY(label.visible);
        QVERIFY(!label.transparent);
        QCOMPARE(label.foreColour.system, SystemColour::ButtonText);
        // The controls keep the order of the list, so 1 is the text box. Its default background
        // differs from the window's: WindowBackground, not ButtonFace.
        QCOMPARE(definition->controls[1].backColour.system, SystemColour::WindowBackground);
    }
};

// The macro creates the QApplication that the icon check needs. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(DefinitionsTest)
#include "tst_definitions.moc"
