// Opening a page, a file or a folder where the desktop has no program for it
// (no browser, no file manager): the client says what it could not open and
// offers the address or the path to copy, instead of a click that does
// nothing; where the desktop opens it, nothing else shows.
#include "widgetsfixture.h"

#include <support/testregistry.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/desktopopen.h>
#include <widgets/dialogs/ctipwidget.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

class TestDesktopOpen : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        desktopopen::setOpenerForTesting({});
        widgetstest::resetRegistry();
    }

    void failureSaysSoAndOffersTheAddress_data();
    void failureSaysSoAndOffersTheAddress();
    void openedAddressShowsNothing();
};

void TestDesktopOpen::failureSaysSoAndOffersTheAddress_data()
{
    QTest::addColumn<QString>("kind"); // "page", "shop", "folder" or "file"
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("copyButton");
    QTest::newRow("web page") << "page" << QStringLiteral("无法打开网页：当前桌面没有可用的浏览器。")
                              << QStringLiteral("复制地址");
    QTest::newRow("web page, Chinese in its query")
        << "shop" << QStringLiteral("无法打开网页：当前桌面没有可用的浏览器。") << QStringLiteral("复制地址");
    QTest::newRow("download folder") << "folder"
                                     << QStringLiteral("无法打开文件夹：当前桌面没有可用的文件管理器。")
                                     << QStringLiteral("复制路径");
    QTest::newRow("received file") << "file" << QStringLiteral("无法打开文件：当前桌面没有可以打开它的程序。")
                                   << QStringLiteral("复制路径");
}

void TestDesktopOpen::failureSaysSoAndOffersTheAddress()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QString, copyButton);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QString address;
    QString shownAddress;
    QUrl url;
    if (kind == QLatin1String("shop")) {
        // Shown as a person reads it; copied as a browser takes it.
        shownAddress
            = QStringLiteral("https://shop.example.com/enter?company=星河智造科技有限公司&user=陈思远");
        url = QUrl(shownAddress);
        address = url.toString(QUrl::FullyEncoded);
        QVERIFY(address.contains(QLatin1String("%E6")));
    } else if (kind == QLatin1String("page")) {
        // Long, with a query: the dialog shows it shortened, the copy is whole.
        address = QStringLiteral(
                      "http://127.0.0.1:38211/tc_web/tc/office/compare?fileId1=4100001&fileId2=4100002&"
                      "proxyUserToken=")
            + QString(120, QLatin1Char('a'));
        url = QUrl(address);
    } else {
        address = folder.path();
        if (kind == QLatin1String("file")) {
            address = folder.filePath(QStringLiteral("需求说明书-V1.txt"));
            QFile file(address);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        url = QUrl::fromLocalFile(address);
    }
    if (shownAddress.isEmpty())
        shownAddress = address;
    QList<QUrl> asked;
    desktopopen::setOpenerForTesting([&asked](const QUrl &u) {
        asked << u;
        return false;
    });
    QVERIFY(!desktopopen::open(url));
    QCOMPARE(asked, QList<QUrl> {url});
    auto *tip = qobject_cast<CTipWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY2(tip, "the failure said nothing");
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->findChild<QLabel *>(QStringLiteral("labelTip"))->text(), message);
    // The address stands under the reason, inside the dialog and clear of
    // its buttons: whole where it fits, else shortened, the whole in its tip.
    auto *shown = tip->findChild<QLabel *>(QStringLiteral("labelDetail"));
    QVERIFY(shown);
    QCOMPARE(shown->toolTip(), shownAddress);
    if (shown->text() != shownAddress)
        QVERIFY(shown->text().contains(QChar(0x2026)));
    QVERIFY(!shown->text().contains(QLatin1String("%E")));
    QVERIFY(shown->fontMetrics().horizontalAdvance(shown->text()) <= tip->width() - 60);
    QVERIFY(tip->findChild<QLabel *>(QStringLiteral("labelMessage"))->text().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    auto *copy = tip->findChild<QPushButton *>(QStringLiteral("btnOk"));
    auto *close = tip->findChild<QPushButton *>(QStringLiteral("btnCancel"));
    const QRect detail(shown->mapTo(tip, QPoint()), shown->size());
    for (QPushButton *button : {copy, close}) {
        const QRect place(button->mapTo(tip, QPoint()), button->size());
        QVERIFY2(!detail.intersects(place), qPrintable(button->text()));
        QVERIFY(tip->rect().contains(place));
    }
    QVERIFY(tip->rect().contains(detail));
    QCOMPARE(copy->text(), copyButton);
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(copy, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), address);
    QTRY_VERIFY(!CWidgetManager::instance()->shadeWidget() || CWidgetManager::instance()->shadeUsers() == 0);
}

void TestDesktopOpen::openedAddressShowsNothing()
{
    int asked = 0;
    desktopopen::setOpenerForTesting([&asked](const QUrl &) {
        ++asked;
        return true;
    });
    QVERIFY(desktopopen::open(QUrl(QStringLiteral("http://127.0.0.1:38211/helpCenter.html"))));
    QCOMPARE(asked, 1);
    QVERIFY(!CWidgetManager::instance()->currentPopup());
    // Nothing to open: not asked, nothing said.
    QVERIFY(!desktopopen::open(QUrl()));
    QCOMPARE(asked, 1);
    QVERIFY(!CWidgetManager::instance()->currentPopup());
}

ORV_TEST_CLASS(TestDesktopOpen);
#include "tst_desktopopen.moc"
