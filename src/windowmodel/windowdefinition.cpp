/*
 * Turns the JSON text of a window into a checked WindowDefinition and answers quick questions
 * about the embedded definitions. Reading is driven by tables that pair a key with a reader:
 * readFields takes an object's keys through such a table, and the overloaded read functions check
 * the type of what they store. windowValue starts the descent, hands controls and menu items to
 * controlValue and menuValue, then makes the checks that need the whole window. A mistake at any
 * depth throws, and parseWindowDefinition turns it into an error text and an empty result.
 * definitionOutline bypasses all this and looks at two keys without checking them.
 */
#include "windowmodel/windowdefinition.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>
#include <QSet>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace rtk {

namespace {

// The leading colon makes these Qt resource paths, compiled into the program. Names are appended
// directly, so both must end in a slash.
const QString DefinitionRoot = QStringLiteral(":/content/windows/");
const QString TextRoot = QStringLiteral(":/content/");

// Carries a message from any nested reader straight up to parseWindowDefinition, which catches it.
// Readers therefore need no error results, and a half-filled definition is discarded as the stack
// unwinds.
struct DefinitionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn lets callers treat the code after a failed check as unreachable; enumValue relies
// on it to end without returning a value.
[[noreturn]] void reject(const QString& message) {
    // The text travels as UTF-8 and is read back with fromStdString, so names outside ASCII
    // survive in the message.
    throw DefinitionError(message.toStdString());
}

// A JSON value read into a field of the definition. Each overload checks the value's type
// and names the path to it when it is wrong.
void read(const QJsonValue& value, const QString& where, QString& target) {
    // A key absent from an object arrives as an undefined value, which is no string either, so a
    // missing required name is reported here too.
    if (!value.isString())
        reject(where + ": a text is expected");
    target = value.toString();
}

void read(const QJsonValue& value, const QString& where, int& target) {
    // toInt gives 0 for a fraction or a number beyond the range of int, so the comparison exposes
    // both: 2.5 becomes 0, which differs from 2.5, and is refused, while 2.0 passes as 2.
    if (!value.isDouble() || value.toDouble() != double(value.toInt()))
        reject(where + ": a whole number is expected");
    target = value.toInt();
}

void read(const QJsonValue& value, const QString& where, double& target) {
    if (!value.isDouble())
        reject(where + ": a number is expected");
    target = value.toDouble();
}

void read(const QJsonValue& value, const QString& where, bool& target) {
    if (!value.isBool())
        reject(where + ": true or false is expected");
    target = value.toBool();
}

void read(const QJsonValue& value, const QString& where, QStringList& target) {
    if (!value.isArray())
        reject(where + ": a list of window names is expected");
    // The list is replaced, not extended, so defaults held by the target do not mix with the
    // entries read.
    target.clear();
    const QJsonArray array = value.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        QString name;
        // The path gains the entry's place, counted from 0: a wrong second entry of loadShows in
        // Form1 is reported at Form1.loadShows[1].
        read(array[i], QStringLiteral("%1[%2]").arg(where).arg(i), name);
        target.append(name);
    }
}

// "#RRGGBB" or "system:N" with N one of the system colour indexes.
void read(const QJsonValue& value, const QString& where, ColourSetting& target) {
    QString text;
    read(value, where, text);
    if (text.startsWith(QLatin1String("system:"))) {
        bool ok = false;
        // "system:15" gives 15, which matches ButtonFace. Without a valid number ok stays false
        // and no role matches. A new SystemColour value must be added to the list below as well,
        // or definitions that use it are refused.
        const int index = text.mid(7).toInt(&ok);
        for (SystemColour role : {SystemColour::WindowBackground, SystemColour::WindowText,
                                  SystemColour::ApplicationWorkspace, SystemColour::HighlightText,
                                  SystemColour::ButtonFace, SystemColour::ButtonText})
            if (ok && int(role) == index) {
                target = ColourSetting::ofSystem(role);
                return;
            }
        reject(QStringLiteral("%1: unknown system colour \"%2\"").arg(where, text));
    }
    bool ok = false;
    // "#FF8000" gives 0xFF8000, split below into 255, 128 and 0. The length check refuses short
    // forms such as "#FFF", which would otherwise convert without complaint.
    const uint rgb = text.mid(1).toUInt(&ok, 16);
    if (!ok || text.size() != 7 || !text.startsWith('#'))
        reject(QStringLiteral("%1: colour \"%2\" is not #RRGGBB").arg(where, text));
    target = ColourSetting::fixed(qRgb((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff));
}

// Both overloads must be declared before the templates below. Ordinary lookup in a template sees
// just what is declared ahead of it, and lookup through the argument types does not reach into
// this unnamed namespace.
void read(const QJsonValue& value, const QString& where, FontSetting& target);
void read(const QJsonValue& value, const QString& where, std::optional<FontSetting>& target);

// One key of a JSON object and how its value is read into the target.
template <typename Target> struct Field {
    const char* key;
    std::function<void(Target&, const QJsonValue&, const QString&)> read;
};

// The type of the member picks the read overload, and so the check: a double member accepts 8.25,
// an int member refuses it. A member of a new type needs a read overload of its own.
template <typename Target, typename Value>
Field<Target> field(const char* key, Value Target::*member) {
    return {key, [member](Target& target, const QJsonValue& value, const QString& where) {
                read(value, where, target.*member);
            }};
}

// A key that is checked but has nothing to keep (colours that nothing draws with).
template <typename Target, typename Value> Field<Target> ignored(const char* key) {
    // The value still goes through the reader for its type, so a malformed one is an error even
    // though the result is dropped.
    return {key, [](Target&, const QJsonValue& value, const QString& where) {
                Value unused;
                read(value, where, unused);
            }};
}

// Reads every key of `object` through the table; a key the table lacks is an error.
template <typename Target>
void readFields(Target& target, const QJsonObject& object, const QList<Field<Target>>& fields,
                const QString& where) {
    // The walk follows the object, not the table. A key missing from the JSON never reaches its
    // reader, so the target keeps its default and required keys must be checked separately.
    // QJsonObject iterates in sorted key order, so a reader must not count on the order in the
    // file.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto found = std::find_if(fields.begin(), fields.end(),
                                        [&](const Field<Target>& f) { return it.key() == f.key; });
        if (found == fields.end())
            reject(QStringLiteral("%1: unknown key \"%2\"").arg(where, it.key()));
        found->read(target, it.value(), where + "." + it.key());
    }
}

// The text in `what` brings its own article: "a font" yields "a font object is expected".
QJsonObject objectValue(const QJsonValue& value, const QString& where, const char* what) {
    if (!value.isObject())
        reject(QStringLiteral("%1: %2 object is expected").arg(where, QLatin1String(what)));
    return value.toObject();
}

// An object whose every value is a text, by name.
QMap<QString, QString> textMap(const QJsonValue& value, const QString& where, const char* what) {
    const QJsonObject object = objectValue(value, where, what);
    QMap<QString, QString> texts;
    for (auto it = object.begin(); it != object.end(); ++it)
        read(it.value(), where + "." + it.key(), texts[it.key()]);
    return texts;
}

// The comparison is exact, including case. An unlisted text is an error, never a silent default; a
// key that may be absent must be skipped by the caller, as readFields does.
template <typename Enum>
Enum enumValue(const QJsonValue& value, const QList<std::pair<const char*, Enum>>& names,
               const QString& where) {
    QString text;
    read(value, where, text);
    for (const auto& [name, result] : names)
        if (text == QLatin1String(name))
            return result;
    reject(QStringLiteral("%1: unknown value \"%2\"").arg(where, text));
}

// The names are copied into the reader, which outlives this call. Enum may be a plain bool:
// windowState uses it to turn "maximized" into true and to refuse other texts.
template <typename Target, typename Enum>
Field<Target> enumField(const char* key, Enum Target::*member,
                        QList<std::pair<const char*, Enum>> names) {
    return {key, [member, names](Target& target, const QJsonValue& value, const QString& where) {
                target.*member = enumValue(value, names, where);
            }};
}

// The table captures nothing from the call, so one static copy serves every font.
void read(const QJsonValue& value, const QString& where, FontSetting& target) {
    static const QList<Field<FontSetting>> fields = {
        field("face", &FontSetting::face),
        field("size", &FontSetting::points),
        field("bold", &FontSetting::bold),
        field("italic", &FontSetting::italic),
        // Qt's fonts are Unicode: there is no character set to choose.
        ignored<FontSetting, int>("charset"),
    };
    // Starting from a fresh FontSetting makes the result depend on this object alone: {"bold":
    // true} gives the default face and size in bold, whatever the target held before.
    target = FontSetting();
    readFields(target, objectValue(value, where, "a font"), fields, where);
}

// Assigned after the whole font has been read. If the key is absent this is not called, and the
// optional stays empty, which stands for the window's font.
void read(const QJsonValue& value, const QString& where, std::optional<FontSetting>& target) {
    FontSetting font;
    read(value, where, font);
    target = font;
}

// Four whole numbers of twips on one line: left, top, width, height.
template <typename Target> Field<Target> rectField(const char* key) {
    // Names the four members directly, so it fits both a control and a window. toArray gives an
    // empty array for any other value, which makes the size check harmless there.
    return {key, [](Target& target, const QJsonValue& value, const QString& where) {
                const QJsonArray array = value.toArray();
                if (!value.isArray() || array.size() != 4)
                    reject(where + ": 4 whole numbers of twips are expected");
                // Order matters: [120, 240, 1200, 300] sets left 120, top 240, width 1200 and
                // height 300.
                int* edges[] = {&target.left, &target.top, &target.width, &target.height};
                for (int i = 0; i < 4; ++i)
                    read(array[i], where, *edges[i]);
            }};
}

// Returns the whole file decoded as UTF-8. The name is joined directly to textRoot, which must
// therefore end in a slash.
QString readText(const QString& textRoot, const QString& file, const QString& where) {
    // Two dots in a row are refused anywhere in the name, so "a..b.txt" is turned down as well as
    // "../b.txt".
    if (file.contains(QLatin1String("..")) || QDir::isAbsolutePath(file))
        reject(QStringLiteral("%1: text file \"%2\" must lie under the content folder")
                   .arg(where, file));
    QFile text(textRoot + file);
    if (!text.open(QIODevice::ReadOnly))
        reject(QStringLiteral("%1: text file \"%2\" is missing").arg(where, file));
    return QString::fromUtf8(text.readAll());
}

const QList<std::pair<const char*, ControlKind>> ControlKinds = {
    {"label", ControlKind::Label},
    {"commandButton", ControlKind::CommandButton},
    {"pictureBox", ControlKind::PictureBox},
    {"textBox", ControlKind::TextBox},
    {"optionButton", ControlKind::OptionButton},
    {"timer", ControlKind::Timer},
    {"mediaControl", ControlKind::MediaControl},
};

// Works in three steps: kind and name, then the table of the remaining keys, then the rules that
// relate keys to each other or to the kind.
ControlDefinition controlValue(const QJsonValue& value, const QString& textRoot,
                               const QString& where) {
    const QJsonObject object = objectValue(value, where, "a control");
    ControlDefinition control;
    // Read ahead of the table because the default colours depend on the kind and the messages
    // below quote the name.
    control.kind = enumValue(object["kind"], ControlKinds, where + ".kind");
    read(object["name"], where + ".name", control.name);
    // Colours default by kind: a text box is drawn in the window colours, the rest in the
    // button colours.
    const bool textBox = control.kind == ControlKind::TextBox;
    // Set before readFields runs, so that backColor and foreColor from the JSON override the
    // defaults.
    control.backColour = ColourSetting::ofSystem(textBox ? SystemColour::WindowBackground
                                                         : SystemColour::ButtonFace);
    control.foreColour =
        ColourSetting::ofSystem(textBox ? SystemColour::WindowText : SystemColour::ButtonText);

    // The kind and name entries do nothing, since both are read already, but without them
    // readFields would refuse the keys as unknown. The table is rebuilt for each control because
    // the captionFile reader refers to this call's textRoot.
    const QList<Field<ControlDefinition>> fields = {
        {"kind", [](auto&, auto&, auto&) {}},
        {"name", [](auto&, auto&, auto&) {}},
        field("index", &ControlDefinition::index),
        field("container", &ControlDefinition::container),
        rectField<ControlDefinition>("rect"),
        field("caption", &ControlDefinition::caption),
        {"captionFile",
         [&](ControlDefinition& target, const QJsonValue& file, const QString& here) {
             // The JSON holds a file name; the content of that file becomes the caption.
             QString name;
             read(file, here, name);
             target.caption = readText(textRoot, name, here);
         }},
        field("backColor", &ControlDefinition::backColour),
        field("foreColor", &ControlDefinition::foreColour),
        ignored<ControlDefinition, ColourSetting>("maskColor"), // stored, never drawn
        field("font", &ControlDefinition::font),
        field("visible", &ControlDefinition::visible),
        field("transparent", &ControlDefinition::transparent),
        {"picture",
         [](ControlDefinition& target, const QJsonValue& picture, const QString& here) {
             // Checked during parsing, so a misspelt picture stops the definition instead of
             // showing up when the control is drawn.
             read(picture, here, target.picture);
             if (!QFile::exists(embeddedPicturePath(target.picture)))
                 reject(QStringLiteral("%1: picture \"%2\" is missing").arg(here, target.picture));
         }},
        field("tabIndex", &ControlDefinition::tabIndex),
        field("interval", &ControlDefinition::interval),
        field("enabled", &ControlDefinition::enabled),
        field("hides", &ControlDefinition::hides),
        field("shows", &ControlDefinition::shows),
    };
    // Messages give both place and name: for Command1, the first control of Form1, the path is
    // "Form1 control 0 Command1".
    const QString here = where + " " + control.name;
    readFields(control, object, fields, here);

    // These rules ask the JSON object, not the control, because a rect of zeros looks the same as
    // no rect once it has been read.
    if (control.kind == ControlKind::Timer && object.contains("rect"))
        reject(here + ": a timer has no place");
    if (control.kind != ControlKind::Timer && !object.contains("rect"))
        reject(here + ".rect: 4 whole numbers of twips are expected");
    if (object.contains("caption") && object.contains("captionFile"))
        reject(here + ": caption and captionFile exclude each other");
    // WindowManager connects clicks for these two kinds; on any other kind the lists would be
    // accepted and then do nothing.
    if (control.navigates() && control.kind != ControlKind::CommandButton &&
        control.kind != ControlKind::PictureBox)
        reject(here + ": only a button or a picture box can hide and show windows");
    return control;
}

// Calls itself for the entries of "items", so sub-items obey the same rules. The path grows with
// the depth: "Form1 menu mnuFile mnuOpen".
MenuItemDefinition menuValue(const QJsonValue& value, const QString& where) {
    const QJsonObject object = objectValue(value, where, "a menu item");
    MenuItemDefinition item;
    read(object["name"], where + ".name", item.name);
    const QString here = where + " " + item.name;
    const QList<Field<MenuItemDefinition>> fields = {
        {"name", [](auto&, auto&, auto&) {}},
        field("caption", &MenuItemDefinition::caption),
        field("shows", &MenuItemDefinition::shows),
        {"items",
         [&](MenuItemDefinition& target, const QJsonValue& items, const QString& path) {
             if (!items.isArray())
                 reject(path + ": a list of menu items is expected");
             for (const QJsonValue& sub : items.toArray())
                 target.items.append(menuValue(sub, here));
         }},
    };
    readFields(item, object, fields, here);
    // An item either opens a list or shows a window, not both. One with neither is accepted.
    if (!item.items.isEmpty() && !item.shows.isEmpty())
        reject(here + ": a menu title shows no window");
    return item;
}

// The steps build on each other: the name heads every message, the fields fill the window, the
// controls must all be in place before containers are looked up, and the menu is checked against
// the names of the controls.
WindowDefinition windowValue(const QJsonObject& object, const QString& textRoot) {
    WindowDefinition window;
    read(object["name"], "window.name", window.name);
    const QString where = window.name;
    // The table only collects these two arrays. They are converted after readFields, in a fixed
    // order that does not depend on the order of the keys.
    QJsonArray controls, menu;
    const QList<Field<WindowDefinition>> fields = {
        {"name", [](auto&, auto&, auto&) {}},
        enumField("kind", &WindowDefinition::kind,
                  {{"mdiFrame", WindowKind::MdiFrame},
                   {"mdiChild", WindowKind::MdiChild},
                   {"topLevel", WindowKind::TopLevel}}),
        field("caption", &WindowDefinition::caption),
        enumField("border", &WindowDefinition::border,
                  {{"fixedSingle", BorderStyle::FixedSingle},
                   {"sizable", BorderStyle::Sizable},
                   {"fixedDialog", BorderStyle::FixedDialog},
                   {"fixedToolWindow", BorderStyle::FixedToolWindow}}),
        field("minMaxButtons", &WindowDefinition::minMaxButtons),
        // Only MDI children leave it off, and they are never on the taskbar.
        ignored<WindowDefinition, bool>("showInTaskbar"),
        enumField("startPosition", &WindowDefinition::startPosition,
                  {{"manual", StartPosition::Manual},
                   {"centerScreen", StartPosition::CenterScreen},
                   {"windowsDefault", StartPosition::WindowsDefault}}),
        enumField("windowState", &WindowDefinition::maximized, {{"maximized", true}}),
        rectField<WindowDefinition>("client"),
        field("backColor", &WindowDefinition::backColour),
        ignored<WindowDefinition, ColourSetting>("foreColor"), // nothing draws on a window
        ignored<WindowDefinition, ColourSetting>("fillColor"),
        field("font", &WindowDefinition::font),
        field("loadShows", &WindowDefinition::loadShows),
        {"controls", [&](auto&, const QJsonValue& v, auto&) { controls = v.toArray(); }},
        {"menu", [&](auto&, const QJsonValue& v, auto&) { menu = v.toArray(); }},
        {"texts", [](WindowDefinition& target, const QJsonValue& texts,
                     const QString& path) { target.texts = textMap(texts, path, "a texts"); }},
        {"routes", [](WindowDefinition& target, const QJsonValue& routes,
                      const QString& path) { target.routes = textMap(routes, path, "a routes"); }},
        enumField("language", &WindowDefinition::language,
                  {{"russian", MessageLanguage::Russian}, {"english", MessageLanguage::English}}),
        field("startsProgram", &WindowDefinition::startsProgram),
        {"programIcon",
         [](WindowDefinition& target, const QJsonValue& picture, const QString& here) {
             read(picture, here, target.programIcon);
             if (!QFile::exists(embeddedPicturePath(target.programIcon)))
                 reject(
                     QStringLiteral("%1: picture \"%2\" is missing").arg(here, target.programIcon));
         }},
        {"tables",
         [](WindowDefinition& target, const QJsonValue& tables, const QString& path) {
             const QJsonObject object = objectValue(tables, path, "a tables");
             for (auto it = object.begin(); it != object.end(); ++it) {
                 if (!it.value().isArray())
                     reject(
                         QStringLiteral("%1.%2: a list of rows is expected").arg(path, it.key()));
                 target.tables.insert(it.key(), it.value().toArray());
             }
         }},
    };
    readFields(window, object, fields, where);
    // Asks the JSON object because left, top, width and height default to 0 and cannot tell an
    // absent rect from a given one.
    if (!object.contains("client"))
        reject(where + ".client: 4 whole numbers of twips are expected");
    if (!window.programIcon.isEmpty() && !window.startsProgram)
        reject(where + ".programIcon: only the window that starts the program has one");

    // Holds object names of controls and names of menu items together, so a menu command is
    // compared with the controls as well.
    QSet<QString> names;
    int position = 0;
    for (const QJsonValue& value : std::as_const(controls)) {
        ControlDefinition control = controlValue(
            value, textRoot, QStringLiteral("%1 control %2").arg(where).arg(position++));
        // The object name includes the array index: Opt(0) and Opt(1) can stand side by side,
        // while two controls named Opt without an index clash.
        const QString name = control.objectName();
        if (names.contains(name))
            reject(QStringLiteral("%1: the name %2 is used twice").arg(where, name));
        names.insert(name);
        window.controls.append(control);
    }
    // Done in a second pass because a control may be listed before the picture box that contains
    // it.
    for (const ControlDefinition& control : window.controls) {
        if (control.container.isEmpty())
            continue;
        // The container is looked up by object name, so a member of a control array is given with
        // its index, as in "Pic(1)".
        const ControlDefinition* box = window.control(control.container);
        if (!box || box->kind != ControlKind::PictureBox)
            reject(QStringLiteral("%1: %2 lies in %3, which is no picture box of this window")
                       .arg(where, control.objectName(), control.container));
    }
    for (const QJsonValue& value : std::as_const(menu)) {
        MenuItemDefinition item = menuValue(value, where + " menu");
        auto addName = [&](const MenuItemDefinition& entry) {
            // A command of the bar itself carries the title's name: count it once.
            if (names.contains(entry.name) && !(entry.name == item.name && item.items.isEmpty()))
                reject(QStringLiteral("%1: the name %2 is used twice").arg(where, entry.name));
            names.insert(entry.name);
        };
        // The title goes in before its commands, so a command that repeats the name of its own
        // title is refused.
        addName(item);
        for (const MenuItemDefinition& command : item.items)
            addName(command);
        window.menu.append(item);
    }
    return window;
}

} // namespace

// A system colour is taken from the application palette at each call, so a later call follows a
// changed palette. The result is a plain colour that does not update itself.
QColor ColourSetting::resolve() const {
    if (!isSystem)
        return QColor(rgb);
    const QPalette palette = QApplication::palette();
    switch (system) {
    case SystemColour::WindowBackground:
        return palette.color(QPalette::Base);
    case SystemColour::WindowText:
        return palette.color(QPalette::Text);
    case SystemColour::ApplicationWorkspace:
        return palette.color(QPalette::Dark);
    case SystemColour::HighlightText:
        return palette.color(QPalette::HighlightedText);
    case SystemColour::ButtonFace:
        return palette.color(QPalette::Button);
    case SystemColour::ButtonText:
        return palette.color(QPalette::ButtonText);
    }
    // Reached just for a value outside the enumeration; the cases above cover all of its members.
    return palette.color(QPalette::Button);
}

// Index 0 is a real place in an array: Opt with index 0 is "Opt(0)", with -1 it is "Opt".
QString ControlDefinition::objectName() const {
    return index >= 0 ? QStringLiteral("%1(%2)").arg(name).arg(index) : name;
}

// The pointer refers into the controls list and is valid only while that list is unchanged and the
// definition exists. Null if no control has the name.
const ControlDefinition* WindowDefinition::control(const QString& objectName) const {
    for (const ControlDefinition& c : controls)
        if (c.objectName() == objectName)
            return &c;
    return nullptr;
}

// `error` may be null and is written only on failure, so a caller must judge by the returned
// optional.
std::optional<WindowDefinition> parseWindowDefinition(const QByteArray& json,
                                                      const QString& textRoot, QString* error) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    try {
        // fromJson gives a null document when the text cannot be parsed, empty text included;
        // parseError then holds the reason and offset.
        if (document.isNull())
            reject(QStringLiteral("not JSON: %1 at offset %2")
                       .arg(parseError.errorString())
                       .arg(parseError.offset));
        if (!document.isObject())
            reject(QStringLiteral("a window object is expected"));
        return windowValue(document.object(), textRoot);
    } catch (const DefinitionError& e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return std::nullopt;
    }
}

// Fails if the resource is absent, if its content does not parse, or if it carries another
// window's name.
std::optional<WindowDefinition> loadWindowDefinition(const QString& windowName, QString* error) {
    QFile file(DefinitionRoot + windowName + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("no definition for window %1").arg(windowName);
        return std::nullopt;
    }
    QString problem;
    auto definition = parseWindowDefinition(file.readAll(), TextRoot, &problem);
    // Windows are looked up by file name, so a definition copied to a new file without changing
    // its "name" is caught here rather than appearing under two names.
    if (definition && definition->name != windowName) {
        problem = QStringLiteral("the definition names itself %1").arg(definition->name);
        definition.reset();
    }
    if (!definition && error)
        *error = QStringLiteral("%1.json: %2").arg(windowName, problem);
    return definition;
}

QStringList definedWindowNames() {
    QStringList names;
    // Drops the five characters of ".json": "Form19.json" becomes "Form19".
    for (const QString& file : QDir(DefinitionRoot).entryList({"*.json"}, QDir::Files))
        names.append(file.chopped(5));
    return names;
}

// The names come in the order Load, routes, controls, menu, and each keeps its first place when
// duplicates go. Titles and commands without a window contribute empty texts, which are removed at
// the end.
QStringList WindowDefinition::namedWindows() const {
    QStringList names = loadShows;
    names << routes.values();
    for (const ControlDefinition& c : controls)
        names << c.hides << c.shows;
    for (const MenuItemDefinition& title : menu) {
        names << title.shows;
        for (const MenuItemDefinition& command : title.items)
            names << command.shows;
    }
    names.removeAll(QString());
    names.removeDuplicates();
    return names;
}

// Opens and parses the file again at each call; definitionOutlines keeps the results for repeated
// use.
std::optional<WindowKind> definedWindowKind(const QString& windowName) {
    const std::optional<DefinitionOutline> outline = definitionOutline(windowName);
    return outline ? std::optional(outline->kind) : std::nullopt;
}

// Nothing is checked here: text that is not JSON gives an empty object and so the defaults,
// TopLevel and not starting the program. Mistakes come to light when loadWindowDefinition reads
// the same file.
std::optional<DefinitionOutline> definitionOutline(const QString& windowName) {
    QFile file(DefinitionRoot + windowName + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    DefinitionOutline outline;
    const QString kind = object["kind"].toString();
    if (kind == QLatin1String("mdiFrame"))
        outline.kind = WindowKind::MdiFrame;
    else if (kind == QLatin1String("mdiChild"))
        outline.kind = WindowKind::MdiChild;
    outline.startsProgram = object["startsProgram"].toBool();
    return outline;
}

// The static is filled once and lives until the program ends, so the reference may be kept.
// Definitions registered as resources after the first call do not appear in it.
const QHash<QString, DefinitionOutline>& definitionOutlines() {
    static const QHash<QString, DefinitionOutline> outlines = [] {
        QHash<QString, DefinitionOutline> read;
        for (const QString& name : definedWindowNames())
            if (const std::optional<DefinitionOutline> outline = definitionOutline(name))
                read.insert(name, *outline);
        return read;
    }();
    return outlines;
}

// Only joins the path; whether the picture exists is for the caller to test, as the readers of
// "picture" and "programIcon" do.
QString embeddedPicturePath(const QString& pictureName) {
    return QStringLiteral(":/pictures/") + pictureName;
}

} // namespace rtk
