// The member check tree's person rows: every one is a full picture-high row
// with a picture, also when the service's answer for the picture was no
// picture, and a picture that arrives later replaces the default head.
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

} // namespace

class TestMembersTreeView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void everyPersonRowHasItsPicture_data();
    void everyPersonRowHasItsPicture();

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

ORV_TEST_CLASS(TestMembersTreeView, "net");
#include "tst_cmemberstreeview.moc"
