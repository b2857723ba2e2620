/*
 * Exercises the dialog that names a new file or folder, and the small chooser that opens it,
 * against a loopback service. What setup() was given decides the request: a file type goes to
 * createTaskArc, while an empty type means a folder, sent to addArcFolder when the task id is set
 * and to addArc when it is 0. The tests then read the requests the service recorded, the tip on
 * screen and the current popup. Hub, tip and popup are shared by the whole process, so init() and
 * cleanup() put them back between tests.
 */
#include "tipcheck.h"
#include <core/serviceurls.h>
#include <data/documents/cdocumentcenter.h>
#include <documents/cpathdisplaywidget.h>
#include <documents/upload/ccreatefilewidget.h>
#include <documents/upload/cnewfolderwidget.h>
#include <support/screenshots.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/inputs/clineedit.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using servicetest::ServiceFixture;

using namespace doctest;

namespace {

CLineEdit *nameField(CNewFolderWidget &dialog)
{
    return dialog.findChild<CLineEdit *>(QStringLiteral("lineEdit"));
}

// What the dialog sent: the path of the one creation request, or empty.
QString sentPath(ServiceFixture &service)
{
    const QStringList paths = servicetest::sentPaths(service);
    // Only these three paths create something, so other traffic does not count. The result is the
    // first of them that was requested.
    for (const QString &path : {pathOf(g_url_taskService_createTaskArc),
             pathOf(g_url_taskService_addArcFolder), pathOf(g_url_knowledgeService_addArc)}) {
        if (paths.contains(path))
            return path;
    }
    return QString();
}

} // namespace

// Tests either click through the widgets or call onCreateClicked() directly, which does the same
// work as the button. Those expecting no request flush the service first, so that an empty result
// is not merely an early one.
class TestNewFolder : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void choiceIsRoutedToItsRequest_data();
    void choiceIsRoutedToItsRequest();
    void emptyNameAsksAgain_data();
    void emptyNameAsksAgain();
    void enterInTheFieldCreatesNothing();
    void folderTipWaitsForTheAnswer_data();
    void folderTipWaitsForTheAnswer();
    void pathShowsTheRootTitle();
    void chooserHandsOnItsSuffix_data();
    void chooserHandsOnItsSuffix();
    void chooserHidesWhenDeactivated();
    void screenshotOfTheDialogs();

private:
    ServiceFixture m_service;
};

void TestNewFolder::init()
{
    QVERIFY(m_service.start());
    CDocumentCenter::instance()->resetForTesting();
    // Puts a known marker in place of the tip, so that a test can later tell whether a new one has
    // been shown since.
    CTools::showTip(kNoTip);
}

void TestNewFolder::cleanup()
{
    // The chooser tests leave the dialog they opened as the current popup; left there, it would
    // break the checks in other tests that no popup is open.
    if (QWidget *popup = CWidgetManager::instance()->currentPopup())
        popup->close();
}

void TestNewFolder::choiceIsRoutedToItsRequest_data()
{
    QTest::addColumn<QString>("fileType");
    QTest::addColumn<qint64>("taskId");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariantMap>("headers");
    QTest::newRow("online document in the drive")
        << "docx" << qint64(0) << QStringLiteral("/tc/taskService/createTaskArc")
        << QVariantMap {{"arcType", "docx"}, {"parentId", "12"}, {"title", "周报"}};
    // A file in a project takes the same path as one in the drive, and its headers carry no task
    // id: the parent folder 12 alone places it.
    QTest::newRow("spreadsheet in a project")
        << "xlsx" << qint64(7) << QStringLiteral("/tc/taskService/createTaskArc")
        << QVariantMap {{"arcType", "xlsx"}, {"parentId", "12"}, {"title", "周报"}};
    // Here the name travels as "folder", not as "title", and the task id is sent along.
    QTest::newRow("folder in a project")
        << "" << qint64(7) << QStringLiteral("/tc/taskService/addArcFolder")
        << QVariantMap {{"taskId", "7"}, {"parentId", "12"}, {"folder", "周报"}};
    QTest::newRow("folder in the drive")
        << "" << qint64(0) << QStringLiteral("/tc/knowledgeService/addArc")
        << QVariantMap {{"ownerType", "10000003"}, {"parentId", "12"}, {"title", "周报"}};
}

void TestNewFolder::choiceIsRoutedToItsRequest()
{
    QFETCH(QString, fileType);
    QFETCH(qint64, taskId);
    QFETCH(QString, path);
    QFETCH(QVariantMap, headers);
    // Made on the heap because WA_DeleteOnClose makes the dialog delete itself when it closes; a
    // stack object would be destroyed twice.
    auto *dialog = new CNewFolderWidget;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QSignalSpy gone(dialog, &QObject::destroyed);
    dialog->setup(fileType, taskId, 12, QStringLiteral("我的云盘"));
    dialog->show();
    // The blanks around the name must be gone in the request, which expects just the two
    // characters.
    nameField(*dialog)->setText(QStringLiteral("  周报 "));
    dialog->findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
    // Closed at once; the answer goes to the hub's listeners.
    QVERIFY(gone.size() == 1 || gone.wait());
    const auto requests = m_service.requestsTo(path);
    QCOMPARE(requests.size(), 1);
    // Comparing the whole set of keys catches one too many as well as one missing; the loop below
    // then checks only the values.
    QCOMPARE(servicetest::requestKeys(requests.first()), QSet<QString>(headers.keyBegin(), headers.keyEnd()));
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        QCOMPARE(servicetest::headerText(requests.first(), it.key().toLatin1()), it.value().toString());
}

void TestNewFolder::emptyNameAsksAgain_data()
{
    QTest::addColumn<QString>("fileType");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("tip");
    QTest::newRow("file") << "docx"
                          << "新建文件"
                          << "  请输入文件名称"
                          << "文件名称不能为空";
    QTest::newRow("folder") << ""
                            << "新建文件夹"
                            << "  请输入文件夹名称"
                            << "文件夹名称不能为空";
}

void TestNewFolder::emptyNameAsksAgain()
{
    QFETCH(QString, fileType);
    QFETCH(QString, title);
    QFETCH(QString, placeholder);
    QFETCH(QString, tip);
    CNewFolderWidget dialog;
    dialog.setup(fileType, 0, 12, QStringLiteral("我的云盘"));
    dialog.show();
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label"))->text(), title);
    QCOMPARE(nameField(dialog)->placeholderText(), placeholder);
    // A name made of blanks only counts as empty, since it is trimmed before the check.
    nameField(dialog)->setText(QStringLiteral("   "));
    dialog.findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
    QCOMPARE(currentTip(), tip);
    // The dialog must stay open, so that the user can correct the name.
    QVERIFY(dialog.isVisible());
    // Without the flush a request still under way would go unnoticed, and the check below would
    // pass too early.
    QVERIFY(servicetest::flushRequests(m_service));
    QCOMPARE(sentPath(m_service), QString());
}

void TestNewFolder::enterInTheFieldCreatesNothing()
{
    CNewFolderWidget dialog;
    dialog.setup(QString(), 0, 12, QStringLiteral("我的云盘"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    CLineEdit *field = nameField(dialog);
    // Unsafe characters never reach the name.
    QTest::keyClicks(field, QStringLiteral("a*b?c/d e\\f%g"));
    // The asterisk, question mark, slash, space, backslash and percent sign are dropped while
    // typing, which leaves the seven letters.
    QCOMPARE(field->text(), QStringLiteral("abcdefg"));
    // Return and Enter in the field must neither create nor close anything, and Escape on the
    // dialog must not close it either.
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    QVERIFY(servicetest::flushRequests(m_service));
    QCOMPARE(sentPath(m_service), QString());

    // Return reaching the dialog itself creates.
    QTest::keyClick(&dialog, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    // An empty type with task id 0 is a folder in the drive. Exactly one request also proves that
    // the earlier key presses left nothing behind.
    QCOMPARE(m_service.requestsTo(pathOf(g_url_knowledgeService_addArc)).size(), 1);
}

void TestNewFolder::folderTipWaitsForTheAnswer_data()
{
    QTest::addColumn<qint64>("taskId");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("tip");
    QTest::newRow("drive, made") << qint64(0) << 200 << "新建文件夹成功";
    // A refusal shows the message the service sent, while success shows a text of the program's
    // own, as the reply then carries an empty message.
    QTest::newRow("drive, refused") << qint64(0) << 500 << "已存在同名文件夹";
    QTest::newRow("project, made") << qint64(7) << 200 << "新建文件夹成功";
    QTest::newRow("project, refused") << qint64(7) << 500 << "已存在同名文件夹";
}

void TestNewFolder::folderTipWaitsForTheAnswer()
{
    QFETCH(qint64, taskId);
    QFETCH(int, code);
    QFETCH(QString, tip);
    // The same choice the dialog makes for a folder: task id 0 goes to the drive's path, another
    // one to the project's.
    const QString path = pathOf(taskId == 0 ? g_url_knowledgeService_addArc : g_url_taskService_addArcFolder);
    const QVariantMap folder {{"id", "88"}, {"title", "周报"}, {"parentId", "12"}, {"atype", 0}};
    // With code 200 the reply holds the folder and no message, otherwise no data and the tip as
    // its message. The delay of 20 milliseconds keeps the answer from arriving before the check
    // that no tip is up yet.
    m_service.server.route("POST", path,
        orvtest::Answer::envelope(code, code == 200 ? QVariant(folder) : QVariant(), code == 200 ? "" : tip)
            .withDelay(20));
    CNewFolderWidget dialog;
    dialog.setup(QString(), taskId, 12, QStringLiteral("项目文档"));
    nameField(dialog)->setText(QStringLiteral("周报"));
    QSignalSpy answered(CDocumentCenter::instance(), &CDocumentCenter::signal_response_createfolder);
    dialog.onCreateClicked();
    // Still the marker set in init(): success must not be announced before the service has
    // confirmed it.
    QCOMPARE(currentTip(), kNoTip);
    QVERIFY(answered.wait());
    // Retried, because the spy may hear the hub's signal before the tip has been changed.
    QTRY_COMPARE(currentTip(), tip);
}

void TestNewFolder::pathShowsTheRootTitle()
{
    // A chain of two folders: 13 lies in 12, and 12 lies in 1. The path is put together from these
    // parent ids.
    const QVariantList list {
        QVariantMap {{"id", "12"}, {"title", "项目资料"}, {"parentId", "1"}, {"atype", 0}},
        QVariantMap {{"id", "13"}, {"title", "图纸"}, {"parentId", "12"}, {"atype", 0}}};
    m_service.answer(pathOf(g_url_knowledgeService_findArcSummarys),
        ServiceFixture::json(QVariantMap {{"count", 2}, {"list", list}}));
    CDocumentCenter *hub = CDocumentCenter::instance();
    QSignalSpy listed(hub, &CDocumentCenter::signal_response_getdocument);
    hub->requestFolderDocuments(1, 10000003, servicetest::kUserId, 1);
    // The hub must know the folders before setup() is called, since the dialog looks the path up
    // there.
    QVERIFY(listed.wait());

    CNewFolderWidget dialog;
    dialog.setup(QString(), 0, 13, QStringLiteral("我的云盘"));
    auto *path = dialog.findChild<CPathDisplayWidget *>(QStringLiteral("pathWidget"));
    // For folder 13 the head begins with the root title passed to setup(), goes on with folder 12,
    // and leaves the last folder to the tail.
    QVERIFY(path->headText().startsWith(QStringLiteral("我的云盘")));
    // Guards against folder 12 being listed twice in a row.
    QVERIFY(!path->headText().contains(QStringLiteral("项目资料 > 项目资料")));
    QCOMPARE(path->tailText(), QStringLiteral("图纸"));

    CNewFolderWidget unknown;
    unknown.setup(QString(), 0, 999, QStringLiteral("我的云盘"));
    auto *empty = unknown.findChild<CPathDisplayWidget *>(QStringLiteral("pathWidget"));
    // For an id the hub does not know, both parts stay empty; not even the root title is shown.
    QCOMPARE(empty->headText() + empty->tailText(), QString());
}

void TestNewFolder::chooserHandsOnItsSuffix_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QList<int>>("keys"); // none: a click on the row
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("path");
    const QString file = QStringLiteral("/tc/taskService/createTaskArc");
    const QString folder = QStringLiteral("/tc/taskService/addArcFolder");
    QTest::newRow("在线文档") << "wordWidget" << QList<int>() << "新建文件" << file;
    QTest::newRow("在线表格") << "excelWidget" << QList<int>() << "新建文件" << file;
    QTest::newRow("文件夹") << "folderWidget" << QList<int>() << "新建文件夹" << folder;
    // From the keyboard, as a menu: the arrows walk the rows, Return, Enter
    // or Space takes the one walked to.
    QTest::newRow("Down, Return: 在线文档")
        << "wordWidget" << QList<int> {Qt::Key_Down, Qt::Key_Return} << "新建文件" << file;
    // The first Down lands on the top row, the second on the one below it.
    QTest::newRow("Down, Down, Enter: 在线表格")
        << "excelWidget" << QList<int> {Qt::Key_Down, Qt::Key_Down, Qt::Key_Enter} << "新建文件" << file;
    // With no row chosen yet, Up starts from the bottom, which is the folder row.
    QTest::newRow("Up from no row, Space: 文件夹")
        << "folderWidget" << QList<int> {Qt::Key_Up, Qt::Key_Space} << "新建文件夹" << folder;
    // End goes to the folder, Up to the spreadsheet and Home back to the document, so the row
    // taken differs from those passed on the way.
    QTest::newRow("End, Up, Home, Return: 在线文档")
        << "wordWidget" << QList<int> {Qt::Key_End, Qt::Key_Up, Qt::Key_Home, Qt::Key_Return} << "新建文件"
        << file;
}

void TestNewFolder::chooserHandsOnItsSuffix()
{
    QFETCH(QString, row);
    QFETCH(QList<int>, keys);
    QFETCH(QString, title);
    QFETCH(QString, path);
    CCreateFileWidget chooser;
    // The target of the last showing wins.
    chooser.setTarget(0, 1, QStringLiteral("我的云盘"));
    chooser.setTarget(7, 70, QStringLiteral("项目文档"));
    chooser.show();
    if (keys.isEmpty()) {
        QTest::mouseClick(chooser.findChild<QWidget *>(row), Qt::LeftButton);
    } else {
        // The last key is held back: the earlier ones only move the choice, so it can be examined
        // before that key takes it.
        for (int i = 0; i + 1 < keys.size(); ++i)
            QTest::keyClick(&chooser, Qt::Key(keys.at(i)));
        // The row walked to looks as the row under the pointer does.
        for (const char *name : {"wordWidget", "excelWidget", "folderWidget"})
            QCOMPARE(chooser.findChild<QWidget *>(QLatin1String(name))->property("current").toBool(),
                row == QLatin1String(name));
        // Walking through the rows must not open the dialog yet.
        QVERIFY(!CWidgetManager::instance()->currentPopup());
        QTest::keyClick(&chooser, Qt::Key(keys.last()));
    }
    // The chooser hands out no pointer to the dialog, which is found as the current popup. The
    // cast gives null if there is none or if it is another kind of widget.
    auto *dialog = qobject_cast<CNewFolderWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("label"))->text(), title);
    nameField(*dialog)->setText(QStringLiteral("计划"));
    dialog->onCreateClicked();
    const auto requests = m_service.requestsTo(path);
    QCOMPARE(requests.size(), 1);
    // 70 comes from the second setTarget() call; a 1 here would mean that the first target was
    // kept.
    QCOMPARE(servicetest::headerText(requests.first(), "parentId"), QStringLiteral("70"));
    // A folder's request is told by the task id 7 it carries, a file's by the type that belongs to
    // its row.
    if (row == QLatin1String("folderWidget"))
        QCOMPARE(servicetest::headerText(requests.first(), "taskId"), QStringLiteral("7"));
    else
        QCOMPARE(servicetest::headerText(requests.first(), "arcType"),
            row == QLatin1String("wordWidget") ? QStringLiteral("docx") : QStringLiteral("xlsx"));
}

void TestNewFolder::chooserHidesWhenDeactivated()
{
    CCreateFileWidget chooser;
    chooser.setTarget(0, 1, QStringLiteral("我的云盘"));
    chooser.show();
    QVERIFY(chooser.isVisible());
    // Sent by hand, so the test does not depend on the platform really moving the focus to another
    // window.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&chooser, &deactivate);
    QVERIFY(!chooser.isVisible());
    QVERIFY(!CWidgetManager::instance()->currentPopup());
    // Escape puts it away too, opening nothing; another key does not.
    chooser.show();
    QTest::keyClick(&chooser, Qt::Key_A);
    QVERIFY(chooser.isVisible());
    QTest::keyClick(&chooser, Qt::Key_Escape);
    QVERIFY(!chooser.isVisible());
    QVERIFY(!CWidgetManager::instance()->currentPopup());
}

void TestNewFolder::screenshotOfTheDialogs()
{
    // Folder 12 is put into the hub first, so that the dialog has a path to show in the picture.
    const QVariantList list {
        QVariantMap {{"id", "12"}, {"title", "项目资料"}, {"parentId", "1"}, {"atype", 0}}};
    m_service.answer(pathOf(g_url_knowledgeService_findArcSummarys),
        ServiceFixture::json(QVariantMap {{"count", 1}, {"list", list}}));
    CDocumentCenter *hub = CDocumentCenter::instance();
    QSignalSpy listed(hub, &CDocumentCenter::signal_response_getdocument);
    hub->requestFolderDocuments(1, 10000003, servicetest::kUserId, 1);
    QVERIFY(listed.wait());
    CNewFolderWidget dialog;
    dialog.setup(QStringLiteral("docx"), 0, 12, QStringLiteral("我的云盘"));
    nameField(dialog)->setText(QStringLiteral("第四季度工作总结"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("documents_newfolder")));

    CCreateFileWidget chooser;
    // Shown without a target, because only its looks matter here and no row is taken.
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    QVERIFY(orvtest::saveWindowShot(&chooser, QStringLiteral("documents_newchooser")));
}

ORV_TEST_CLASS(TestNewFolder, "net");
#include "tst_newfolder.moc"
