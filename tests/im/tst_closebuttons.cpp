// The close button of the IM windows whose own click handlers look at every
// click (the announcement editor, the chat window, the reconnect notice):
// a click that is not theirs is left to the window base, which closes the
// window; before, the handlers took every click and the close button did
// nothing.
#include "windowprobe.h"

#include "imservicefixture.h"

#include <im/gui/broad/broad_form.h>
#include <im/gui/main/link_form.h>
#include <im/gui/session/session_form.h>
#include <im/module/session/session_manager.h>
#include <support/testregistry.h>

#include <QPointer>
#include <QtTest>

using imtest::ImServiceFixture;

class TestImCloseButtons : public QObject
{
    Q_OBJECT
private slots:
    void closeButtonClosesTheWindow_data();
    void closeButtonClosesTheWindow();
};

void TestImCloseButtons::closeButtonClosesTheWindow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("announcement editor") << "broad";
    QTest::newRow("team chat") << "team";
    QTest::newRow("one-to-one chat") << "p2p";
    QTest::newRow("reconnect notice") << "link";
}

void TestImCloseButtons::closeButtonClosesTheWindow()
{
    QFETCH(QString, kind);
    ImServiceFixture im;
    ui::Window *window = nullptr;
    if (kind == QLatin1String("broad"))
        window = dvz_comp::ShowBroadForm("9001");
    else if (kind == QLatin1String("team"))
        window = dvz_comp::SessionManager::GetInstance()->OpenSessionBox("9001", 1);
    else if (kind == QLatin1String("p2p"))
        window = dvz_comp::SessionManager::GetInstance()->OpenSessionBox("1002", 0);
    else
        window = dvz_comp::ShowLinkForm();
    QVERIFY(window);
    QPointer<QWidget> host = window->GetHWND();
    QVERIFY(host);
    imtest::click(window, u"closebtn");
    QTRY_VERIFY(!host);
}

ORV_TEST_CLASS(TestImCloseButtons);
#include "tst_closebuttons.moc"
