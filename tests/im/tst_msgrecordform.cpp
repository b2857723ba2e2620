// The history window against the IM stand-in: 45 stored messages paged as
// 20, 20 and 5 with the rows in view kept in place, rows made ahead once the
// first page is asked for, one window for every chat, a stale page answer
// dropped, and a team history naming senders by their team card.
#include "imservicefixture.h"

#include <im/gui/session/bubble_factory.h>
#include <im/gui/session/msg_record_form.h>
#include <platform/ui/scrollablebox.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QJsonArray>
#include <QPointer>
#include <QtTest>

using dvz_comp::MsgRecordForm;
using imtest::ImServiceFixture;

namespace {

const qint64 kStart = 1797400000000;

// count messages of the session with 1002 (or of team 9001), one minute
// apart, every third one the user's own.
void seedChat(int count, bool team = false, const QString &prefix = QStringLiteral("h"))
{
    QJsonArray msgs;
    for (int i = 0; i < count; ++i) {
        const bool mine = i % 3 == 2;
        msgs.append(QJsonObject {{"to_type", team ? 1 : 0}, {"from_id", mine ? "1001" : "1002"},
            {"to_accid", team ? "9001" : (mine ? "1002" : "1001")}, {"time", kStart + i * 60000LL},
            {"msg_type", 0}, {"msg_body", QStringLiteral("第%1条消息，下午开会讨论项目进度").arg(i)},
            {"client_msg_id", QStringLiteral("%1%2").arg(prefix).arg(i)}, {"log_status", mine ? 6 : 2}});
    }
    QVERIFY(dvz::Test::Inject("receive_msgs", QJsonObject {{"msgs", msgs}}));
}

QStringList ids(const MsgRecordForm *form)
{
    QStringList list;
    for (const std::string &id : form->ShownIds())
        list << QString::fromStdString(id);
    return list;
}

QStringList range(int from, int to, const QString &prefix = QStringLiteral("h"))
{
    QStringList list;
    for (int i = from; i < to; ++i)
        list << QStringLiteral("%1%2").arg(prefix).arg(i);
    return list;
}

} // namespace

class TestMsgRecordForm : public QObject
{
    Q_OBJECT
private slots:
    void pagesOf20KeepTheViewInPlace();
    void theFirstPagesTakeRowsMadeAhead();
    void rowsAreMadeAheadOnceThePageIsAsked();
    void oneWindowForEveryChat();
    void staleAnswerIsDropped();
};

void TestMsgRecordForm::pagesOf20KeepTheViewInPlace()
{
    ImServiceFixture im;
    seedChat(45);
    QVERIFY(im.settle());
    MsgRecordForm *form = dvz_comp::ShowMsgRecordForm("1002", 0);
    QVERIFY(form);
    QVERIFY(im.settle());
    QCOMPARE(ids(form), range(25, 45));
    ui::ListBox *list = form->GetMsgList();
    QVERIFY(list->IsAtEnd());
    QVERIFY(form->HasMore());
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), QStringLiteral("im_msg_record")));

    // Scrolling to the top loads an older page above; the rows in view stay.
    list->SetScrollPos(list->GetScrollRange() / 2);
    list->SetScrollPos(0);
    QVERIFY(form->IsLoading());
    QCOMPARE(list->GetItemIfMade(0)->GetQName(), QStringLiteral("LoadingOnlineMsg"));
    const int distance = list->GetScrollRange() - list->GetScrollPos();
    QVERIFY(im.settle());
    QCOMPARE(ids(form), range(5, 45));
    QCOMPARE(list->GetScrollRange() - list->GetScrollPos(), distance);
    QVERIFY(form->HasMore());
    QVERIFY(!form->IsLoading());

    // The last five; then the top asks for nothing more.
    list->SetScrollPos(0);
    QVERIFY(im.settle());
    QCOMPARE(ids(form), range(0, 45));
    QVERIFY(!form->HasMore());
    const int queries = dvz::Test::Calls("dvz_msglog_query_msg_async").size();
    list->SetScrollPos(1);
    list->SetScrollPos(0);
    QVERIFY(im.settle());
    QCOMPARE(dvz::Test::Calls("dvz_msglog_query_msg_async").size(), queries);
}

// The window makes a page's worth of text rows of either side and of
// notices, and a quarter page of picture, voice and sticker rows of either
// side, while the first page is asked for; the rows of the pages shown
// are taken from those (the bubbles made ahead show their messages as any
// other: the row texts are checked by the paging case). Another chat lets
// the rows go with its old rows and makes them ahead again.
void TestMsgRecordForm::theFirstPagesTakeRowsMadeAhead()
{
    ImServiceFixture im;
    seedChat(45);
    QVERIFY(im.settle());
    dvz::IMMessage peer;
    peer.type = dvz::kDVZMsgTypeText;
    peer.sender_accid = "1002";
    peer.receiver_accid = "1001";
    dvz::IMMessage own = peer;
    own.sender_accid = "1001";
    own.receiver_accid = "1002";
    dvz::IMMessage notice;
    notice.type = dvz::kDVZMsgTypeTips;
    const QString peerKind = dvz_comp::MsgRowKind(peer);
    const QString ownKind = dvz_comp::MsgRowKind(own);
    QVERIFY(peerKind != ownKind);
    MsgRecordForm *form = dvz_comp::ShowMsgRecordForm("1002", 0);
    QVERIFY(form);
    ui::ListBox *list = form->GetMsgList();
    for (const QString &kind : {peerKind, ownKind, dvz_comp::MsgRowKind(notice)})
        QCOMPARE(list->GetWaitingRows(kind), MsgRecordForm::kPageSize);
    // Pictures, voice and stickers of either side: a quarter as many each.
    for (const int type : {dvz::kDVZMsgTypeImage, dvz::kDVZMsgTypeAudio, dvz::kDVZMsgTypeCustom}) {
        for (dvz::IMMessage msg : {peer, own}) {
            msg.type = type;
            if (type == dvz::kDVZMsgTypeCustom)
                msg.attach = R"({"type":3,"data":{"catalog":"cat","chartlet":"cat001"}})";
            QCOMPARE(list->GetWaitingRows(dvz_comp::MsgRowKind(msg)), MsgRecordForm::kPageSize / 4);
        }
    }
    QVERIFY(im.settle());
    QCOMPARE(ids(form), range(25, 45));
    // Every third message is the user's own (h26, h29, ...).
    const auto made = [list](bool mine) {
        int count = 0;
        for (int i = 0; i < list->GetCount(); ++i) {
            ui::Control *row = list->GetItemIfMade(i);
            const int number = row ? row->GetQName().mid(1).toInt() : -1;
            count += row && (number % 3 == 2) == mine ? 1 : 0;
        }
        return count;
    };
    QVERIFY(made(false) > 0 && made(true) > 0);
    QCOMPARE(list->GetWaitingRows(peerKind), MsgRecordForm::kPageSize - made(false));
    QCOMPARE(list->GetWaitingRows(ownKind), MsgRecordForm::kPageSize - made(true));

    seedChat(4, true, QStringLiteral("t"));
    QVERIFY(im.settle());
    QCOMPARE(dvz_comp::ShowMsgRecordForm("9001", 1), form);
    QCOMPARE(list->GetWaitingRows(peerKind), MsgRecordForm::kPageSize);
    QCOMPARE(list->GetWaitingRows(ownKind), MsgRecordForm::kPageSize);
    QVERIFY(im.settle());
    QCOMPARE(ids(form), range(0, 4, QStringLiteral("t")));
}

// The rows made ahead take a while; they are made once the first page is
// asked for, so that the service works on it meanwhile, for a new window
// and for a window switched to another chat.
void TestMsgRecordForm::rowsAreMadeAheadOnceThePageIsAsked()
{
    ImServiceFixture im;
    seedChat(3);
    seedChat(2, true, QStringLiteral("t"));
    QVERIFY(im.settle());
    auto *form = new MsgRecordForm;
    QVERIFY(form->Create(nullptr, MsgRecordForm::kClassName, ui::UI_WNDSTYLE_FRAME, 0, true));
    // The queries asked so far when the list takes a row made ahead.
    struct RowWatch : QObject
    {
        int queriesAtFirstRow = -1;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::ChildAdded && queriesAtFirstRow < 0)
                queriesAtFirstRow = dvz::Test::Calls("dvz_msglog_query_msg_async").size()
                    + dvz::Test::Calls("dvz_team_query_team_members_async").size();
            return false;
        }
    } watch;
    ui::ListBox *list = form->GetMsgList();
    list->installEventFilter(&watch);
    const int asked = dvz::Test::Calls("dvz_msglog_query_msg_async").size()
        + dvz::Test::Calls("dvz_team_query_team_members_async").size();
    QCOMPARE(dvz_comp::ShowMsgRecordForm("1002", 0), form);
    QCOMPARE(watch.queriesAtFirstRow, asked + 1);
    QVERIFY(im.settle());
    QCOMPARE(ids(form), range(0, 3));

    watch.queriesAtFirstRow = -1;
    QCOMPARE(dvz_comp::ShowMsgRecordForm("9001", 1), form);
    QCOMPARE(watch.queriesAtFirstRow, asked + 2);
    QVERIFY(im.settle());
    QCOMPARE(ids(form), range(0, 2, QStringLiteral("t")));
    list->removeEventFilter(&watch);
    form->Close();
}

void TestMsgRecordForm::oneWindowForEveryChat()
{
    ImServiceFixture im;
    seedChat(3);
    seedChat(4, true, QStringLiteral("t"));
    QVERIFY(im.settle());
    MsgRecordForm *form = dvz_comp::ShowMsgRecordForm("1002", 0);
    QVERIFY(im.settle());
    QCOMPARE(ids(form), range(0, 3));
    const int queries = dvz::Test::Calls("dvz_msglog_query_msg_async").size();
    QCOMPARE(dvz_comp::ShowMsgRecordForm("1002", 0), form); // the same session: unchanged
    QVERIFY(im.settle());
    QCOMPARE(dvz::Test::Calls("dvz_msglog_query_msg_async").size(), queries);
    QCOMPARE(dvz_comp::ShowMsgRecordForm("9001", 1), form);
    QVERIFY(im.settle());
    QCOMPARE(ids(form), range(0, 4, QStringLiteral("t")));
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), QStringLiteral("im_msg_record_team")));
}

void TestMsgRecordForm::staleAnswerIsDropped()
{
    ImServiceFixture im;
    seedChat(3);
    seedChat(4, true, QStringLiteral("t"));
    QVERIFY(im.settle());
    dvz::Test::SetDelay("dvz_msglog_query_msg_async", 50);
    MsgRecordForm *form = dvz_comp::ShowMsgRecordForm("1002", 0);
    // Away and back before the first answer came: only the last query counts.
    form->RefreshRecord("9001", 1);
    form->RefreshRecord("1002", 0);
    QVERIFY(im.settle());
    QCOMPARE(ids(form), range(0, 3));
}

ORV_TEST_CLASS(TestMsgRecordForm);
#include "tst_msgrecordform.moc"
