// The member check tree's person rows: every one is a full picture-high row
// with a picture, also when the service's answer for the picture was no
// picture, and a picture that arrives later replaces the default head. A
// tree of many contacts asks for the pictures of the rows in view only, each
// person once, also when rows scroll away and back.
#include "contactsfixture.h"

#include <data/cbitmapmanager.h>
#include <documents/sendto/cmemberstreeview.h>
#include <support/testregistry.h>

#include <QBuffer>
#include <QStandardItemModel>

using namespace contactstest;

namespace {

const QString kPersonPictures = QStringLiteral("/tc/spaceService/showPersonIcon/");

QByteArray png(const QColor &colour)
{
    QImage image(QSize(80, 80), QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QStandardItem *personRow(CMembersTreeView &tree, qint64 id)
{
    QStandardItemModel *model = tree.itemModel();
    for (int i = 0; i < model->rowCount(); ++i) {
        for (int j = 0; j < model->item(i)->rowCount(); ++j) {
            QStandardItem *row = model->item(i)->child(j);
            if (row->data(CMembersTreeView::kIdRole).toLongLong() == id)
                return row;
        }
    }
    return nullptr;
}

// The persons whose pictures were asked for, each as often as asked.
QList<qint64> askedPictures(const orvtest::LoopbackServer &server)
{
    QList<qint64> ids;
    for (const orvtest::RecordedRequest &request : server.requests()) {
        const QString path = request.decodedPath();
        if (path.startsWith(kPersonPictures))
            ids << path.mid(kPersonPictures.size()).section(QLatin1Char('/'), 0, 0).toLongLong();
    }
    return ids;
}

// The persons of the rows the tree shows now, each once.
QSet<qint64> personsInView(CMembersTreeView &tree)
{
    QSet<qint64> ids;
    QStandardItemModel *model = tree.itemModel();
    for (int i = 0; i < model->rowCount(); ++i) {
        for (int j = 0; j < model->item(i)->rowCount(); ++j) {
            const QModelIndex row = model->item(i)->child(j)->index();
            if (tree.visualRect(row).intersects(tree.viewport()->rect()))
                ids.insert(row.data(CMembersTreeView::kIdRole).toLongLong());
        }
    }
    return ids;
}

QSet<qint64> asSet(const QList<qint64> &ids)
{
    return QSet<qint64>(ids.cbegin(), ids.cend());
}

} // namespace

class TestMembersTreeView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void everyPersonRowHasItsPicture_data();
    void everyPersonRowHasItsPicture();
    void picturesAreAskedForTheRowsInViewOnce();

private:
    ServiceData m_data;
};

void TestMembersTreeView::init()
{
    QVERIFY(m_data.start());
    CBitMapManager::instance()->resetForTesting();
    QVERIFY(m_data.loadContacts());
}

void TestMembersTreeView::everyPersonRowHasItsPicture_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("realPicture");
    QTest::newRow("no picture in the answer") << QByteArray("{\"code\":404,\"data\":null}") << false;
    QTest::newRow("a picture") << png(Qt::red) << true;
}

void TestMembersTreeView::everyPersonRowHasItsPicture()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, realPicture);
    m_data.service.server.routePrefix("GET", kPersonPictures, orvtest::Answer::raw(answer, "image/png"));
    // 2001's answer is in before the tree is built; 2002's comes after.
    QSignalSpy updates(CBitMapManager::instance(), &CBitMapManager::signal_updatebitmap);
    CBitMapManager::instance()->pixmap(2001, false);
    QVERIFY(updates.wait());

    CMembersTreeView tree;
    tree.resize(300, 600);
    // A row asks for its picture when it is shown.
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    tree.reload();
    QStandardItem *early = personRow(tree, 2001);
    QStandardItem *late = personRow(tree, 2002);
    QVERIFY(early && late);
    for (QStandardItem *row : {early, late}) {
        QVERIFY(!row->icon().isNull());
        QCOMPARE(row->sizeHint().height(), 55);
    }
    const auto answered = [&updates](qint64 id) {
        for (const QList<QVariant> &update : qAsConst(updates)) {
            if (update.at(0).toLongLong() == id)
                return true;
        }
        return false;
    };
    QTRY_VERIFY(answered(2002));
    // The update reaches the tree through the GUI thread's queue.
    QCoreApplication::sendPostedEvents();
    const QImage shown = late->icon().pixmap(80, 80).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown.pixelColor(40, 40) == QColor(Qt::red), realPicture);
    QVERIFY(!late->icon().isNull());
}

void TestMembersTreeView::picturesAreAskedForTheRowsInViewOnce()
{
    // 300 contacts in three groups; the person in two groups (3000) is at
    // the top of the first and the bottom of the last.
    QVariantList groups;
    for (int g = 0; g < 3; ++g) {
        QVariantList persons;
        if (g == 0)
            persons << person(3000, QStringLiteral("两组都有"));
        for (int i = 1; i <= 100; ++i)
            persons << person(3000 + g * 100 + i, QStringLiteral("同事%1").arg(g * 100 + i));
        if (g == 2)
            persons << person(3000, QStringLiteral("两组都有"));
        groups << group(21 + g, QStringLiteral("分组%1").arg(g), g == 0 ? 2 : 1, persons);
    }
    QVERIFY(m_data.loadContacts(groups));
    orvtest::LoopbackServer &server = m_data.service.server;
    server.routePrefix("GET", kPersonPictures, orvtest::Answer::raw(png(Qt::red), "image/png"));
    server.clearRequests();

    CMembersTreeView tree;
    QSignalSpy checks(&tree, &CMembersTreeView::signal_checkstatechanged);
    tree.resize(300, 600);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    const QSet<qint64> top = personsInView(tree);
    QVERIFY(top.contains(3000));
    QVERIFY(top.size() > 5 && top.size() < 20);
    QTRY_COMPARE(asSet(askedPictures(server)), top);
    // The arrived picture shows on both rows of the person in two groups,
    // also on the one not in view.
    QStandardItemModel *model = tree.itemModel();
    QStandardItem *lastGroup = model->item(model->rowCount() - 1);
    QStandardItem *farRow = lastGroup->child(lastGroup->rowCount() - 1);
    QCOMPARE(farRow->data(CMembersTreeView::kIdRole).toLongLong(), 3000);
    const auto red = [](QStandardItem *row) {
        return row->icon().pixmap(80, 80).toImage().pixelColor(40, 40) == QColor(Qt::red);
    };
    QTRY_VERIFY(red(farRow));
    QVERIFY(!red(personRow(tree, 3150)));
    // A row keeps its picture at later paints; it is not set anew.
    const qint64 shownPicture = personRow(tree, 3001)->icon().cacheKey();
    tree.viewport()->repaint();
    QCOMPARE(personRow(tree, 3001)->icon().cacheKey(), shownPicture);

    // Scrolled to the bottom: the rows now in view ask; the person in two
    // groups asked already.
    tree.scrollToBottom();
    tree.viewport()->repaint();
    const QSet<qint64> bottom = personsInView(tree);
    QVERIFY(bottom.contains(3000));
    QVERIFY((bottom & top) == QSet<qint64>({3000}));
    QTRY_COMPARE(asSet(askedPictures(server)), top | bottom);
    // Back to the top, then to the middle: only the middle's rows ask, and
    // no person twice.
    tree.scrollToTop();
    tree.viewport()->repaint();
    tree.scrollTo(personRow(tree, 3150)->index(), QAbstractItemView::PositionAtCenter);
    tree.viewport()->repaint();
    const QSet<qint64> middle = personsInView(tree);
    QVERIFY(middle.contains(3150));
    QTRY_COMPARE(asSet(askedPictures(server)), top | bottom | middle);
    const QList<qint64> asked = askedPictures(server);
    QCOMPARE(asked.size(), asSet(asked).size());
    QTRY_VERIFY(red(personRow(tree, 3150)));
    QVERIFY(asked.size() < 60);
    // A picture is no change of a check box.
    QCOMPARE(checks.count(), 0);

    // Built anew (a friend was added), the rows in view show the pictures
    // that came, without asking the service again.
    tree.reload();
    tree.viewport()->repaint();
    QVERIFY(red(personRow(tree, 3150)));
    QCOMPARE(askedPictures(server).size(), asked.size());
}

ORV_TEST_CLASS(TestMembersTreeView, "net");
#include "tst_cmemberstreeview.moc"
