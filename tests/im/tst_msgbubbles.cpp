/*
 * Checks the bubbles of a chat by message kind: state marks, context menus, pictures, voice,
 * video, places, messages viewed once, notices and text, both in new rows and in rows a list fills
 * again for another message. A test puts messages into a BubbleHost, acts by clicks, menu choices
 * or direct calls, and then reads the visible parts, the addresses handed to the desktop or the
 * calls recorded by the SDK. Results of downloads, thumbnails and playback arrive through the
 * event loop, so tests settle the SDK and wait with the QTRY macros before they compare. The
 * picture viewer, the audio manager and the desktop's handler for files are shared by the whole
 * process, so what a test sets there has to be undone when it ends.
 */
#include "bubblehost.h"
#include "windowprobe.h"

#include <im/callback/audio/audio_manager.h>
#include <im/capture/image_preview_manager.h>
#include <im/gui/session/emoji_catalogue.h>
#include <im/gui/session/msg_bubble_audio.h>
#include <im/gui/session/msg_bubble_image.h>
#include <im/gui/session/msg_bubble_location.h>
#include <im/gui/session/msg_bubble_notice.h>
#include <im/gui/session/msg_bubble_sticker.h>
#include <im/gui/session/msg_bubble_text.h>
#include <im/gui/session/msg_bubble_video.h>
#include <im/gui/session/session_util.h>
#include <platform/kitbase/threadmanager.h>
#include <platform/ui/label.h>
#include <platform/ui/menuwnd.h>
#include <platform/ui/richedit.h>
#include <support/testregistry.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace imtest;

namespace {

// Receives what a bubble asks the desktop to open, so nothing is really launched. The slot is
// looked up by the name "open" at run time and must keep both its name and its single QUrl
// parameter.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Its length matters as much as its content: several tests prove that nothing was opened by a
    // count that did not grow.
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

// A part that does not exist counts as not shown, so an expected false is also met by a misspelt
// name.
bool shown(dvz_comp::MsgBubbleItem *bubble, const char *name)
{
    ui::Control *control = bubble->FindPart(name);
    return control && control->IsVisible();
}

// Lists four marks of sending and then three of loading, in this fixed order, which the expected
// lists must follow.
QStringList visibleMarks(dvz_comp::MsgBubbleItem *bubble)
{
    QStringList marks;
    for (const char *name : {"status_sending", "status_resend", "status_send_failed", "status_receipt",
             "status_loading", "status_reload", "status_load_failed"}) {
        if (shown(bubble, name))
            marks << name;
    }
    return marks;
}

// A right click as the window system delivers it: to the deepest widget
// under the pointer, which hands it on to its parents unless it takes it.
void rightClickAt(QWidget *widget, const QPoint &pos)
{
    // childAt returns null where no child lies under the point; the widget itself is then the
    // target.
    QWidget *target = widget->childAt(pos);
    if (!target)
        target = widget;
    const QPoint global = widget->mapToGlobal(pos);
    // The position is translated through global coordinates, because the event needs it relative
    // to the target and not to the widget passed in.
    QContextMenuEvent event(QContextMenuEvent::Mouse, target->mapFromGlobal(global), global);
    // sendEvent runs the handlers before it returns, so a menu raised by the click can be looked
    // up at once.
    QApplication::sendEvent(target, &event);
}

// Returns null while no dialog is visible, which lets a caller poll it until the dialog opens.
QFileDialog *openFileDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QFileDialog *>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

ui::CMenuWnd *openMenu()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // FromWidget leads from a Qt widget back to the window object, and the cast leaves out
        // windows that are no menus.
        if (auto *menu = dynamic_cast<ui::CMenuWnd *>(ui::Window::FromWidget(widget));
            menu && menu->IsWindow())
            return menu;
    }
    return nullptr;
}

// An item counts when it both exists and is visible; the result follows the order of the names
// here and not that of the menu.
QStringList visibleItems(ui::CMenuWnd *menu)
{
    QStringList items;
    for (const char16_t *name :
        {u"copy", u"saveas", u"delete", u"recall", u"transform", u"retweet", u"retsave"}) {
        ui::Control *item = menu->FindControl(std::u16string(name));
        if (item && item->IsVisible())
            items << QString::fromStdU16String(name);
    }
    return items;
}

// Counts the download results that reach it.
class CountingImage : public dvz_comp::MsgBubbleImage
{
public:
    void OnResourceFetched(bool ok) override
    {
        // Counted before the base class looks at the result, so failures count as well as
        // successes.
        ++results;
        MsgBubbleImage::OnResourceFetched(ok);
    }
    // Static, so the count outlives a bubble that is removed in the middle of a test; init sets it
    // back to zero.
    static int results;
};
int CountingImage::results = 0;

// Content the video bubble accepts, set against a shell script in the test of videos.
const QByteArray kMp4
    = QByteArray::fromHex("00000018667479706d703432000000006d70343269736f6d") + QByteArray(64, '\0');

// The indexes of the list's rows that its view shows now, top to bottom.
std::vector<int> rowsInView(ui::ScrollableBox *list)
{
    // Row rectangles and the scroll position share the coordinates of the whole list.
    // QRect::bottom() is the last line inside the row, so a row at 0 with a height of 40 counts at
    // scroll position 39 and no longer at 40.
    std::vector<int> rows;
    const int top = list->GetScrollPos();
    for (int i = 0; i < list->GetCount(); ++i) {
        const QRect rect = list->GetRowRect(i);
        if (rect.bottom() >= top && rect.top() < top + list->height())
            rows.push_back(i);
    }
    return rows;
}

} // namespace

// Slots ending in _data supply rows to the slot of the same name without the ending, and each row
// gets a login of its own from init.
class TestMsgBubbles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sendStateMarks_data();
    void sendStateMarks();
    void loadStateMarks_data();
    void loadStateMarks();
    void menuItemsByKindAndSide_data();
    void menuItemsByKindAndSide();
    void shownPictureIsCopiedFromItsMenu();
    void clicksAndMenuChoicesBecomeActions();
    void conversationWithOneselfShowsDevices();
    void storedDownloadEndsTheLoadingMark_data();
    void storedDownloadEndsTheLoadingMark();
    void pictureSizesInTheBubble_data();
    void pictureSizesInTheBubble();
    void downloadResultReachesOnlyALiveBubble();
    void reusedBubbleDropsTheDownloadOfItsLastMessage();
    void virtualChatRowsShowTheirOwnMessages();
    void peerTextNeverNamesAPathOutside_data();
    void peerTextNeverNamesAPathOutside();
    void voiceDurationAndWidth_data();
    void voiceDurationAndWidth();
    void aVoiceMessagePlaysTheUsersOwnRecording_data();
    void aVoiceMessagePlaysTheUsersOwnRecording();
    void amrIsToldByItsFirstSixBytes_data();
    void amrIsToldByItsFirstSixBytes();
    void voicePlaysAndStopsByTheManagersReports();
    void voiceCounterRunsWhilePlayingOnly();
    void voiceRowMadeAgainWhilePlayingShowsItAndStopsOnClick();
    void videoOpensOnlyVideoContent();
    void locationClickOpensTheMapPage();
    void burnAfterReadingIsViewedOnce_data();
    void burnAfterReadingIsViewedOnce();
    void noticeTexts_data();
    void noticeTexts();
    void textCopyAndWrapping();
    void refilledTextBubbleTakesItsNewTextsSize_data();
    void refilledTextBubbleTakesItsNewTextsSize();
    void listRowsRefilledForOtherMessagesTakeTheirSize();

private:
    // Holds the login and its data folder for one row; the files that tests place in the user's
    // folders belong to it.
    std::unique_ptr<ImFixture> m_im;
};

void TestMsgBubbles::initTestCase()
{
    // Loaded once for the whole class, before the first bubble is made, since texts below contain
    // emoji marks such as [微笑].
    dvz_comp::LoadEmojiCatalogue();
}

void TestMsgBubbles::init()
{
    m_im = std::make_unique<ImFixture>();
    QVERIFY(m_im->login("1001"));
    // The counter is shared by all the bubbles of the class, so without this the results of one
    // test would add to the next.
    CountingImage::results = 0;
}

void TestMsgBubbles::cleanup()
{
    QDesktopServices::unsetUrlHandler("file");
    // The viewer is one object for the process. Left open, it would still report the picture of
    // the last test, and a later check for an empty path would fail.
    dvz_comp::ImagePreviewManager::GetInstance()->Close();
    // Goes last, after the viewer that may still show a picture from the fixture's folders.
    m_im.reset();
}

void TestMsgBubbles::sendStateMarks_data()
{
    // The states are the numbers of the message log, named by the rows. A state shows one mark at
    // most; failed (5) and cancelled (9) share the resend mark, while sent (6) and read (2) show
    // none.
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("marks");
    QTest::newRow("failed mark") << 3 << QStringList {"status_send_failed"};
    QTest::newRow("sending") << 4 << QStringList {"status_sending"};
    QTest::newRow("failed: resend") << 5 << QStringList {"status_resend"};
    QTest::newRow("sent") << 6 << QStringList();
    QTest::newRow("read by the peer") << 7 << QStringList {"status_receipt"};
    QTest::newRow("cancelled: resend") << 9 << QStringList {"status_resend"};
    QTest::newRow("read") << 2 << QStringList();
}

void TestMsgBubbles::sendStateMarks()
{
    QFETCH(int, status);
    BubbleHost host;
    dvz::IMMessage msg = chatMessage("m", 0, true, "你好");
    // Starts as sending, so each row is a change of state and also shows that the sending mark
    // goes away when it should.
    msg.status = 4;
    auto *bubble = host.add(msg);
    QCOMPARE(visibleMarks(bubble), QStringList {"status_sending"});
    bubble->ShowSendState(status);
    QTEST(visibleMarks(bubble), "marks");
    // A message that arrives already read by the peer shows nothing until told.
    msg.client_msg_id = "n";
    msg.status = 7;
    // The same state 7 that gave a receipt mark through ShowSendState gives none when the message
    // is merely loaded.
    QCOMPARE(visibleMarks(host.add(msg)), QStringList());
}

void TestMsgBubbles::loadStateMarks_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("marks");
    QTest::newRow("loading") << 0 << QStringList {"status_loading"};
    QTest::newRow("reload") << 1 << QStringList {"status_reload"};
    QTest::newRow("unknown") << 2 << QStringList();
    QTest::newRow("failed") << 3 << QStringList {"status_load_failed"};
}

// Like the send marks, the load marks replace one another, so a state that is not known has to
// clear what was shown.
void TestMsgBubbles::loadStateMarks()
{
    QFETCH(int, state);
    BubbleHost host;
    auto *bubble = host.add(chatMessage("m", 0, false, "你好"));
    // Puts a mark up first. Without it the row that expects no mark would pass even if
    // ShowLoadState did nothing.
    bubble->ShowLoadState(1);
    bubble->ShowLoadState(state);
    QTEST(visibleMarks(bubble), "marks");
}

// Recall is expected for the user's own text, picture, voice and location messages to another
// person. Received messages, messages to oneself, call records and the custom type 100 do not have
// it.
void TestMsgBubbles::menuItemsByKindAndSide_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("attach");
    QTest::addColumn<bool>("mine");
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QStringList>("items");
    const QString call = R"({"id":102,"data":{"duration":5}})";
    QTest::newRow("text received") << 0 << "" << false << "1002" << QStringList {"copy", "delete", "retweet"};
    QTest::newRow("text sent") << 0 << "" << true << "1002"
                               << QStringList {"copy", "delete", "recall", "retweet"};
    // The receiver is the user's own account, and recall is the one item lost against the row
    // before.
    QTest::newRow("text to oneself") << 0 << "" << true << "1001"
                                     << QStringList {"copy", "delete", "retweet"};
    // A call record travels as a notification (type 5) with id 102. It can be copied like text,
    // but neither recalled nor forwarded.
    QTest::newRow("call record sent") << 5 << call << true << "1002" << QStringList {"copy", "delete"};
    // No picture is stored for this message, so copy and save are missing; they appear once the
    // file is there, as the test of the copied picture shows.
    QTest::newRow("picture sent") << 1 << R"({"md5":"x"})" << true << "1002"
                                  << QStringList {"delete", "recall", "retweet"};
    // Three rows share type 100, and the inner type tells them apart: 2 is burn after reading, 1
    // finger-guess and 3 a sticker.
    QTest::newRow("burn after reading sent")
        << 100 << R"({"type":2,"data":{}})" << true << "1002" << QStringList {"delete", "retweet"};
    QTest::newRow("voice sent") << 2 << R"({"dur":1000})" << true << "1002"
                                << QStringList {"delete", "recall", "retweet"};
    QTest::newRow("finger-guess sent")
        << 100 << R"({"type":1,"data":{"value":1}})" << true << "1002" << QStringList {"delete", "retweet"};
    QTest::newRow("sticker received")
        << 100 << R"({"type":3,"data":{}})" << false << "1002" << QStringList {"delete", "retweet"};
    QTest::newRow("location sent") << 4 << R"({"title":"x"})" << true << "1002"
                                   << QStringList {"delete", "recall", "retweet"};
}

void TestMsgBubbles::menuItemsByKindAndSide()
{
    QFETCH(int, type);
    QFETCH(QString, attach);
    QFETCH(bool, mine);
    QFETCH(QString, peer);
    BubbleHost host;
    dvz::IMMessage msg
        = chatMessage("m", type, mine, "内容", QJsonDocument::fromJson(attach.toUtf8()).object());
    // A received message keeps the receiver that chatMessage gave it; for a sent one this decides
    // whether it goes to another person or to the user.
    if (mine)
        msg.receiver_accid = peer.toStdString();
    auto *bubble = host.add(msg, false, peer.toStdString());
    QVERIFY(bubble);
    // The content control of the kind raises the menu on a right click.
    ui::CMenuWnd *menu = nullptr;
    ui::Box *content = bubble->GetContentBox();
    QVERIFY(content && content->GetCount() > 0);
    // The right click has to start at the control of the content, as a click on the row beside it
    // would not test the way from the content to the menu.
    ui::Control *cell = content->GetItemAt(0);
    // In a text bubble the text box itself is what a user clicks on, so it takes the place of the
    // first control.
    if (auto *text = dynamic_cast<dvz_comp::MsgBubbleText *>(bubble))
        cell = text->GetTextEdit();
    QSignalSpy destroyed(bubble, &QObject::destroyed);
    // The right click lands on whatever the pointer finds in the cell (a
    // picture inside a button, a disabled button while it loads).
    rightClickAt(cell, cell->rect().center());
    menu = openMenu();
    QVERIFY(menu);
    // Compares the visible items only; the menu also holds items that are hidden for this message.
    QTEST(visibleItems(menu), "items");
    menu->Close();
    // History bubbles have no menu.
    bubble->SetMenuEnabled(false);
    // With the menu switched off the call returns null, even though its arguments ask for the same
    // items.
    QVERIFY(!bubble->ShowContextMenu(true, true, true));
}

// Goes from the menu to the clipboard and to a saved file, then calls the end of the save dialog
// directly for the outcomes that need no dialog: replaced, not writable and cancelled.
void TestMsgBubbles::shownPictureIsCopiedFromItsMenu()
{
    BubbleHost host;
    const QString file = m_im->seedPicture("https://nos.example/p", QSize(120, 80), "PNG");
    const QString images = QString::fromStdU16String(dvz_comp::UserImageFolder());
    // A stored picture lies in the user's image folder under the digest of the message, here
    // "copied", so the bubble finds it without a download.
    QVERIFY(QFile::copy(file, images + "copied"));
    auto *bubble = host.add<dvz_comp::MsgBubbleImage>(chatMessage("m", 1, false, "", {{"md5", "copied"}}));
    QVERIFY(bubble && bubble->GetImageButton()->IsEnabled());
    ui::Control *image = bubble->GetImageControl();
    rightClickAt(image, image->rect().center());
    ui::CMenuWnd *menu = openMenu();
    QVERIFY(menu);
    QCOMPARE(visibleItems(menu), (QStringList {"copy", "saveas", "delete", "retweet"}));
    // Emptied first, so a picture left on the clipboard by an earlier test cannot satisfy the
    // checks.
    QGuiApplication::clipboard()->clear();
    menu->FindControl(u"copy")->FireEvent(ui::kEventClick);
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime && mime->hasImage());
    QCOMPARE(qvariant_cast<QImage>(mime->imageData()).size(), QSize(120, 80));
    // The clipboard carries the file's address beside the image data, so the picture can be pasted
    // both as an image and as a file.
    QCOMPARE(mime->urls().value(0).toLocalFile(), images + "copied");
    menu->Close();

    // 另存为: a copy of the file where the user chooses, named as a picture of its kind.
    rightClickAt(image, image->rect().center());
    menu = openMenu();
    QVERIFY(menu);
    menu->FindControl(u"saveas")->FireEvent(ui::kEventClick);
    QFileDialog *dialog = nullptr;
    // The dialog opens in a later turn of the event loop, so the lookup is repeated until it finds
    // one.
    QTRY_VERIFY((dialog = openFileDialog()) != nullptr);
    // This is the object name of the name field in Qt's own file dialog; a dialog of the platform
    // would not have such a child.
    auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(nameEdit);
    QVERIFY(nameEdit->text().startsWith(QStringLiteral("IMG")));
    // The stored file has no extension and the message names none, so ".png" has to come from the
    // content of the picture.
    QVERIFY(nameEdit->text().endsWith(QStringLiteral(".png")));
    QTemporaryDir target;
    const QString path = target.filePath(QStringLiteral("会议照片.png"));
    nameEdit->setText(path);
    // accept() is protected in QFileDialog, so it is called by name through the meta-object
    // system.
    QMetaObject::invokeMethod(dialog, "accept");
    // The size of a missing file's image is not 120 by 80, so this waits until the copy has been
    // written.
    QTRY_COMPARE(QImage(path).size(), QSize(120, 80));
    auto *picture = dynamic_cast<dvz_comp::MsgBubbleImage *>(bubble);
    // A file of the chosen name (the dialog asked) is replaced.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate) && old.write("旧的") > 0);
    old.close();
    picture->OnSaveDialogDone(true, path);
    // The file held text a moment ago; a readable picture of the right size shows that it was
    // replaced as a whole.
    QCOMPARE(QImage(path).size(), QSize(120, 80));
    QCOMPARE(imtest::openBoxList().size(), 0);
    // A place that cannot be written says so.
    picture->OnSaveDialogDone(true, target.filePath(QStringLiteral("没有这个文件夹/照片.png")));
    QTRY_COMPARE(imtest::openBoxList().size(), 1);
    QCOMPARE(imtest::text(imtest::openBoxList().first(), u"content"),
        QStringLiteral("图片保存失败，请检查保存位置"));
    // Closed here, because the list of open boxes is counted by number and one left open would
    // show up in the next count.
    imtest::closeBoxes();
    // A cancelled dialog writes nothing.
    picture->OnSaveDialogDone(false, target.filePath(QStringLiteral("取消.png")));
    QVERIFY(!QFile::exists(target.filePath(QStringLiteral("取消.png"))));
}

// Collects the numbers a bubble sends to the chat window for its buttons and menu items; the chat
// itself acts on them elsewhere.
void TestMsgBubbles::clicksAndMenuChoicesBecomeActions()
{
    BubbleHost host;
    dvz::IMMessage msg = chatMessage("m", 0, true, "撤回我");
    // The failed state brings up the resend button that is pressed below.
    msg.status = dvz::kDVZMsgLogStatusSendFailed;
    auto *bubble = host.add(msg);
    for (const char *name : {"status_resend", "msg_header_button"}) {
        auto *button = dynamic_cast<ui::Button *>(bubble->FindPart(name));
        QVERIFY(button);
        button->Activate();
    }
    bubble->ShowLoadState(1);
    dynamic_cast<ui::Button *>(bubble->FindPart("status_reload"))->Activate();
    // A menu serves one choice, so it is opened anew for each item.
    for (const char16_t *item : {u"recall", u"retweet", u"delete"}) {
        ui::CMenuWnd *menu = bubble->ShowContextMenu(true, true, true);
        QVERIFY(menu);
        menu->FindControl(std::u16string(item))->FireEvent(ui::kEventClick);
        menu->Close();
    }
    // In the order of the actions above: 0 resend, 4 the head, 1 reload, 6 recall, 5 forward and 2
    // delete.
    QCOMPARE(host.actions, std::vector<int>({0, 4, 1, 6, 5, 2}));
    QCOMPARE(QSet<QString>(host.senders.begin(), host.senders.end()), QSet<QString>({"m"}));
    // A file message whose sending was cancelled offers delete only.
    dvz::IMMessage file = chatMessage("f", 6, true, "", {{"name", "a.pdf"}});
    file.status = dvz::kDVZMsgLogStatusSendCancel;
    // Made by hand from the base class in the order a row needs: layout, place in the list,
    // session, controls and last the message.
    auto *fileRow = new dvz_comp::MsgBubbleItem;
    fileRow->LoadLayout(true);
    host.list()->Add(fileRow);
    fileRow->SetSessionId("1002");
    fileRow->BuildControls(true);
    fileRow->LoadMessage(file);
    // The last two arguments are the same as in the menu above, so it is the cancelled state that
    // leaves delete alone.
    ui::CMenuWnd *menu = fileRow->ShowContextMenu(false, true, true);
    QCOMPARE(visibleItems(menu), QStringList {"delete"});
    menu->Close();
}

// In a chat with oneself both sides have the same account, so the sender cannot decide the side.
// The device does: what this computer sent stands on the right, what the phone sent on the left.
void TestMsgBubbles::conversationWithOneselfShowsDevices()
{
    BubbleHost host;
    dvz::IMMessage fromPc = chatMessage("pc", 0, true, "电脑发的");
    fromPc.receiver_accid = "1001";
    dvz::IMMessage fromPhone = fromPc;
    fromPhone.client_msg_id = "phone";
    // Client type 1 marks the message as sent from the phone; the copy is otherwise the same but
    // for its id.
    fromPhone.readonly_sender_client_type = 1;
    auto *right = host.add(fromPc, false, "1001");
    auto *left = host.add(fromPhone, false, "1001");
    QVERIFY(right->IsOnRight());
    QVERIFY(!left->IsOnRight());
    QVERIFY(right->FindPart("msg_header_button")->GetBkImage().endsWith("faces/default/computer.png"));
    QVERIFY(left->FindPart("msg_header_button")->GetBkImage().endsWith("faces/default/device.png"));
    // The message is the user's own, yet recall stays hidden because the receiver is the user too.
    QVERIFY(!right->ShowContextMenu(true, true, true)->FindControl(u"recall")->IsVisible());
}

// Large pictures are fitted into 270 by 180 with their proportions kept. 1000x1000 is scaled by
// 0.18 to 180x180, 1000x100 by 0.27 to 270x27, and 600x450 by 0.4 to 240x180. Smaller ones keep
// their size.
void TestMsgBubbles::pictureSizesInTheBubble_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<bool>("fromThumb");
    QTest::addColumn<bool>("frame");
    QTest::newRow("100x50") << QSize(100, 50) << QByteArray("PNG") << QSize(100, 50) << false << true;
    // Small enough to be shown bare; the row above it, at 100x50, still has the frame.
    QTest::newRow("60x40 loses the frame")
        << QSize(60, 40) << QByteArray("PNG") << QSize(60, 40) << false << false;
    QTest::newRow("1000x1000") << QSize(1000, 1000) << QByteArray("JPEG") << QSize(180, 180) << true << true;
    QTest::newRow("1000x100") << QSize(1000, 100) << QByteArray("PNG") << QSize(270, 27) << true << true;
    // Scaled down like the others but shown from the original file, with no thumbnail made.
    QTest::newRow("large gif") << QSize(600, 450) << QByteArray("GIF") << QSize(240, 180) << false << true;
}

void TestMsgBubbles::pictureSizesInTheBubble()
{
    QFETCH(QSize, picture);
    QFETCH(QByteArray, format);
    BubbleHost host;
    const QString file = m_im->seedPicture("https://nos.example/p", picture, format.constData());
    const QString images = QString::fromStdU16String(dvz_comp::UserImageFolder());
    QVERIFY(QFile::copy(file, images + "pic"));
    auto *bubble = host.add<dvz_comp::MsgBubbleImage>(chatMessage("m", 1, false, "", {{"md5", "pic"}}));
    QVERIFY(bubble);
    ui::Control *image = bubble->GetImageControl();
    // Checked without waiting: the size has to be right before the thumbnail exists, or the list
    // would jump when it arrives.
    QTEST(QSize(image->GetFixedWidth(), image->GetFixedHeight()), "shown");
    QFETCH(bool, fromThumb);
    // A thumbnail is made on a worker thread; the loading mark shows meanwhile.
    QTRY_COMPARE(image->GetBkImage(), fromThumb ? images + "thumb_pic" : images + "pic");
    QVERIFY(!shown(bubble, "status_loading"));
    QCOMPARE(QFile::exists(images + "thumb_pic"), fromThumb);
    // The thumbnail is a JPEG whatever the source was; the row of 1000x100 starts from a PNG.
    if (fromThumb)
        QCOMPARE(QImageReader(images + "thumb_pic").format(), QByteArray("jpeg"));
    QFETCH(bool, frame);
    QCOMPARE(!image->GetForeNormalImage().isEmpty(), frame);
    QVERIFY(bubble->GetImageButton()->IsEnabled());
    // A click opens the picture itself in the viewer.
    bubble->OpenContent();
    // The viewer must get the original and not the thumbnail that the bubble shows.
    QCOMPARE(dvz_comp::ImagePreviewManager::GetInstance()->GetShownPath(), images + "pic");
}

// A download belongs to a message and not to the bubble that asked for it. The answer for "first"
// must not touch a bubble that holds "second" by then.
void TestMsgBubbles::reusedBubbleDropsTheDownloadOfItsLastMessage()
{
    BubbleHost host;
    m_im->seedPicture("https://nos.example/a", QSize(300, 200));
    // The host is given a CountingImage by hand so that the results reaching this bubble can be
    // counted.
    auto *bubble = new CountingImage;
    bubble->LoadLayout(false);
    host.list()->Add(bubble);
    bubble->SetSessionId("1002");
    bubble->BuildControls(false);
    bubble->LoadMessage(
        chatMessage("first", 1, false, "", {{"md5", "first"}, {"url", "https://nos.example/a"}}));
    QVERIFY(bubble->FetchResource());
    // A long list fills the bubble with another message before the answer.
    bubble->LoadMessage(
        chatMessage("second", 1, false, "", {{"md5", "second"}, {"url", "https://nos.example/none"}}));
    QVERIFY(m_im->sdk().settle());
    // Delivers answers already queued for this thread. Without it a count of zero could mean that
    // they have not arrived yet.
    QCoreApplication::processEvents();
    QCOMPARE(CountingImage::results, 0);
    QVERIFY(bubble->IsResourceMissing());
    // The picture of the first message must not show up under the second one.
    QVERIFY(bubble->GetImageControl()->GetBkImage().isEmpty());
    // The same message loaded again keeps its pending download.
    QVERIFY(bubble->FetchResource());
    // Filling with the same message id is no change of message, so the pending request stays valid
    // and its result counts once, whether it succeeds or fails.
    bubble->LoadMessage(bubble->GetMessage());
    QVERIFY(m_im->sdk().settle());
    QTRY_COMPARE(CountingImage::results, 1);
}

// The chat fills a row again with the same message once the download has
// stored its file: the row then shows the content and no loading mark.
void TestMsgBubbles::storedDownloadEndsTheLoadingMark_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("picture") << 1;
    QTest::newRow("voice") << 2;
}

// The file is put in place directly and the bubble is filled again, so what is tested is the
// refill and not the download.
void TestMsgBubbles::storedDownloadEndsTheLoadingMark()
{
    QFETCH(int, type);
    BubbleHost host;
    // Carries both a digest and a duration, so the same message serves the picture row and the
    // voice row.
    const dvz::IMMessage msg = chatMessage("late", type, false, "", {{"md5", "late"}, {"dur", 2000}});
    dvz_comp::MsgBubbleItem *bubble = nullptr;
    QString stored;
    if (type == 1) {
        bubble = host.add<dvz_comp::MsgBubbleImage>(msg);
        stored = QString::fromStdU16String(dvz_comp::UserImageFolder()) + "late";
    } else {
        bubble = host.add<dvz_comp::MsgBubbleAudio>(msg);
        stored = QString::fromStdU16String(dvz_comp::UserAudioFolder()) + "late";
    }
    QVERIFY(bubble);
    // No file is stored under "late" yet, so the bubble starts out as loading.
    QCOMPARE(visibleMarks(bubble), QStringList {"status_loading"});
    if (type == 1) {
        QImage picture(100, 50, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(stored, "PNG"));
    } else {
        QFile file(stored);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("#!AMR\n") + QByteArray(1600, '\x3c'));
    }
    // The bubble looks for its file while loading a message; nothing else tells it that the file
    // has arrived.
    bubble->LoadMessage(bubble->GetMessage());
    QCOMPARE(visibleMarks(bubble), QStringList());
    QVERIFY(!bubble->IsResourceMissing());
}

// The list makes widgets for the rows near its view and uses them again while scrolling. Each
// visible row must then show the message of its own index: its name, side and time line.
void TestMsgBubbles::virtualChatRowsShowTheirOwnMessages()
{
    BubbleHost host(QSize(600, 500));
    host.list()->show();
    const int count = 400;
    for (int i = 0; i < count; ++i) {
        auto data = std::make_shared<dvz_comp::MsgRowData>();
        const std::string id = "r" + std::to_string(i);
        // Mixes notices (3, 10, 17 and so on) with texts whose side follows from the parity of the
        // index, so a widget showing the wrong row is noticed.
        data->msg = i % 7 == 3
            ? chatMessage(id, dvz::kDVZMsgTypeTips, false, "第" + std::to_string(i) + "条提醒")
            : chatMessage(id, 0, i % 2 == 0, "第" + std::to_string(i) + "条消息[微笑]");
        data->sessionId = "1002";
        data->showTime = i % 10 == 0;
        QVERIFY(dvz_comp::AddMsgRow(host.list(), data, -1));
    }
    // Row data without a message id is refused, and the count below stays at 400.
    QVERIFY(!dvz_comp::AddMsgRow(host.list(), std::make_shared<dvz_comp::MsgRowData>(), -1));
    QCOMPARE(host.list()->GetCount(), count);
    QVERIFY(host.list()->IsAtEnd());
    // 400 rows must not mean 400 widgets; the bound leaves room for the rows kept around the view.
    QVERIFY(host.list()->GetMadeVirtualCount() < 80);
    auto checkView = [&] {
        for (const int i : rowsInView(host.list())) {
            // Asks for the widget without making one, so the check fails if the list left a
            // visible row unbuilt.
            ui::Control *row = host.list()->GetItemIfMade(i);
            QVERIFY(row);
            QCOMPARE(row->GetQName(), QStringLiteral("r%1").arg(i));
            if (auto *bubble = dynamic_cast<dvz_comp::MsgBubbleItem *>(row)) {
                QCOMPARE(bubble->IsOnRight(), i % 2 == 0);
                QCOMPARE(shown(bubble, "msg_time"), i % 10 == 0);
            } else {
                QVERIFY(dynamic_cast<dvz_comp::MsgBubbleNotice *>(row));
            }
        }
    };
    checkView();
    // From the top down page by page, so the widgets are handed on many times before the last
    // check.
    host.list()->ScrollHome();
    while (!host.list()->IsAtEnd()) {
        checkView();
        host.list()->PageDown();
    }
    checkView();
}

// Two bubbles ask for the same picture and one is removed before the answer. Its result has to be
// dropped, while the other still gets its own.
void TestMsgBubbles::downloadResultReachesOnlyALiveBubble()
{
    BubbleHost host;
    m_im->seedPicture("https://nos.example/a", QSize(300, 200));
    auto make = [&](const std::string &id) {
        auto *bubble = new CountingImage;
        bubble->LoadLayout(false);
        host.list()->Add(bubble);
        bubble->SetSessionId("1002");
        bubble->BuildControls(false);
        bubble->LoadMessage(chatMessage(
            id, 1, false, "", {{"md5", QString::fromStdString(id)}, {"url", "https://nos.example/a"}}));
        return bubble;
    };
    CountingImage *kept = make("kept");
    CountingImage *removed = make("removed");
    QVERIFY(shown(kept, "status_loading"));
    QVERIFY(kept->FetchResource());
    QVERIFY(removed->FetchResource());
    // The list deletes a removed row later, and this pointer turns null when that has happened.
    QPointer<CountingImage> gone(removed);
    host.list()->Remove(removed);
    QTRY_VERIFY(!gone);
    QVERIFY(m_im->sdk().settle());
    // Two requests were made, and one result is expected, that of the bubble still alive.
    QTRY_COMPARE(CountingImage::results, 1);
    QVERIFY(!kept->IsResourceMissing());
    QTRY_VERIFY(!shown(kept, "status_loading")); // the thumbnail is made on a worker thread
    // 300x200 scaled by 0.9 fits the limit of 270 by 180.
    QCOMPARE(kept->GetImageControl()->GetFixedWidth(), 270);
    // A failed download offers the reload button.
    dvz::Test::Inject("download_failure", QJsonObject {{"url", "https://nos.example/b"}});
    CountingImage *failing = make("failing");
    // The same message id with another url: the bubble is loaded again before it fetches, so the
    // request goes to the address set to fail.
    dvz::IMMessage msg = failing->GetMessage();
    msg.attach = attachText({{"md5", "failing"}, {"url", "https://nos.example/b"}});
    failing->LoadMessage(msg);
    QVERIFY(failing->FetchResource());
    QVERIFY(m_im->sdk().settle());
    QTRY_VERIFY(shown(failing, "status_reload"));
}

// Ways in which a name taken from a message could lead out of the folder where files are stored:
// upwards with either slash, by an absolute path, or as the parent folder itself.
void TestMsgBubbles::peerTextNeverNamesAPathOutside_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("climbing") << "../../x";
    QTest::newRow("backslashes") << "..\\..\\x";
    QTest::newRow("absolute") << "/etc/passwd";
    QTest::newRow("dot dot") << "..";
}

// The digest of a picture or voice message and the two names of a sticker end up in file paths,
// and the sender chooses them. A name that would leave the folder must give an empty path.
void TestMsgBubbles::peerTextNeverNamesAPathOutside()
{
    QFETCH(QString, name);
    BubbleHost host;
    // Files the climbing names would reach do exist.
    const QString images = QString::fromStdU16String(dvz_comp::UserImageFolder());
    // The files exist and begin like a voice recording, so a bubble that followed "../../x" would
    // find something to show or play and the checks below would fail.
    for (const QString &folder : {images, QString::fromStdU16String(dvz_comp::UserAudioFolder())}) {
        QFile target(QDir(folder + "../../").absoluteFilePath("x"));
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write("#!AMR\n");
    }
    // The download itself succeeds, so what happens to the file depends on the name alone.
    m_im->seedPicture("https://nos.example/evil", QSize(1000, 1000), "JPEG");
    auto *image = host.add<dvz_comp::MsgBubbleImage>(
        chatMessage("i", 1, false, "", {{"md5", name}, {"url", "https://nos.example/evil"}}));
    QVERIFY(image->GetImagePath().isEmpty());
    QVERIFY(image->GetThumbPath().isEmpty());
    // The bubble shows a failed load, as there is no path it could wait for.
    QVERIFY(shown(image, "status_load_failed"));
    image->OpenContent();
    QVERIFY(dvz_comp::ImagePreviewManager::GetInstance()->GetShownPath().isEmpty());
    // Downloading it writes inside the image folder only.
    QVERIFY(image->FetchResource());
    QVERIFY(m_im->sdk().settle());
    QFile outside(QDir(images + "../../").absoluteFilePath("x"));
    QVERIFY(outside.open(QIODevice::ReadOnly));
    // Still the bytes written above, so the download did not go through the name either.
    QCOMPARE(outside.readAll(), QByteArray("#!AMR\n"));
    auto *voice
        = host.add<dvz_comp::MsgBubbleAudio>(chatMessage("v", 2, false, "", {{"md5", name}, {"dur", 2000}}));
    QVERIFY(voice->GetAudioPath().empty());
    QVERIFY(!voice->GetAudioButton()->IsEnabled());
    // The catalogue and the picture name are tried one at a time, with a plain value for the
    // other, so each has to be refused by itself.
    auto *sticker = host.add<dvz_comp::MsgBubbleSticker>(chatMessage("s", 100, false, "贴图",
        {{"type", 3}, {"data", QJsonObject {{"catalog", name}, {"chartlet", "cat001"}}}}));
    QVERIFY(sticker->GetCell()->GetBkImage().isEmpty());
    auto *sticker2 = host.add<dvz_comp::MsgBubbleSticker>(chatMessage("s2", 100, false, "贴图",
        {{"type", 3}, {"data", QJsonObject {{"catalog", "cat"}, {"chartlet", name}}}}));
    QVERIFY(sticker2->GetCell()->GetBkImage().isEmpty());
    // Nothing was written to the image folder under the peer's name.
    for (const QString &file : QDir(images).entryList(QDir::Files))
        QVERIFY2(!file.contains(".."), qPrintable(file));
}

void TestMsgBubbles::aVoiceMessagePlaysTheUsersOwnRecording_data()
{
    QTest::addColumn<bool>("mine");
    QTest::newRow("the user's own recording") << true;
    // A path another person's message names is never read.
    QTest::newRow("a path in a peer's message") << false;
}

// A message record can name a local file. For the user's own message that is the recording just
// made; for a peer's message it must not be used.
void TestMsgBubbles::aVoiceMessagePlaysTheUsersOwnRecording()
{
    QFETCH(bool, mine);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString recorded = dir.filePath(QStringLiteral("recorded.amr"));
    QFile file(recorded);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("#!AMR\n") + QByteArray(1600, '\x3c'));
    file.close();
    // No file is stored under this digest, so the recording named below is the only one the bubble
    // could find.
    dvz::IMMessage msg = chatMessage("own", 2, mine, "", {{"md5", "0123456789abcdef"}, {"dur", 2000}});
    msg.local_res_path = recorded.toStdString();
    BubbleHost host;
    auto *voice = host.add<dvz_comp::MsgBubbleAudio>(msg);
    // Compares two truth values: the path equals the recording exactly when the message is the
    // user's own.
    QCOMPARE(voice->GetAudioPath() == recorded.toStdString(), mine);
}

// Milliseconds are rounded to the nearest second: 1499 gives 1 and 1500 gives 2, and in the same
// way 499 gives 0 and 999 gives 1.
void TestMsgBubbles::voiceDurationAndWidth_data()
{
    QTest::addColumn<int>("dur");
    QTest::addColumn<int>("seconds");
    QTest::newRow("499") << 499 << 0;
    QTest::newRow("999") << 999 << 1;
    QTest::newRow("1499") << 1499 << 1;
    QTest::newRow("1500") << 1500 << 2;
    QTest::newRow("60 s") << 60000 << 60;
}

void TestMsgBubbles::voiceDurationAndWidth()
{
    QFETCH(int, dur);
    QFETCH(int, seconds);
    BubbleHost host;
    // A recording of no length gives the bare width of the box, against which the others are
    // measured.
    auto *zero = host.add<dvz_comp::MsgBubbleAudio>(chatMessage("z", 2, false, "", {{"dur", 0}}));
    auto *voice = host.add<dvz_comp::MsgBubbleAudio>(chatMessage("v", 2, false, "", {{"dur", dur}}));
    QCOMPARE(voice->GetDuration(), seconds);
    auto *label
        = dynamic_cast<ui::Label *>(voice->GetAudioButton()->FindSubControl(QStringLiteral("tip_time")));
    QCOMPARE(label->GetQText(), QStringLiteral("%1\"").arg(seconds));
    // The play box grows on the side away from the head by a pixel a second.
    ui::Control *box = voice->GetAudioButton()->FindSubControl(QStringLiteral("audio_play_box"));
    ui::Control *zeroBox = zero->GetAudioButton()->FindSubControl(QStringLiteral("audio_play_box"));
    // A difference between two margins, so it does not depend on the layout's own values: 60
    // seconds add 60 pixels on this side and none on the other.
    QCOMPARE(box->GetMargin().right() - zeroBox->GetMargin().right(), seconds);
    QCOMPARE(box->GetMargin().left(), zeroBox->GetMargin().left());
    // Long lists reuse rows: refilled with another recording, the box has
    // that one's width, not both added up.
    voice->LoadMessage(chatMessage("v2", 2, false, "", {{"dur", 0}}));
    QCOMPARE(box->GetMargin(), zeroBox->GetMargin());
    voice->LoadMessage(chatMessage("v3", 2, false, "", {{"dur", dur}}));
    QCOMPARE(box->GetMargin().right() - zeroBox->GetMargin().right(), seconds);
    // A malformed attachment keeps the layout's look.
    auto *broken = host.add<dvz_comp::MsgBubbleAudio>(chatMessage("b", 2, false));
    QCOMPARE(broken->GetDuration(), 0);
}

// A result of 1 means AMR and 0 means something else. The sixth byte must be a line feed, so the
// same five letters followed by a space do not pass.
void TestMsgBubbles::amrIsToldByItsFirstSixBytes_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("format");
    // The two bytes after the line feed are past the part that is looked at.
    QTest::newRow("amr") << QByteArray("#!AMR\n\x3c\x48") << 1;
    QTest::newRow("amr without line feed") << QByteArray("#!AMR ") << 0;
    QTest::newRow("aac") << QByteArray("\xff\xf1\x50\x80") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
}

void TestMsgBubbles::amrIsToldByItsFirstSixBytes()
{
    QFETCH(QByteArray, head);
    const QString path = m_im->seedBytes("u", head);
    QTEST(dvz_comp::AudioFormatOfFile(path.toStdString()), "format");
}

// A click asks the audio manager, and the look changes when the manager reports back. The test
// registers for the reports and hands them to the bubbles by message id, as a chat window would.
void TestMsgBubbles::voicePlaysAndStopsByTheManagersReports()
{
    BubbleHost host;
    // Ten minutes, far longer than the test, so the playback ends by the click and not by itself.
    dvz::Test::AudioSetPlayMs(600000);
    // A received recording lives in the user's audio folder under its digest.
    const QString folder = QString::fromStdU16String(dvz_comp::UserAudioFolder());
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + "voice1");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("#!AMR\n") + QByteArray(3200, '\x3c'));
    file.close();
    dvz::IMMessage msg = chatMessage("voice1", 2, false, "", {{"md5", "voice1"}, {"dur", 2000}});
    auto *voice = host.add<dvz_comp::MsgBubbleAudio>(msg);
    QVERIFY(voice->GetAudioButton()->IsEnabled());
    // This mark says that the recording has not been heard yet.
    QVERIFY(shown(voice, "play_status"));
    auto *manager = dvz_comp::AudioManager::GetInstance();
    // The login of the running client does this through its hook.
    QVERIFY(manager->Init((m_im->dataRoot() + "/Darivaz/1001/").toStdString()));
    int failures = 0;
    // Registering returns a function that takes the callback off again. Both are called at the
    // end, because the callbacks refer to the local host and counter.
    auto unregisterStart
        = manager->RegPlayStartedCallback([&](int code, const std::string &, const std::string &cid) {
              if (code != 200)
                  ++failures;
              else if (auto *bubble = host.find<dvz_comp::MsgBubbleAudio>(cid))
                  bubble->OnPlayStarted();
          });
    auto unregisterStop = manager->RegPlayStoppedCallback([&](const std::string &, const std::string &cid) {
        // Looked up by id when the report comes, so a row that is gone by then is simply not
        // found.
        if (auto *bubble = host.find<dvz_comp::MsgBubbleAudio>(cid))
            bubble->OnPlayStopped();
    });
    voice->GetAudioButton()->FireEvent(ui::kEventClick);
    // Marked played at once, before the start report.
    QVERIFY(!shown(voice, "play_status"));
    QVERIFY(!voice->IsPlaying());
    // The value 21 marks the message as played, and the log is expected to receive the same value
    // below.
    QCOMPARE(voice->GetMessage().sub_status, 21);
    QTRY_VERIFY(voice->IsPlaying());
    // The update of the message log is asynchronous; flushing makes sure that the call is recorded
    // before it is counted.
    QVERIFY(dvz::Test::Flush());
    QVERIFY(shown(voice, "play_icon") && !shown(voice, "audio_icon"));
    const QJsonArray subStatus = dvz::Test::Calls("dvz_msglog_set_sub_status_async");
    QCOMPARE(subStatus.size(), 1);
    QCOMPARE(subStatus.at(0).toObject().value("sub_status").toInt(), 21);
    // Advances the counter by one second without waiting for real time to pass.
    voice->Tick();
    auto *label
        = dynamic_cast<ui::Label *>(voice->GetAudioButton()->FindSubControl(QStringLiteral("tip_time")));
    QCOMPARE(label->GetQText(), QStringLiteral("1\""));
    // A click while playing asks to stop; the look changes with the stop report.
    voice->GetAudioButton()->FireEvent(ui::kEventClick);
    QVERIFY(voice->IsPlaying());
    QTRY_VERIFY(!voice->IsPlaying());
    // Back to the full length of 2000 milliseconds, no matter where the counter stood.
    QCOMPARE(label->GetQText(), QStringLiteral("2\""));
    QVERIFY(shown(voice, "audio_icon"));
    QCOMPARE(failures, 0);
    unregisterStart();
    unregisterStop();
}

// Calls the start and stop of the bubble directly, so the counter is tested without the audio
// manager.
void TestMsgBubbles::voiceCounterRunsWhilePlayingOnly()
{
    BubbleHost host;
    dvz_comp::MsgBubbleAudio::SetCounterStepForTesting(5000);
    // The step is a static setting shared by all voice bubbles. The guard puts it back even when a
    // failed check leaves the function early.
    auto restore = qScopeGuard([] { dvz_comp::MsgBubbleAudio::SetCounterStepForTesting(0); });
    auto *voice = host.add<dvz_comp::MsgBubbleAudio>(chatMessage("v", 2, false, "", {{"dur", 9000}}));
    auto *label
        = dynamic_cast<ui::Label *>(voice->GetAudioButton()->FindSubControl(QStringLiteral("tip_time")));
    voice->OnPlayStarted();
    // The counter counts the seconds played...
    QCOMPARE(label->GetQText(), QStringLiteral("0\""));
    QTRY_VERIFY(label->GetQText() != QStringLiteral("0\""));
    voice->OnPlayStopped();
    QCOMPARE(label->GetQText(), QStringLiteral("9\""));
    // ...and stops with the playback: steps that would have come by now
    // change nothing.
    bool later = false;
    // Waits four steps of the same length. A counter still running would have changed the label by
    // the time the flag is set.
    kitbase::ThreadManager::PostDelayedTask(
        kitbase::kThreadUI, [&later] { later = true; }, 4 * 5000);
    QTRY_VERIFY(later);
    QCOMPARE(label->GetQText(), QStringLiteral("9\""));
    // A new playback counts from zero again.
    voice->OnPlayStarted();
    // Must not go on from where the first playback stopped.
    QCOMPARE(label->GetQText(), QStringLiteral("0\""));
    voice->OnPlayStopped();
}

// The playback belongs to the audio manager and outlives the widget that started it. A row made or
// filled again during playback has to take its look from the manager, as it gets no second start
// report.
void TestMsgBubbles::voiceRowMadeAgainWhilePlayingShowsItAndStopsOnClick()
{
    dvz::Test::AudioSetPlayMs(600000);
    const QString folder = QString::fromStdU16String(dvz_comp::UserAudioFolder());
    QVERIFY(QDir().mkpath(folder));
    for (const char *name : {"voiceA", "voiceB"}) {
        QFile file(folder + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("#!AMR\n") + QByteArray(3200, '\x3c'));
    }
    const dvz::IMMessage a = chatMessage("voiceA", 2, false, "", {{"md5", "voiceA"}, {"dur", 9000}});
    const dvz::IMMessage b = chatMessage("voiceB", 2, false, "", {{"md5", "voiceB"}, {"dur", 4000}});
    auto *manager = dvz_comp::AudioManager::GetInstance();
    QVERIFY(manager->Init((m_im->dataRoot() + "/Darivaz/1001/").toStdString()));
    // The bubbles alive now get the manager's reports (the chat window does this by row).
    QList<QPointer<dvz_comp::MsgBubbleAudio>> rows;
    auto unregisterStart
        = manager->RegPlayStartedCallback([&](int code, const std::string &, const std::string &cid) {
              for (const auto &row : rows) {
                  if (row && code == 200 && row->GetMessage().client_msg_id == cid)
                      row->OnPlayStarted();
              }
          });
    auto unregisterStop = manager->RegPlayStoppedCallback([&](const std::string &, const std::string &cid) {
        for (const auto &row : rows) {
            if (row && row->GetMessage().client_msg_id == cid)
                row->OnPlayStopped();
        }
    });
    auto label = [](dvz_comp::MsgBubbleAudio *bubble) {
        return dynamic_cast<ui::Label *>(bubble->GetAudioButton()->FindSubControl(QStringLiteral("tip_time")))
            ->GetQText();
    };
    {
        // The host and its bubble end with this block while the recording plays on.
        BubbleHost first;
        auto *playing = first.add<dvz_comp::MsgBubbleAudio>(a);
        rows << playing;
        playing->GetAudioButton()->FireEvent(ui::kEventClick);
        QTRY_VERIFY(playing->IsPlaying());
    }
    // The row scrolled away and is made again: it shows the playback.
    BubbleHost host;
    auto *again = host.add<dvz_comp::MsgBubbleAudio>(a);
    rows << again;
    // Checked at once, so the state has to be known when the message is loaded.
    QVERIFY(again->IsPlaying());
    QVERIFY(shown(again, "play_icon") && !shown(again, "audio_icon"));
    // During playback the label shows the seconds played and not the full length of nine.
    QVERIFY(label(again) != QStringLiteral("9\""));
    // A reused row refilled with another message leaves the playing look...
    again->LoadMessage(b);
    // The widget is the same, but message b is not the one playing.
    QVERIFY(!again->IsPlaying());
    QVERIFY(shown(again, "audio_icon") && !shown(again, "play_icon"));
    QCOMPARE(label(again), QStringLiteral("4\""));
    // ...and takes it back with the playing message.
    again->LoadMessage(a);
    QVERIFY(again->IsPlaying());
    // A click stops the playback; the look follows the stop report.
    again->GetAudioButton()->FireEvent(ui::kEventClick);
    QTRY_VERIFY(!again->IsPlaying());
    QCOMPARE(label(again), QStringLiteral("9\""));
    // The bubble's look alone would not prove it, so the manager is asked as well.
    QVERIFY(!manager->IsPlaying());
    // Made again after the stop, it is idle.
    auto *idle = host.add<dvz_comp::MsgBubbleAudio>(b);
    QVERIFY(!idle->IsPlaying());
    unregisterStart();
    unregisterStop();
}

// The content decides whether a file is opened, both for a local file and for a downloaded one.
// The script is sent as a video message and must reach neither the desktop nor a player.
void TestMsgBubbles::videoOpensOnlyVideoContent()
{
    BubbleHost host;
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    const QString video = m_im->seedBytes("https://nos.example/mp4", kMp4);
    const QString script = m_im->seedBytes("https://nos.example/sh", "#!/bin/sh\necho owned\n");
    // The user's own videos play from their local files.
    dvz::IMMessage local
        = chatMessage("local", 3, true, "", {{"md5", "v"}, {"url", "https://nos.example/mp4"}});
    // The local path saves the download, so the first two bubbles open or refuse at once and are
    // checked without waiting.
    local.local_res_path = video.toStdString();
    host.add<dvz_comp::MsgBubbleVideo>(local)->OpenContent();
    QCOMPARE(catcher.urls, QList<QUrl>({QUrl::fromLocalFile(video)}));
    dvz::IMMessage program
        = chatMessage("prog", 3, true, "", {{"md5", "p"}, {"url", "https://nos.example/sh"}});
    program.local_res_path = script.toStdString();
    host.add<dvz_comp::MsgBubbleVideo>(program)->OpenContent();
    // The count stays at one: the script added nothing.
    QCOMPARE(catcher.urls.size(), 1);
    // Without a local file: downloaded first, then opened.
    auto *remote = host.add<dvz_comp::MsgBubbleVideo>(chatMessage(
        "remote", 3, false, "", {{"md5", "r"}, {"url", "https://nos.example/mp4"}, {"ext", ".mp4"}}));
    // A received video is not fetched when it is shown; the click starts the download.
    QVERIFY(remote->IsResourceMissing());
    remote->OpenContent();
    QVERIFY(m_im->sdk().settle());
    QTRY_COMPARE(catcher.urls.size(), 2);
    QCOMPARE(catcher.urls.last().toLocalFile(), remote->GetVideoPath());
    // The downloaded script is not played either.
    auto *remoteScript = host.add<dvz_comp::MsgBubbleVideo>(
        chatMessage("remote2", 3, false, "", {{"md5", "s"}, {"url", "https://nos.example/sh"}}));
    remoteScript->OpenContent();
    QVERIFY(m_im->sdk().settle());
    // Waits for the end of the download first. Comparing the count earlier would pass simply
    // because nothing had arrived.
    QTRY_VERIFY(!remoteScript->IsResourceMissing());
    QCOMPARE(catcher.urls.size(), 2);
}

// A click writes a local page that contains the coordinates and hands that page to the desktop, so
// the handler for files sees it.
void TestMsgBubbles::locationClickOpensTheMapPage()
{
    BubbleHost host;
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    // The format is fixed: latitude and longitude with six decimals, then 15, parted by commas.
    QCOMPARE(dvz_comp::MsgBubbleLocation::CoordinatesText(30.5, 104), std::string("30.500000,104.000000,15"));
    auto *place = host.add<dvz_comp::MsgBubbleLocation>(
        chatMessage("loc", 4, false, "", {{"title", "春熙路 成都市锦江区"}, {"lat", 30.5}, {"lng", 104}}));
    QCOMPARE(place->GetTitle(), std::string("春熙路 成都市锦江区"));
    place->GetContentBox()->GetItemAt(0)->FireEvent(ui::kEventClick);
    // The page is opened after the click has returned, hence the wait.
    QTRY_COMPARE(catcher.urls.size(), 1);
    QFile page(catcher.urls.first().toLocalFile());
    QVERIFY(page.open(QIODevice::ReadOnly));
    QVERIFY(page.readAll().contains("30.500000,104.000000,15"));
    // A location that does not parse opens nothing.
    auto *broken = host.add<dvz_comp::MsgBubbleLocation>(chatMessage("bad", 4, false));
    broken->OpenMap();
    // Gives an opening that was queued by mistake the chance to happen before the count is
    // compared.
    QCoreApplication::processEvents();
    QCOMPARE(catcher.urls.size(), 1);
}

// The picture may be stored already or be fetched by the click, and the click may land on the
// button, the placeholder or the words under it.
void TestMsgBubbles::burnAfterReadingIsViewedOnce_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<QString>("clicked");
    QTest::newRow("stored picture") << true << "button";
    QTest::newRow("downloaded on click") << false << "button";
    QTest::newRow("a press on the placeholder") << false << "placeholder";
    QTest::newRow("a press on its words") << false << "words";
}

// After one view the bubble leaves the list, the message is deleted from the log and the viewer
// does not allow saving.
void TestMsgBubbles::burnAfterReadingIsViewedOnce()
{
    QFETCH(bool, local);
    QFETCH(QString, clicked);
    BubbleHost host;
    const QString picture = m_im->seedPicture("https://nos.example/burn", QSize(400, 300), "JPEG");
    dvz::IMMessage msg = chatMessage("burn", 100, false, "",
        {{"type", 2}, {"data", QJsonObject {{"url", "https://nos.example/burn"}, {"md5", "b"}}}});
    if (local)
        msg.local_res_path = picture.toStdString();
    auto *bubble = host.add<dvz_comp::MsgBubbleEphemeral>(msg);
    // Before the click the bubble shows a general picture and gives away nothing of the real one.
    QVERIFY(bubble->GetImagePath().endsWith("session/ephemeral_receive.png"));
    QVERIFY(bubble->GetImageButton()->IsEnabled());
    // The bubble is deleted as a result of being viewed, so the raw pointer cannot be used
    // afterwards.
    QPointer<dvz_comp::MsgBubbleEphemeral> alive(bubble);
    if (clicked == QLatin1String("button")) {
        bubble->GetImageButton()->FireEvent(ui::kEventClick);
    } else {
        // As a person clicks: the mouse on the placeholder, or on "点击查看" under it.
        host.list()->show();
        // A mouse click needs a window that is laid out and on screen, or positions and hits would
        // mean nothing.
        QVERIFY(QTest::qWaitForWindowExposed(host.list()));
        QWidget *target = bubble->GetImageButton();
        if (clicked == QLatin1String("words")) {
            target = nullptr;
            // The words have no name to look them up by here, so the visible label with this text
            // is taken.
            for (ui::Label *label : bubble->findChildren<ui::Label *>()) {
                if (label->GetText() == u"点击查看" && label->isVisible())
                    target = label;
            }
            QVERIFY(target);
        }
        const QPoint centre = target->mapTo(host.list(), target->rect().center());
        // The click goes to whatever lies on top at this point. If a label covered the button
        // without passing the click on, the test would fail as it would for a user.
        QWidget *under = host.list()->childAt(centre);
        QVERIFY(under);
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(host.list(), centre));
    }
    QVERIFY(m_im->sdk().settle());
    QTRY_VERIFY(!alive);
    auto *viewer = dvz_comp::ImagePreviewManager::GetInstance();
    QVERIFY(!viewer->GetShownPath().isEmpty());
    QVERIFY(!viewer->IsSaveEnabled());
    const QJsonArray deletes = dvz::Test::Calls("dvz_msglog_delete_async");
    // One deletion for one view, though the click, the download and the viewer all take part.
    QCOMPARE(deletes.size(), 1);
    QCOMPARE(deletes.at(0).toObject().value("client_msg_id").toString(), QStringLiteral("burn"));
    QCOMPARE(host.list()->GetCount(), 0);
}

// Notices have no sender's bubble, just a line of text made from the type, the body or the
// attachment.
void TestMsgBubbles::noticeTexts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("attach");
    QTest::addColumn<bool>("showBody");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty tip") << 10 << ""
                               << "" << false << "空提醒消息";
    QTest::newRow("tip") << 10 << "会议改到四点"
                         << "" << false << "会议改到四点";
    QTest::newRow("tip written here") << 10 << "你已开启消息免打扰"
                                      << "" << true << "你已开启消息免打扰";
    // For a team notification the text comes from the id in the attachment: 4 is the end of the
    // team.
    QTest::newRow("team notification") << 5 << ""
                                       << R"({"id":4,"data":{}})" << false << "群已被解散";
    // A custom message of inner type 4; a flag of 1 says that the whiteboard has ended, while the
    // test of copied text uses 0 for its start.
    QTest::newRow("whiteboard ended") << 100 << ""
                                      << R"({"type":4,"data":{"flag":1}})" << false << "白板演示已结束";
    QTest::newRow("other type keeps the layout") << 1 << "图片"
                                                 << "" << false << "";
}

void TestMsgBubbles::noticeTexts()
{
    QFETCH(int, type);
    QFETCH(QString, body);
    QFETCH(QString, attach);
    QFETCH(bool, showBody);
    BubbleHost host(QSize(600, 400));
    // Built step by step, since a notice has its own calls for the layout, the controls and the
    // message.
    auto *cell = new dvz_comp::MsgBubbleNotice;
    QVERIFY(cell->LoadLayout());
    host.list()->Add(cell);
    cell->BuildNoticeControls();
    cell->LoadNotice(
        chatMessage("n", type, false, body.toStdString(), QJsonDocument::fromJson(attach.toUtf8()).object()),
        "9001", showBody);
    QTEST(cell->GetNoticeLabel()->GetQText(), "text");
    // The text may use the list's width less 100 pixels: 600 leaves 500, and after the resize
    // below 900 leaves 800.
    QCOMPARE(cell->GetNoticeLabel()->GetMaxWidth(), 500);
    host.list()->resize(900, 400);
    host.list()->SetPos(QRect(0, 0, 900, 400));
    QCoreApplication::processEvents();
    // Setting the same rectangle again makes the cell work out the width of its text for the new
    // size of the list.
    cell->SetPos(cell->GetPos());
    QCOMPARE(cell->GetNoticeLabel()->GetMaxWidth(), 800);
}

// Without a selection the whole text is copied, emoji marks written out; with one, just the
// selected part.
void TestMsgBubbles::textCopyAndWrapping()
{
    BubbleHost host(QSize(600, 600));
    auto *text = host.add<dvz_comp::MsgBubbleText>(chatMessage("t", 0, false, "复制这段话[微笑]"));
    text->CopyContent();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("复制这段话[微笑]"));
    long start = -1;
    long end = -1;
    text->GetTextEdit()->GetSel(start, end);
    // Copying everything must not leave the text selected on the screen.
    QCOMPARE(start, end);
    // Takes the characters at 2 and 3, the end not included: "这段" out of "复制这段话".
    text->GetTextEdit()->SetSel(2, 4);
    text->CopyContent();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("这段"));
    // A whiteboard message shows and copies its text.
    auto *custom = host.add<dvz_comp::MsgBubbleText>(
        chatMessage("c", 100, false, "", {{"type", 4}, {"data", QJsonObject {{"flag", 0}}}}));
    // The message was sent without any text, so the bubble has filled its own copy with the words
    // made from the attachment.
    QCOMPARE(QString::fromStdString(custom->GetMessage().content), QStringLiteral("我已发起了[白板演示]"));
    custom->CopyContent();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("我已发起了[白板演示]"));
    // An empty text is a small empty bubble.
    auto *empty = host.add<dvz_comp::MsgBubbleText>(chatMessage("e", 0, false, ""));
    QCOMPARE(
        QSize(empty->GetTextEdit()->GetFixedWidth(), empty->GetTextEdit()->GetFixedHeight()), QSize(10, 20));
    // Long text wraps 200 pixels inside the list.
    auto *longText = host.add<dvz_comp::MsgBubbleText>(
        chatMessage("l", 0, false, std::string(40, 'x') + " " + std::string(300, 'y')));
    // 600 less 200 allows 400 pixels at most, and the lower bound shows that the room is used. At
    // 500 the limit falls to 300, so the width has to be worked out again. The long run of one
    // letter has no space to break at.
    longText->EstimateSize(QSize(600, 10000));
    QVERIFY(longText->GetTextEdit()->GetFixedWidth() <= 400);
    QVERIFY(longText->GetTextEdit()->GetFixedWidth() > 300);
    longText->EstimateSize(QSize(500, 10000));
    QVERIFY(longText->GetTextEdit()->GetFixedWidth() <= 300);
}

// Pairs of texts for the same bubble. A size kept from the first text would show most clearly when
// a long one follows a short one, or the other way round.
void TestMsgBubbles::refilledTextBubbleTakesItsNewTextsSize_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    const QString longText
        = QString(60, QLatin1Char('x')) + QLatin1Char(' ') + QString(400, QLatin1Char('y'));
    QTest::newRow("short, then long") << QStringLiteral("好") << longText;
    QTest::newRow("long, then short") << longText << QStringLiteral("好的[微笑]");
    // The same text must keep its size too, although there is nothing new to lay out.
    QTest::newRow("the same text again") << longText << longText;
    QTest::newRow("empty, then text") << QString() << QStringLiteral("第二条消息，两行\n第二行");
    QTest::newRow("text, then empty") << QStringLiteral("第一条") << QString();
    // Markup in a message is plain text: the full text is compared with the tags still in it.
    QTest::newRow("Chinese, emoji and markup") << QStringLiteral(
        "\uFEFF<b>x</b>") << QStringLiteral("中文😀 <b>x</b> ") + QString(200, QChar(0x4e2d));
}

// A bubble a list uses again for another message (as it does while
// scrolling) shows that message's text at the size a new bubble gives it,
// at both of the last two widths.
void TestMsgBubbles::refilledTextBubbleTakesItsNewTextsSize()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    BubbleHost host(QSize(600, 600));
    auto *reused = host.add<dvz_comp::MsgBubbleText>(chatMessage("first", 0, false, before.toStdString()));
    QVERIFY(reused);
    // Measures the first text at two widths, so sizes remembered for either would be found again
    // below if the refill did not drop them.
    reused->EstimateSize(QSize(600, 10000));
    reused->EstimateSize(QSize(480, 10000));
    dvz_comp::MsgRowData data;
    data.msg = chatMessage("second", 0, false, after.toStdString());
    data.sessionId = "1002";
    data.showTime = true;
    dvz_comp::FillMsgRow(reused, data);
    // The new bubble shows a time line like the refilled one, as the heights could not be equal
    // otherwise.
    auto *fresh
        = host.add<dvz_comp::MsgBubbleText>(chatMessage("fresh", 0, false, after.toStdString()), true);
    QVERIFY(fresh);
    // Returns to the first width at the end, so the answer is also checked after another width
    // came between.
    for (int width : {600, 480, 600}) {
        const QSize reusedSize = reused->EstimateSize(QSize(width, 10000));
        const QSize freshSize = fresh->EstimateSize(QSize(width, 10000));
        QCOMPARE(QSize(reused->GetTextEdit()->GetFixedWidth(), reused->GetTextEdit()->GetFixedHeight()),
            QSize(fresh->GetTextEdit()->GetFixedWidth(), fresh->GetTextEdit()->GetFixedHeight()));
        QCOMPARE(reusedSize.height(), freshSize.height());
    }
    QCOMPARE(reused->GetTextEdit()->GetText(), fresh->GetTextEdit()->GetText());
    QCOMPARE(reused->GetFullText(), after);
}

// Rows of a long chat, made near the view from bubbles used before for
// other messages (short ones after long ones, a time line shown or not, a
// notice among them), have in the list the height and text box a bubble
// made for the message alone gets at the same width, wherever the list is
// scrolled to.
void TestMsgBubbles::listRowsRefilledForOtherMessagesTakeTheirSize()
{
    const QSize size(600, 500);
    BubbleHost host(size);
    host.list()->show();
    // The bubble alone in a list of the same width that scrolls too (a tall
    // row above it), so that its rows are as wide as the chat's.
    BubbleHost alone(size);
    alone.list()->show();
    // At 1000 pixels it is twice as high as the list and forces the scroll bar. It stays at index
    // 0 for the whole test.
    auto *tall = new ui::ListContainerElement;
    tall->SetFixedHeight(2 * size.height(), false);
    QVERIFY(alone.list()->Add(tall));
    const QString longText = QString(50, QChar(0x4e2d))
        + QStringLiteral("[微笑] https://docs.example.com/r/1 ") + QString(120, QLatin1Char('y'));
    const int count = 240;
    std::vector<dvz::IMMessage> messages;
    for (int i = 0; i < count; ++i) {
        const std::string id = "row" + std::to_string(i);
        // One-line texts of many widths: a row refilled at its last height
        // still lays its text box out anew.
        const std::string text = i % 3 == 0 ? longText.toStdString()
            : i % 3 == 1                    ? "好的" + std::string(size_t(i % 7) * 3, '!') + "[微笑]"
                                            : "第" + std::to_string(i) + "条，两行\n第二行";
        // Every eleventh row is a notice, starting at 5, so widgets of two kinds take part in the
        // reuse.
        messages.push_back(i % 11 == 5
                ? chatMessage(id, dvz::kDVZMsgTypeTips, false, "第" + std::to_string(i) + "条提醒")
                : chatMessage(id, 0, i % 2 == 0, text));
        auto data = std::make_shared<dvz_comp::MsgRowData>();
        data->msg = messages.back();
        data->sessionId = "1002";
        // The time line follows a cycle of four and the text one of three, so a widget meets many
        // combinations when it is used again.
        data->showTime = i % 4 == 0;
        QVERIFY(dvz_comp::AddMsgRow(host.list(), data, -1));
    }
    int compared = 0;
    auto checkView = [&] {
        for (const int i : rowsInView(host.list())) {
            auto *row = dynamic_cast<dvz_comp::MsgBubbleText *>(host.list()->GetItemIfMade(i));
            // Skips notices as well as rows the list has not made, so the count at the end tells
            // how many were really compared.
            if (!row)
                continue;
            auto *single = alone.add<dvz_comp::MsgBubbleText>(messages[size_t(i)], i % 4 == 0);
            QVERIFY(single);
            // Lays the new row out now, since its geometry is read in the next line.
            alone.list()->ArrangeChildren();
            QCOMPARE(row->geometry().height(), single->geometry().height());
            QCOMPARE(QSize(row->GetTextEdit()->GetFixedWidth(), row->GetTextEdit()->GetFixedHeight()),
                QSize(single->GetTextEdit()->GetFixedWidth(), single->GetTextEdit()->GetFixedHeight()));
            // Shown where and as large as in the bubble made for it, also
            // in a row only moved since it was filled.
            for (const char *part : {"msg_time", "BubbleBox", "text"}) {
                const QWidget *shown = row->FindSubControl(QString::fromLatin1(part));
                const QWidget *own = single->FindSubControl(QString::fromLatin1(part));
                QVERIFY(shown && own);
                QCOMPARE(shown->isVisibleTo(row), own->isVisibleTo(single));
                if (own->isVisibleTo(single))
                    QCOMPARE(QRect(shown->mapTo(row, QPoint()), shown->size()),
                        QRect(own->mapTo(single, QPoint()), own->size()));
            }
            // The compared bubble stands at index 1 below the tall row; removing it puts the next
            // one in the same place.
            QVERIFY(alone.list()->RemoveAt(1));
            ++compared;
        }
    };
    checkView();
    while (host.list()->GetScrollPos() > 0) {
        host.list()->PageUp();
        checkView();
        // A failed comparison inside the lambda leaves just the lambda, so the loop has to stop by
        // itself or it would report the same failure page after page.
        if (QTest::currentTestFailed())
            return;
    }
    // Jumps the whole way back at once, where paging moved the rows little by little.
    host.list()->EndDown();
    checkView();
    // More comparisons than there are rows: pages overlap and the end is seen twice. It also keeps
    // the test from passing when the lambda skipped its rows.
    QVERIFY(compared > count);
}

ORV_TEST_CLASS(TestMsgBubbles);

#include "tst_msgbubbles.moc"
