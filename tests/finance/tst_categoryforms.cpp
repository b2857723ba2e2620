// Expense categories as a person adds and renames them, through the live
// local service: the bookkeeping tab's category filter, "管理分类" under its
// list, the page of the kind chosen, a name typed into the name box and
// "保存"; a row's rename typed into its name box and Return. The dialog
// opened again from a tab made anew, after a fresh login, lists the name as
// typed under its kind, and the service's row holds it. The same through
// "新建账目"'s category picker: "更多分类", a name typed into its list's own
// box and saved, the list opened again from a new entry after a fresh login,
// the name picked there and the entry saved under it.
#include <support/live/formsteps.h>
#include <support/live/liveservice.h>

#include <data/business/cexpensemanager.h>
#include <data/projects/cprojectmanager.h>
#include <devservice/server/devfaults.h>
#include <devservice/server/devservice.h>
#include <finance/bookkeeping/cbjzmwidget.h>
#include <finance/bookkeeping/cfylxlistitem.h>
#include <finance/bookkeeping/cfytypeitem.h>
#include <finance/bookkeeping/cfytypewidget.h>
#include <finance/bookkeeping/cglflwidget.h>
#include <finance/bookkeeping/cprojectjzpage.h>
#include <finance/bookkeeping/cxjzmwidget.h>
#include <finance/bookkeeping/cxzflwidget.h>
#include <support/showntips.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/filters/cfliterfylxselectwidget.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/filters/cfilterwidget.h>
#include <widgets/inputs/clineedit.h>
#include <widgets/lists/clistwidget.h>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

#include <memory>

using namespace formsteps;

namespace {

// 智慧展厅建设 of the seeded company: the seeded user administers it.
constexpr qint64 kProject = 4000041;
const QString kCategory = QStringLiteral("consumptionType");
const QString kAddPath = QStringLiteral("/tc/taskAccountService/saveConsumptionType");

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

// What a person reads on the label: markup it takes as formatting is gone.
QString shownText(const QLabel *label)
{
    const bool rich = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich)
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// The row's name as the list shows it.
QString shownName(CFylxListItem *row)
{
    return shownText(row->findChild<QLabel *>(QStringLiteral("labelName")));
}

QListWidgetItem *itemNamed(QListWidget *list, const QString &name)
{
    for (int i = 0; i < list->count(); ++i) {
        auto *row = qobject_cast<CFylxListItem *>(list->itemWidget(list->item(i)));
        if (row && row->name() == name)
            return list->item(i);
    }
    return nullptr;
}

// A click on the row where a person aims: the row's own widget takes the
// press first and hands it to the list.
void clickRow(QListWidget *list, QListWidgetItem *item)
{
    const QPoint centre = list->visualItemRect(item).center();
    QWidget *hit = list->viewport()->childAt(centre);
    QWidget *target = hit ? hit : list->viewport();
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(list->viewport(), centre));
}

// How a person saves the popup's box: its "保存" or Return in the box.
void saveFromPopup(CXzflWidget *popup, const QString &how)
{
    if (how == QLatin1String("Return"))
        QTest::keyClick(popup->nameBox(), Qt::Key_Return);
    else
        QTest::mouseClick(popup->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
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
    CGlflWidget *reopenDialog() { return reopenTab() ? openDialog() : nullptr; }

    // The tab made anew after a fresh login, the project's details read.
    bool reopenTab()
    {
        closePopups();
        m_page.reset();
        if (!m_live.login())
            return false;
        QSignalSpy detail(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
        CProjectManager::instance()->GetProjectDetail(kProject);
        return detail.wait(10000) && openTab();
    }

    // "新建账目" from a tab made anew after a fresh login, on the page of
    // the kind (0 expenditure, 1 income), its picker filled.
    CBjzmWidget *reopenNewEntry(int kind)
    {
        if (!reopenTab())
            return nullptr;
        m_page->button(QStringLiteral("xjzmButton"))->click();
        auto *dialog = waitForPopup<CXjzmWidget>();
        if (!dialog || !QTest::qWaitFor([dialog] { return dialog->draftCount() == 3; }, 10000)
            || !m_live.settle())
            return nullptr;
        dialog->tabButton(kind)->click();
        CBjzmWidget *editor = dialog->page(kind);
        CFyTypeWidget *picker = editor->categoryPicker();
        if (!editor->isVisible() || !QTest::qWaitFor([picker] { return !picker->shownIds().isEmpty(); }))
            return nullptr;
        return editor;
    }

    // "更多分类" clicked: the picker's list, shown.
    static CXzflWidget *openCategoryList(CFyTypeWidget *picker)
    {
        QTest::mouseClick(picker->moreButton()->typeButton(), Qt::LeftButton);
        CXzflWidget *popup = picker->popup();
        return QTest::qWaitFor([popup] { return popup->isVisible(); }, 5000) ? popup : nullptr;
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
        CGlflWidget *dialog = reopenDialog();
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

    void aNameAddedInThePickersListComesBackAndFilesTheEntry_data()
    {
        QTest::addColumn<int>("kind"); // the page: 0 expenditure, 1 income
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("inBox"); // what the box shows
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("how"); // "保存" or Return
        QTest::newRow("Chinese, 保存") << 0 << "差旅补贴"
                                       << "差旅补贴"
                                       << "差旅补贴"
                                       << "保存";
        QTest::newRow("a face, Return, income")
            << 1 << QStringLiteral("奖金😀到账") << QStringLiteral("奖金😀到账") << QStringLiteral("奖金😀到账")
            << "Return";
        // The box takes 10 of the 12 characters typed.
        QTest::newRow("past the box's length") << 0 << "一二三四五六七八九十百千"
                                               << "一二三四五六七八九十"
                                               << "一二三四五六七八九十"
                                               << "Return";
        // A face that does not fit whole is not taken in half.
        QTest::newRow("a face at the box's end, income")
            << 1 << QStringLiteral("一二三四五六七八九😀") << "一二三四五六七八九"
            << "一二三四五六七八九"
            << "保存";
        QTest::newRow("markup, income") << 1 << "<b>x</b>"
                                        << "<b>x</b>"
                                        << "<b>x</b>"
                                        << "Return";
        // The box keeps the spaces typed; the name goes without them.
        QTest::newRow("spaces around") << 0 << "  会务费  "
                                       << "  会务费  "
                                       << "会务费"
                                       << "保存";
        QTest::newRow("a leading U+FEFF")
            << 0 << QStringLiteral("\uFEFF资料费") << QStringLiteral("\uFEFF资料费")
            << QStringLiteral("\uFEFF资料费") << "Return";
    }
    void aNameAddedInThePickersListComesBackAndFilesTheEntry()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, inBox);
        QFETCH(QString, saved);
        QFETCH(QString, how);
        CBjzmWidget *editor = reopenNewEntry(kind);
        QVERIFY(editor);
        CXzflWidget *popup = openCategoryList(editor->categoryPicker());
        QVERIFY(popup);
        const QStringList before = rowNames(popup->listWidget());
        QVERIFY(!before.isEmpty());
        typeInto(popup->nameBox(), typed);
        QCOMPARE(popup->nameBox()->text(), inBox);

        orvtest::ShownTips tips;
        QSignalSpy added(CExpenseManager::instance(), &CExpenseManager::signal_categoryAdded);
        saveFromPopup(popup, how);
        QVERIFY(added.wait(10000));
        QVERIFY(added.first().at(1).toBool());
        QVERIFY(m_live.settle());
        QCOMPARE(tips.texts, QStringList {QStringLiteral("添加费用类型成功")});
        QVERIFY(popup->isVisible());
        // The tip goes as its time runs out (ended here at once); the list
        // stays for the pick.
        CTipPopWidget *tip = CTools::currentTip();
        QVERIFY(tip && tip->isTimerActive());
        QVERIFY(QMetaObject::invokeMethod(tip, "onTimeOut"));
        QTRY_VERIFY(!tip->isVisible());
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->nameBox()->text(), QString());
        QCOMPARE(rowNames(popup->listWidget()), QStringList(before) << saved);
        const QVariantMap row = stored(saved, kind + 1);
        QVERIFY(!row.isEmpty());
        const qint64 id = row.value(QStringLiteral("id")).toLongLong();
        QTest::keyClick(popup->nameBox(), Qt::Key_Escape);
        QVERIFY(popup->isHidden());

        // A new entry after a fresh login: the list as the service answers it.
        editor = reopenNewEntry(kind);
        QVERIFY(editor);
        CFyTypeWidget *picker = editor->categoryPicker();
        popup = openCategoryList(picker);
        QVERIFY(popup);
        QCOMPARE(rowNames(popup->listWidget()), QStringList(before) << saved);
        QListWidgetItem *item = itemNamed(popup->listWidget(), saved);
        QVERIFY(item);
        auto *listed = qobject_cast<CFylxListItem *>(popup->listWidget()->itemWidget(item));
        QCOMPARE(shownName(listed), saved);

        // Picked there, it is the entry's category, shown checked.
        clickRow(popup->listWidget(), item);
        QTRY_VERIFY(popup->isHidden());
        QCOMPARE(picker->selectedId(), id);
        QCOMPARE(picker->checkedId(), id);
        QVERIFY(picker->shownIds().contains(id));
        QLabel *label = picker->button(id)->nameLabel();
        QCOMPARE(label->toolTip(), saved);
        const QString onButton = shownText(label);
        QVERIFY2(
            onButton == saved || (onButton.endsWith(QChar(0x2026)) && saved.startsWith(onButton.chopped(1))),
            qPrintable(onButton));

        const qint64 entry = editor->accountRecord().id;
        QVERIFY(entry != 0);
        typeInto(editor->amountEdit(), QStringLiteral("12.5"));
        QSignalSpy entrySaved(editor, &CBjzmWidget::signal_clicked);
        qobject_cast<QPushButton *>(editor->part(QStringLiteral("saveButton")))->click();
        QVERIFY(entrySaved.wait(10000));
        QCOMPARE(entrySaved.first().first().toLongLong(), qint64(0));
        QVERIFY(m_live.settle());
        QCOMPARE(m_live.store()
                     .row(QStringLiteral("accountRecord"), entry)
                     .value(QStringLiteral("consumptionId"))
                     .toLongLong(),
            id);
    }

    // Nothing is sent for a name that is blank (no tip, the box keeps it)
    // or already one of the kind's ("分类名称重复", the box cleared); a name
    // of the other kind is no duplicate.
    void onlyANameNewToTheKindIsSent_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QStringList>("tips");
        QTest::addColumn<QString>("boxAfter");
        QTest::newRow("empty") << ""
                               << "保存" << false << QStringList() << "";
        QTest::newRow("blank, Return") << "   "
                                       << "Return" << false << QStringList() << "   ";
        QTest::newRow("present") << "交通"
                                 << "保存" << false << QStringList {"分类名称重复"} << "";
        QTest::newRow("present, spaces around, Return")
            << " 交通 "
            << "Return" << false << QStringList {"分类名称重复"} << "";
        QTest::newRow("the other kind's") << "项目回款"
                                          << "保存" << true << QStringList {"添加费用类型成功"} << "";
    }
    void onlyANameNewToTheKindIsSent()
    {
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(bool, sent);
        QFETCH(QStringList, tips);
        QFETCH(QString, boxAfter);
        CBjzmWidget *editor = reopenNewEntry(0);
        QVERIFY(editor);
        CXzflWidget *popup = openCategoryList(editor->categoryPicker());
        QVERIFY(popup);
        const QStringList before = rowNames(popup->listWidget());
        const int storedBefore = m_live.store().rows(kCategory).size();
        typeInto(popup->nameBox(), typed);

        orvtest::ShownTips shown;
        QSignalSpy added(CExpenseManager::instance(), &CExpenseManager::signal_categoryAdded);
        saveFromPopup(popup, how);
        if (sent)
            QVERIFY(added.wait(10000));
        QVERIFY(m_live.settle());
        QCOMPARE(added.size(), sent ? 1 : 0);
        QCOMPARE(shown.texts, tips);
        QCOMPARE(popup->nameBox()->text(), boxAfter);
        QVERIFY(popup->isVisible());
        QCOMPARE(m_live.store().rows(kCategory).size(), storedBefore + (sent ? 1 : 0));
        QCOMPARE(rowNames(popup->listWidget()), sent ? QStringList(before) << typed : before);
    }

    // A save the service spoils ends with a tip that says so and leaves the
    // name in the box; tried again, the name is there once. A reply cut
    // short may follow a save the service made: the list shows it, and the
    // second try is caught as a name already there.
    void aSpoiledSaveKeepsTheNameForTheNextTry_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("made"); // by the service before its reply was spoilt
        QTest::newRow("HTTP 500") << "http500"
                                  << " 培训😀费" << false;
        QTest::newRow("connection cut") << "cut"
                                        << "<i>布展</i>" << true;
        QTest::newRow("refused") << "error" << QStringLiteral("\uFEFF运输费") << false;
    }
    void aSpoiledSaveKeepsTheNameForTheNextTry()
    {
        QFETCH(QString, fault);
        QFETCH(QString, typed);
        QFETCH(bool, made);
        const QString name = typed.trimmed();
        CBjzmWidget *editor = reopenNewEntry(0);
        QVERIFY(editor);
        CXzflWidget *popup = openCategoryList(editor->categoryPicker());
        QVERIFY(popup);
        const QStringList before = rowNames(popup->listWidget());
        typeInto(popup->nameBox(), typed);

        DevFaults faults;
        QString error;
        QVERIFY(DevFaults::parse(QStringLiteral("%1=%2").arg(kAddPath, fault), &faults, &error));
        m_live.service().setFaults(faults);
        orvtest::ShownTips tips;
        QSignalSpy added(CExpenseManager::instance(), &CExpenseManager::signal_categoryAdded);
        saveFromPopup(popup, QStringLiteral("保存"));
        const bool answered = added.wait(10000);
        m_live.service().setFaults(DevFaults());
        QVERIFY(answered);
        QVERIFY(!added.first().at(1).toBool());
        QVERIFY(m_live.settle());
        QCOMPARE(tips.texts.size(), 1);
        QVERIFY(!tips.texts.first().isEmpty());
        QVERIFY(tips.texts.first() != QStringLiteral("添加费用类型成功"));
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->nameBox()->text(), typed);
        QCOMPARE(rowNames(popup->listWidget()), made ? QStringList(before) << name : before);
        QCOMPARE(stored(name, 1).isEmpty(), !made);

        tips.texts.clear();
        saveFromPopup(popup, QStringLiteral("Return"));
        if (!made)
            QVERIFY(added.wait(10000));
        QVERIFY(m_live.settle());
        QCOMPARE(added.size(), made ? 1 : 2);
        QCOMPARE(tips.texts,
            QStringList {made ? QStringLiteral("分类名称重复") : QStringLiteral("添加费用类型成功")});
        QCOMPARE(popup->nameBox()->text(), QString());
        QCOMPARE(rowNames(popup->listWidget()), QStringList(before) << name);
        QVERIFY(!stored(name, 1).isEmpty());
    }
};

ORV_TEST_CLASS(TestCategoryForms, "net,form");
#include "tst_categoryforms.moc"
