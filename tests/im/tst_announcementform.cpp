// The team announcement as a person publishes it, through the IM stand-in:
// the team chat's "发布新公告", the title and text typed, "发布"; the chat
// opened again shows the team's notice, and the team's announcement is the
// one written, also after the client was ended and logged in again.
#include "imservicefixture.h"
#include "windowprobe.h"

#include <support/live/formsteps.h>

#include <im/gui/broad/broad_form.h>
#include <im/gui/session/session_form.h>
#include <im/module/session/session_manager.h>
#include <platform/kitbase/stringutil.h>
#include <platform/sdk/wrapper/dvzteam.h>
#include <platform/ui/richedit.h>
#include <support/testregistry.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using dvz_comp::BroadForm;
using dvz_comp::SessionForm;
using imtest::ImServiceFixture;

namespace {

// The team's announcement as the IM service holds it: [title, text, creator].
QStringList announcementOf(ImServiceFixture &im, const std::string &tid)
{
    // Filled through the reference the callback captures. If no answer comes, it keeps its default
    // value.
    dvz::TeamInfo found;
    dvz::Team::QueryTeamInfoAsync(
        tid, [&found](const std::string &, const dvz::TeamInfo &info) { found = info; });
    // The answer has to arrive here: the callback writes to a local, so it must run before that
    // local is read and before the function returns.
    im.settle();
    // The announcement is itself JSON text, an array whose first entry is the notice. An empty
    // array gives an empty object, and the result is then three empty strings, which fails the
    // comparison in the test.
    const QJsonObject entry = kitbase::ParseUTF8Json(QByteArray::fromStdString(found.GetAnnouncement()))
                                  .array()
                                  .first()
                                  .toObject();
    return {entry.value(QStringLiteral("title")).toString(),
        entry.value(QStringLiteral("content")).toString(), entry.value(QStringLiteral("creator")).toString()};
}

// Opens the team's chat, shows it and waits for its queries. The result may be null, so the
// callers check it before use.
SessionForm *openChat(ImServiceFixture &im, const std::string &tid)
{
    SessionForm *chat = dvz_comp::SessionManager::GetInstance()->OpenSessionBox(tid, 1);
    if (chat) {
        chat->ShowWindow(true, false);
        // The chat's own loading runs through queued SDK answers, so its buttons and rows are
        // looked at after this.
        im.settle();
    }
    return chat;
}

// The texts of the notice rows the chat shows.
QStringList notices(SessionForm *chat)
{
    QStringList texts;
    // The search goes by object name and to any depth below the list, so the rows need not be its
    // direct children.
    for (ui::Control *cell : chat->GetMsgList()->findChildren<ui::Control *>(QStringLiteral("notice")))
        texts << QString::fromStdU16String(cell->GetText());
    return texts;
}

} // namespace

class TestAnnouncementForm : public QObject
{
    Q_OBJECT
private slots:
    void aPublishedAnnouncementComesBack_data()
    {
        // The kept columns hold what the service must give back. They equal the typed texts except
        // in the last row, where 200 typed characters become 20 and 400 become 300.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("keptTitle");
        QTest::addColumn<QString>("keptContent");
        QTest::newRow("Chinese") << QStringLiteral("年会安排")
                                 << QStringLiteral("本周五晚六点，公司一楼大厅。")
                                 << QStringLiteral("年会安排")
                                 << QStringLiteral("本周五晚六点，公司一楼大厅。");
        // The tags must come back as typed characters: neither the edit box nor the stored JSON
        // may treat them as formatting.
        QTest::newRow("emoji and markup")
            << QStringLiteral("🎉 <b>x</b>") << QStringLiteral("<i>带上</i>工牌 🙂")
            << QStringLiteral("🎉 <b>x</b>") << QStringLiteral("<i>带上</i>工牌 🙂");
        // U+FEFF at the start of a text can be taken for a byte order mark and dropped; here it is
        // part of what was typed and has to survive.
        QTest::newRow("a leading U+FEFF") << QStringLiteral("\uFEFF周会") << QStringLiteral("\uFEFF改到四点")
                                          << QStringLiteral("\uFEFF周会") << QStringLiteral("\uFEFF改到四点");
        // The title takes 20 characters, the text 300.
        QTest::newRow("longer than the boxes take")
            << QString(200, QChar(u'题')) << QString(400, QChar(u'文')) << QString(20, QChar(u'题'))
            << QString(300, QChar(u'文'));
    }
    void aPublishedAnnouncementComesBack()
    {
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(QString, keptTitle);
        QFETCH(QString, keptContent);
        // Shared by both sessions and declared outside the block, so the folder outlives the first
        // client and the second one finds what was stored in it.
        QTemporaryDir log;
        {
            // Login is held back because the data root has to point to the shared folder before
            // the account is opened.
            ImServiceFixture im(orvtest::DvzSdkFixture::sampleSeed(), false);
            dvz::Test::SetDataRoot(log.path().toStdString());
            dvz_comp::LoginCallback::DoLogin("1001", "secret");
            im.settle();
            SessionForm *chat = openChat(im, "9001");
            QVERIFY(chat);
            QVERIFY(imtest::visible(chat, u"btn_new_broad"));
            imtest::click(chat, u"btn_new_broad");
            // The editor's window id is "BroadForm" followed by the team id, so the lookup also
            // proves that the click opened it for team 9001.
            auto *form = dynamic_cast<BroadForm *>(
                dvz_comp::WindowsManager::GetInstance()->GetWindow(BroadForm::kClassName, u"BroadForm9001"));
            QVERIFY(form);
            for (const auto &[name, text] : {std::pair<const char16_t *, QString> {u"re_title", title},
                     std::pair<const char16_t *, QString> {u"re_content", content}}) {
                auto *edit = dynamic_cast<ui::RichEdit *>(form->FindControl(name));
                QVERIFY(edit);
                // The text goes in as typing into the focused widget, not through SetText, so the
                // last row meets the length limits the way a person does.
                edit->GetEditWidget()->setFocus();
                formsteps::typeText(edit->GetEditWidget(), text);
            }
            imtest::click(form, u"commit");
            im.settle();
            // The editor closes itself after a successful publish, so its absence is the sign that
            // the service accepted the text.
            QTRY_VERIFY(
                !dvz_comp::WindowsManager::GetInstance()->GetWindow(BroadForm::kClassName, u"BroadForm9001"));
            chat->Close(1);
            // Wait until the old chat is really gone; otherwise the rows read below could belong
            // to the form that was open during the publish.
            QTRY_VERIFY(!dvz_comp::SessionManager::GetInstance()->FindSessionBox("9001"));

            chat = openChat(im, "9001");
            QVERIFY(chat);
            // The notice row says that the administrator changed the team's data, not what the
            // announcement contains; that is compared separately below.
            QTRY_VERIFY(notices(chat).contains(QStringLiteral("管理员修改了群资料")));
            QCOMPARE(
                announcementOf(im, "9001"), (QStringList {keptTitle, keptContent, QStringLiteral("1001")}));
            chat->Close(1);
        }
        // The client ended; at the next login the team still has it.
        ImServiceFixture im(orvtest::DvzSdkFixture::sampleSeed(), false);
        // Every data row starts from the same seed, so the texts typed in this row can come back
        // only through the folder the first session left behind.
        dvz::Test::SetDataRoot(log.path().toStdString());
        dvz_comp::LoginCallback::DoLogin("1001", "secret");
        im.settle();
        QCOMPARE(announcementOf(im, "9001"), (QStringList {keptTitle, keptContent, QStringLiteral("1001")}));
    }
};

ORV_TEST_CLASS(TestAnnouncementForm, "form");
#include "tst_announcementform.moc"
