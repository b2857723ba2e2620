#include "pickerfixture.h"

#include <support/testregistry.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QtTest>

class TestAvatarLabel : public QObject
{
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_service.start()); }

    void fetchesOncePerIdWhenVisible();
    void idZeroNeverFetches();
    void clickAndRoundClip();

private:
    servicetest::ServiceFixture m_service;
};

void TestAvatarLabel::fetchesOncePerIdWhenVisible()
{
    CLabel label;
    label.resize(30, 30);
    label.setUserId(2001);
    QVERIFY(!label.isAvatarFetched()); // hidden: nothing asked yet
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    QTRY_VERIFY(label.isAvatarFetched());
    QVERIFY(!label.pixmap(Qt::ReturnByValue).isNull()); // the default head meanwhile
    QVERIFY(label.hasScaledContents());

    label.setUserId(2001); // the same id: not asked again
    QVERIFY(label.isAvatarFetched());
    label.setUserId(2002); // another id: asked at the next paint
    QVERIFY(!label.isAvatarFetched());
    label.update();
    QTRY_VERIFY(label.isAvatarFetched());
}

void TestAvatarLabel::idZeroNeverFetches()
{
    CLabel label;
    label.resize(30, 30);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    label.repaint();
    QVERIFY(!label.isAvatarFetched());
    QVERIFY(label.pixmap(Qt::ReturnByValue).isNull());
    label.onUpdateBitMap(0); // ignored
    QVERIFY(label.pixmap(Qt::ReturnByValue).isNull());
}

void TestAvatarLabel::clickAndRoundClip()
{
    CLabel label;
    QSignalSpy clicked(&label, &CLabel::clicked);
    label.show();
    QTest::mouseClick(&label, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QVERIFY(label.isRoundClip());
    label.disableRoundClip();
    QVERIFY(!label.isRoundClip());
}

ORV_TEST_CLASS(TestAvatarLabel, "net");
#include "tst_clabel.moc"
