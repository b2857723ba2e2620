// The main window's pages, first opened and opened again, against the local
// service (a process from its seed) after a log-in through the real login
// window. Per page: the time from the click on its navigation entry to the
// page's first paint, and the GUI thread's work in the two seconds after
// the click (event handling, layout, painting, replies read). The baseline
// of both is a bare page of the same widgets, measured once every page was
// opened: plain Qt widgets of the page's Qt classes, in its tree, at its
// places and with its texts, made, shown and painted (for a page opened
// again: the bare page shown again); the work is its GUI thread's time for
// that. After every page was opened once, and before any bare page is made,
// the process's resident memory beside its memory on the home page before
// (at a real X server, bench/run runs it there when DISPLAY is set, this is
// the client's memory as a person's desktop sees it). The bare pages come
// after the figure because the heap they free stays resident: taken after
// them, the figure would count the bench's own pages as the client's.
// A page opened again should show at once what it holds and refresh behind
// it: little work, and a first paint in a frame.
//
// Run offscreen or on an X server:
//   QT_QPA_PLATFORM=offscreen build-rel/bin/bench_main_pages
#include "benchclient.h"
#include "benchsupport.h"

#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>

namespace {

// The GUI thread's own processor time so far, in ms.
double guiThreadMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The GUI thread's own processor time while the event loop runs for a
// while: event handling, layout, painting and replies read, without the
// time it waits.
double guiWorkDuring(int ms)
{
    const double before = guiThreadMs();
    // A loop that sleeps while nothing happens (processEvents with a time
    // would spin and count its own spinning).
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return guiThreadMs() - before;
}

// One widget of a page as the bare page copies it: its nearest Qt class,
// place, visibility, text and children.
struct WidgetShape
{
    QByteArray qtClass;
    QRect geometry;
    bool hidden = false;
    QString text;
    std::vector<WidgetShape> children;
};

QByteArray qtClassOf(const QWidget *widget)
{
    for (const QMetaObject *meta = widget->metaObject(); meta; meta = meta->superClass()) {
        const QByteArray name = meta->className();
        if (name.startsWith('Q') && !name.startsWith("QtPrivate"))
            return name;
    }
    return QByteArrayLiteral("QWidget");
}

WidgetShape shapeOf(const QWidget *widget)
{
    WidgetShape shape;
    shape.qtClass = qtClassOf(widget);
    shape.geometry = widget->geometry();
    shape.hidden = widget->isHidden();
    if (auto *label = qobject_cast<const QLabel *>(widget))
        shape.text = label->text();
    else if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        shape.text = button->text();
    else if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        shape.text = edit->text();
    // A scroll area's or a view's inner widgets are its own: the bare
    // widget of that class makes them.
    if (qobject_cast<const QAbstractScrollArea *>(widget))
        return shape;
    for (QObject *child : widget->children()) {
        auto *inner = qobject_cast<QWidget *>(child);
        if (inner && !inner->isWindow())
            shape.children.push_back(shapeOf(inner));
    }
    return shape;
}

int widgetCount(const WidgetShape &shape)
{
    int count = 1;
    for (const WidgetShape &child : shape.children)
        count += widgetCount(child);
    return count;
}

QWidget *bareWidget(const QByteArray &qtClass, const QString &text, QWidget *parent)
{
    if (qtClass == "QLabel")
        return new QLabel(text, parent);
    if (qtClass == "QPushButton")
        return new QPushButton(text, parent);
    if (qtClass == "QToolButton") {
        auto *button = new QToolButton(parent);
        button->setText(text);
        return button;
    }
    if (qtClass == "QCheckBox")
        return new QCheckBox(text, parent);
    if (qtClass == "QRadioButton")
        return new QRadioButton(text, parent);
    if (qtClass == "QLineEdit")
        return new QLineEdit(text, parent);
    if (qtClass == "QComboBox")
        return new QComboBox(parent);
    if (qtClass == "QTextEdit" || qtClass == "QTextBrowser")
        return new QTextEdit(parent);
    if (qtClass == "QPlainTextEdit")
        return new QPlainTextEdit(parent);
    if (qtClass == "QListWidget" || qtClass == "QListView")
        return new QListWidget(parent);
    if (qtClass == "QTreeWidget" || qtClass == "QTreeView")
        return new QTreeWidget(parent);
    if (qtClass == "QTableWidget" || qtClass == "QTableView")
        return new QTableWidget(parent);
    if (qtClass == "QScrollArea")
        return new QScrollArea(parent);
    if (qtClass == "QStackedWidget")
        return new QStackedWidget(parent);
    if (qtClass == "QFrame")
        return new QFrame(parent);
    return new QWidget(parent);
}

QWidget *buildBare(const WidgetShape &shape, QWidget *parent)
{
    QWidget *widget = bareWidget(shape.qtClass, shape.text, parent);
    widget->setGeometry(shape.geometry);
    for (const WidgetShape &child : shape.children)
        buildBare(child, widget);
    if (shape.hidden)
        widget->hide();
    return widget;
}

// Runs the event loop until the widget `watched` gives (looked up at each
// paint: a page may be made by the click) or one inside it paints; the
// milliseconds from `since`, -1 after 3 s without a paint.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(std::function<QWidget *()> watched)
        : m_watched(std::move(watched))
    {
        qApp->installEventFilter(this);
    }
    ~FirstPaint() override { qApp->removeEventFilter(this); }

    double waitMs(const QElapsedTimer &since)
    {
        if (!m_painted.isValid()) {
            QTimer::singleShot(3000, &m_loop, &QEventLoop::quit);
            m_loop.exec();
        }
        return m_painted.isValid() ? (since.nsecsElapsed() - m_painted.nsecsElapsed()) / 1e6 : -1;
    }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_painted.isValid() || !object->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(object);
        QWidget *watched = m_watched();
        if (watched && watched->isVisible() && (widget == watched || watched->isAncestorOf(widget))) {
            m_painted.start();
            QMetaObject::invokeMethod(&m_loop, &QEventLoop::quit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<QWidget *()> m_watched;
    QElapsedTimer m_painted;
    QEventLoop m_loop;
};

// A bare page of the page's widgets: the time to make (unless given), show
// and first paint it, and the GUI thread's work for that.
struct BareTiming
{
    double toPaintMs = -1;
    double workMs = 0;
};

BareTiming showBare(const WidgetShape &shape, const QPoint &at, std::unique_ptr<QWidget> &kept)
{
    BareTiming timing;
    const double before = guiThreadMs();
    QElapsedTimer started;
    started.start();
    if (!kept) {
        kept.reset(buildBare(shape, nullptr));
        kept->setWindowFlag(Qt::FramelessWindowHint);
        kept->move(at);
    }
    QWidget *page = kept.get();
    FirstPaint paint([page] { return page; });
    page->show();
    timing.toPaintMs = paint.waitMs(started);
    // What the bare page's show leaves for the loop (layouts, deletions).
    QCoreApplication::processEvents();
    timing.workMs = guiThreadMs() - before;
    kept->hide();
    return timing;
}

struct Page
{
    int navId;
    const char *name;
};

const Page kPages[] = {
    {NavigateParam::kCompany, "公司"},
    {NavigateParam::kProjects, "项目"},
    {NavigateParam::kContacts, "通讯"},
    {NavigateParam::kCloudDrive, "云盘"},
    {NavigateParam::kApps, "应用"},
    {NavigateParam::kShop, "商城"},
    {NavigateParam::kBackOffice, "后管"},
    {NavigateParam::kHome, "我的"},
};

class MainPagesBench : public QObject
{
    Q_OBJECT
private slots:
    void run();

private:
    // What a page's click cost, kept until its bare page is measured.
    struct Opened
    {
        const Page *page;
        double toPaintMs;
        double workMs;
        QPoint at;
    };
    // Opens every page by its navigation entry.
    QVector<Opened> openEvery(CMainWindow *main);
    // The bare page of each opened page, and both figures of each.
    void report(const QVector<Opened> &opened, bool again);
    // The bare page of each page, made the first time and kept.
    std::map<int, std::unique_ptr<QWidget>> m_bare;
    std::map<int, WidgetShape> m_shapes;
};

QVector<MainPagesBench::Opened> MainPagesBench::openEvery(CMainWindow *main)
{
    QVector<Opened> opened;
    for (const Page &page : kPages) {
        QWidget *item = main->navigateBar()->item(page.navId);
        if (!item) {
            QTest::qFail("no navigation entry", __FILE__, __LINE__);
            return {};
        }
        FirstPaint paint([main] { return main->shownPage(); });
        QElapsedTimer clicked;
        clicked.start();
        QTest::mousePress(item, Qt::LeftButton);
        const double toPaint = paint.waitMs(clicked);
        const double work = guiWorkDuring(2000);
        QWidget *shown = main->shownPage();
        if (!shown) {
            QTest::qFail("no page shown", __FILE__, __LINE__);
            return {};
        }
        if (!m_shapes.count(page.navId))
            m_shapes[page.navId] = shapeOf(shown);
        opened.append({&page, toPaint, work, shown->mapToGlobal(QPoint(0, 0))});
    }
    return opened;
}

void MainPagesBench::report(const QVector<Opened> &opened, bool again)
{
    for (const Opened &one : opened) {
        const int navId = one.page->navId;
        const BareTiming bare = showBare(m_shapes[navId], one.at, m_bare[navId]);
        QByteArray figure
            = QByteArray("main page ") + one.page->name + (again ? ", opened again" : ", first opened");
        std::printf("%s: first paint %.1f ms, GUI work %.1f ms in 2 s (a bare page of its %d widgets: "
                    "%.1f ms to the first paint, %.1f ms of work)\n",
            figure.constData(), one.toPaintMs, one.workMs, widgetCount(m_shapes[navId]), bare.toPaintMs,
            bare.workMs);
        orvbench::report(
            (figure + ": click to first paint (baseline: a bare page of its widgets)").constData(), 0,
            one.toPaintMs, bare.toPaintMs);
        orvbench::report((figure + ": GUI work in 2 s (baseline: the bare page's)").constData(), 0,
            one.workMs, bare.workMs);
    }
}

void MainPagesBench::run()
{
    e2etest::WalkEnvironment environment;
    environment.setUp();
    orvbench::runLoggedIn(environment, [this](CMainWindow *main) {
        // The home page's first answers and the messaging log-in settle.
        guiWorkDuring(4000);
        const double homeMiB = orvbench::residentMiB();
        const QVector<Opened> first = openEvery(main);
        QVERIFY(!first.isEmpty());
        // Before any bare page is made: the memory is the client's.
        guiWorkDuring(2000);
        const double everyPageMiB = orvbench::residentMiB();
        // ORV_BENCH_SMAPS=FILE: the process's mappings at the figure, to
        // find what holds the memory.
        if (qEnvironmentVariableIsSet("ORV_BENCH_SMAPS")) {
            QFile maps(QStringLiteral("/proc/self/smaps"));
            QFile copy(qEnvironmentVariable("ORV_BENCH_SMAPS"));
            if (maps.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
                copy.write(maps.readAll());
        }
        std::printf("resident memory: %.1f MiB on the home page, %.1f MiB after every page (%s)\n", homeMiB,
            everyPageMiB, qPrintable(QGuiApplication::platformName()));
        orvbench::report(
            qPrintable(QStringLiteral("resident memory after every page, MiB, %1 (baseline: the home "
                                      "page before)")
                           .arg(QGuiApplication::platformName())),
            0, everyPageMiB, homeMiB);
        report(first, false);
        // The bare pages were made and shown once: the pages opened again
        // compare with them shown again.
        const QVector<Opened> again = openEvery(main);
        QVERIFY(!again.isEmpty());
        report(again, true);
    });
    environment.tearDown();
}

} // namespace

int main(int argc, char **argv)
{
    MainPagesBench bench;
    return orvbench::execDesktopBench(&bench, argc, argv);
}

#include "bench_main_pages.moc"
