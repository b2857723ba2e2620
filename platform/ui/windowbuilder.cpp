/*
 * Turns a skin XML file into a tree of controls, and sets up the window and the shared fonts,
 * classes and colours named along the way. Create parses the file and makes a short-lived builder
 * holding the file's folder, the callback and the window. From there ParseChildren and
 * BuildControl call each other down the XML tree: the first sorts setup elements from control
 * elements, the second makes one control, styles it and fills it. Setup elements take effect when
 * they are met, so a class has to stand before the controls that use it.
 */
#include <platform/kitbase/logger.h>
#include <platform/ui/box.h>
#include <platform/ui/label.h>
#include <platform/ui/menuwnd.h>
#include <platform/ui/richedit.h>
#include <platform/ui/scrollablebox.h>
#include <platform/ui/window.h>
#include <platform/ui/windowbuilder.h>

#include <QFile>
#include <QFileInfo>

#include <tinyxml.h>

namespace ui {

namespace {

    // Includes may not nest without end.
    const int kMaxDepth = 64;

    // A missing attribute gives a null QString, which passes isEmpty just as an empty value does,
    // so callers need no separate check.
    QString Attr(TiXmlElement *element, const char *name)
    {
        const char *value = element->Attribute(name);
        return value ? QString::fromUtf8(value) : QString();
    }

} // namespace

// Names match exactly, including case, and two names may give the same type. The new control
// belongs to the caller. Null is not an error here: BuildControl takes it as the sign to ask the
// callback and then the global factory.
Control *WindowBuilder::CreateControlByClass(const QString &name)
{
    if (name == QLatin1String("Control"))
        return new Control;
    if (name == QLatin1String("Box"))
        return new Box;
    if (name == QLatin1String("HBox") || name == QLatin1String("HorizontalLayout"))
        return new HBox;
    if (name == QLatin1String("VBox") || name == QLatin1String("VerticalLayout"))
        return new VBox;
    if (name == QLatin1String("TabBox"))
        return new TabBox;
    if (name == QLatin1String("ScrollableBox") || name == QLatin1String("VScrollableBox"))
        return new ScrollableBox;
    if (name == QLatin1String("ListBox") || name == QLatin1String("VListBox"))
        return new ListBox;
    if (name == QLatin1String("ListContainerElement"))
        return new ListContainerElement;
    if (name == QLatin1String("Label"))
        return new Label;
    if (name == QLatin1String("Button"))
        return new Button;
    if (name == QLatin1String("ButtonBox"))
        return new ButtonBox;
    if (name == QLatin1String("Option"))
        return new Option;
    if (name == QLatin1String("CheckBox"))
        return new CheckBox;
    if (name == QLatin1String("Progress"))
        return new Progress;
    if (name == QLatin1String("Slider"))
        return new Slider;
    if (name == QLatin1String("RichEdit"))
        return new RichEdit;
    if (name == QLatin1String("MenuElement"))
        return new CMenuElementUI;
    return nullptr;
}

Control *WindowBuilder::Create(
    const QString &xmlPath, const CreateControlCallback &callback, Window *window, Box *parent)
{
    GlobalManager::AssertUIThread();
    QFile file(xmlPath);
    // Reading through QFile and parsing from memory lets Qt resource paths, which begin with a
    // colon, work like paths on disk.
    if (!file.open(QIODevice::ReadOnly)) {
        KITLOG_ERR("WindowBuilder: cannot open skin file {0}") << xmlPath;
        return nullptr;
    }
    const QByteArray data = file.readAll();
    TiXmlDocument document;
    document.Parse(data.constData(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error() || !document.RootElement()) {
        KITLOG_ERR("WindowBuilder: malformed skin file {0}: {1} (line {2})")
            << xmlPath << document.ErrorDesc() << document.ErrorRow();
        return nullptr;
    }
    // The folder comes from this very file, so relative includes resolve against the file that
    // names them.
    WindowBuilder builder(QFileInfo(xmlPath).path(), callback, window);
    TiXmlElement *root = document.RootElement();
    Control *result = nullptr;
    // A Window or Global root is a wrapper: its children are parsed and no control is made for the
    // root itself. Another root name is taken as a control class. Window attributes are applied
    // before the children are built; those of a Global root are not read.
    if (qstrcmp(root->Value(), "Window") == 0 || qstrcmp(root->Value(), "Global") == 0) {
        if (qstrcmp(root->Value(), "Window") == 0)
            builder.ApplyWindowAttributes(root);
        result = builder.ParseChildren(root, parent, 0);
    } else {
        result = builder.BuildControl(root, parent, 0);
    }
    // A Global file may hold nothing but fonts, classes and colours, so a null result is normal
    // there and is not logged.
    if (!result && qstrcmp(root->Value(), "Global") != 0)
        KITLOG_ERR("WindowBuilder: no control in skin file {0}") << xmlPath;
    return result;
}

void WindowBuilder::ApplyWindowAttributes(TiXmlElement *element)
{
    // Without a window the attributes are skipped, yet the caller still goes on to the element's
    // children.
    if (!m_window)
        return;
    for (TiXmlAttribute *a = element->FirstAttribute(); a; a = a->Next()) {
        const QString name = QString::fromUtf8(a->Name());
        const QString value = QString::fromUtf8(a->Value());
        if (name == QLatin1String("size")) {
            const QStringList parts = value.split(QLatin1Char(','));
            const int w = parts.value(0).trimmed().toInt();
            const QString hText = parts.value(1).trimmed();
            // A missing or unreadable height becomes 0, just as "auto" does. So "400,auto" and
            // "400" both turn automatic height on and resize to 400 by 1, the 1 keeping the height
            // positive, while "400,300" turns it off and resizes to 400 by 300.
            const int h = hText == QLatin1String("auto") ? 0 : hText.toInt();
            m_window->SetAutoHeight(h <= 0);
            m_window->Resize(w, std::max(h, 1));
        } else if (name == QLatin1String("sizebox")) {
            m_window->SetResizable(!ParseMargins(value).isNull());
        } else if (name == QLatin1String("caption")) {
            m_window->SetCaptionRect(ParseMargins(value));
        } else if (name == QLatin1String("mininfo")) {
            const QSize size = ParseSize(value);
            m_window->SetMinInfo(size.width(), size.height());
        } else if (name == QLatin1String("shadowattached")) {
            m_window->SetShadowAttached(ParseBool(value));
        } else if (name == QLatin1String("text")) {
            m_window->SetWindowText(value.toStdU16String());
        }
    }
}

// Returns the first control built among the children, or null. With a parent the siblings are all
// visited and BuildControl adds them to it, so the returned pointer is then a reference and not a
// transfer of ownership.
Control *WindowBuilder::ParseChildren(TiXmlElement *element, Box *parent, int depth)
{
    Control *first = nullptr;
    for (TiXmlElement *child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const QString tag = QString::fromUtf8(child->Value());
        if (tag == QLatin1String("Font")) {
            // QueryIntAttribute leaves its target untouched when the attribute is missing, so
            // these starting values are the defaults.
            int id = 0;
            int size = 12;
            child->QueryIntAttribute("id", &id);
            child->QueryIntAttribute("size", &size);
            GlobalManager::AddFont(id, Attr(child, "name"), size, ParseBool(Attr(child, "bold")),
                ParseBool(Attr(child, "underline")), ParseBool(Attr(child, "italic")));
        } else if (tag == QLatin1String("Class")) {
            // Classes go to the window when there is one and are global otherwise; text colours
            // below are global either way.
            if (m_window)
                m_window->AddClass(Attr(child, "name"), Attr(child, "value"));
            else
                GlobalManager::AddClass(Attr(child, "name"), Attr(child, "value"));
        } else if (tag == QLatin1String("TextColor")) {
            GlobalManager::AddTextColor(
                Attr(child, "name").toStdU16String(), Attr(child, "value").toStdU16String());
        } else if (tag == QLatin1String("Window")) {
            ApplyWindowAttributes(child);
            if (Control *c = ParseChildren(child, parent, depth + 1); c && !first)
                first = c;
        } else if (tag == QLatin1String("Include")) {
            if (depth >= kMaxDepth)
                continue;
            const QString source = Attr(child, "source");
            // Absolute and resource paths are used as they stand. Otherwise "row.xml" named in
            // "skins/main/list.xml" opens "skins/main/row.xml".
            const QString path = QFileInfo(source).isAbsolute() || source.startsWith(QLatin1Char(':'))
                ? source
                : m_folder + QLatin1Char('/') + source;
            Control *c = Create(path, m_callback, m_window, parent);
            if (c && !first)
                first = c;
        } else {
            Control *c = BuildControl(child, parent, depth + 1);
            if (c && !first)
                first = c;
            // Without a parent nothing would own a second control, so parsing stops at the first.
            // Font, Class and TextColor elements placed after it are not read.
            if (!parent && first)
                break;
        }
    }
    return first;
}

// Makes the control for one element, styles it, builds its children into it and hands it to the
// parent last, so the parent receives a finished subtree. Without a parent the caller owns the
// result.
Control *WindowBuilder::BuildControl(TiXmlElement *element, Box *parent, int depth)
{
    // An element at depth 64 is still built; one at depth 65 is left out together with its
    // subtree, without a log line.
    if (depth > kMaxDepth)
        return nullptr;
    const QString tag = QString::fromUtf8(element->Value());
    Control *control = CreateControlByClass(tag);
    // The callback comes before the global factory, so a window can supply its own control for a
    // name the factory also knows. Neither is asked about a name the toolkit handles.
    if (!control && m_callback)
        control = m_callback(tag.toStdU16String());
    if (!control) {
        if (CreateControlCallback global = GlobalManager::GetCreateControlCallback())
            control = global(tag.toStdU16String());
    }
    if (!control) {
        KITLOG_WAR("WindowBuilder: unknown control class {0}") << tag;
        return nullptr;
    }
    // The class's attributes first, so that the element's own win.
    const QString classes = Attr(element, "class");
    for (const QString &name : classes.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The window's definition of a class hides a global one of the same name; the two are not
        // merged. Classes apply from left to right, so for "base big" the attributes of "big" are
        // set after those of "base".
        QString list = m_window ? m_window->GetClassAttributes(name) : QString();
        if (list.isEmpty())
            list = GlobalManager::GetClassAttributes(name);
        control->ApplyAttributeList(list);
    }
    for (TiXmlAttribute *a = element->FirstAttribute(); a; a = a->Next()) {
        if (qstrcmp(a->Name(), "class") == 0)
            continue;
        control->SetAttribute(QString::fromUtf8(a->Name()), QString::fromUtf8(a->Value()));
    }
    if (Box *box = dynamic_cast<Box *>(control)) {
        // The depth is passed on unchanged because ParseChildren adds the one level itself.
        ParseChildren(element, box, depth);
        if (auto *tab = dynamic_cast<TabBox *>(box))
            tab->SelectItem(std::max(0, tab->GetCurSel()), false);
    }
    if (parent)
        parent->Add(control);
    return control;
}

} // namespace ui
