// A list whose rows are covered by row widgets paints what lies under its
// items (the selection here) but not their sort-key texts; rows keep their
// sizes.
#include <support/testregistry.h>
#include <widgets/lists/coveredrowdelegate.h>

#include <QListWidget>
#include <QtTest>

namespace {

// The pixels of `rect` in `picture` near `colour` (the style may shade a
// selection a little).
int pixelsOf(const QImage &picture, const QRect &rect, const QColor &colour)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            const int distance = qAbs(pixel.red() - colour.red()) + qAbs(pixel.green() - colour.green())
                + qAbs(pixel.blue() - colour.blue());
            count += distance <= 24 ? 1 : 0;
        }
    }
    return count;
}

} // namespace

class TestCoveredRowDelegate : public QObject
{
    Q_OBJECT
private slots:
    void itemsShowTheirBackgroundButNotTheirText();
};

void TestCoveredRowDelegate::itemsShowTheirBackgroundButNotTheirText()
{
    // The same selected row painted three ways: with its text under the
    // plain delegate, without text under it, and with its text under the
    // covered-row delegate.
    const auto paint = [](const QString &text, bool covered, QRect *rect) {
        QListWidget list;
        list.resize(300, 120);
        list.setStyleSheet(QStringLiteral("QListWidget{background:white;border:none;}"
                                          "QListWidget::item{color:black;}"
                                          "QListWidget::item:selected{background:rgb(30,120,200);}"));
        // Without focus: the covered-row delegate leaves out a focus frame.
        list.setFocusPolicy(Qt::NoFocus);
        if (covered)
            list.setItemDelegate(new CoveredRowDelegate(&list));
        auto *item = new QListWidgetItem(text, &list);
        item->setSizeHint(QSize(0, 40));
        item->setSelected(true);
        list.show();
        if (!QTest::qWaitForWindowExposed(&list))
            return QImage();
        *rect = list.visualItemRect(item);
        return list.viewport()->grab().toImage();
    };
    const QString key = QStringLiteral("MMMMMMMMMMMMMMMM 0_王磊");
    QRect rect;
    const QImage withText = paint(key, false, &rect);
    const QImage blank = paint(QString(), false, &rect);
    const QImage covered = paint(key, true, &rect);
    QVERIFY(!blank.isNull());
    QCOMPARE(rect.height(), 40);
    QVERIFY(pixelsOf(blank, rect, QColor(30, 120, 200)) > rect.width() * rect.height() / 2);
    QVERIFY(withText != blank);
    QCOMPARE(covered, blank);
}

ORV_TEST_CLASS(TestCoveredRowDelegate);
#include "tst_coveredrowdelegate.moc"
