// ui::GlobalManager: the process-wide state of the IM window toolkit: the
// resource root (the folder of the skin folders), the colour, font and class
// tables read from "<root>/global.xml", the image cache, the control factory
// of the program and the building of boxes from XML files.
//
// Startup runs once before the first window, on the GUI thread; Shutdown
// after the last one. Resource paths: ":/..." and absolute paths are used as
// they are; other paths are looked up under the calling window's skin folder,
// then under the root.
//
// Threads: GUI thread only; a call from another thread asserts in debug builds.
#pragma once

#include <platform/ui/uidefs.h>

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QString>

#include <functional>
#include <map>
#include <string>

namespace ui {

class Box;
class Control;

// Makes a control of a class the toolkit does not know; null when the
// program does not know it either.
using CreateControlCallback = std::function<Control *(const std::u16string &className)>;

class GlobalManager
{
public:
    // resourceRoot: the folder holding the skin folders and global.xml; an
    // empty root takes DefaultResourceRoot(). Loads the language table too.
    static void Startup(const std::u16string &resourceRoot = std::u16string(),
        const CreateControlCallback &callback = CreateControlCallback());
    static void Shutdown();
    static bool IsStarted();

    // "<program folder>/themes/default/" when it exists, else the skins
    // compiled into the program (":/themes/default/").
    static QString DefaultResourceRoot();
    // "<program folder>/lang/zh_CN/gdstrings.ini" when it exists, else the
    // compiled-in table.
    static QString DefaultLanguageFile();
    // The root, ending in "/".
    static std::u16string GetResourcePath();
    static QString ResourceRoot();
    static void SetResourcePath(const QString &root);
    // The full path of a resource named by a skin (see above).
    static QString GetResFullPath(const QString &skinFolder, const QString &path);

    // Colours: "#AARRGGBB" / "#RRGGBB", or a name of the colour table.
    static void AddTextColor(const std::u16string &name, const std::u16string &value);
    static QColor GetTextColor(const std::u16string &name);
    static QColor ParseColor(const QString &value);

    // Fonts by number (skins write font="3").
    static void AddFont(int id, const QString &family, int pixelSize, bool bold = false,
        bool underline = false, bool italic = false);
    static QFont GetFont(int id);
    static bool HasFont(int id);

    // Classes: named attribute lists applied by class="...".
    static void AddClass(const QString &name, const QString &attributes);
    static QString GetClassAttributes(const QString &name);

    static QPixmap GetImage(const QString &fullPath);
    static void RemoveAllImages();

    static CreateControlCallback GetCreateControlCallback();
    // Builds a box (or a list row) from an XML file under the resource root;
    // null with a log line when the file is missing or malformed.
    static Box *CreateBox(
        const std::u16string &xmlPath, const CreateControlCallback &callback = CreateControlCallback());
    static Control *CreateControlFromXml(
        const QString &xmlPath, const CreateControlCallback &callback = CreateControlCallback());

    // Asserts (debug builds) that the caller runs on the GUI thread.
    static void AssertUIThread();
    // Reads "<root>/global.xml" (fonts, colours, classes).
    static bool LoadGlobalResource();
};

} // namespace ui
