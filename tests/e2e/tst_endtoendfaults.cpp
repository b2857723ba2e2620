// The walk against a faulty service. The local service spoils its answers
// (orv-devservice --faults) while the seeded account logs in through the
// real login window and goes through the pages of the navigation bar: each
// page ends every wait within the client's time-out (no spinner, no "正在"
// text left), whatever fault met its requests. Then every fault in turn
// meets every page, the faults are switched off through the service's control
// path, and the same pages show their data again in the same client, through
// their own retry buttons where they offer them. The dialogs and sub-pages
// those pages open (faultdialogs.cpp) go the same way after the pages.
#include "faultdialogs.h"
#include "harness/clientparts.h"
#include "harness/walkenvironment.h"

#include <app/home/chomepagewidget.h>
#include <app/login/cloginwidget.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <app/startup/appentry.h>
#include <app/startup/loginhandover.h>
#include <app/startup/mainthread.h>
#include <app/startup/qtclient.h>
#include <apps/page/cyingyongitem.h>
#include <apps/page/cyingyongpagewidget.h>
#include <apps/page/cyingyongtreewidget.h>
#include <apps/templates/cxmmbpage.h>
#include <apps/templates/cxmmbtypelistwidget.h>
#include <company/workspace/cteamhomepage.h>
#include <company/workspace/cteampagewidget.h>
#include <contacts/page/ccontactspagewidget.h>
#include <contacts/page/ccontactstreewidget.h>
#include <core/cwebservice.h>
#include <data/organisation/cusermanager.h>
#include <documents/cmydocexplorerwidget.h>
#include <documents/drive/cyunpanpagewidget.h>
#include <projects/home/cprojecthome.h>
#include <projects/home/cxmswidget.h>
#include <projects/home/cxmtreewidget.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/lists/cloadingbasewidget.h>
#include <widgets/lists/cspinner.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMovie>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

namespace {

const QString kSeededAccount = QStringLiteral("13800000001");
const QString kSeededPassword = QStringLiteral("orv12345");

// The client's time-out in this walk: a request that gets no answer ends
// after this long, and so must every wait that hangs on it.
constexpr int kRequestTimeoutMs = 3000;
// A wait may stand on two requests in a row (a list, then its details), and
// the suite runs beside the walk.
constexpr int kWaitEndsMs = 4 * kRequestTimeoutMs;
// Once the faults are off a page's data comes in its own time: a loaded
// machine may need several times what the page needs alone.
constexpr int kDataComesMs = 30000;

// The log-in is spared, so that the walk reaches the main window; every
// other path meets the faults at a seeded rate.
const QString kSpared = QStringLiteral("/tw/userService/login=none;/tw/userService/getUserInfo=none");
const QString kRandomFaults = kSpared
    + QStringLiteral(";seed=11;delay:300@0.3;error@0.15;http500@0.05;malformed@0.05;nodata@0.08;cut@0.05;"
                     "hang@0.05");

// What in `root` still shows that it waits: a spinner, a running animation,
// a "正在…" text.
QStringList waitsShown(QWidget *root)
{
    QStringList waits;
    const auto name = [](const QWidget *widget) {
        QStringList chain;
        for (const QWidget *w = widget; w; w = w->parentWidget())
            chain.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                    : w->objectName());
        return chain.mid(qMax(0, chain.size() - 7)).join(QLatin1Char('/'));
    };
    for (CSpinner *spinner : root->findChildren<CSpinner *>()) {
        if (spinner->isVisible() && spinner->isStarted())
            waits << QStringLiteral("spinner ") + name(spinner);
    }
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (!label->isVisible())
            continue;
        if (label->movie() && label->movie()->state() == QMovie::Running)
            waits << QStringLiteral("animation ") + name(label);
        else if (label->text().contains(QStringLiteral("正在"))
            || label->text().contains(QStringLiteral("加载中")))
            waits << QStringLiteral("text \"%1\" ").arg(label->text()) + name(label);
    }
    return waits;
}

// Presses the visible retry buttons of `root`; how many it pressed.
int pressRetries(QWidget *root)
{
    int pressed = 0;
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        const QString text = button->text();
        if (button->isVisible() && button->isEnabled()
            && (text == QStringLiteral("重新加载") || text == QStringLiteral("重试")
                || text == QStringLiteral("重新读取"))) {
            button->click();
            ++pressed;
        }
    }
    return pressed;
}

// The navigation bar's pages the walk visits, with what shows that a page
// has its data once the service answers again.
struct Page
{
    int navId;
    const char *name;
    bool (*hasData)(QWidget *page);
    // Under faults: its data or the failure, never an empty look that says
    // nothing (null: not checked).
    bool (*showsDataOrFailure)(QWidget *page);
};

const QList<Page> &pages()
{
    static const QList<Page> list = {
        {NavigateParam::kHome, "home",
            [](QWidget *page) {
                auto *home = qobject_cast<CHomePageWidget *>(page);
                return home && home->taskRowCount() > 0 && home->recentList()->count() == 3;
            },
            [](QWidget *page) {
                auto *home = qobject_cast<CHomePageWidget *>(page);
                auto *recent = home->findChild<CLoadingBaseWidget *>(QStringLiteral("zjxmWidget"));
                auto *taskRetry = home->findChild<QWidget *>(QStringLiteral("taskRetryButton"));
                return (home->taskRowCount() > 0 || taskRetry->isVisible())
                    && (home->recentList()->count() > 0 || recent->failurePageShown());
            }},
        {NavigateParam::kCompany, "company",
            [](QWidget *page) {
                auto *company = qobject_cast<CTeamPageWidget *>(page);
                return company && company->homePage()->listWidget()->count() == 5;
            },
            [](QWidget *page) {
                auto *company = qobject_cast<CTeamPageWidget *>(page);
                return company->homePage()->listWidget()->count() > 0 || company->homePage()->failureShown();
            }},
        {NavigateParam::kProjects, "projects",
            [](QWidget *page) {
                auto *projects = qobject_cast<CProjectHome *>(page);
                return projects && projects->projectList()->tree()->topLevelItemCount() >= 3;
            },
            [](QWidget *page) {
                auto *projects = qobject_cast<CProjectHome *>(page);
                return projects->projectList()->tree()->topLevelItemCount() > 0
                    || projects->projectList()->failureShown();
            }},
        {NavigateParam::kContacts, "contacts",
            [](QWidget *page) {
                auto *contacts = qobject_cast<CContactsPageWidget *>(page);
                return contacts && contacts->contactsTree()->groupRow(7500001);
            },
            [](QWidget *page) {
                auto *contacts = qobject_cast<CContactsPageWidget *>(page);
                return contacts->contactsTree()->topLevelItemCount() > 0;
            }},
        {NavigateParam::kCloudDrive, "clouddrive",
            [](QWidget *page) {
                auto *drive = qobject_cast<CYunpanPageWidget *>(page);
                return drive && drive->explorer()->documentCount() >= 30;
            },
            nullptr},
        {NavigateParam::kApps, "apps",
            [](QWidget *page) {
                auto *apps = qobject_cast<CYingyongPageWidget *>(page);
                auto *templates = apps ? qobject_cast<CXmmbPage *>(apps->stack()->currentWidget()) : nullptr;
                return templates && templates->categoryList()->count() >= 4;
            },
            [](QWidget *page) {
                auto *apps = qobject_cast<CYingyongPageWidget *>(page);
                auto *templates = qobject_cast<CXmmbPage *>(apps->stack()->currentWidget());
                // Categories, or the list's failure row.
                return templates && templates->categoryList()->count() > 0;
            }},
        {NavigateParam::kBackOffice, "backoffice", nullptr, nullptr},
    };
    return list;
}

} // namespace

class TestEndToEndFaults : public QObject
{
    Q_OBJECT
public:
    TestEndToEndFaults()
        : m_environment({QStringLiteral("--faults"), kRandomFaults})
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyWaitEndsUnderFaultsAndThePagesWorkOnceTheyStop();

private:
    // The service's log lines of the answers it spoiled.
    QString spoiledAnswers()
    {
        QStringList lines = m_environment.service().log().split(QLatin1Char('\n'));
        lines = lines.filter(QStringLiteral(" fault="));
        return lines.join(QLatin1Char('\n'));
    }
    // Sets the service's faults through its control path.
    bool setFaults(const QString &spec);
    // Opens a page from the navigation bar and waits until it waits no more.
    void visit(CMainWindow *main, const Page &page, const QString &shot);
    // Fails the walk unless `root` ends its waits in time.
    void waitsEnd(QWidget *root, const QString &name);
    // Opens a dialog, waits until it waits no more, presses its retries
    // (`retry`) and, once the service answers again (`answers`), waits for
    // its data; then closes it.
    void visitDialogs(CMainWindow *main, const QString &shot, bool retry, bool answers);
    void walk(CMainWindow *main);

    e2etest::WalkEnvironment m_environment;
    QNetworkAccessManager m_network;
};

void TestEndToEndFaults::initTestCase()
{
    m_environment.setUp();
    CWebService::instance()->setRequestTimeout(kRequestTimeoutMs);
}

void TestEndToEndFaults::cleanupTestCase()
{
    CWebService::instance()->setRequestTimeout(CWebService::kDefaultRequestTimeoutMs);
    m_environment.tearDown();
}

bool TestEndToEndFaults::setFaults(const QString &spec)
{
    QNetworkRequest request(QUrl(m_environment.service().address() + QStringLiteral("/devservice/faults")));
    request.setRawHeader("faults", spec.toUtf8());
    QNetworkReply *reply = m_network.post(request, QByteArray());
    QSignalSpy finished(reply, &QNetworkReply::finished);
    const bool ok = finished.wait(10000) && reply->readAll().contains("\"code\":200");
    delete reply;
    return ok;
}

void TestEndToEndFaults::visit(CMainWindow *main, const Page &page, const QString &shot)
{
    QTest::mousePress(main->navigateBar()->item(page.navId), Qt::LeftButton);
    QTRY_COMPARE(main->currentNavId(), page.navId);
    QWidget *shown = main->shownPage();
    QVERIFY(shown && shown->isVisible());
    if (page.navId == NavigateParam::kApps) {
        // The project templates: a list and a grid that wait on the service.
        auto *apps = qobject_cast<CYingyongPageWidget *>(shown);
        QVERIFY(apps);
        QTest::mouseClick(apps->tree()->entry(1), Qt::LeftButton);
    }
    waitsEnd(main->window(), QLatin1String(page.name));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(orvtest::saveWindowShot(main->window(), shot));
    if (page.showsDataOrFailure)
        QTRY_VERIFY2_WITH_TIMEOUT(page.showsDataOrFailure(main->shownPage()),
            qPrintable(page.name + QStringLiteral(" shows neither its data nor a failure")), kWaitEndsMs);
}

void TestEndToEndFaults::waitsEnd(QWidget *root, const QString &name)
{
    if (!QTest::qWaitFor([&] { return waitsShown(root).isEmpty(); }, kWaitEndsMs)) {
        qWarning().noquote() << "spoiled answers:\n" + spoiledAnswers();
        QFAIL(qPrintable(
            name + QStringLiteral(" still waits: ") + waitsShown(root).join(QStringLiteral("; "))));
    }
}

void TestEndToEndFaults::visitDialogs(CMainWindow *main, const QString &shot, bool retry, bool answers)
{
    for (const e2etest::FaultDialog &entry : e2etest::faultDialogs()) {
        const QString name = QLatin1String(entry.name);
        QPointer<QWidget> dialog = entry.open(main);
        QVERIFY2(dialog, entry.name);
        waitsEnd(dialog, name);
        if (QTest::currentTestFailed())
            return;
        if (entry.settled)
            QVERIFY2(dialog && entry.settled(dialog), entry.name);
        QVERIFY(orvtest::saveWindowShot(
            dialog, shot + QLatin1Char('_') + QString(name).replace(QLatin1Char(' '), QLatin1Char('_'))));
        if (retry && pressRetries(dialog) > 0) {
            QCoreApplication::processEvents();
            QVERIFY2(dialog, entry.name);
            waitsEnd(dialog, name);
        }
        if (answers && entry.hasData) {
            QTRY_VERIFY2_WITH_TIMEOUT(
                dialog && (pressRetries(dialog), entry.hasData(dialog)), entry.name, kDataComesMs);
        }
        if (QTest::currentTestFailed())
            return;
        // Gone for good, so that the next visit asks again instead of
        // bringing back this one.
        if (entry.close) {
            entry.close(dialog);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            continue;
        }
        dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete dialog.data();
    }
}

void TestEndToEndFaults::walk(CMainWindow *main)
{
    // The navigation bar drops a click within 100 ms of the last; its clock
    // moves on a second per reading here.
    main->navigateBar()->setClock([now = qint64(0)]() mutable { return now += 1000; });

    // The first visits, with the faults the service started with.
    for (const Page &page : pages()) {
        visit(main, page, QStringLiteral("e2e_faults_1_") + QLatin1String(page.name));
        if (QTest::currentTestFailed())
            return;
    }
    visitDialogs(main, QStringLiteral("e2e_faults_1"), false, false);
    if (QTest::currentTestFailed())
        return;

    // Every fault on every path but the log-in, each page visited again and
    // its retry pressed where it offers one: the wait ends again.
    for (const QString &fault :
        {QStringLiteral("error"), QStringLiteral("http500"), QStringLiteral("malformed"),
            QStringLiteral("nodata"), QStringLiteral("cut"), QStringLiteral("hang")}) {
        QVERIFY(setFaults(kSpared + QLatin1Char(';') + fault));
        for (const Page &page : pages()) {
            const QString shot = QStringLiteral("e2e_faults_2_%1_%2").arg(fault, QLatin1String(page.name));
            visit(main, page, shot);
            if (pressRetries(main->window()) > 0) {
                // The retries run from the event loop.
                QCoreApplication::processEvents();
                visit(main, page, shot);
            }
            if (QTest::currentTestFailed())
                return;
        }
        visitDialogs(main, QStringLiteral("e2e_faults_2_") + fault, true, false);
        if (QTest::currentTestFailed())
            return;
    }

    // The faults end: the same pages in the same client show their data,
    // through their retry where they show a failure.
    QVERIFY(setFaults(QStringLiteral("off")));
    for (const Page &page : pages()) {
        visit(main, page, QStringLiteral("e2e_faults_3_") + QLatin1String(page.name));
        if (!page.hasData)
            continue;
        QWidget *shown = main->shownPage();
        // Through each retry as it shows: a request that met the service
        // still busy with the ones before it may fail in its own time.
        QTRY_VERIFY2_WITH_TIMEOUT(
            (pressRetries(main->window()), page.hasData(shown)), page.name, kDataComesMs);
        QVERIFY(orvtest::saveWindowShot(
            main->window(), QStringLiteral("e2e_faults_3_") + QLatin1String(page.name)));
        if (QTest::currentTestFailed())
            return;
    }
    visitDialogs(main, QStringLiteral("e2e_faults_3"), false, true);
}

void TestEndToEndFaults::everyWaitEndsUnderFaultsAndThePagesWorkOnceTheyStop()
{
    e2etest::beginClientFrame();
    MainThread &mainThread = MainThread::instance();

    QSignalSpy handOver(CLoginHandOver::instance(), &CLoginHandOver::signal_handedOver);
    {
        CQtClientSession session;
        auto *login = qobject_cast<CLoginWidget *>(session.loginWindow());
        QVERIFY(login);
        QVERIFY(QTest::qWaitForWindowExposed(login));
        auto *account = login->findChild<QLineEdit *>(QStringLiteral("lineAccount"));
        auto *password = login->findChild<QLineEdit *>(QStringLiteral("linePwd"));
        auto *button = login->findChild<QPushButton *>(QStringLiteral("btnLogin"));
        QVERIFY(account && password && button);
        QTest::keyClicks(account, kSeededAccount);
        QTest::keyClicks(password, kSeededPassword);
        QTest::mouseClick(button, Qt::LeftButton);

        QVERIFY2(handOver.wait(30000), qPrintable(m_environment.service().log()));
        auto *mainWindow = handOver.first().first().value<QWidget *>();
        QVERIFY(mainWindow);
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow));
        QTRY_VERIFY(!session.loginWindow());
        auto *main = qobject_cast<CMainWindow *>(mainWindow);
        QVERIFY(main);
        walk(main);

        QCoreApplication::exit(0);
        QuitIM(false);
        delete mainWindow;
    }
    mainThread.DetachCurrentThread();
    QVERIFY(endProcess().isEmpty());
    mainThread.setRunsQtClient(true);
}

ORV_TEST_CLASS(TestEndToEndFaults, "faults");

#include "tst_endtoendfaults.moc"
