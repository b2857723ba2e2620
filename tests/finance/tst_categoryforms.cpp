// Expense categories as a person adds and renames them, through the live
// local service: the bookkeeping tab's category filter, "管理分类" under its
// list, the page of the kind chosen, a name typed into the name box and
// "保存"; a row's rename typed into its name box and Return. The dialog
// opened again from a tab made anew, after a fresh login, lists the name as
// typed under its kind, and the service's row holds it.
#include <support/live/formsteps.h>
#include <support/live/liveservice.h>

#include <data/business/cexpensemanager.h>
#include <data/projects/cprojectmanager.h>
#include <finance/bookkeeping/cfylxlistitem.h>
#include <finance/bookkeeping/cglflwidget.h>
#include <finance/bookkeeping/cprojectjzpage.h>
#include <support/testregistry.h>
#include <widgets/datawidgets/filters/cfliterfylxselectwidget.h>
#include <widgets/filters/cfilterwidget.h>
#include <widgets/inputs/clineedit.h>
#include <widgets/lists/clistwidget.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace formsteps;

namespace {

// 智慧展厅建设 of the seeded company: the seeded user administers it.
constexpr qint64 kProject = 4000041;
const QString kCategory = QStringLiteral("consumptionType");

// The service's kind codes of the two pages.
QString kindCode(int kind)
{
    return kind == 1 ? QStringLiteral("T00003") : QStringLiteral("T00004");
}

QListWidget *pageList(CGlflWidget *dialog, int kind)
{
    return dialog->findChild<QListWidget *>(
        kind == 1 ? QStringLiteral("zcListWidget") : QStringLiteral("srListWidget"));
}

CFylxListItem *rowNamed(QListWidget *list, const QString &name)
{
    for (int i = 0; i < list->count(); ++i) {
        auto *row = qobject_cast<CFylxListItem *>(list->itemWidget(list->item(i)));
        if (row && row->name() == name)
            return row;
    }
    return nullptr;
}

QStringList rowNames(QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i) {
        if (auto *row = qobject_cast<CFylxListItem *>(list->itemWidget(list->item(i))))
            names << row->name();
    }
    return names;
}

} // namespace

class TestCategoryForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    std::unique_ptr<CProjectJzPage> m_page;

    // The project's bookkeeping tab, made anew and shown.
    bool openTab()
    {
        closePopups();
        m_page = std::make_unique<CProjectJzPage>();
        m_page->resize(1100, 700);
        m_page->setProjectId(kProject);
        m_page->show();
        QSignalSpy listed(CExpenseManager::instance(), &CExpenseManager::signal_getxmzmlist);
        m_page->setTabActive(true);
        return listed.wait(10000) && m_live.settle();
    }

    // "管理分类" under the category filter's list, its lists filled.
    CGlflWidget *openDialog()
    {
        CFilterWidget *filter = m_page->categoryFilter();
        if (!filter || !filter->isVisible())
            return nullptr;
        QLabel *field = filter->findChild<QLabel *>(QStringLiteral("labelText"));
        QTest::mouseClick(field, Qt::LeftButton);
        CFliterFylxSelectWidget *dropDown = m_page->categoryDropDown();
        if (!QTest::qWaitFor([dropDown] { return dropDown->isVisible(); }, 5000))
            return nullptr;
        QSignalSpy listed(CExpenseManager::instance(), &CExpenseManager::signal_gettdfylxlist);
        dropDown->findChild<QPushButton *>(QStringLiteral("glflButton"))->click();
        auto *dialog = waitForPopup<CGlflWidget>();
        if (!dialog || !QTest::qWaitFor([&listed] { return !listed.isEmpty(); }, 10000) || !m_live.settle())
            return nullptr;
        return dialog;
    }

    // The dialog opened from a tab made anew after a fresh login: every
    // cache gone, the lists as the service answers them.
    CGlflWidget *reopenDialog()
    {
        closePopups();
        m_page.reset();
        if (!m_live.login())
            return nullptr;
        QSignalSpy detail(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
        CProjectManager::instance()->GetProjectDetail(kProject);
        if (!detail.wait(10000) || !openTab())
            return nullptr;
        return openDialog();
    }

    // The service's category of the project by that name and kind.
    QVariantMap stored(const QString &name, int kind)
    {
        const QList<QVariantMap> rows = m_live.store().rowsWhere(kCategory, [&](const QVariantMap &row) {
            return row.value(QStringLiteral("taskId")).toLongLong() == kProject
                && row.value(QStringLiteral("name")).toString() == name
                && row.value(QStringLiteral("strType")).toString() == kindCode(kind);
        });
        return rows.size() == 1 ? rows.first() : QVariantMap();
    }

private slots:
    void initTestCase() { QVERIFY(m_live.start()); }
    void init() { QVERIFY(reopenDialog()); }
    void cleanup()
    {
        closePopups();
        m_page.reset();
    }

    void aTypedNameComesBackUnderItsKindAndARenameReplacesIt_data()
    {
        QTest::addColumn<int>("kind"); // 1 expenditure, 2 income
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("renameTyped");
        QTest::addColumn<QString>("renamed");
        QTest::newRow("Chinese and emoji, expenditure")
            << 1 << QStringLiteral("差旅🚄补贴") << QStringLiteral("差旅🚄补贴") << QStringLiteral("高铁🚄票")
            << QStringLiteral("高铁🚄票");
        // The rename box takes no "<", ">" or "/" (nor spaces); the add box does.
        QTest::newRow("markup, income")
            << 2 << QStringLiteral("<b>x</b>回款") << QStringLiteral("<b>x</b>回款")
            << QStringLiteral("<i>y</i>") << QStringLiteral("iyi");
        // Each box takes 10 of the 200 characters typed.
        QTest::newRow("200 characters") << 1 << QString(200, QChar(0x8d39)) << QString(10, QChar(0x8d39))
                                        << QString(200, QChar(0x6539)) << QString(10, QChar(0x6539));
        QTest::newRow("a leading U+FEFF, income")
            << 2 << QStringLiteral("\uFEFF会议费") << QStringLiteral("\uFEFF会议费")
            << QStringLiteral("\uFEFF展位费") << QStringLiteral("\uFEFF展位费");
    }
    void aTypedNameComesBackUnderItsKindAndARenameReplacesIt()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, renameTyped);
        QFETCH(QString, renamed);
        auto *dialog = qobject_cast<CGlflWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(dialog);
        dialog->pageButton(kind - 1)->click();
        QCOMPARE(dialog->currentPage(), kind - 1);
        const QStringList before = rowNames(pageList(dialog, kind));
        const QStringList otherBefore = rowNames(pageList(dialog, 3 - kind));
        typeInto(dialog->nameBox(), typed);
        QCOMPARE(dialog->nameBox()->text(), shown);
        dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
        QVERIFY(m_live.settle());
        QVERIFY(!stored(shown, kind).isEmpty());

        dialog = reopenDialog();
        QVERIFY(dialog);
        QCOMPARE(rowNames(pageList(dialog, kind)), QStringList(before) << shown);
        QCOMPARE(rowNames(pageList(dialog, 3 - kind)), otherBefore);

        // Renamed in place on its row.
        CFylxListItem *row = rowNamed(pageList(dialog, kind), shown);
        QVERIFY(row);
        dialog->pageButton(kind - 1)->click();
        row->findChild<QPushButton *>(QStringLiteral("editButton"))->click();
        QVERIFY(row->nameEditor() && row->nameEditor()->isVisible());
        typeInto(row->nameEditor(), renameTyped);
        QCOMPARE(row->nameEditor()->text(), renamed);
        QTest::keyClick(row->nameEditor(), Qt::Key_Return);
        QCOMPARE(row->name(), renamed);
        QVERIFY(m_live.settle());
        QVERIFY(stored(shown, kind).isEmpty());
        QVERIFY(!stored(renamed, kind).isEmpty());

        dialog = reopenDialog();
        QVERIFY(dialog);
        QCOMPARE(rowNames(pageList(dialog, kind)), QStringList(before) << renamed);
        QCOMPARE(rowNames(pageList(dialog, 3 - kind)), otherBefore);
    }
};

ORV_TEST_CLASS(TestCategoryForms, "net,form");
#include "tst_categoryforms.moc"
