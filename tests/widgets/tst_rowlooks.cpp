// How rows look without a style sheet of their own: a picture shown by
// rowpictures is drawn as a style sheet's image draws it (cut down to the
// cell, never enlarged, centred), and a list whose rows are covered by
// widgets paints its items' panels but not their key texts.
#include <support/testregistry.h>
#include <widgets/lists/coveredrowdelegate.h>
#include <widgets/lists/rowpictures.h>

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A picture file of `size` with a diagonal and a frame, so that a scaling or
// a shift shows.
QString writePicture(const QTemporaryDir &dir, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QColor(0x2b, 0x57, 0x9a));
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    painter.drawLine(image.rect().topLeft(), image.rect().bottomRight());
    painter.fillRect(QRect(2, 2, size.width() / 3, size.height() / 4), QColor(0xf5, 0xb8, 0x3d));
    painter.end();
    const QString path
        = dir.filePath(QStringLiteral("picture_%1x%2.png").arg(size.width()).arg(size.height()));
    image.save(path);
    return path;
}

QImage shot(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestRowLooks : public QObject
{
    Q_OBJECT
private slots:
    void aPictureLooksAsTheStyleSheetImageDrawsIt_data();
    void aPictureLooksAsTheStyleSheetImageDrawsIt();
    void coveredRowsPaintTheirPanelButNotTheirText();
};

void TestRowLooks::aPictureLooksAsTheStyleSheetImageDrawsIt_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("cell");
    QTest::newRow("type icon cut down to its cell") << QSize(32, 32) << QSize(26, 26);
    QTest::newRow("tag dot centred, not enlarged") << QSize(12, 12) << QSize(16, 16);
    QTest::newRow("as large as its cell") << QSize(26, 26) << QSize(26, 26);
}

void TestRowLooks::aPictureLooksAsTheStyleSheetImageDrawsIt()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, cell);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = writePicture(dir, picture);
    QWidget row;
    row.setStyleSheet(QStringLiteral("QWidget{background:#ffffff;}"));
    auto *styled = new QLabel(&row);
    styled->setFixedSize(cell);
    styled->setStyleSheet(QStringLiteral("QLabel{image: url(%1);border:none;}").arg(path));
    auto *shown = new QLabel(&row);
    shown->setFixedSize(cell);
    shown->move(40, 0);
    rowpictures::show(shown, path);
    row.resize(80, 40);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QCOMPARE(shot(shown), shot(styled));
    // Once made, the same picture serves every row.
    QCOMPARE(rowpictures::picture(path, cell).cacheKey(), shown->pixmap(Qt::ReturnByValue).cacheKey());
    rowpictures::show(shown, QString());
    QVERIFY(shown->pixmap(Qt::ReturnByValue).isNull());
}

void TestRowLooks::coveredRowsPaintTheirPanelButNotTheirText()
{
    const QString sheet = QStringLiteral("QListWidget{border:none;background:#ffffff;}"
                                         "QListWidget::item{color:#000000;}"
                                         "QListWidget::item:selected{background:#4caff0;}");
    auto makeList = [&sheet](QListWidget &list, const QString &text) {
        list.setStyleSheet(sheet);
        list.resize(300, 120);
        for (int i = 0; i < 3; ++i) {
            auto *item = new QListWidgetItem(text.isEmpty() ? QString() : text.arg(i), &list);
            item->setSizeHint(QSize(0, 30));
        }
        list.item(1)->setSelected(true);
        list.show();
    };
    QListWidget covered;
    covered.setItemDelegate(new CoveredRowDelegate(&covered));
    makeList(covered, QStringLiteral("     0-09223373802611575807 第%1行"));
    QListWidget plain;
    makeList(plain, QString());
    QListWidget withText;
    makeList(withText, QStringLiteral("     0-09223373802611575807 第%1行"));
    QVERIFY(QTest::qWaitForWindowExposed(&covered));
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    QVERIFY(QTest::qWaitForWindowExposed(&withText));
    // The panels (the selected row's too) as a list without texts paints them.
    QCOMPARE(shot(covered.viewport()), shot(plain.viewport()));
    QVERIFY(shot(withText.viewport()) != shot(plain.viewport()));
    // Sizes and editor places are the styled delegate's.
    QStyleOptionViewItem option;
    option.initFrom(&covered);
    option.rect = covered.visualItemRect(covered.item(0));
    QStyledItemDelegate styled;
    QWidget editor;
    QWidget reference;
    covered.itemDelegate()->updateEditorGeometry(&editor, option, covered.model()->index(0, 0));
    styled.updateEditorGeometry(&reference, option, covered.model()->index(0, 0));
    QCOMPARE(editor.geometry(), reference.geometry());
}

ORV_TEST_CLASS(TestRowLooks);
#include "tst_rowlooks.moc"
