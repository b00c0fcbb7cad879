#pragma once

#include "windowmodel/messages.h"

#include <QColor>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

namespace rtk {

enum class WindowKind { MdiFrame, MdiChild, TopLevel };
enum class BorderStyle { FixedSingle = 1, Sizable = 2, FixedDialog = 3, FixedToolWindow = 4 };
enum class StartPosition { Manual = 0, CenterScreen = 2, WindowsDefault = 3 };
enum class ControlKind {
    Label,
    CommandButton,
    PictureBox,
    TextBox,
    OptionButton,
    Timer,
    MediaControl,
};

// The desktop's colours for a role, by their classic index.
enum class SystemColour {
    WindowBackground = 5,
    WindowText = 8,
    ApplicationWorkspace = 12,
    HighlightText = 14,
    ButtonFace = 15,
    ButtonText = 18,
};

// A stored colour: a fixed RGB value or one of the desktop's system colours.
struct ColourSetting {
    bool isSystem = true;
    SystemColour system = SystemColour::ButtonFace;
    QRgb rgb = 0;

    static ColourSetting fixed(QRgb value) { return {false, SystemColour::ButtonFace, value}; }
    static ColourSetting ofSystem(SystemColour role) { return {true, role, 0}; }
    QColor resolve() const;
};

struct FontSetting {
    QString face = QStringLiteral("MS Sans Serif");
    double points = 8.25;
    bool bold = false;
    bool italic = false;
};

struct ControlDefinition {
    ControlKind kind = ControlKind::Label;
    QString name;
    int index = -1;    // place in a control array, or -1
    QString container; // object name of the containing picture box; empty: the window
    int left = 0, top = 0, width = 0, height = 0;
    QString caption;
    ColourSetting backColour;
    ColourSetting foreColour;
    std::optional<FontSetting> font; // absent: the window's font
    bool visible = true;
    bool transparent = false; // labels
    QString picture;          // resource name of an embedded picture
    int tabIndex = -1;
    int interval = 0; // timers
    bool enabled = true;
    // Navigation of a button or picture box: its click hides these windows, then shows
    // those, in the order given.
    QStringList hides;
    QStringList shows;

    bool navigates() const { return !hides.isEmpty() || !shows.isEmpty(); }

    // "Opt(0)" for a member of a control array, the plain name otherwise.
    QString objectName() const;
};

struct MenuItemDefinition {
    QString name;
    QString caption;
    QString shows;                   // the window a command shows
    QList<MenuItemDefinition> items; // empty for a command
};

struct WindowDefinition {
    QString name;
    WindowKind kind = WindowKind::TopLevel;
    QString caption;
    BorderStyle border = BorderStyle::Sizable;
    bool minMaxButtons = true;
    StartPosition startPosition = StartPosition::Manual;
    bool maximized = false;                       // shown filling the screen or the main window
    int left = 0, top = 0, width = 0, height = 0; // the client area, in twips
    ColourSetting backColour = ColourSetting::ofSystem(SystemColour::ButtonFace);
    FontSetting font;
    QList<ControlDefinition> controls; // from the top of the stacking order down
    QList<MenuItemDefinition> menu;
    // Windows that the window's Load shows, in order, before the window is displayed.
    QStringList loadShows;
    // Constant tables that the window's handlers read, by name; each row is a JSON value.
    QMap<QString, QJsonArray> tables;
    // Constant texts that the window's handlers use, by name (a file that it reads).
    QMap<QString, QString> texts;
    // The windows that the window's handlers show, by the part each plays for them: the
    // class names the part ("test"), the definition the window ("Form19").
    QMap<QString, QString> routes;
    // The language of the window, in which its messages are worded.
    MessageLanguage language = MessageLanguage::Russian;
    // The program starts by showing this window (one definition says so), and its
    // programIcon, an embedded picture, stands for the program on title bars and the
    // taskbar.
    bool startsProgram = false;
    QString programIcon;

    const ControlDefinition* control(const QString& objectName) const;
    // Every window that a button, picture box, menu command, the Load or a route names.
    QStringList namedWindows() const;
};

// Reads a definition from its JSON text. Unknown keys, unknown kinds, missing text files
// and names used twice are errors: the definitions are data, so mistakes must not pass
// silently. `textRoot` is where caption files are looked up.
std::optional<WindowDefinition> parseWindowDefinition(const QByteArray& json,
                                                      const QString& textRoot, QString* error);

// The definition of a window, as embedded in the program.
std::optional<WindowDefinition> loadWindowDefinition(const QString& windowName, QString* error);

// The names of every embedded definition.
QStringList definedWindowNames();

// What the registry needs of a definition before any window is built, read without
// building the definition: its kind (the registry looks for the MDI frame this way) and
// whether the program starts with it. None for a name without a definition.
struct DefinitionOutline {
    WindowKind kind = WindowKind::TopLevel;
    bool startsProgram = false;
};
std::optional<DefinitionOutline> definitionOutline(const QString& windowName);
// The outlines of every embedded definition, by window name: read at the first call, on
// whichever thread makes it (another thread asking meanwhile waits for that reading).
const QHash<QString, DefinitionOutline>& definitionOutlines();
std::optional<WindowKind> definedWindowKind(const QString& windowName);

// Where embedded pictures live.
QString embeddedPicturePath(const QString& pictureName);

} // namespace rtk
