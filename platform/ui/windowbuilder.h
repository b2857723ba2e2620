// ui::WindowBuilder: builds controls from a skin XML file (read with TinyXML).
//
// A file holds either a <Window> element, whose attributes set the window
// (size "w,h" with "auto" or 0 for a height that follows the content,
// caption "l,t,r,b", mininfo "w,h", sizebox "l,t,r,b" (not zero: resizable by
// the shadow band), shadowattached, text) and whose children
// are <Font id name size bold underline italic>, <Class name value>,
// <TextColor name value> and the root control; or a control element alone
// (a list row, a bubble). Element names are control classes: Control, Box,
// HBox, VBox, TabBox, ScrollableBox, ListBox (VListBox), ListContainerElement,
// Label, Button, ButtonBox, Option, CheckBox, Progress, Slider, RichEdit;
// other names go to the window's CreateControl, then the program's factory.
// <Include source="file.xml"/> builds another file of the same folder in place.
//
// Threads: GUI thread only.
#pragma once

#include <platform/ui/globalmanager.h>

#include <QString>

class TiXmlElement;

namespace ui {

class Box;
class Control;
class Window;

class WindowBuilder
{
public:
    // Builds the file's controls; the first control element is returned
    // (owned by the caller unless a parent box was given, which then holds
    // every built control). Null, with a log line, on a missing or malformed
    // file or when it holds no control.
    static Control *Create(const QString &xmlPath, const CreateControlCallback &callback,
        Window *window = nullptr, Box *parent = nullptr);
    // A control of a class the toolkit knows, null otherwise.
    static Control *CreateControlByClass(const QString &className);

private:
    WindowBuilder(const QString &folder, const CreateControlCallback &callback, Window *window)
        : m_folder(folder)
        , m_callback(callback)
        , m_window(window)
    {
    }
    Control *ParseChildren(TiXmlElement *element, Box *parent, int depth);
    Control *BuildControl(TiXmlElement *element, Box *parent, int depth);
    void ApplyWindowAttributes(TiXmlElement *element);

    QString m_folder;
    CreateControlCallback m_callback;
    Window *m_window;
};

} // namespace ui
