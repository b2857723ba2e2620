#include "qtclient.h"

#include "appentry.h"

#include <app/login/cloginwidget.h>
#include <app/mainpages/logcategories.h>
#include <app/startup/heapreturn.h>
#include <core/cconfigmanager.h>
#include <core/processobjects.h>
#include <data/dataobjects.h>
#include <data/documents/cofficehelper.h>
#include <platform/os/singleinstance.h>
#include <platform/windowlooks/picturesizes.h>
#include <platform/windowlooks/uifonts.h>
#include <widgets/ctools.h>
#include <widgets/desktopopen.h>
#include <widgets/dialogs/cofficetipwidget.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/keyboard/focusring.h>
#include <widgets/showwidgetbyname.h>

#include <app/startup/mainthread.h>
#include <app/startup/messagingside.h>
#include <app/startup/softwaredrawing.h>
#include <platform/os/terminationrequest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

namespace {
QApplication *g_application = nullptr;
const char kTranslationFile[] = "qt_zh_CN.qm";

// Logs "login window shown" when the login window first reaches the screen
// (its first expose), which is what start-up time is measured to; then goes.
class FirstExposeReporter : public QObject
{
public:
    explicit FirstExposeReporter(QWindow *window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            qCInfo(lcStartup) << "login window shown";
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

void reportFirstExpose(QWidget *window)
{
    if (window && window->windowHandle() && !window->windowHandle()->isExposed()) {
        new FirstExposeReporter(window->windowHandle());
        return;
    }
    QTimer::singleShot(0, [] { qCInfo(lcStartup) << "login window shown"; });
}

// The program was started again after a crash: says so once, over the login
// window, with the dump's path (the person may want to send it).
void showCrashNotice(const QString &notice, QWidget *over)
{
    if (notice.isEmpty())
        return;
    qCInfo(lcStartup) << "crash restart:" << notice;
    auto *box = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("提示"), over));
    if (!box)
        return;
    // The path on a line of its own, never broken inside.
    QString text = notice;
    const int colon = text.indexOf(QStringLiteral("："));
    if (colon >= 0)
        text.insert(colon + 1, QLatin1Char('\n'));
    box->setMessage(text);
    box->setButtonText(QStringLiteral("确定"), QString());
    box->hideCancelButton();
    box->fitMessageWidth();
}
} // namespace

QString chineseTranslationPath()
{
    const QString local = QString::fromLatin1(kTranslationFile);
    if (QFileInfo::exists(local))
        return QFileInfo(local).absoluteFilePath();
    const QString shipped = QLibraryInfo::location(QLibraryInfo::TranslationsPath) + QLatin1Char('/') + local;
    return QFileInfo::exists(shipped) ? shipped : QString();
}

void applyStyle(const QString &name)
{
    // Under the sheet: the controls it draws leave their focus to this style.
    focusring::install();
    QFile file(QStringLiteral(":/style/%1/%1.css").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = file.readAll();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    // UTF-8: the sheets name Chinese fonts.
    qApp->setStyleSheet(QString::fromUtf8(bytes));
    uifonts::install();
}

int acquireSingleInstance(const char *key)
{
    return os::acquireInstanceLock(QByteArray(key)) ? 0 : -1;
}

void installOfficeDialogs()
{
    COfficeHelper::UiFunctions dialogs;
    dialogs.showLoading = [] { CTools::showLoading(); };
    dialogs.closeLoading = [] { CTools::closeLoading(); };
    dialogs.showOfficeTip = [](bool notEditable, bool tooLarge, const QUrl &page) {
        auto *tip = qobject_cast<COfficeTipWidget *>(
            ShowWidgetByName<COfficeTipWidget>(QStringLiteral("COfficeTipWidget")));
        if (!tip)
            return;
        // A document that cannot be edited online is of an old format.
        tip->setTipMode(notEditable, tooLarge);
        tip->setUrl(page.toString(QUrl::FullyEncoded));
    };
    dialogs.openPage = [](const QUrl &page) { return desktopopen::open(page); };
    COfficeHelper::setUiFunctions(dialogs);
}

CQtClientSession::CQtClientSession()
    : m_translator(std::make_unique<QTranslator>())
    , m_formerLocale(std::make_unique<QLocale>())
{
    messagingside::startWindowToolkit();
    // Qt's own dialog texts in Chinese when the file is found; untranslated otherwise.
    const QString translation = chineseTranslationPath();
    if (!translation.isEmpty())
        m_translator->load(translation);
    QCoreApplication::installTranslator(m_translator.get());
    // What Qt writes from the locale (the calendars' months and week days,
    // the spin boxes' dates) is Chinese too, whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Pictures made for twice the scale (an "@2x" beside the name) are drawn
    // where the screen asks for it, instead of the plain one enlarged.
    m_formerHighDpiPixmaps = QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    // ...and in the room of the plain one where its box is larger.
    picturesizes::install();

    applyStyle(QStringLiteral("blue"));

    m_config = std::make_unique<CConfigManager>();
    m_config->loadConfig();
    installOfficeDialogs();

    m_heapReturn = std::make_unique<CHeapReturn>();
    m_loginWindow = ShowWidgetByName<CLoginWidget>(QStringLiteral("CLoginWidget"));
    showCrashNotice(MainThread::instance().takeCrashNotice(), m_loginWindow);
}

CQtClientSession::~CQtClientSession()
{
    m_config.reset();
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, m_formerHighDpiPixmaps);
    QLocale::setDefault(*m_formerLocale);
    QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
}

int runQtClient()
{
    // The resources (style sheets, images) are registered by their own static
    // initialisers: they are linked into the program as objects.
    // No arguments for Qt: the command line belongs to the process entry.
    static int argc = 0;
    // No OpenGL driver in the process, at start or at the first web page
    // (softwaredrawing.h). For the same reason no Qt::AA_ShareOpenGLContexts,
    // which makes Qt create an OpenGL context at start
    // (webwidgets/webengineloader.h).
    startup::drawInSoftwareOnly();
    g_application = new QApplication(argc, nullptr);
    // A request from outside (SIGTERM, Ctrl+C) quits as the client's own quit does.
    os::onTerminationRequest([] {
        QCoreApplication::exit(0);
        QuitIM(false);
    });
    // The web service and the managers in their declared order, so that none
    // is first made half-way through a page's constructor on some later click.
    dataobjects::createAll();
    int result = 0;
    {
        CQtClientSession session;
        reportFirstExpose(session.loginWindow());
        result = QApplication::exec();
        boundEndOfRun();
    }
    // The windows are gone: end the managers and quit their threads, the
    // last made first, while Qt's own objects still stand.
    processobjects::shutdown();
    return result;
}
