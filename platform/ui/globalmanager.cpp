/*
 * Holds the process-wide tables of the toolkit in one State object and answers lookups by number,
 * name or path. Startup fixes the root first, because global.xml is found through it, then lets
 * the XML builder fill the tables and adds fallback fonts and the strings. Resource lookups go
 * through the same root, which is worked out on first need when nothing has set it. There is no
 * locking, so all of it relies on the single GUI thread.
 */
#include <platform/kitbase/logger.h>
#include <platform/ui/box.h>
#include <platform/ui/globalmanager.h>
#include <platform/ui/mutilansupport.h>
#include <platform/ui/windowbuilder.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <tinyxml.h>

// The skins and the language table compiled into the program.
static void InitUiResources()
{
    // The macro declares an external function, so it has to be expanded at global scope; inside
    // namespace ui the name would not link with the one the resource compiler generates.
    Q_INIT_RESOURCE(orv_ui_skins);
}

namespace ui {

namespace {

    struct FontEntry
    {
        QString family;
        int size = 12;
        bool bold = false;
        bool underline = false;
        bool italic = false;
    };

    struct State
    {
        bool started = false;
        QString root;
        QHash<QString, QColor> colors;
        QHash<int, FontEntry> fonts;
        QHash<QString, QString> classes;
        QHash<QString, QPixmap> images;
        CreateControlCallback callback;
    };

    State &state()
    {
        static State s;
        return s;
    }

    QString WithSlash(QString path)
    {
        // An empty path stays empty: ResourceRoot takes it as not set, while "/" would name the
        // root of the file system.
        if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        return path;
    }

    void AddDefaultFonts()
    {
        // The faces of the skins; Qt falls back to an installed CJK face.
        const QString family = QStringLiteral("微软雅黑");
        const int sizes[] = {12, 13, 14, 15, 16, 18, 20, 22, 24, 12, 13, 14, 12};
        for (int id = 0; id < static_cast<int>(sizeof(sizes) / sizeof(sizes[0])); ++id) {
            // Fonts from global.xml are already in the table and win. The fallbacks are numbers 0
            // to 12, of which 9, 10 and 11 are the bold faces of 12, 13 and 14 pixels.
            if (!state().fonts.contains(id))
                GlobalManager::AddFont(id, family, sizes[id], id >= 9 && id <= 11);
        }
    }

} // namespace

void GlobalManager::Startup(const std::u16string &resourceRoot, const CreateControlCallback &callback)
{
    AssertUIThread();
    InitUiResources();
    State &s = state();
    s.root
        = WithSlash(resourceRoot.empty() ? DefaultResourceRoot() : QString::fromStdU16String(resourceRoot));
    s.callback = callback;
    s.started = true;
    LoadGlobalResource();
    AddDefaultFonts();
    if (!MutiLanSupport::GetInstance()->LoadStringTable(DefaultLanguageFile()))
        KITLOG_WAR("GlobalManager: no language table at {0}") << DefaultLanguageFile();
}

void GlobalManager::Shutdown()
{
    State &s = state();
    // The state lives until the program exits, but pixmaps must be freed while the application
    // object still exists. Root, colours and fonts are kept.
    s.images.clear();
    s.classes.clear();
    s.callback = nullptr;
    s.started = false;
}

bool GlobalManager::IsStarted()
{
    return state().started;
}

QString GlobalManager::DefaultResourceRoot()
{
    const QString disk = QCoreApplication::applicationDirPath() + QStringLiteral("/themes/default/");
    if (QFileInfo(disk + QStringLiteral("global.xml")).exists())
        return disk;
    InitUiResources();
    return QStringLiteral(":/themes/default/");
}

QString GlobalManager::DefaultLanguageFile()
{
    const QString disk = QCoreApplication::applicationDirPath() + QStringLiteral("/lang/zh_CN/gdstrings.ini");
    if (QFileInfo(disk).exists())
        return disk;
    InitUiResources();
    return QStringLiteral(":/lang/zh_CN/gdstrings.ini");
}

std::u16string GlobalManager::GetResourcePath()
{
    return ResourceRoot().toStdU16String();
}

QString GlobalManager::ResourceRoot()
{
    if (state().root.isEmpty())
        state().root = DefaultResourceRoot();
    return state().root;
}

void GlobalManager::SetResourcePath(const QString &root)
{
    // An empty root makes the next ResourceRoot call go back to the default.
    state().root = WithSlash(root);
    state().images.clear();
}

QString GlobalManager::GetResFullPath(const QString &skinFolder, const QString &path)
{
    if (path.isEmpty())
        return QString();
    if (path.startsWith(QLatin1Char(':')) || QFileInfo(path).isAbsolute())
        return path;
    if (!skinFolder.isEmpty()) {
        const QString inFolder = WithSlash(skinFolder) + path;
        if (QFileInfo::exists(inFolder))
            return inFolder;
    }
    return ResourceRoot() + path;
}

void GlobalManager::AddTextColor(const std::u16string &name, const std::u16string &value)
{
    // The value may itself be a name, so an alias works once its target is in the table. A value
    // that does not parse leaves an earlier entry alone.
    const QColor color = ParseColor(QString::fromStdU16String(value));
    if (color.isValid())
        state().colors.insert(QString::fromStdU16String(name), color);
}

QColor GlobalManager::GetTextColor(const std::u16string &name)
{
    return state().colors.value(QString::fromStdU16String(name));
}

QColor GlobalManager::ParseColor(const QString &value)
{
    const QString v = value.trimmed();
    if (v.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint rgb = v.mid(1).toUInt(&ok, 16);
        if (!ok)
            return QColor();
        // The length counts the "#": "#80FF0000" has 9 characters and is red with alpha 0x80,
        // "#FF0000" has 7 and is opaque. Other lengths, such as "#F00", give an invalid colour.
        if (v.size() == 9)
            return QColor::fromRgba(rgb);
        if (v.size() == 7)
            return QColor::fromRgb(rgb);
        return QColor();
    }
    return state().colors.value(v);
}

void GlobalManager::AddFont(
    int id, const QString &family, int pixelSize, bool bold, bool underline, bool italic)
{
    FontEntry entry;
    entry.family = family.isEmpty() ? QStringLiteral("微软雅黑") : family;
    entry.size = pixelSize > 0 ? pixelSize : 12;
    entry.bold = bold;
    entry.underline = underline;
    entry.italic = italic;
    state().fonts.insert(id, entry);
}

QFont GlobalManager::GetFont(int id)
{
    // Negative numbers mean font 0; a number not in the table gets the default entry, 12 pixels in
    // the fallback face.
    const auto it = state().fonts.constFind(id < 0 ? 0 : id);
    FontEntry entry = it == state().fonts.constEnd() ? FontEntry() : it.value();
    if (entry.family.isEmpty())
        entry.family = QStringLiteral("微软雅黑");
    QFont font(entry.family);
    font.setPixelSize(entry.size);
    font.setBold(entry.bold);
    font.setUnderline(entry.underline);
    font.setItalic(entry.italic);
    return font;
}

bool GlobalManager::HasFont(int id)
{
    return state().fonts.contains(id);
}

void GlobalManager::AddClass(const QString &name, const QString &attributes)
{
    state().classes.insert(name, attributes);
}

QString GlobalManager::GetClassAttributes(const QString &name)
{
    return state().classes.value(name);
}

QPixmap GlobalManager::GetImage(const QString &fullPath)
{
    if (fullPath.isEmpty())
        return QPixmap();
    auto it = state().images.constFind(fullPath);
    if (it != state().images.constEnd())
        return it.value();
    QPixmap pixmap(fullPath);
    if (pixmap.isNull())
        KITLOG_WAR("GlobalManager: cannot load image {0}") << fullPath;
    // A failed load is stored too, as a null pixmap, so a missing file is tried and logged once,
    // not at every paint, until the cache is cleared.
    state().images.insert(fullPath, pixmap);
    return pixmap;
}

void GlobalManager::RemoveAllImages()
{
    state().images.clear();
}

CreateControlCallback GlobalManager::GetCreateControlCallback()
{
    return state().callback;
}

Box *GlobalManager::CreateBox(const std::u16string &xmlPath, const CreateControlCallback &callback)
{
    Control *control = CreateControlFromXml(QString::fromStdU16String(xmlPath), callback);
    Box *box = dynamic_cast<Box *>(control);
    // The caller gets null also when the root element is some other control; that control is
    // deleted here because nobody else would hold it.
    if (!box)
        delete control;
    return box;
}

Control *GlobalManager::CreateControlFromXml(const QString &xmlPath, const CreateControlCallback &callback)
{
    const QString path = GetResFullPath(QString(), xmlPath);
    return WindowBuilder::Create(path, callback, nullptr, nullptr);
}

void GlobalManager::AssertUIThread()
{
    Q_ASSERT_X(
        !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread(),
        "ui", "the window toolkit is used from a thread other than the GUI thread");
}

bool GlobalManager::LoadGlobalResource()
{
    const QString path = ResourceRoot() + QStringLiteral("global.xml");
    if (!QFileInfo::exists(path))
        return false;
    // Run for the table entries it adds, so the returned control is not used. True means that the
    // file was there, not that every entry was read.
    WindowBuilder::Create(path, CreateControlCallback(), nullptr, nullptr);
    return true;
}

} // namespace ui
