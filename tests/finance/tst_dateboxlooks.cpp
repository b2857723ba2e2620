// The date boxes of the finance pages and dialogs as a person sees them: each
// opens a calendar, so each draws the calendar picture at its right end, the
// claim lists and the batch approval as the bookkeeping page does (without
// it the box shows the style's bare arrow, which reads as a spin box).
#include "financeworld.h"

#include <finance/approvals/cplspjzwidget.h>
#include <finance/approvals/cspjzpage.h>
#include <finance/bookkeeping/cbjzmwidget.h>
#include <finance/bookkeeping/cprojectjzpage.h>
#include <finance/claims/cbxjlpage.h>
#include <finance/claims/cfqjzpage.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/calendar/cdateedit.h>

#include <QImage>
#include <QtTest>

#include <memory>

using namespace financetest;

namespace {

const QString kCalendarPicture = QStringLiteral(":/style/blue/xiaoxi/xiaoxi_icon_calendar_n.png");

// True when `picture` is drawn somewhere in `area` one to one: every opaque
// pixel of the picture found at one place, within a small tolerance.
bool showsPicture(const QImage &area, const QImage &picture)
{
    const QImage shown = area.convertToFormat(QImage::Format_ARGB32);
    const QImage wanted = picture.convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < wanted.height(); ++y) {
        for (int x = 0; x < wanted.width(); ++x)
            opaque += qAlpha(wanted.pixel(x, y)) == 255 ? 1 : 0;
    }
    if (opaque < 10)
        return false;
    const auto near = [](QRgb a, QRgb b) {
        return qAbs(qRed(a) - qRed(b)) <= 12 && qAbs(qGreen(a) - qGreen(b)) <= 12
            && qAbs(qBlue(a) - qBlue(b)) <= 12;
    };
    for (int top = 0; top + wanted.height() <= shown.height(); ++top) {
        for (int left = 0; left + wanted.width() <= shown.width(); ++left) {
            bool all = true;
            for (int y = 0; all && y < wanted.height(); ++y) {
                for (int x = 0; all && x < wanted.width(); ++x) {
                    const QRgb want = wanted.pixel(x, y);
                    all = qAlpha(want) != 255 || near(want, shown.pixel(left + x, top + y));
                }
            }
            if (all)
                return true;
        }
    }
    return false;
}

} // namespace

class TestDateBoxLooks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyDateBoxShowsTheCalendarPicture_data();
    void everyDateBoxShowsTheCalendarPicture();

private:
    servicetest::ServiceFixture m_service;
    FinanceWorld m_world;
};

void TestDateBoxLooks::initTestCase()
{
    m_world.addProject(kProject, kCompany, {});
    QVERIFY(m_world.start(m_service));
}

void TestDateBoxLooks::everyDateBoxShowsTheCalendarPicture_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("boxes");
    QTest::newRow("bookkeeping page") << "CProjectJzPage" << 2;
    QTest::newRow("entry editor") << "CBjzmWidget" << 1;
    QTest::newRow("a project's claim records") << "CBxjlPage" << 2;
    QTest::newRow("claims initiated") << "CFQJZPage" << 2;
    QTest::newRow("claims to approve") << "CSPJZPage" << 2;
    QTest::newRow("batch approval") << "CPLSPJZWidget" << 2;
}

void TestDateBoxLooks::everyDateBoxShowsTheCalendarPicture()
{
    QFETCH(QString, window);
    QFETCH(int, boxes);
    std::unique_ptr<QWidget> shown;
    if (window == QLatin1String("CProjectJzPage"))
        shown = std::make_unique<CProjectJzPage>();
    else if (window == QLatin1String("CBjzmWidget"))
        shown = std::make_unique<CBjzmWidget>();
    else if (window == QLatin1String("CBxjlPage"))
        shown = std::make_unique<CBxjlPage>();
    else if (window == QLatin1String("CFQJZPage"))
        shown = std::make_unique<CFQJZPage>();
    else if (window == QLatin1String("CSPJZPage"))
        shown = std::make_unique<CSPJZPage>();
    else
        shown = std::make_unique<CPLSPJZWidget>();
    shown->resize(1000, 700);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    const QImage picture(kCalendarPicture);
    QVERIFY(!picture.isNull());
    const QList<CDateEdit *> found = shown->findChildren<CDateEdit *>();
    QCOMPARE(found.size(), boxes);
    for (CDateEdit *box : found) {
        QVERIFY(box->isVisible());
        QVERIFY(box->calendarPopup());
        // The right end of the box, where its drop-down sits.
        const int end = qMin(box->width(), 40);
        const QImage drawn = box->grab(QRect(box->width() - end, 0, end, box->height())).toImage();
        QVERIFY2(showsPicture(drawn, picture), qPrintable(box->objectName()));
    }
    QVERIFY(orvtest::saveWindowShot(shown.get(), QStringLiteral("finance_dates_%1").arg(window)));
}

ORV_TEST_CLASS(TestDateBoxLooks, "gui");
#include "tst_dateboxlooks.moc"
