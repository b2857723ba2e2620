// Product titles of top-level windows: a title left over from a form or a
// class is replaced by the window's own title label or the client's name, as
// the window is shown and again once its opener has filled it; a title the
// window sets itself stays.
#include "../../widgets/widgetsfixture.h"

#include <platform/windowlooks/windowtitles.h>
#include <support/testregistry.h>
#include <widgets/dialogs/cuserdialog.h>
#include <widgets/dialogs/cwarnwidget.h>

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// A frameless window with a header band and a body, as the client's dialogs
// are built; `title` names the header label as a title.
std::unique_ptr<QWidget> makeWindow(const QString &formTitle, const QString &headerText, bool namedTitle)
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window->setWindowTitle(formTitle);
    window->resize(400, 300);
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(20, 10, 20, 10);
    if (!headerText.isNull()) {
        auto *header = new QLabel(headerText, window.get());
        header->setObjectName(namedTitle ? QStringLiteral("titleLabel") : QStringLiteral("label"));
        layout->addWidget(header);
    }
    auto *message = new QLabel(QStringLiteral("确定要删除所选的文件吗？"), window.get());
    message->setObjectName(QStringLiteral("labelMessage"));
    layout->addStretch();
    layout->addWidget(message);
    return window;
}

} // namespace

class TestWindowTitles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { windowtitles::install(); }
    void cleanup() { widgetstest::resetRegistry(); }

    void classAndFormNamesAreNotTitles_data();
    void classAndFormNamesAreNotTitles();
    void aShownWindowCarriesItsTitleLabelOrTheProductName_data();
    void aShownWindowCarriesItsTitleLabelOrTheProductName();
    void aNamedTitleLabelWinsOverTheHeaderAndInnerWindowsDoNotCount();
    void aTitleLabelFilledAfterShowingIsTaken();
    void aListsRowIsNeverTheTitle();
    void aTitleTheWindowSetsItselfStays();
    void theConfirmationDialogIsTitledByItsHeading();
};

void TestWindowTitles::classAndFormNamesAreNotTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("classLike");
    QTest::newRow("class") << "CTaskInfoWidget" << true;
    QTest::newRow("form") << "Form" << true;
    QTest::newRow("lower-case class") << "khdrWidget" << true;
    QTest::newRow("with digits and underscore") << "CNYCalendar_2" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("blanks") << "  " << true;
    QTest::newRow("product name") << "Lumora协作" << false;
    QTest::newRow("chinese") << "修改密码" << false;
    QTest::newRow("words") << "Lumora Help" << false;
    QTest::newRow("starts with a digit") << "2026年报" << false;
}

void TestWindowTitles::classAndFormNamesAreNotTitles()
{
    QFETCH(QString, title);
    QFETCH(bool, classLike);
    QCOMPARE(windowtitles::isClassLike(title), classLike);
}

void TestWindowTitles::aShownWindowCarriesItsTitleLabelOrTheProductName_data()
{
    QTest::addColumn<QString>("formTitle");
    QTest::addColumn<QString>("header"); // null: no header label
    QTest::addColumn<bool>("namedTitle");
    QTest::addColumn<QString>("expected");

    QTest::newRow("class title, named label") << "CContactSelectFrom"
                                              << "转发" << true << "转发";
    QTest::newRow("form title, header label") << "Form"
                                              << "新建文件夹" << false << "新建文件夹";
    QTest::newRow("empty title, no label") << "" << QString() << false << "Lumora协作";
    QTest::newRow("class title, english label") << "CJudgeWindow"
                                                << "OK" << true << "Lumora协作";
    QTest::newRow("class title, label too long")
        << "CWarnWidget"
        << "这是一段很长的说明文字而不是窗口标题所以不能拿来当标题用" << true << "Lumora协作";
    QTest::newRow("own title kept") << "文件助手"
                                    << "分享链接" << true << "文件助手";
}

void TestWindowTitles::aShownWindowCarriesItsTitleLabelOrTheProductName()
{
    QFETCH(QString, formTitle);
    QFETCH(QString, header);
    QFETCH(bool, namedTitle);
    QFETCH(QString, expected);
    std::unique_ptr<QWidget> window = makeWindow(formTitle, header, namedTitle);
    window->show();
    QCOMPARE(window->windowTitle(), expected);
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->windowHandle()->title(), expected);
}

void TestWindowTitles::aNamedTitleLabelWinsOverTheHeaderAndInnerWindowsDoNotCount()
{
    std::unique_ptr<QWidget> window
        = makeWindow(QStringLiteral("CTeamSettingWidget"), QStringLiteral("基本信息"), false);
    // Lower down, but named as the title.
    auto *named = new QLabel(QStringLiteral("公司设置"), window.get());
    named->setObjectName(QStringLiteral("label_title"));
    window->layout()->addWidget(named);
    // A hidden title and a pop-up's title are not the window's.
    auto *hidden = new QLabel(QStringLiteral("旧标题"), window.get());
    hidden->setObjectName(QStringLiteral("titleOld"));
    hidden->hide();
    auto *popup = new QWidget(window.get(), Qt::Popup);
    auto *popupTitle = new QLabel(QStringLiteral("选择部门"), popup);
    popupTitle->setObjectName(QStringLiteral("title"));
    QCOMPARE(windowtitles::titleLabelText(window.get()), QStringLiteral("公司设置"));
    delete named;
    QCOMPARE(windowtitles::titleLabelText(window.get()), QStringLiteral("基本信息"));
}

void TestWindowTitles::aTitleLabelFilledAfterShowingIsTaken()
{
    // The opener shows the dialog, then writes its heading (as a window
    // opened by class name is filled).
    std::unique_ptr<QWidget> window
        = makeWindow(QStringLiteral("CTipWidget"), QStringLiteral("删除提醒"), true);
    auto *heading = window->findChild<QLabel *>(QStringLiteral("titleLabel"));
    window->show();
    QCOMPARE(window->windowTitle(), QStringLiteral("删除提醒"));
    heading->setText(QStringLiteral("提示"));
    QTRY_COMPARE(window->windowTitle(), QStringLiteral("提示"));
}

void TestWindowTitles::aListsRowIsNeverTheTitle()
{
    // A pop-up whose first thing is a list of companies, each row a widget
    // with the company's name, as the company switcher is built.
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window->setWindowTitle(QStringLiteral("CTeamSwitchWidget"));
    window->resize(156, 187);
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(5, 15, 5, 5);
    auto *list = new QListWidget(window.get());
    layout->addWidget(list);
    for (const QString &name : {QStringLiteral("鼎信项目监理有…"), QStringLiteral("青禾餐饮管理有…")}) {
        auto *item = new QListWidgetItem(list);
        item->setSizeHint(QSize(0, 48));
        auto *row = new QWidget;
        auto *rowLayout = new QVBoxLayout(row);
        rowLayout->addWidget(new QLabel(name, row));
        list->setItemWidget(item, row);
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(windowtitles::titleLabelText(window.get()), QString());
    QCOMPARE(window->windowHandle()->title(), QStringLiteral("Lumora协作"));
    // A heading above the list is still the title.
    auto *heading = new QLabel(QStringLiteral("切换公司"), window.get());
    layout->insertWidget(0, heading);
    heading->show();
    QCOMPARE(windowtitles::titleLabelText(window.get()), QStringLiteral("切换公司"));
}

void TestWindowTitles::aTitleTheWindowSetsItselfStays()
{
    std::unique_ptr<QWidget> window
        = makeWindow(QStringLiteral("CFileAssistantWindow"), QStringLiteral("下载"), true);
    window->show();
    QCOMPARE(window->windowTitle(), QStringLiteral("下载"));
    window->setWindowTitle(QStringLiteral("文件助手"));
    window->hide();
    window->show();
    QCoreApplication::processEvents();
    QCOMPARE(window->windowTitle(), QStringLiteral("文件助手"));
}

void TestWindowTitles::theConfirmationDialogIsTitledByItsHeading()
{
    // Built the way the registry builds it; its heading is the title label.
    auto *warning = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->createWidget(
        QStringLiteral("CWarnWidget"), QStringLiteral("删除文件"), nullptr, nullptr));
    QVERIFY(warning);
    std::unique_ptr<QWidget> owner(warning);
    warning->setMessage(QStringLiteral("删除后不可恢复，确定删除吗？"));
    warning->show();
    QCOMPARE(warning->windowTitle(), QStringLiteral("删除文件"));
}

ORV_TEST_CLASS(TestWindowTitles, "gui");
#include "tst_windowtitles.moc"
