// The team announcement editor: what a publish sends (the compact
// one-element array, trimmed texts, the user as creator), the empty-field
// errors that send nothing, a refusal that keeps the editor open, and the
// team's open chat asking for its team again after a success.
#include "windowprobe.h"

#include "imservicefixture.h"

#include <im/gui/broad/broad_form.h>
#include <im/gui/session/session_form.h>
#include <im/module/session/session_manager.h>
#include <platform/ui/richedit.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QWindow>
#include <QtTest>

using dvz_comp::BroadForm;
using imtest::closeBoxes;
using imtest::ImServiceFixture;
using imtest::openBoxList;

namespace {

// Used both to look up the recorded calls and to arm a refusal, so the two always mean the same
// SDK entry.
const char kUpdate[] = "dvz_team_update_team_info_async";

void type(BroadForm *form, const char16_t *name, const QString &text)
{
    auto *edit = dynamic_cast<ui::RichEdit *>(form->FindControl(name));
    QVERIFY(edit);
    // Sets the whole text at once, so blanks and control characters arrive exactly as the data row
    // has them.
    edit->SetText(text.toStdU16String());
}

} // namespace

class TestBroadForm : public QObject
{
    Q_OBJECT
private slots:
    void publish_data();
    void publish();
    void refusalKeepsTheEditorOpen();
    void successReloadsTheOpenTeamChat();
};

void TestBroadForm::publish_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("error"); // "error_1", "error_2" or empty: published
    QTest::addColumn<QString>("errorText");
    QTest::addColumn<QString>("sentTitle");
    QTest::addColumn<QString>("sentContent");
    // Nothing is left of the three spaces after trimming, so the title counts as empty. The error
    // column names the control that must become visible.
    QTest::newRow("blank title") << QStringLiteral("   ") << QStringLiteral("周会改期") << "error_1"
                                 << QStringLiteral("标题不可为空") << QString() << QString();
    // Newline, space and tab all count as blanks, so a text made up of them is refused like an
    // empty one.
    QTest::newRow("empty text") << QStringLiteral("周会改期") << QStringLiteral("\n \t ") << "error_2"
                                << QStringLiteral("公告内容不可为空") << QString() << QString();
    // Blanks are cut at both ends of title and text before sending.
    QTest::newRow("trimmed") << QStringLiteral(" 周会改期\t") << QStringLiteral("\n周五下午三点改到四点。  ")
                             << QString() << QString() << QStringLiteral("周会改期")
                             << QStringLiteral("周五下午三点改到四点。");
    // Codes 30 and 31 are no blanks to the editor.
    QTest::newRow("codes 30 and 31 kept")
        << QStringLiteral("\x1e标题") << QStringLiteral("内容\x1f") << QString() << QString()
        << QStringLiteral("\x1e标题") << QStringLiteral("内容\x1f");
}

void TestBroadForm::publish()
{
    QFETCH(QString, title);
    QFETCH(QString, content);
    QFETCH(QString, error);
    QFETCH(QString, errorText);
    QFETCH(QString, sentTitle);
    QFETCH(QString, sentContent);
    ImServiceFixture im;
    BroadForm *form = dvz_comp::ShowBroadForm("9001");
    QVERIFY(form);
    // One editor per team: asking again returns the window already open, so typed text is not lost
    // to a second one.
    QCOMPARE(dvz_comp::ShowBroadForm("9001"), form);
    type(form, u"re_title", title);
    type(form, u"re_content", content);
    // Taken in whole seconds before the click, so a publish within the same second still satisfies
    // the >= check below.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    imtest::click(form, u"commit");
    QVERIFY(im.settle());
    const QJsonArray calls = dvz::Test::Calls(kUpdate);
    if (!error.isEmpty()) {
        // The fields are checked before anything is sent, so an error must leave no recorded call
        // even after everything has settled.
        QVERIFY(calls.isEmpty());
        QVERIFY(imtest::visible(form, error.toStdU16String().c_str()));
        QCOMPARE(imtest::text(form, error.toStdU16String().c_str()), errorText);
        QVERIFY(imtest::enabled(form, u"commit"));
        // After an error the editor stays open for correction, so the test has to close it.
        form->Close();
        return;
    }
    QCOMPARE(calls.size(), 1);
    const QJsonObject info = calls.first().toObject().value("info").toObject();
    QCOMPARE(info.value("tid").toString(), QStringLiteral("9001"));
    const QString text = info.value("announcement").toString();
    // The sent text is compact JSON with one newline at the end. None of the test texts contains a
    // comma or colon followed by a space, so finding one would point to the JSON writer's spacing.
    QVERIFY(text.endsWith(QLatin1Char('\n')));
    QVERIFY(!text.contains(QLatin1String(", ")) && !text.contains(QLatin1String(": ")));
    const QJsonArray list = QJsonDocument::fromJson(text.toUtf8()).array();
    QCOMPARE(list.size(), 1);
    const QJsonObject entry = list.first().toObject();
    // QJsonObject returns its keys sorted, so this list is alphabetical and says nothing about the
    // order in which they were sent.
    QCOMPARE(entry.keys(), (QStringList {"content", "creator", "time", "title"}));
    QCOMPARE(entry.value("title").toString(), sentTitle);
    QCOMPARE(entry.value("content").toString(), sentContent);
    // The creator is the logged-in account, which the editor adds itself.
    QCOMPARE(entry.value("creator").toString(), QStringLiteral("1001"));
    QVERIFY(entry.value("time").toVariant().toLongLong() >= before);
    // The editor closes on success.
    QTRY_VERIFY(!dvz_comp::WindowsManager::GetInstance()->GetWindow(BroadForm::kClassName, u"BroadForm9001"));
}

void TestBroadForm::refusalKeepsTheEditorOpen()
{
    ImServiceFixture im;
    BroadForm *form = dvz_comp::ShowBroadForm("9001");
    QVERIFY(form);
    type(form, u"re_title", QStringLiteral("年会安排"));
    type(form, u"re_content", QStringLiteral("本周五晚六点，公司一楼大厅，请大家准时参加。"));
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), "im_broad_form"));
    // Has to be armed before the click, because it applies to the next call of this entry.
    dvz::Test::SetNextResult(kUpdate, 414);
    imtest::click(form, u"commit");
    // Checked before settling: while the answer is outstanding the button is disabled, so a second
    // click cannot publish twice.
    QVERIFY(!imtest::enabled(form, u"commit"));
    QVERIFY(im.settle());
    QTRY_COMPARE(openBoxList().size(), 1);
    QCOMPARE(imtest::text(openBoxList().first(), u"content"), QStringLiteral("发布公告失败"));
    closeBoxes();
    // The refusal gives the button back, and the title below is unchanged, so the user can try
    // again without retyping.
    QVERIFY(imtest::enabled(form, u"commit"));
    QCOMPARE(imtest::text(form, u"re_title"), QStringLiteral("年会安排"));
    // The same pointer, so the editor stayed open and was not closed and built again.
    QCOMPARE(
        dvz_comp::WindowsManager::GetInstance()->GetWindow(BroadForm::kClassName, u"BroadForm9001"), form);
    form->Close();
}

void TestBroadForm::successReloadsTheOpenTeamChat()
{
    ImServiceFixture im;
    dvz_comp::SessionForm *chat = dvz_comp::SessionManager::GetInstance()->OpenSessionBox("9001", 1);
    QVERIFY(chat);
    QVERIFY(im.settle());
    QVERIFY(imtest::visible(chat, u"btn_new_broad"));
    imtest::click(chat, u"btn_new_broad");
    auto *form = dynamic_cast<BroadForm *>(
        dvz_comp::WindowsManager::GetInstance()->GetWindow(BroadForm::kClassName, u"BroadForm9001"));
    QVERIFY(form);
    QCOMPARE(form->GetTid(), std::string("9001"));
    // It belongs to the chat it was opened from: above it, centred on it,
    // ready for typing.
    QCOMPARE(form->GetHWND()->windowHandle()->transientParent(), chat->GetHWND()->windowHandle());
    QCOMPARE(form->GetPos().center(), chat->GetPos().center());
    // The window system activates windows in its own time, so this is polled.
    QTRY_COMPARE(QApplication::activeWindow(), form->GetHWND());
    type(form, u"re_title", QStringLiteral("新公告"));
    type(form, u"re_content", QStringLiteral("旧公告作废。"));
    // Opening the chat may already have queried the team, so the count is taken right before the
    // publish and the check looks for growth.
    const int queries = dvz::Test::Calls("dvz_team_query_team_info_async").size();
    imtest::click(form, u"commit");
    QVERIFY(im.settle());
    // Compares with "more than" because the number of queries a reload makes is not fixed here.
    QTRY_VERIFY(dvz::Test::Calls("dvz_team_query_team_info_async").size() > queries);
    chat->Close(1);
}

ORV_TEST_CLASS(TestBroadForm);
#include "tst_broadform.moc"
