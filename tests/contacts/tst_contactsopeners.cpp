// The contact card as the other libraries open it through its opener: on the
// person asked for; its chat button calls the opener back, once for a card
// asked for twice, and not once the opener is gone; without a callback it
// opens the conversation on the contacts page.
#include <app/mainpages/windowopeners.h>
#include <contacts/ccontactinfowidget.h>
#include <contacts/contactsopeners.h>
#include <core/cnavigatemanager.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <widgets/cwidgetmanager.h>

#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>

class TestContactsOpeners : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The program does this at its start.
        contactsopeners::install();
    }
    void init()
    {
        QVERIFY(m_service.start());
        m_posted.clear();
        navigate::setTarget([this](const NavigateParam &param) { m_posted << param; });
    }
    void cleanup()
    {
        navigate::setTarget({});
        while (QPointer<QWidget> open = CWidgetManager::instance()->currentPopup()) {
            open->close();
            delete open;
        }
    }

    void theCardChatsThroughItsLivingOpenerOnce()
    {
        int chats = 0;
        auto opener = std::make_unique<QObject>();
        QPointer<CContactInfoWidget> card = qobject_cast<CContactInfoWidget *>(
            windowopeners::contactCard(2001, opener.get(), [&chats] { ++chats; }));
        QVERIFY(card);
        QCOMPARE(card->userId(), qint64(2001));
        // Asked again while it is open: the same card, on the new person.
        QCOMPARE(windowopeners::contactCard(2002, opener.get(), [&chats] { ++chats; }), card.data());
        QCOMPARE(card->userId(), qint64(2002));
        card->chatButton()->click();
        QCOMPARE(chats, 1);
        QVERIFY(m_posted.isEmpty());
        QTRY_VERIFY(!card);

        card = qobject_cast<CContactInfoWidget *>(
            windowopeners::contactCard(2001, opener.get(), [&chats] { ++chats; }));
        QVERIFY(card);
        opener.reset();
        card->chatButton()->click();
        QCOMPARE(chats, 1);
        QVERIFY(m_posted.isEmpty());
    }

    void withoutACallbackTheCardOpensTheConversation()
    {
        auto *card = qobject_cast<CContactInfoWidget *>(windowopeners::contactCard(2001));
        QVERIFY(card);
        card->chatButton()->click();
        QCOMPARE(m_posted, QList<NavigateParam> {navigate::chatWith(2001)});
    }

private:
    servicetest::ServiceFixture m_service;
    QList<NavigateParam> m_posted;
};

ORV_TEST_CLASS(TestContactsOpeners, "net");

#include "tst_contactsopeners.moc"
