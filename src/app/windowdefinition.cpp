/*
 * Turns a window's JSON text into a WindowDefinition and stops at the first problem.
 * loadWindowDefinition() reads the resource and parseWindowDefinition() hands the object to
 * windowValue(), which works down through controls and menu entries with small value readers.
 * These take a `where` path for their messages and call reject(), whose exception
 * parseWindowDefinition() turns into an empty result and an error text, so a caller gets a
 * complete definition or none. Colours stay settings until resolve() looks them up in the
 * application's palette.
 */
#include "windowdefinition.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>
#include <QSet>

#include <stdexcept>

namespace rtk {

namespace {

// Both roots end in a slash because file names are appended to them directly.
const QString DefinitionRoot = QStringLiteral(":/content/windows/");
const QString TextRoot = QStringLiteral(":/content/");

// A type of its own, so that the catch in parseWindowDefinition() takes only problems of the
// definition and lets other exceptions pass.
struct DefinitionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn lets functions with a result, such as enumValue(), end in a call of it. The text
// travels as UTF-8, so names in Cyrillic survive the way through the exception.
[[noreturn]] void reject(const QString& message) {
    throw DefinitionError(message.toStdString());
}

// Without this check a misspelt optional key would count as absent and its default would be used
// silently: "captoin" is refused instead of giving an empty caption.
void checkKeys(const QJsonObject& object, const QStringList& allowed, const QString& where) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!allowed.contains(it.key()))
            reject(QStringLiteral("%1: unknown key \"%2\"").arg(where, it.key()));
}

template <typename Enum>
Enum enumValue(const QJsonValue& value, const QList<std::pair<const char*, Enum>>& names,
               const QString& where) {
    // A missing key or a value that is not a text becomes an empty string here. It matches no name
    // and is rejected, which makes a control's "kind" mandatory without a separate test.
    const QString text = value.toString();
    for (const auto& [name, result] : names)
        if (text == QLatin1String(name))
            return result;
    reject(QStringLiteral("%1: unknown value \"%2\"").arg(where, text));
}

QString stringValue(const QJsonValue& value, const QString& where) {
    if (!value.isString())
        reject(where + ": a text is expected");
    return value.toString();
}

int intValue(const QJsonValue& value, const QString& where) {
    // toInt() gives 0 for a number that has a fraction or does not fit an int, so the comparison
    // exposes both: 2.5 and 3000000000 are refused, while 7.0 passes as 7.
    if (!value.isDouble() || value.toDouble() != double(value.toInt()))
        reject(where + ": a whole number is expected");
    return value.toInt();
}

bool boolValue(const QJsonValue& value, const QString& where) {
    if (!value.isBool())
        reject(where + ": true or false is expected");
    return value.toBool();
}

// "#RRGGBB" or "system:N" with N one of the system colour indexes.
ColourSetting colourValue(const QJsonValue& value, const QString& where) {
    const QString text = stringValue(value, where);
    if (text.startsWith(QLatin1String("system:"))) {
        bool ok = false;
        // toInt() also returns 0 when it fails, so `ok` has to be tested below: "system:x" must
        // not match a role whose value is 0.
        const int index = text.mid(7).toInt(&ok);
        // The number is compared with the known roles rather than cast, so a SystemColour made
        // here is one that resolve() has a case for.
        for (SystemColour role : {SystemColour::WindowBackground, SystemColour::WindowText,
                                  SystemColour::ApplicationWorkspace, SystemColour::HighlightText,
                                  SystemColour::ButtonFace, SystemColour::ButtonText})
            if (ok && int(role) == index)
                return ColourSetting::ofSystem(role);
        reject(QStringLiteral("%1: unknown system colour \"%2\"").arg(where, text));
    }
    // Exactly six digits are required, so the short form "#FFF" is refused and the number below
    // fits in 24 bits.
    if (text.size() != 7 || !text.startsWith('#'))
        reject(QStringLiteral("%1: colour \"%2\" is not #RRGGBB").arg(where, text));
    bool ok = false;
    const uint rgb = text.mid(1).toUInt(&ok, 16);
    if (!ok)
        reject(QStringLiteral("%1: colour \"%2\" is not #RRGGBB").arg(where, text));
    // "#FF8000" is read as 0xFF8000 and split into red 255, green 128 and blue 0.
    return ColourSetting::fixed(qRgb((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff));
}

// Keys that are absent leave the defaults of FontSetting in place, so an empty object is a valid
// font.
FontSetting fontValue(const QJsonValue& value, const QString& where) {
    if (!value.isObject())
        reject(where + ": a font object is expected");
    const QJsonObject object = value.toObject();
    checkKeys(object, {"face", "size", "bold", "italic", "charset"}, where);
    FontSetting font;
    if (object.contains("face"))
        font.face = stringValue(object["face"], where + ".face");
    if (object.contains("size")) {
        if (!object["size"].isDouble())
            reject(where + ".size: a number of points is expected");
        font.points = object["size"].toDouble();
    }
    if (object.contains("bold"))
        font.bold = boolValue(object["bold"], where + ".bold");
    if (object.contains("italic"))
        font.italic = boolValue(object["italic"], where + ".italic");
    if (object.contains("charset"))
        font.charset = intValue(object["charset"], where + ".charset");
    return font;
}

// Callers index the result from 0 to count - 1 without looking at its size, so the exact length is
// enforced here. An absent key fails the array test, which makes "rect" and "client" mandatory
// where they are read.
QList<int> rectValue(const QJsonValue& value, int count, const QString& where) {
    const QJsonArray array = value.toArray();
    if (!value.isArray() || array.size() != count)
        reject(QStringLiteral("%1: %2 whole numbers of twips are expected").arg(where).arg(count));
    QList<int> numbers;
    for (const QJsonValue& number : array)
        numbers.append(intValue(number, where));
    return numbers;
}

QString readText(const QString& textRoot, const QString& file, const QString& where) {
    // The name is joined to the root as plain text, so a parent step or an absolute path is
    // refused before anything is opened. The test looks for two dots anywhere, so a name such as
    // "a..b.txt" is refused too.
    if (file.contains(QLatin1String("..")) || QDir::isAbsolutePath(file))
        reject(QStringLiteral("%1: text file \"%2\" must lie under the content folder")
                   .arg(where, file));
    QFile text(textRoot + file);
    if (!text.open(QIODevice::ReadOnly))
        reject(QStringLiteral("%1: text file \"%2\" is missing").arg(where, file));
    return QString::fromUtf8(text.readAll());
}

QStringList windowNames(const QJsonValue& value, const QString& where) {
    // An absent key reads as undefined and means an empty list. A null or a single text is not
    // undefined and is rejected below.
    if (value.isUndefined())
        return {};
    if (!value.isArray())
        reject(where + ": a list of window names is expected");
    QStringList names;
    for (const QJsonValue& name : value.toArray())
        names.append(stringValue(name, where));
    return names;
}

// Kind and name are read before the rest because later steps depend on them: the kind decides
// whether a place is required and which colours are the defaults, and the name goes into the
// messages.
ControlDefinition controlValue(const QJsonValue& value, const QString& textRoot,
                               const QString& where) {
    if (!value.isObject())
        reject(where + ": a control object is expected");
    const QJsonObject object = value.toObject();
    checkKeys(object,
              {"kind", "name", "index", "container", "rect", "caption", "captionFile", "backColor",
               "foreColor", "maskColor", "font", "visible", "transparent", "picture", "tabIndex",
               "interval", "enabled", "hides", "shows"},
              where);
    ControlDefinition control;
    control.kind = enumValue<ControlKind>(object["kind"],
                                          {{"label", ControlKind::Label},
                                           {"commandButton", ControlKind::CommandButton},
                                           {"pictureBox", ControlKind::PictureBox},
                                           {"textBox", ControlKind::TextBox},
                                           {"optionButton", ControlKind::OptionButton},
                                           {"timer", ControlKind::Timer}},
                                          where + ".kind");
    control.name = stringValue(object["name"], where + ".name");
    // From here on messages carry the control's name as well as its position in the list.
    const QString here = where + " " + control.name;
    if (object.contains("index"))
        control.index = intValue(object["index"], here + ".index");
    if (object.contains("container"))
        control.container = stringValue(object["container"], here + ".container");
    // A place is mandatory for visible kinds and forbidden for a timer, so a "rect" left behind
    // after a change of kind is reported instead of ignored.
    if (control.kind != ControlKind::Timer) {
        const QList<int> rect = rectValue(object["rect"], 4, here + ".rect");
        control.left = rect[0];
        control.top = rect[1];
        control.width = rect[2];
        control.height = rect[3];
    } else if (object.contains("rect")) {
        reject(here + ": a timer has no place");
    }
    // Both keys fill the same field; without this check the file's text would silently replace the
    // caption.
    if (object.contains("caption") && object.contains("captionFile"))
        reject(here + ": caption and captionFile exclude each other");
    if (object.contains("caption"))
        control.caption = stringValue(object["caption"], here + ".caption");
    if (object.contains("captionFile"))
        control.caption = readText(textRoot, stringValue(object["captionFile"], here), here);

    // The defaults depend on the kind and must be set before the colour keys are read, because
    // those overwrite them.
    switch (control.kind) {
    case ControlKind::TextBox:
        control.backColour = ColourSetting::ofSystem(SystemColour::WindowBackground);
        control.foreColour = ColourSetting::ofSystem(SystemColour::WindowText);
        break;
    default:
        control.backColour = ColourSetting::ofSystem(SystemColour::ButtonFace);
        control.foreColour = ColourSetting::ofSystem(SystemColour::ButtonText);
    }
    if (object.contains("backColor"))
        control.backColour = colourValue(object["backColor"], here + ".backColor");
    if (object.contains("foreColor"))
        control.foreColour = colourValue(object["foreColor"], here + ".foreColor");
    // Read only for the check: a malformed colour is rejected, a valid one is dropped.
    if (object.contains("maskColor"))
        colourValue(object["maskColor"], here + ".maskColor"); // stored, never drawn
    if (object.contains("font"))
        control.font = fontValue(object["font"], here + ".font");
    if (object.contains("visible"))
        control.visible = boolValue(object["visible"], here + ".visible");
    if (object.contains("transparent"))
        control.transparent = boolValue(object["transparent"], here + ".transparent");
    if (object.contains("picture")) {
        control.picture = stringValue(object["picture"], here + ".picture");
        // Looked up while parsing, so a missing picture is reported with the name of its control
        // and the whole definition is refused.
        if (!QFile::exists(embeddedPicturePath(control.picture)))
            reject(QStringLiteral("%1: picture \"%2\" is missing").arg(here, control.picture));
    }
    if (object.contains("tabIndex"))
        control.tabIndex = intValue(object["tabIndex"], here + ".tabIndex");
    if (object.contains("interval"))
        control.interval = intValue(object["interval"], here + ".interval");
    if (object.contains("enabled"))
        control.enabled = boolValue(object["enabled"], here + ".enabled");
    control.hides = windowNames(object["hides"], here + ".hides");
    control.shows = windowNames(object["shows"], here + ".shows");
    return control;
}

MenuItemDefinition menuValue(const QJsonValue& value, const QString& where) {
    const QJsonObject object = value.toObject();
    checkKeys(object, {"name", "caption", "items"}, where);
    MenuItemDefinition item;
    item.name = stringValue(object["name"], where + ".name");
    item.caption = stringValue(object["caption"], where + " " + item.name + ".caption");
    // An absent "items" gives an empty array, which ends the recursion. An item without sub-items
    // on the top level is what MainWindow::build() turns into a command of the bar.
    for (const QJsonValue& sub : object["items"].toArray())
        item.items.append(menuValue(sub, where + " " + item.name));
    return item;
}

WindowDefinition windowValue(const QJsonObject& object, const QString& textRoot) {
    checkKeys(object,
              {"name", "kind", "caption", "border", "minMaxButtons", "showInTaskbar",
               "startPosition", "windowState", "client", "backColor", "foreColor", "fillColor",
               "font", "controls", "menu", "tables"},
              "window");
    WindowDefinition window;
    // Read first because it heads the messages of all later checks.
    window.name = stringValue(object["name"], "window.name");
    const QString where = window.name;
    if (object.contains("kind"))
        window.kind = enumValue<WindowKind>(object["kind"],
                                            {{"mdiFrame", WindowKind::MdiFrame},
                                             {"mdiChild", WindowKind::MdiChild},
                                             {"topLevel", WindowKind::TopLevel}},
                                            where + ".kind");
    if (object.contains("caption"))
        window.caption = stringValue(object["caption"], where + ".caption");
    if (object.contains("border"))
        window.border = enumValue<BorderStyle>(object["border"],
                                               {{"fixedSingle", BorderStyle::FixedSingle},
                                                {"sizable", BorderStyle::Sizable},
                                                {"fixedDialog", BorderStyle::FixedDialog},
                                                {"fixedToolWindow", BorderStyle::FixedToolWindow}},
                                               where + ".border");
    if (object.contains("minMaxButtons"))
        window.minMaxButtons = boolValue(object["minMaxButtons"], where + ".minMaxButtons");
    if (object.contains("showInTaskbar"))
        window.showInTaskbar = boolValue(object["showInTaskbar"], where + ".showInTaskbar");
    if (object.contains("startPosition"))
        window.startPosition =
            enumValue<StartPosition>(object["startPosition"],
                                     {{"manual", StartPosition::Manual},
                                      {"centerScreen", StartPosition::CenterScreen},
                                      {"windowsDefault", StartPosition::WindowsDefault}},
                                     where + ".startPosition");
    // "maximized" is the one accepted value; an ordinary window leaves the key out, and "normal"
    // would be rejected.
    if (object.contains("windowState"))
        window.maximized =
            enumValue<bool>(object["windowState"], {{"maximized", true}}, where + ".windowState");
    const QList<int> client = rectValue(object["client"], 4, where + ".client");
    window.left = client[0];
    window.top = client[1];
    window.width = client[2];
    window.height = client[3];
    if (object.contains("backColor"))
        window.backColour = colourValue(object["backColor"], where + ".backColor");
    if (object.contains("foreColor"))
        colourValue(object["foreColor"], where + ".foreColor"); // nothing draws on a window
    if (object.contains("fillColor"))
        colourValue(object["fillColor"], where + ".fillColor");
    if (object.contains("font"))
        window.font = fontValue(object["font"], where + ".font");

    if (object.contains("tables")) {
        if (!object["tables"].isObject())
            reject(where + ".tables: an object of named tables is expected");
        // Only the outer list of a table is checked. Its rows stay raw JSON, so the code that uses
        // a table must check their shape.
        const QJsonObject tables = object["tables"].toObject();
        for (auto it = tables.begin(); it != tables.end(); ++it) {
            if (!it.value().isArray())
                reject(QStringLiteral("%1.tables.%2: a list of rows is expected")
                           .arg(where, it.key()));
            window.tables.insert(it.key(), it.value().toArray());
        }
    }

    // Controls and menu entries share this set, so a menu entry with sub-items cannot reuse the
    // name of a control.
    QSet<QString> names;
    int position = 0;
    for (const QJsonValue& value : object["controls"].toArray()) {
        // The position counts from 0 in file order and identifies a control whose name cannot be
        // read.
        ControlDefinition control = controlValue(
            value, textRoot, QStringLiteral("%1 control %2").arg(where).arg(position++));
        // The full object name is compared, so "Opt(0)" and "Opt(1)" can stand side by side while
        // a second "Opt(0)" is rejected.
        const QString name = control.objectName();
        if (names.contains(name))
            reject(QStringLiteral("%1: the name %2 is used twice").arg(where, name));
        names.insert(name);
        window.controls.append(control);
    }
    // A second pass, because a control may come before its container in the list. The container is
    // looked up by object name, so a member of a control array needs its index, as in
    // "Picture1(0)".
    for (const ControlDefinition& control : window.controls) {
        if (control.container.isEmpty())
            continue;
        const ControlDefinition* box = window.control(control.container);
        if (!box || box->kind != ControlKind::PictureBox)
            reject(QStringLiteral("%1: %2 lies in %3, which is no picture box of this window")
                       .arg(where, control.objectName(), control.container));
    }
    for (const QJsonValue& value : object["menu"].toArray()) {
        MenuItemDefinition item = menuValue(value, where + " menu");
        auto addName = [&](const MenuItemDefinition& entry) {
            // A command of the bar itself carries the title's name: count it once.
            if (names.contains(entry.name) && !(entry.name == item.name && item.items.isEmpty()))
                reject(QStringLiteral("%1: the name %2 is used twice").arg(where, entry.name));
            names.insert(entry.name);
        };
        addName(item);
        for (const MenuItemDefinition& command : item.items)
            addName(command);
        window.menu.append(item);
    }
    return window;
}

} // namespace

QColor ColourSetting::resolve() const {
    if (!isSystem)
        return QColor(rgb);
    // Read at each call, so the result follows the palette in force at that moment. A colour
    // resolved before the program sets its palette would keep the old value.
    const QPalette palette = QApplication::palette();
    switch (system) {
    case SystemColour::WindowBackground:
        return palette.color(QPalette::Base);
    case SystemColour::WindowText:
        return palette.color(QPalette::Text);
    case SystemColour::ApplicationWorkspace:
        // QPalette has no role for the workspace behind MDI children, so the dark shade takes its
        // place.
        return palette.color(QPalette::Dark);
    case SystemColour::HighlightText:
        return palette.color(QPalette::HighlightedText);
    case SystemColour::ButtonFace:
        return palette.color(QPalette::Button);
    case SystemColour::ButtonText:
        return palette.color(QPalette::ButtonText);
    }
    // Reached only by a value outside the cases above, which gets the button colour.
    return palette.color(QPalette::Button);
}

QString ControlDefinition::objectName() const {
    // 0 is a real index, so "Opt" with index 0 becomes "Opt(0)"; a negative index marks a control
    // outside an array and leaves the bare name.
    return index >= 0 ? QStringLiteral("%1(%2)").arg(name).arg(index) : name;
}

// The pointer leads into `controls` and holds only while that list is unchanged and the definition
// exists. The result is null when no control matches.
const ControlDefinition* WindowDefinition::control(const QString& objectName) const {
    for (const ControlDefinition& c : controls)
        if (c.objectName() == objectName)
            return &c;
    return nullptr;
}

std::optional<WindowDefinition> parseWindowDefinition(const QByteArray& json,
                                                      const QString& textRoot, QString* error) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    try {
        // A syntax error leaves the document null. It is rejected inside the try block so that it
        // takes the same way out as every other problem; valid JSON with an array on top fails the
        // next test.
        if (document.isNull())
            reject(QStringLiteral("not JSON: %1 at offset %2")
                       .arg(parseError.errorString())
                       .arg(parseError.offset));
        if (!document.isObject())
            reject(QStringLiteral("a window object is expected"));
        return windowValue(document.object(), textRoot);
    } catch (const DefinitionError& e) {
        // `error` may be null when the caller needs only the result. It is not touched on success.
        if (error)
            *error = QString::fromStdString(e.what());
        return std::nullopt;
    }
}

std::optional<WindowDefinition> loadWindowDefinition(const QString& windowName, QString* error) {
    QFile file(DefinitionRoot + windowName + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("no definition for window %1").arg(windowName);
        return std::nullopt;
    }
    // Collected locally because the caller's `error` may be null and because the file name is put
    // in front of the text below.
    QString problem;
    auto definition = parseWindowDefinition(file.readAll(), TextRoot, &problem);
    // Windows are looked up by file name, so the name inside must agree: a Form2.json copied from
    // Form1.json without renaming gives "Form2.json: the definition names itself Form1". The
    // message is made before reset() because it reads the definition.
    if (definition && definition->name != windowName) {
        problem = QStringLiteral("the definition names itself %1").arg(definition->name);
        definition.reset();
    }
    if (!definition && error)
        *error = QStringLiteral("%1.json: %2").arg(windowName, problem);
    return definition;
}

// Only file names are listed, so a name here may still fail to load. QDir sorts them as text,
// which puts Form10 before Form2.
QStringList definedWindowNames() {
    QStringList names;
    for (const QString& file : QDir(DefinitionRoot).entryList({"*.json"}, QDir::Files))
        names.append(file.chopped(5));
    return names;
}

QString embeddedPicturePath(const QString& pictureName) {
    return QStringLiteral(":/pictures/") + pictureName;
}

} // namespace rtk
