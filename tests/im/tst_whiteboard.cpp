// The whiteboard: the wire form of drawing steps (and how far the peer's
// input is trusted), the board's strokes, undo, clearing and show types,
// its cached painting, and the whiteboard window and manager against the
// stand-in SDK's whiteboard family on a test clock, with screenshots.
#include "callfixture.h"
#include "windowprobe.h"

#include <im/gui/rts/board_control.h>
#include <im/gui/rts/draw_op_info.h>
#include <im/gui/rts/rts_form.h>
#include <im/gui/session/session_form.h>
#include <im/module/rts/rts_manager.h>
#include <im/module/session/session_manager.h>
#include <platform/ui/label.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QtTest>

using dvz_comp::RtsForm;
using dvz_comp::RtsManager;
using imtest::CallFixture;
using ui::BoardControl;
using ui::DrawOpInfo;

// Registers the vector with Qt's meta-type system, so that it can be held in a QVariant, which is
// how Qt Test stores the cells of its data tables.
Q_DECLARE_METATYPE(std::vector<DrawOpInfo>)

using imtest::click;
using imtest::visible;
namespace {

// Writes the steps back in wire form, so a whole list can be compared as one string. No separator
// is added because FormatDrawOp already closes each item with a semicolon.
QString ops(const std::vector<DrawOpInfo> &items)
{
    QStringList parts;
    for (const DrawOpInfo &item : items)
        parts << QString::fromStdString(ui::FormatDrawOp(item));
    return parts.join(QString());
}

// Coordinates are fractions of the board, not pixels. Left at zero they suit the steps that carry
// no point, such as 4 (undo), 6 and 7 (clearing).
DrawOpInfo op(int code, float x = 0, float y = 0)
{
    DrawOpInfo info;
    info.op = code;
    info.x = x;
    info.y = y;
    return info;
}

// A board of 200 x 100 outside any window, reporting into a list.
struct Board
{
    // The size makes the expected fractions easy to work out: pixel x is divided by 200 and pixel
    // y by 100. The callback captures this, so a Board must stay where it was built and not be
    // copied.
    Board()
    {
        board.resize(200, 100);
        board.SetDrawCallback([this](const DrawOpInfo &info) { reported.push_back(info); });
    }
    // Needs at least one point. The last point is given twice, once as a move and once as the
    // release, so a two-point stroke is a start, one move and an end.
    void stroke(const QList<QPoint> &points)
    {
        board.OnLButtonDown(points.first().x(), points.first().y());
        for (int i = 1; i < points.size(); ++i)
            board.OnMouseMove(points.at(i).x(), points.at(i).y());
        board.OnLButtonUp(points.last().x(), points.last().y());
    }
    BoardControl board;
    std::vector<DrawOpInfo> reported;
};

QString status(RtsForm *form)
{
    return QString::fromStdU16String(form->GetStatusText());
}

// The flush comes first so that calls still under way are in the record before it is read. The
// record is not emptied by reading: later counts in a test include the earlier calls.
QJsonArray calls(const char *entry)
{
    dvz::Test::Flush();
    return dvz::Test::Calls(entry);
}

// A failed QVERIFY returns only from this helper. The test is marked as failed, but the calling
// function runs on to its next line.
void inject(const char *event, const QJsonObject &json)
{
    QVERIFY(dvz::Test::Inject(event, json));
}

} // namespace

// The private slots are run by Qt Test one by one, and the slot ending in _data fills the table
// for the slot it is named after. Because Q_OBJECT stands in a .cpp file, the .moc include at the
// end is needed to build it.
class TestWhiteboard : public QObject
{
    Q_OBJECT

private slots:
    void receivedTextIsParsedAndBounded_data();
    void receivedTextIsParsedAndBounded();
    void stepsAreWrittenWithSixDecimals();
    void clickWithoutMovementLeavesADot();
    void repeatedPointIsNotReported();
    void newStrokeDiscardsUndoneStrokes();
    void clearingIsATwoStepExchange();
    void ownOnlyShowTypeHoldsPeerStrokes();
    void peerStartFinishesTheStrokeInProgress();
    void oneStrokeTakesACappedNumberOfPoints();
    void paintingUsesTheCachedPicture();

    void inviterStartsAndSendsTheStartNotice();
    void strokePointsLeaveTogetherWithTheEnd();
    void startAnswerForAnotherIdHangsUp();
    void invitationWhileACallIsOpenIsRefused();
    void invitationForAnOpenSessionIsRefusedQuietly();
    void audioWhiteboardExcludesASecondOne();
    void closingAnUnansweredInvitationRefusesIt();
    void invitationTimesOutOnTheKitsClock();
    void controlsWaitForTheDataChannel();
    void peerControlTextShowsForThreeSeconds();
    void notificationsOfOtherSessionsAreDropped();
    void chatWindowButtonStartsOnlyOneToOne();
    void screenshots();
};

// A piece that ends in a semicolon but cannot be used becomes an item with op -1 and zero
// coordinates. It keeps its place in the list, so the steps after it are still read.
void TestWhiteboard::receivedTextIsParsedAndBounded_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("items");
    // The last piece has no semicolon, so it is dropped entirely and does not turn into an item
    // with op -1.
    QTest::newRow("two items and garbage") << QByteArray("1:0.500000,0.500000;2:0.600000,0.500000;garbage")
                                           << "1:0.500000,0.500000;2:0.600000,0.500000;";
    QTest::newRow("unreadable piece") << QByteArray("x;") << "-1:0.000000,0.000000;";
    QTest::newRow("no closing semicolon") << QByteArray("1:0.5,0.5") << "";
    // Only the piece holding the bad number is lost: the valid step 3 behind it comes through
    // unchanged.
    QTest::newRow("not a number") << QByteArray("1:nan,0.5;3:0.1,0.1;")
                                  << "-1:0.000000,0.000000;3:0.100000,0.100000;";
    QTest::newRow("infinite") << QByteArray("2:inf,0;") << "-1:0.000000,0.000000;";
    // Finite numbers are bounded too. Both pieces are well formed, yet 1e30 and -5 are too far out
    // and cost the whole step, including its valid y of 0.5.
    QTest::newRow("far outside the board")
        << QByteArray("2:1e30,0.5;2:-5,0.5;") << "-1:0.000000,0.000000;-1:0.000000,0.000000;";
    // A drag may leave the board while the button is held, so values slightly below 0 or above 1
    // have to survive parsing unclamped.
    QTest::newRow("dragged a little beyond")
        << QByteArray("2:1.250000,-0.100000;") << "2:1.250000,-0.100000;";
    QTest::newRow("missing coordinate") << QByteArray("1:0.5;") << "-1:0.000000,0.000000;";
}

// Runs once for each row of the table. Comparing the rewritten text checks the op and both
// coordinates of each item, as well as their number and order.
void TestWhiteboard::receivedTextIsParsedAndBounded()
{
    QFETCH(QByteArray, data);
    QTEST(ops(ui::ParseDrawOps(data.toStdString())), "items");
}

// The fixed six decimals are what the other tests rely on when they compare sent text literally. A
// step without a point is still written with both coordinates.
void TestWhiteboard::stepsAreWrittenWithSixDecimals()
{
    QCOMPARE(QString::fromStdString(ui::FormatDrawOp(op(1, 0.25f, 0.5f))), "1:0.250000,0.500000;");
    QCOMPARE(QString::fromStdString(ui::FormatDrawOp(op(4))), "4:0.000000,0.000000;");
    // A flood from the peer yields a bounded number of items.
    std::string flood;
    // Three times the limit in valid items, so that only the cap can explain the shorter result.
    for (int i = 0; i < 3 * ui::kMaxDrawOpsPerMessage; ++i)
        flood += "2:0.5,0.5;";
    QCOMPARE(int(ui::ParseDrawOps(flood).size()), ui::kMaxDrawOpsPerMessage);
}

// Pixel (50, 25) on the 200 x 100 board is 50/200 = 0.25 and 25/100 = 0.25. Press and release
// alone give a start and an end at that point, with no move between them, and count as one
// finished stroke.
void TestWhiteboard::clickWithoutMovementLeavesADot()
{
    Board b;
    b.board.OnLButtonDown(50, 25);
    b.board.OnLButtonUp(50, 25);
    QCOMPARE(ops(b.reported), "1:0.250000,0.250000;3:0.250000,0.250000;");
    QCOMPARE(b.board.OwnStrokeCount(), size_t(1));
    const QImage shot = b.board.grab().toImage();
    // A grey value below 100 means ink was painted at the spot; the tests use values above 200 for
    // empty board.
    QVERIFY(qGray(shot.pixel(50, 25)) < 100);
    // Outside the board nothing starts (right and bottom edges excluded).
    b.reported.clear();
    // With a width of 200 the last column inside is 199, so x = 200 is the first one outside. The
    // release that follows has no stroke to end and must stay silent as well.
    b.board.OnLButtonDown(200, 10);
    b.board.OnLButtonUp(200, 10);
    QVERIFY(b.reported.empty());
}

// A move to the point where the pen already is adds nothing, so it is not sent. The end step is
// exempt: it is reported even though it repeats the last move.
void TestWhiteboard::repeatedPointIsNotReported()
{
    Board b;
    b.board.OnLButtonDown(10, 10);
    b.board.OnMouseMove(20, 10);
    b.board.OnMouseMove(20, 10);
    // 250/200 = 1.25 and 150/100 = 1.5, so the fractions go past 1 and are not cut off at the
    // edge.
    b.board.OnMouseMove(250, 150); // dragged beyond the board: still reported
    b.board.OnLButtonUp(250, 150);
    QCOMPARE(
        ops(b.reported), "1:0.050000,0.100000;2:0.100000,0.100000;2:1.250000,1.500000;3:1.250000,1.500000;");
    // Moves without a button down report nothing.
    b.reported.clear();
    b.board.OnMouseMove(30, 30);
    QVERIFY(b.reported.empty());
}

// Undo moves the last own stroke to a list of undone ones and reports the step to the peer. A new
// stroke empties that list, so what was undone before it is gone.
void TestWhiteboard::newStrokeDiscardsUndoneStrokes()
{
    Board b;
    b.stroke({{10, 10}, {20, 20}});
    b.stroke({{30, 30}, {40, 40}});
    QVERIFY(b.board.MyUndo());
    QCOMPARE(b.reported.back().op, int(DrawOpInfo::kUndo));
    QCOMPARE(b.board.UndoneStrokeCount(), size_t(1));
    b.stroke({{50, 50}, {60, 60}});
    QCOMPARE(b.board.UndoneStrokeCount(), size_t(0));
    // The first stroke and the new one: the second was undone and does not come back.
    QCOMPARE(b.board.OwnStrokeCount(), size_t(2));
    QVERIFY(b.board.MyUndo());
    QVERIFY(b.board.MyUndo());
    b.reported.clear();
    // With no own stroke left the undo returns false and reports nothing, so the peer is not told
    // to take back a stroke it does not have.
    QVERIFY(!b.board.MyUndo());
    QVERIFY(b.reported.empty());
}

// Step 6 asks the other side to clear and step 7 confirms it. Only 6 is answered; if 7 were
// answered too, two boards would go on replying to each other.
void TestWhiteboard::clearingIsATwoStepExchange()
{
    Board b;
    b.stroke({{10, 10}, {20, 20}});
    b.board.OnRecvDrawInfos({op(1, 0.5f, 0.5f), op(3, 0.6f, 0.6f)});
    QCOMPARE(b.board.PeerStrokeCount(), size_t(1));
    b.reported.clear();
    // op 7: only the peer's strokes go.
    b.board.OnRecvDrawInfos({op(7)});
    QCOMPARE(b.board.PeerStrokeCount(), size_t(0));
    QCOMPARE(b.board.OwnStrokeCount(), size_t(1));
    QVERIFY(b.reported.empty());
    // op 6: everything goes and op 7 answers.
    b.board.OnRecvDrawInfos({op(1, 0.5f, 0.5f), op(3, 0.6f, 0.6f), op(6)});
    QCOMPARE(b.board.PeerStrokeCount() + b.board.OwnStrokeCount(), size_t(0));
    QCOMPARE(ops(b.reported), "7:0.000000,0.000000;");
    // The peer's undo takes back its last stroke.
    b.board.OnRecvDrawInfos(
        {op(1, 0.1f, 0.1f), op(3, 0.2f, 0.2f), op(1, 0.3f, 0.3f), op(3, 0.4f, 0.4f), op(4)});
    QCOMPARE(b.board.PeerStrokeCount(), size_t(1));
}

// Under show type 1 the peer's strokes are kept in a waiting list and not painted. Going back to
// type 0 moves them onto the board, so nothing drawn meanwhile is lost.
void TestWhiteboard::ownOnlyShowTypeHoldsPeerStrokes()
{
    Board b;
    b.board.SetShowType(1);
    // The line runs from pixel x 20 to x 180 at y 50, so pixel (100, 50) lies in its middle and
    // tells whether the stroke is painted.
    b.board.OnRecvDrawInfos({op(1, 0.1f, 0.5f), op(2, 0.5f, 0.5f), op(3, 0.9f, 0.5f)});
    QImage shot = b.board.grab().toImage();
    QCOMPARE(b.board.WaitingPeerStrokeCount(), size_t(1));
    QVERIFY(qGray(shot.pixel(100, 50)) > 200);
    b.board.SetShowType(0);
    shot = b.board.grab().toImage();
    QCOMPARE(b.board.WaitingPeerStrokeCount(), size_t(0));
    QVERIFY(qGray(shot.pixel(100, 50)) < 100);
}

// A peer's start may arrive while its previous stroke has not been ended. The points received so
// far are then kept as a finished stroke, and the new one is not counted until it ends.
void TestWhiteboard::peerStartFinishesTheStrokeInProgress()
{
    Board b;
    b.board.OnRecvDrawInfos({op(1, 0.1f, 0.1f), op(2, 0.2f, 0.2f), op(1, 0.5f, 0.5f)});
    QCOMPARE(b.board.PeerStrokeCount(), size_t(1));
    // Points and ends without a stroke in progress are ignored.
    Board c;
    // Besides the orphaned move and end, this holds step 5 and the -1 that the parser gives for an
    // unreadable piece. None of them may create a stroke.
    c.board.OnRecvDrawInfos({op(2, 0.2f, 0.2f), op(3, 0.3f, 0.3f), op(5), op(-1)});
    QCOMPARE(c.board.PeerStrokeCount(), size_t(0));
}

// The point given to the constructor is already the first of the stroke, so AddPoint can succeed
// one time less than the cap.
void TestWhiteboard::oneStrokeTakesACappedNumberOfPoints()
{
    ui::DrawSinglePen pen(0, 0);
    size_t added = 0;
    // Each point differs from the one before, for example (999, 0) and then (0, 1), so no refusal
    // can come from the rule against repeated points. The loop makes cap + 49 attempts, of which
    // cap - 1 succeed and 50 are refused.
    for (size_t i = 1; i < ui::DrawSinglePen::kMaxStrokePoints + 50; ++i)
        added += pen.AddPoint(int(i % 1000), int(i / 1000)) ? 1 : 0;
    QCOMPARE(pen.GetPoints().size(), ui::DrawSinglePen::kMaxStrokePoints);
    QCOMPARE(added, ui::DrawSinglePen::kMaxStrokePoints - 1);
}

// The first grab happens in the middle of the stroke, so the picture exists before the second
// segment is drawn and has to be extended with it.
void TestWhiteboard::paintingUsesTheCachedPicture()
{
    Board b;
    b.board.OnLButtonDown(10, 50);
    b.board.OnMouseMove(60, 50);
    b.board.grab();
    QVERIFY(b.board.HasCachedPicture());
    // The stroke in progress went in segment by segment.
    b.board.OnMouseMove(110, 50);
    b.board.OnLButtonUp(110, 50);
    const QImage picture = b.board.grab().toImage();
    // Pixel 35 lies on the segment from 10 to 60, drawn before the first paint, and pixel 85 on
    // the one from 60 to 110, added after it. Both must be dark.
    QVERIFY(qGray(picture.pixel(35, 50)) < 100);
    QVERIFY(qGray(picture.pixel(85, 50)) < 100);
    // An undo drops the picture; the next paint rebuilds it from the lists.
    QVERIFY(b.board.MyUndo());
    QVERIFY(!b.board.HasCachedPicture());
    QVERIFY(qGray(b.board.grab().toImage().pixel(85, 50)) > 200);
}

// ---- the window and the manager ----

void TestWhiteboard::inviterStartsAndSendsTheStartNotice()
{
    CallFixture f;
    QVERIFY(RtsManager::GetInstance()->StartRtsForm(RtsManager::kTypeDataAndAudio, "1002", ""));
    QCOMPARE(dvz_comp::WindowsManager::GetInstance()->GetWindowsByClassName(RtsForm::kClassName).size(),
        size_t(1));
    auto *form = dynamic_cast<RtsForm *>(
        dvz_comp::WindowsManager::GetInstance()->GetWindowsByClassName(RtsForm::kClassName).front());
    const std::string provisional = form->GetSessionId();
    QCOMPARE(status(form), QStringLiteral("正在邀请对方，请稍后"));
    QVERIFY(visible(form, u"btn_cancel") && !visible(form, u"btn_accept"));
    const QJsonArray start = calls("dvz_rts_start");
    QCOMPARE(start.size(), 1);
    // Type 5 is the sum of the two channels the other tests connect one at a time: 1 for the data
    // and 4 for the audio.
    QCOMPARE(start.at(0)["type"].toInt(), 5);
    QCOMPARE(start.at(0)["uid"].toString(), "1002");
    QCOMPARE(start.at(0)["apns_text"].toString(), QStringLiteral("白板通话邀请test"));
    f.settle();
    // The id has to be read again after this point, since later events are matched against the new
    // one.
    QVERIFY(form->GetSessionId() != provisional);
    QVERIFY(form->IsBegun());
    // The start notice goes to the peer: keys sorted, closing line feed.
    const QJsonArray sent = calls("dvz_talk_send_msg");
    QCOMPARE(sent.size(), 1);
    const QJsonObject msg = sent.at(0).toObject();
    QCOMPARE(msg["msg_type"].toInt(), 100);
    QCOMPARE(msg["msg_body"].toString(), QStringLiteral("白板"));
    QCOMPARE(msg["to_accid"].toString(), "1002");
    // The attachment is compared as exact text, so key order and the line feed matter. The flag is
    // 0 for the start notice and 1 for the end notice checked below.
    QCOMPARE(msg["msg_attach"].toString(), QStringLiteral("{\"data\":{\"flag\":0},\"type\":4}\n"));
    // The peer refuses: the window ends and closes 2 s later, leaving the end notice.
    inject("rts_ack",
        {{"session_id", QString::fromStdString(form->GetSessionId())}, {"channel_type", 5}, {"accept", false},
            {"uid", "1002"}});
    f.settle();
    QCOMPARE(status(form), QStringLiteral("对方拒绝"));
    f.scheduler.AdvanceSeconds(2);
    f.settle();
    QVERIFY(dvz_comp::WindowsManager::GetInstance()->GetWindowsByClassName(RtsForm::kClassName).empty());
    // The end notice goes into the local message log and is not sent as a message, unlike the
    // start notice.
    const QJsonArray inserted = calls("dvz_msglog_insert_msglog_async");
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.at(0)["msg_attach"].toString(), QStringLiteral("{\"data\":{\"flag\":1},\"type\":4}\n"));
    QCOMPARE(inserted.at(0)["session_id"].toString(), "1002");
    QCOMPARE(inserted.at(0)["log_status"].toInt(), 6);
    QCOMPARE(inserted.at(0)["need_update_session"].toBool(), false);
}

// Starts and ends are sent at once, while moves are collected and leave with the next step or with
// the timer. The order of steps is kept because the waiting points go out ahead of the step that
// follows them.
void TestWhiteboard::strokePointsLeaveTogetherWithTheEnd()
{
    CallFixture f;
    QVERIFY(RtsManager::GetInstance()->StartRtsForm(RtsManager::kTypeData, "1002", ""));
    f.settle();
    auto *form = dynamic_cast<RtsForm *>(
        dvz_comp::WindowsManager::GetInstance()->GetWindowsByClassName(RtsForm::kClassName).front());
    const QString id = QString::fromStdString(form->GetSessionId());
    // The board page needs both events: the peer's acceptance and then the connected data channel.
    inject("rts_ack", {{"session_id", id}, {"channel_type", 1}, {"accept", true}, {"uid", "1002"}});
    inject("rts_connect", {{"session_id", id}, {"channel_type", 1}, {"code", 200}});
    f.settle();
    QVERIFY(visible(form, u"board_page"));
    BoardControl *board = form->GetBoard();
    board->resize(400, 200);
    // Within a window the board's handlers take window coordinates, so the board's own position
    // has to be added to each point.
    const QPoint origin = board->GetPosInWindow().topLeft();
    board->OnLButtonDown(origin.x() + 100, origin.y() + 100);
    QCOMPARE(calls("dvz_rts_send_data").size(), 1);
    board->OnMouseMove(origin.x() + 120, origin.y() + 100);
    board->OnMouseMove(origin.x() + 140, origin.y() + 100);
    board->OnMouseMove(origin.x() + 160, origin.y() + 100);
    QCOMPARE(calls("dvz_rts_send_data").size(), 1);
    board->OnLButtonUp(origin.x() + 160, origin.y() + 100);
    QJsonArray sends = calls("dvz_rts_send_data");
    QCOMPARE(sends.size(), 2);
    QCOMPARE(sends.at(0)["data"].toString(), "1:0.250000,0.500000;");
    // On the 400 x 200 board the moves are 120/400 = 0.3, 140/400 = 0.35 and 160/400 = 0.4, with y
    // at 100/200 = 0.5. Three moves and the end make up a single call.
    QCOMPARE(sends.at(1)["data"].toString(),
        "2:0.300000,0.500000;2:0.350000,0.500000;2:0.400000,0.500000;3:0.400000,0.500000;");
    QCOMPARE(sends.at(1)["channel_type"].toInt(), 1);
    QCOMPARE(sends.at(1)["session_id"].toString(), id);
    // Points wait for the 60 ms send when no other step follows.
    board->OnLButtonDown(origin.x() + 10, origin.y() + 10);
    board->OnMouseMove(origin.x() + 20, origin.y() + 10);
    QCOMPARE(calls("dvz_rts_send_data").size(), 3);
    // Moves the test clock on by exactly one send interval. The press was the third call, and the
    // waiting move, 20/400 = 0.05 and 10/200 = 0.05, becomes the fourth.
    f.scheduler.Advance(RtsForm::kSendIntervalMicros);
    sends = calls("dvz_rts_send_data");
    QCOMPARE(sends.size(), 4);
    QCOMPARE(sends.at(3)["data"].toString(), "2:0.050000,0.050000;");
    // Clearing sends op 6 at once and drops the own strokes.
    click(form, u"btn_clear");
    QCOMPARE(calls("dvz_rts_send_data").last()["data"].toString(), "6:0.000000,0.000000;");
    QCOMPARE(board->OwnStrokeCount(), size_t(0));
    // Drawn with the mouse, as a person does: the form hands the board's
    // presses and moves to it and the stroke leaves too.
    const int before = sends.size() + 1;
    // These positions are relative to the board widget, as Qt Test expects, unlike the window
    // coordinates passed to the handlers above.
    QTest::mousePress(board, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    QTest::mouseMove(board, QPoint(60, 40));
    QTest::mouseRelease(board, Qt::LeftButton, Qt::NoModifier, QPoint(60, 40));
    QTRY_VERIFY(calls("dvz_rts_send_data").size() >= before + 2);
    QVERIFY(calls("dvz_rts_send_data").last()["data"].toString().contains(QStringLiteral("3:")));
}

// The answer to a start call carries the id the call was made with. If that is not the form's id,
// the session it opened belongs to no window, so it is hung up and the form keeps its own id.
void TestWhiteboard::startAnswerForAnotherIdHangsUp()
{
    CallFixture f;
    QVERIFY(RtsManager::GetInstance()->StartRtsForm(RtsManager::kTypeData, "1002", ""));
    auto *form = dynamic_cast<RtsForm *>(
        dvz_comp::WindowsManager::GetInstance()->GetWindowsByClassName(RtsForm::kClassName).front());
    form->OnStartRtsCb("some-older-id", 200, "late-session", 1, "1002");
    const QJsonArray hangups = calls("dvz_rts_hangup");
    QCOMPARE(hangups.size(), 1);
    QCOMPARE(hangups.at(0)["session_id"].toString(), "late-session");
    QVERIFY(form->GetSessionId() != "late-session");
    // A failed start ends the window without any notice.
    dvz::Test::SetNextResult("dvz_rts_start", 408);
    QVERIFY(RtsManager::GetInstance()->StartRtsForm(RtsManager::kTypeData, "1003", ""));
    f.settle();
    auto windows = dvz_comp::WindowsManager::GetInstance()->GetWindowsByClassName(RtsForm::kClassName);
    RtsForm *failed = nullptr;
    // Two windows are open by now, so the failed one is picked out by its status text and not by
    // its position in the list.
    for (auto *window : windows)
        if (status(dynamic_cast<RtsForm *>(window)) == QStringLiteral("发起失败"))
            failed = dynamic_cast<RtsForm *>(window);
    QVERIFY(failed);
    QVERIFY(!failed->IsBegun());
}

// Type 5 includes audio, which the open call already uses, so the invitation is answered with a
// refusal and no window is made for it.
void TestWhiteboard::invitationWhileACallIsOpenIsRefused()
{
    CallFixture f;
    QVERIFY(dvz_comp::VideoManager::GetInstance()->ShowVideoChatForm(false, 0, "1002"));
    f.settle();
    inject(
        "rts_start", {{"session_id", "s-call"}, {"channel_type", 5}, {"uid", "1003"}, {"custom_info", "x"}});
    f.settle();
    QVERIFY(RtsManager::GetInstance()->GetRtsFormBySessionId("s-call") == nullptr);
    const QJsonArray acks = calls("dvz_rts_ack");
    QCOMPARE(acks.size(), 1);
    QCOMPARE(acks.at(0)["session_id"].toString(), "s-call");
    QCOMPARE(acks.at(0)["accept"].toBool(), false);
    // A refusal made because of a call has both record fields at 1, while the refusal from closing
    // the window, tested further down, has them at 0.
    QCOMPARE(acks.at(0)["data_record"].toInt(), 1);
    QCOMPARE(acks.at(0)["audio_record"].toInt(), 1);
    // A data-only invitation does not touch the call.
    inject("rts_start", {{"session_id", "s-data"}, {"channel_type", 1}, {"uid", "1003"}});
    f.settle();
    QVERIFY(RtsManager::GetInstance()->GetRtsFormBySessionId("s-data"));
}

// A session id belongs to at most one window. A second start with the same id returns false, and a
// repeated invitation gets a single refusal while the first window stays open.
void TestWhiteboard::invitationForAnOpenSessionIsRefusedQuietly()
{
    CallFixture f;
    inject("rts_start", {{"session_id", "s1"}, {"channel_type", 1}, {"uid", "1002"}});
    f.settle();
    RtsForm *form = RtsManager::GetInstance()->GetRtsFormBySessionId("s1");
    QVERIFY(form);
    QVERIFY(form->IsUnanswered() && form->IsBegun());
    QCOMPARE(status(form), QStringLiteral("邀请你加入白板"));
    QVERIFY(visible(form, u"btn_accept") && visible(form, u"btn_reject") && !visible(form, u"btn_cancel"));
    QVERIFY(!RtsManager::GetInstance()->StartRtsForm(1, "1002", "s1"));
    inject("rts_start", {{"session_id", "s1"}, {"channel_type", 1}, {"uid", "1002"}});
    f.settle();
    QCOMPARE(calls("dvz_rts_ack").size(), 1);
    QCOMPARE(dvz_comp::WindowsManager::GetInstance()->GetWindowsByClassName(RtsForm::kClassName).size(),
        size_t(1));
}

// Audio use is tracked in an owner mask shared by calls and whiteboards. While the board's bit is
// set, neither another audio whiteboard nor a call can be started, and the start call is not even
// made.
void TestWhiteboard::audioWhiteboardExcludesASecondOne()
{
    CallFixture f;
    inject("rts_start", {{"session_id", "s-audio"}, {"channel_type", 5}, {"uid", "1002"}});
    f.settle();
    QVERIFY(RtsManager::GetInstance()->GetRtsFormBySessionId("s-audio"));
    // The speaker of the audio whiteboard is held with the board's owner bit.
    QVERIFY(dvz_comp::VideoManager::GetInstance()->GetOwnerMask(dvz_comp::VideoManager::kCallSpeaker)
        & dvz_comp::VideoManager::kOwnerBoard);
    QVERIFY(!RtsManager::GetInstance()->StartRtsForm(RtsManager::kTypeDataAndAudio, "1003", ""));
    QCOMPARE(calls("dvz_rts_start").size(), 0);
    // A call is not placed while the audio whiteboard is open either.
    QVERIFY(!dvz_comp::VideoManager::GetInstance()->ShowVideoChatForm(false, 0, "1003"));
    dvz_comp::WindowsManager::GetInstance()->DestroyWindows();
    f.settle();
    // Destroying the window has to release the board's bit. If it stayed set, later calls would go
    // on being refused.
    QCOMPARE(dvz_comp::VideoManager::GetInstance()->GetOwnerMask(dvz_comp::VideoManager::kCallSpeaker), 0);
}

// Before an answer is given there is nothing to hang up, so closing sends a negative answer and no
// hangup call.
void TestWhiteboard::closingAnUnansweredInvitationRefusesIt()
{
    CallFixture f;
    inject("rts_start", {{"session_id", "s2"}, {"channel_type", 1}, {"uid", "1002"}});
    f.settle();
    RtsForm *form = RtsManager::GetInstance()->GetRtsFormBySessionId("s2");
    QVERIFY(form);
    form->Close(1);
    f.settle();
    const QJsonArray acks = calls("dvz_rts_ack");
    QCOMPARE(acks.size(), 1);
    QCOMPARE(acks.at(0)["accept"].toBool(), false);
    QCOMPARE(acks.at(0)["data_record"].toInt(), 0);
    QCOMPARE(acks.at(0)["audio_record"].toInt(), 0);
    QCOMPARE(calls("dvz_rts_hangup").size(), 0);
    // The invitee still gets the local end notice.
    QCOMPARE(calls("dvz_msglog_insert_msglog_async").size(), 1);
}

// The limit is 40 seconds: after 39 the invitation still stands, and one more second ends it. The
// test clock makes this exact without any real waiting.
void TestWhiteboard::invitationTimesOutOnTheKitsClock()
{
    CallFixture f;
    inject("rts_start", {{"session_id", "s3"}, {"channel_type", 1}, {"uid", "1002"}});
    f.settle();
    RtsForm *form = RtsManager::GetInstance()->GetRtsFormBySessionId("s3");
    f.scheduler.AdvanceSeconds(39);
    QVERIFY(!form->IsEnded());
    f.scheduler.AdvanceSeconds(1);
    QCOMPARE(status(form), QStringLiteral("等待超时"));
    QVERIFY(form->IsEnded());
    // Esc after the end closes at once, without the prompt.
    form->SendMessage(ui::WM_KEYDOWN, ui::VK_ESCAPE);
    f.settle();
    // The window is looked up by its id again, since the form pointer may no longer be valid once
    // it has closed.
    QVERIFY(!RtsManager::GetInstance()->GetRtsFormBySessionId("s3"));
}

// Show type and audio switch have no effect until the session is connected. Accepting alone is not
// enough, as the channels still have to report in.
void TestWhiteboard::controlsWaitForTheDataChannel()
{
    CallFixture f;
    inject("rts_start", {{"session_id", "s4"}, {"channel_type", 5}, {"uid", "1002"}});
    f.settle();
    RtsForm *form = RtsManager::GetInstance()->GetRtsFormBySessionId("s4");
    auto *speak = dynamic_cast<ui::CheckBox *>(form->FindControl(u"speak"));
    click(form, u"btn_showtype");
    speak->Selected(true, true);
    QCOMPARE(form->GetShowType(), 0);
    QCOMPARE(calls("dvz_rts_control").size(), 0);
    click(form, u"btn_accept");
    f.settle();
    QCOMPARE(status(form), QStringLiteral("正在连接"));
    // The session was opened with type 5, so both channels, 1 and 4, have to report code 200.
    inject("rts_connect", {{"session_id", "s4"}, {"channel_type", 1}, {"code", 200}});
    inject("rts_connect", {{"session_id", "s4"}, {"channel_type", 4}, {"code", 200}});
    f.settle();
    QVERIFY(form->IsConnected());
    QVERIFY(visible(form, u"speak"));
    click(form, u"btn_showtype");
    QCOMPARE(form->GetShowType(), 1);
    QCOMPARE(
        QString::fromStdU16String(form->FindControl(u"btn_showtype")->GetText()), QStringLiteral("显示自己"));
    speak->Selected(false, true);
    const QJsonArray controls = calls("dvz_rts_control");
    // A single call in total also proves that the switch used before the connection was not queued
    // and sent later.
    QCOMPARE(controls.size(), 1);
    QCOMPARE(controls.at(0)["info"].toString(), QStringLiteral("关闭音频"));
    // The peer leaving the data channel ends the session.
    inject("rts_member", {{"session_id", "s4"}, {"channel_type", 1}, {"uid", "1002"}, {"type", 1}});
    f.settle();
    QCOMPARE(status(form), QStringLiteral("对方离开"));
    QVERIFY(!form->IsConnected());
}

// The peer's text is shown even though the invitation has not been answered yet, and it disappears
// by the test clock.
void TestWhiteboard::peerControlTextShowsForThreeSeconds()
{
    CallFixture f;
    inject("rts_start", {{"session_id", "s5"}, {"channel_type", 1}, {"uid", "1002"}});
    f.settle();
    RtsForm *form = RtsManager::GetInstance()->GetRtsFormBySessionId("s5");
    inject("rts_control", {{"session_id", "s5"}, {"info", QStringLiteral("开启音频")}, {"uid", "1002"}});
    f.settle();
    QVERIFY(visible(form, u"ctrl_notify"));
    // Only the end is compared, because something naming the sender stands in front of the colon.
    QVERIFY(QString::fromStdU16String(form->FindControl(u"ctrl_notify")->GetText())
                .endsWith(QStringLiteral(":开启音频")));
    f.scheduler.AdvanceSeconds(3);
    QVERIFY(!visible(form, u"ctrl_notify"));
}

// Each event is matched by session id, so a hangup or data meant for another session must leave
// this window alone. The matching hangup at the end shows that the same event does work with the
// right id.
void TestWhiteboard::notificationsOfOtherSessionsAreDropped()
{
    CallFixture f;
    inject("rts_start", {{"session_id", "s6"}, {"channel_type", 1}, {"uid", "1002"}});
    f.settle();
    RtsForm *form = RtsManager::GetInstance()->GetRtsFormBySessionId("s6");
    inject("rts_hangup", {{"session_id", "elsewhere"}, {"uid", "1002"}});
    inject("rts_data",
        {{"session_id", "elsewhere"}, {"channel_type", 1}, {"uid", "1002"}, {"data", "1:0.5,0.5;"}});
    f.settle();
    QVERIFY(!form->IsEnded());
    QCOMPARE(form->GetBoard()->PeerStrokeCount(), size_t(0));
    // Data on the audio channel is no drawing.
    form->OnRecData("s6", 4, "1002", "1:0.5,0.5;3:0.6,0.6;");
    QCOMPARE(form->GetBoard()->PeerStrokeCount(), size_t(0));
    inject("rts_hangup", {{"session_id", "s6"}, {"uid", "1002"}});
    f.settle();
    QCOMPARE(status(form), QStringLiteral("对方挂断"));
}

// The team chat hides the button, and the click is still sent to make sure that the handler itself
// refuses as well.
void TestWhiteboard::chatWindowButtonStartsOnlyOneToOne()
{
    CallFixture f;
    auto *sessions = dvz_comp::SessionManager::GetInstance();
    dvz_comp::SessionForm *team = sessions->OpenSessionBox("9001", dvz::kDVZSessionTypeTeam);
    QVERIFY(team);
    f.settle();
    QVERIFY(!visible(team, u"btn_rts"));
    click(team, u"btn_rts");
    QVERIFY(dvz_comp::WindowsManager::GetInstance()->GetWindowsByClassName(RtsForm::kClassName).empty());
    dvz_comp::SessionForm *chat = sessions->OpenSessionBox("1002", dvz::kDVZSessionTypeP2P);
    QVERIFY(chat);
    f.settle();
    QVERIFY(visible(chat, u"btn_rts"));
    click(chat, u"btn_rts");
    const QJsonArray start = calls("dvz_rts_start");
    QCOMPARE(start.size(), 1);
    QCOMPARE(start.at(0)["type"].toInt(), 5);
    QCOMPARE(start.at(0)["uid"].toString(), "1002");
    f.settle();
    // The start notice shows in the open chat with the peer.
    const QJsonArray sent = calls("dvz_talk_send_msg");
    QCOMPARE(sent.size(), 1);
    // The notice is found in the list by the client message id of the sent call, which ties the
    // row shown to the message that went out.
    QVERIFY(chat->GetMsgList()->FindSubControl(sent.at(0)["client_msg_id"].toString()));
}

// Saves three states: inviting, invited and drawing. The first window is data-only, so it does not
// stand in the way of the audio invitation that follows.
void TestWhiteboard::screenshots()
{
    CallFixture f;
    QVERIFY(RtsManager::GetInstance()->StartRtsForm(RtsManager::kTypeData, "1002", ""));
    auto *inviting = dynamic_cast<RtsForm *>(
        dvz_comp::WindowsManager::GetInstance()->GetWindowsByClassName(RtsForm::kClassName).front());
    QVERIFY(orvtest::saveWindowShot(inviting->GetHWND(), "im_whiteboard_inviting"));
    inject("rts_start", {{"session_id", "s7"}, {"channel_type", 5}, {"uid", "1003"}});
    f.settle();
    RtsForm *invited = RtsManager::GetInstance()->GetRtsFormBySessionId("s7");
    QVERIFY(orvtest::saveWindowShot(invited->GetHWND(), "im_whiteboard_invited"));
    click(invited, u"btn_accept");
    inject("rts_connect", {{"session_id", "s7"}, {"channel_type", 1}, {"code", 200}});
    inject("rts_connect", {{"session_id", "s7"}, {"channel_type", 4}, {"code", 200}});
    inject("rts_member", {{"session_id", "s7"}, {"channel_type", 1}, {"uid", "1003"}, {"type", 0}});
    f.settle();
    BoardControl *board = invited->GetBoard();
    // Lets pending events run before the board's position is read, since the points below are
    // worked out from it.
    QApplication::processEvents();
    const QRect rect = board->GetPosInWindow();
    // Turns fractions of the board into window pixels, the form the board's handlers expect.
    auto at = [&](double x, double y) {
        return QPoint(rect.left() + int(rect.width() * x), rect.top() + int(rect.height() * y));
    };
    // Own strokes: a house outline.
    const QList<QList<QPointF>> own
        = {{{0.1, 0.7}, {0.1, 0.4}, {0.2, 0.25}, {0.3, 0.4}, {0.3, 0.7}, {0.1, 0.7}},
            {{0.17, 0.7}, {0.17, 0.55}, {0.23, 0.55}, {0.23, 0.7}}};
    for (const auto &stroke : own) {
        board->OnLButtonDown(
            at(stroke.first().x(), stroke.first().y()).x(), at(stroke.first().x(), stroke.first().y()).y());
        // The loop begins again with the first point. That is harmless, as a move to the pen's
        // present position is dropped.
        for (const QPointF &p : stroke)
            board->OnMouseMove(at(p.x(), p.y()).x(), at(p.x(), p.y()).y());
        board->OnLButtonUp(
            at(stroke.last().x(), stroke.last().y()).x(), at(stroke.last().x(), stroke.last().y()).y());
    }
    // The peer's strokes: a wave and a circle.
    std::string wave = "1:0.450000,0.500000;";
    for (int i = 1; i <= 40; ++i)
        wave += "2:" + std::to_string(0.45 + i * 0.01) + "," + std::to_string(0.5 + 0.1 * std::sin(i / 4.0))
            + ";";
    // Ends the wave and starts the circle in the same text, so that one message carries two
    // strokes.
    wave += "3:0.850000,0.500000;1:0.650000,0.250000;";
    // 36 steps of pi/18, or 10 degrees, make a full turn. Step 36 gives x = 0.6 + 0.05 = 0.65 and
    // y = 0.25, the point where the circle started.
    for (int i = 1; i <= 36; ++i)
        wave += "2:" + std::to_string(0.6 + 0.05 * std::cos(i * M_PI / 18)) + ","
            + std::to_string(0.25 + 0.08 * std::sin(i * M_PI / 18)) + ";";
    wave += "3:0.650000,0.250000;";
    // The text holds 42 steps for the wave and 38 for the circle, 80 in all. They must fit within
    // kMaxDrawOpsPerMessage, or the end would be cut off and the count of two below would fail.
    inject("rts_data",
        {{"session_id", "s7"}, {"channel_type", 1}, {"uid", "1003"}, {"data", QString::fromStdString(wave)}});
    // The clock is not advanced after this, so the three-second notice is still showing when the
    // picture is taken.
    inject("rts_control", {{"session_id", "s7"}, {"info", QStringLiteral("开启音频")}, {"uid", "1003"}});
    f.settle();
    QCOMPARE(board->PeerStrokeCount(), size_t(2));
    QVERIFY(orvtest::saveWindowShot(invited->GetHWND(), "im_whiteboard_drawing"));
}

ORV_TEST_CLASS(TestWhiteboard);
#include "tst_whiteboard.moc"
