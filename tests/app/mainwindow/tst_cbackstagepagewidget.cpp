// The back-office page: its cards from the configuration (or the shipped
// ones), the empty state, a press anywhere on a card opening its address
// once, and only web addresses ever being opened.
#include <app/mainwindow/backstage/backstagecards.h>
#include <app/mainwindow/backstage/cbackstageitem.h>
#include <app/mainwindow/backstage/cbackstagepagewidget.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QDesktopServices>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every address handed to the desktop to open.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    // While this object exists, QDesktopServices::openUrl() calls the slot named open for these
    // schemes instead of starting a program. The schemes the page must refuse are included too, so
    // a wrong opening is recorded and not carried out. The slot is found by its name, so renaming
    // it means changing the string as well.
    OpenedUrls()
    {
        for (const char *scheme : {"http", "https", "file", "mailto", "javascript", "ftp"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    // The handlers are process-wide, so they are taken back at the end. Keep only one such object
    // alive at a time: a second would replace the first one's handlers and then leave it with
    // none.
    ~OpenedUrls() override
    {
        for (const char *scheme : {"http", "https", "file", "mailto", "javascript", "ftp"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    QList<QUrl> urls;
public slots:
    // Repeats are kept, so the size of the list is the number of openings.
    void open(const QUrl &url) { urls.append(url); }
};

// Only the title and address differ between test cards. The values are passed by position and must
// follow the order BackstageCard expects.
BackstageCard card(const QString &title, const QString &address)
{
    return {title, QStringLiteral("登录控制台，管理公司的成员、项目与权限。"),
        QStringLiteral(":/style/blue/backstage/icon_company.png"),
        QStringLiteral(":/style/blue/backstage/bg_company.png"), address};
}

} // namespace

class TestBackstagePageWidget : public QObject
{
    Q_OBJECT

private slots:
    void anEmptyListShowsTheEmptyState();
    void cardsComeFromTheConfigurationOrAreTheShippedOnes_data();
    void cardsComeFromTheConfigurationOrAreTheShippedOnes();
    void aPressAnywhereOnACardOpensItsAddressOnce_data();
    void aPressAnywhereOnACardOpensItsAddressOnce();
    void onlyWebAddressesAreOpened_data();
    void onlyWebAddressesAreOpened();
    void longDescriptionsWrapInsideTheCard();
    void shippedCardsOnThePage();
};

void TestBackstagePageWidget::anEmptyListShowsTheEmptyState()
{
    CBackstagePageWidget page({}, nullptr);
    page.resize(900, 600);
    page.show();
    QVERIFY(page.showsNoData());
    QVERIFY(page.cards().isEmpty());
    bool text = false;
    // The text alone is not enough: a hidden label with the same wording does not count.
    // isVisible() also needs the page itself to be shown, hence the show() above.
    for (QLabel *label : page.findChildren<QLabel *>())
        text = text || (label->text() == QStringLiteral("当前没有后台") && label->isVisible());
    QVERIFY(text);
    orvtest::saveWindowShot(&page, QStringLiteral("mainwindow_backoffice_empty"));
}

void TestBackstagePageWidget::cardsComeFromTheConfigurationOrAreTheShippedOnes_data()
{
    QTest::addColumn<QByteArray>("ini"); // "-": no file
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("firstAddress");

    const QStringList shipped {QStringLiteral("企业管理后台"), QStringLiteral("项目管理后台"),
        QStringLiteral("客户管理后台"), QStringLiteral("财务管理后台")};
    // The base address is passed with a trailing slash, and the expected result has just one slash
    // before admin.
    QTest::newRow("no file") << QByteArray("-") << shipped << "http://web.example:8080/admin/company";
    // A file without a card list is treated like no file at all: the four shipped cards appear,
    // not the empty state.
    QTest::newRow("no cards in the file")
        << QByteArray("[ServerIP]\nweb_url=x\n") << shipped << "http://web.example:8080/admin/company";
    // The entries use the QSettings array form, a size followed by items numbered from 1. B stands
    // before A so that sorting by title would be noticed; the first address is therefore the one
    // of B.
    QTest::newRow("configured cards, in order")
        << QByteArray("[Backstage]\ncards\\size=2\ncards\\1\\title=B\ncards\\1\\address=https://b.example/\n"
                      "cards\\2\\title=A\ncards\\2\\address=https://a.example/\n")
        << QStringList {QStringLiteral("B"), QStringLiteral("A")} << "https://b.example/";
}

void TestBackstagePageWidget::cardsComeFromTheConfigurationOrAreTheShippedOnes()
{
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, titles);
    QFETCH(QString, firstAddress);

    QTemporaryDir folder;
    QString path;
    // For the marker "-" no file is written and the path stays empty, which is how readCards() is
    // told there is no configuration.
    if (ini != "-") {
        path = folder.filePath(QStringLiteral("config.ini"));
        // The file object ends with this block, which flushes and closes it. Moved outside, its
        // contents might still be buffered when readCards() opens the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }
    const QList<BackstageCard> cards = backstage::readCards(path, QStringLiteral("http://web.example:8080/"));
    QStringList read;
    for (const BackstageCard &c : cards)
        read << c.title;
    // Compared before first() is called: with no cards this check fails and leaves the function,
    // so first() is never asked of an empty list.
    QCOMPARE(read, titles);
    QCOMPARE(cards.first().address, firstAddress);
}

void TestBackstagePageWidget::aPressAnywhereOnACardOpensItsAddressOnce_data()
{
    // Each row gives the object name of one child widget of a card, so renaming a widget in the
    // card's form means changing it here.
    QTest::addColumn<QString>("target");
    QTest::newRow("frame") << "widget_bag";
    QTest::newRow("white body") << "widget";
    QTest::newRow("title") << "label_title";
    QTest::newRow("description") << "label_description";
    QTest::newRow("icon") << "label_img_icon";
}

void TestBackstagePageWidget::aPressAnywhereOnACardOpensItsAddressOnce()
{
    QFETCH(QString, target);
    OpenedUrls opened;
    CBackstagePageWidget page(
        {card(QStringLiteral("企业管理后台"), QStringLiteral("https://admin.example.com/login"))}, nullptr);
    page.resize(900, 600);
    page.show();
    QCOMPARE(page.cards().size(), 1);
    auto *widget = page.cards().first()->findChild<QWidget *>(target);
    QVERIFY(widget);
    // The press goes straight to the child widget, and the card has to react wherever it lands.
    // Comparing with a one-element list after press and release shows that the release adds no
    // second opening and that parent and child do not both open the address.
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QCOMPARE(opened.urls, QList<QUrl> {QUrl(QStringLiteral("https://admin.example.com/login"))});
    // Once means once per press: a further press opens the address again and brings the count to
    // 2.
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QCOMPARE(opened.urls.size(), 2);
}

void TestBackstagePageWidget::onlyWebAddressesAreOpened_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("http") << "http://127.0.0.1:8080/admin/company" << true;
    QTest::newRow("https") << "https://admin.example.com/login?from=client" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("mail") << "mailto:it@example.com" << false;
    QTest::newRow("ftp") << "ftp://files.example.com/" << false;
    QTest::newRow("a bare program name") << "calc.exe" << false;
    // The scheme is allowed here but the host is empty, so checking the scheme alone would let
    // this address through.
    QTest::newRow("http without host") << "http:///etc/passwd" << false;
}

void TestBackstagePageWidget::onlyWebAddressesAreOpened()
{
    QFETCH(QString, address);
    QFETCH(bool, opened);
    OpenedUrls urls;
    CBackstageItem item;
    item.setUrl(address);
    item.show();
    // ignoreMessage() also makes the test fail if the announced warning never comes, so each
    // refused address has to be logged. The empty address is left out because no warning is
    // expected for it.
    if (!opened && !address.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not a web address")));
    QTest::mousePress(item.findChild<QWidget *>(QStringLiteral("widget_bag")), Qt::LeftButton);
    QCOMPARE(urls.urls.size(), opened ? 1 : 0);
    // The predicate is checked beside the real press, so the two cannot drift apart.
    QCOMPARE(backstage::isWebAddress(address), opened);
}

void TestBackstagePageWidget::longDescriptionsWrapInsideTheCard()
{
    CBackstageItem item;
    item.setTitle(QStringLiteral("客户管理后台"));
    item.setDescription(
        QStringLiteral("维护客户公海与销售阶段，分配客户并设置团队的业绩目标；按区域、行业和负责人筛选客户，"
                       "导出客户资料与跟进记录，查看每个销售的签约与回款情况。"));
    item.show();
    // The card keeps its fixed size of 300 by 330 however long the text is; the label has to wrap
    // instead of widening it.
    QCOMPARE(item.size(), QSize(300, 330));
    auto *description = item.findChild<QLabel *>(QStringLiteral("label_description"));
    QVERIFY(description->wordWrap());
    // right() is the last column inside the label, x + width - 1, so a label at x 20 and 260 wide
    // gives 279. The position is relative to the label's parent.
    QVERIFY(description->geometry().right() < 300);
}

void TestBackstagePageWidget::shippedCardsOnThePage()
{
    // An empty path selects the four shipped cards, this time with a base address that has no
    // trailing slash.
    CBackstagePageWidget page(
        backstage::readCards(QString(), QStringLiteral("http://127.0.0.1:8080")), nullptr);
    page.resize(1032, 730);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(!page.showsNoData());
    QCOMPARE(page.cards().size(), 4);
    NavigateParam again;
    again.navId = NavigateParam::kBackOffice;
    // The list holds pointers, so the comparison after navigating shows that the same card widgets
    // are still in place and were not rebuilt with equal contents.
    const QList<CBackstageItem *> before = page.cards();
    page.navigate(again);
    QCOMPARE(page.cards(), before);
    orvtest::saveWindowShot(&page, QStringLiteral("mainwindow_backoffice"));
}

ORV_TEST_CLASS(TestBackstagePageWidget);

#include "tst_cbackstagepagewidget.moc"
