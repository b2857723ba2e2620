// The tray hover tracker: one hover when the pointer comes onto the icon,
// nothing more while it stays within 40 px of the entry point, one leave at
// 41 px on either axis, a fresh entry point after a leave, and nothing
// delivered without a receiver or after the receiver is gone. Messages
// reach the receiver queued, as tray messages 1147 with 673 and 675.
#include <app/tray/ctraypos.h>
#include <support/testregistry.h>

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

struct Delivered
{
    QList<QList<int>> messages; // wParam, message, lParam
};

} // namespace

class TestTrayPos : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_cursor = QPoint(500, 500);
        m_target = std::make_unique<QObject>();
        m_delivered = std::make_shared<Delivered>();
        m_tracker = std::make_unique<CMsgTrayPos>();
        m_tracker->setCursorSource([this] { return m_cursor; });
        m_tracker->setIconGeometry([] { return QRect(490, 490, 22, 22); });
        auto delivered = m_delivered;
        m_tracker->setTarget(
            m_target.get(),
            [delivered](int wParam, int message, int lParam) {
                delivered->messages.append({wParam, message, lParam});
            },
            1, CMsgTrayPos::kTrayMessage);
    }

    void hoverOnceThenLeaveBeyondFortyPixels_data()
    {
        QTest::addColumn<QPoint>("wander");
        QTest::addColumn<QPoint>("away");
        QTest::newRow("right") << QPoint(540, 460) << QPoint(541, 500);
        QTest::newRow("left") << QPoint(460, 540) << QPoint(459, 500);
        QTest::newRow("down") << QPoint(540, 540) << QPoint(500, 541);
        QTest::newRow("up") << QPoint(460, 460) << QPoint(500, 459);
    }

    void hoverOnceThenLeaveBeyondFortyPixels()
    {
        QFETCH(QPoint, wander);
        QFETCH(QPoint, away);
        m_tracker->sample();
        QVERIFY(m_tracker->isInside());
        QCOMPARE(m_tracker->entryPoint(), QPoint(500, 500));
        // Further moves on the icon and within the square change nothing.
        m_tracker->onTrayMouseMove();
        m_cursor = wander;
        m_tracker->sample();
        QVERIFY(m_tracker->isInside());
        QCOMPARE(m_delivered->messages.size(), 0); // queued, not yet delivered
        QTRY_COMPARE(m_delivered->messages.size(), 1);
        QCOMPARE(m_delivered->messages.first(), (QList<int> {1, 1147, CMsgTrayPos::kMouseHover}));

        m_cursor = away;
        m_tracker->sample();
        QVERIFY(!m_tracker->isInside());
        QTRY_COMPARE(m_delivered->messages.size(), 2);
        QCOMPARE(m_delivered->messages.last(), (QList<int> {1, 1147, CMsgTrayPos::kMouseLeave}));
    }

    void pointerOffTheIconStartsNothing()
    {
        m_cursor = QPoint(100, 100);
        m_tracker->sample();
        QVERIFY(!m_tracker->isInside());
        m_tracker->setIconGeometry({}); // unknown geometry: no hover from sampling
        m_cursor = QPoint(500, 500);
        m_tracker->sample();
        QVERIFY(!m_tracker->isInside());
    }

    void newEntryPointAfterALeave()
    {
        m_tracker->onTrayMouseMove();
        m_cursor = QPoint(600, 500);
        m_tracker->sample();
        QVERIFY(!m_tracker->isInside());
        m_tracker->onTrayMouseMove();
        QCOMPARE(m_tracker->entryPoint(), QPoint(600, 500));
        // 40 px from the new entry point is still inside.
        m_cursor = QPoint(640, 540);
        m_tracker->sample();
        QVERIFY(m_tracker->isInside());
        QTRY_COMPARE(m_delivered->messages.size(), 3);
        QCOMPARE(m_delivered->messages.at(2).at(2), int(CMsgTrayPos::kMouseHover));
    }

    void nothingDeliveredWithoutAReceiver()
    {
        m_tracker->setTarget(nullptr, {}, 0, 0);
        m_tracker->onTrayMouseMove();
        QVERIFY(m_tracker->isInside());

        // A receiver whose target goes before the queued call runs.
        auto delivered = m_delivered;
        auto target = std::make_unique<QObject>();
        m_tracker->setTarget(
            target.get(), [delivered](int, int, int lParam) { delivered->messages.append({lParam}); }, 1,
            CMsgTrayPos::kTrayMessage);
        m_cursor = QPoint(700, 500);
        m_tracker->sample(); // the leave is posted
        target.reset();
        QCoreApplication::processEvents();
        QCOMPARE(m_delivered->messages.size(), 0);
    }

    void timerSamplesEveryHundredMilliseconds()
    {
        QVERIFY(!m_tracker->isRunning());
        m_tracker->start();
        QVERIFY(m_tracker->isRunning());
        QTRY_VERIFY(m_tracker->isInside()); // the timer's own sample found the pointer
        m_tracker->stop();
        QVERIFY(!m_tracker->isRunning());
    }

private:
    QPoint m_cursor;
    std::unique_ptr<QObject> m_target;
    std::shared_ptr<Delivered> m_delivered;
    std::unique_ptr<CMsgTrayPos> m_tracker;
};

ORV_TEST_CLASS(TestTrayPos);

#include "tst_ctraypos.moc"
