// Project template categories and templates, written through the template
// manager as the template pages do and read back through the category and
// template lists and the opened template those pages show.
#include "personvalues.h"
#include "writeback.h"
#include "writebackfixture.h"

#include <core/methodtype.h>
#include <data/projects/cxmmbmanager.h>
#include <support/testregistry.h>

#include <QTest>

using namespace writeback;
using namespace personvalues;

namespace {

CXmmbManager *templates()
{
    return CXmmbManager::instance();
}

} // namespace

// Ids are never taken from a write's answer. Each test sends the write, asks for the list again
// and finds the id by name, so the names sent must be distinct within their list. m_fixture has to
// be started in initTestCase before any helper runs a request.
class TestWriteBackTemplates : public QObject
{
    Q_OBJECT
    Fixture m_fixture;

    // The user's own categories as the template page lists them.
    QList<TemplateCategoryInfo> personalCategories()
    {
        // The reset comes before the request so that the list returned below holds this answer and
        // not entries the manager kept from an earlier one.
        templates()->resetForTesting();
        if (!m_fixture.run([] { templates()->requestGetXmmbGrmbLmList(); }))
            return {};
        return templates()->templateCategories().personal;
    }

    qint64 categoryNamed(const QString &name)
    {
        for (const TemplateCategoryInfo &category : personalCategories()) {
            if (category.name == name)
                return category.id;
        }
        // 0 means "not listed", and a failed request ends here too, since it yields an empty list.
        // Callers therefore compare with 0 before using the id.
        return 0;
    }

    // The templates of a category of the user's as the page lists them.
    QList<TemplateInfo> templatesOf(qint64 classId)
    {
        // Called for its reset and reload of the categories; the list it returns is not needed
        // here.
        personalCategories();
        if (!m_fixture.run([classId] { templates()->requestGetXmmbGrmbList(classId); }))
            return {};
        return templates()->templatesOfCategory(false, classId);
    }

    qint64 templateNamed(qint64 classId, const QString &name)
    {
        for (const TemplateInfo &info : templatesOf(classId)) {
            if (info.name == name)
                return info.id;
        }
        return 0;
    }

    qint64 newCategory(const QString &name)
    {
        if (!m_fixture.run([&] { templates()->requestAddXmmbClass(name); }))
            return 0;
        return categoryNamed(name);
    }

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }

    // The category dialog takes 30 characters, the template's name 60.
    void categoriesReadBackAsSent_data() { addTextRows(QStringLiteral("类目"), 30); }
    void categoriesReadBackAsSent()
    {
        QFETCH(QString, text);
        const qint64 id = newCategory(text);
        QVERIFY2(id != 0, qPrintable(m_fixture.refusals()));
        // The edited name must lead to the same id. A server that added a second category instead
        // of renaming the first would fail the comparison below.
        const QString renamed = edited(text, 30);
        QVERIFY(m_fixture.run([&] { templates()->requestEditXmmbClass(id, renamed); }));
        QCOMPARE(categoryNamed(renamed), id);
    }

    void templatesReadBackAsSent_data() { addTextRows(QStringLiteral("模板"), 60); }
    void templatesReadBackAsSent()
    {
        QFETCH(QString, text);
        // The data row's tag goes into the category names, so each row finds the categories it
        // made itself and not those of an earlier row.
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        const qint64 classId = newCategory(QStringLiteral("模板类目") + tag);
        QVERIFY(classId != 0);

        // The template page saves a new template (id 0) with its groups and
        // tasks, then the same template edited.
        TemplateGroup group;
        // With a 60 character text this sends 30 + 2 = 32 characters.
        group.name = text.left(30) + QStringLiteral("阶段");
        TemplateItem item;
        // The name starts with the invisible U+FEFF and the next one looks like markup; both must
        // come back unchanged as plain text. Appending copies the item, so reusing it below leaves
        // the first entry alone.
        item.name = QChar(0xFEFF) + QStringLiteral("准备材料");
        group.itemList << item;
        item.name = QStringLiteral("<b>x</b>");
        group.itemList << item;
        QVERIFY(m_fixture.run([&] { templates()->requestEditXmmb(0, {group}, text, classId, true); }));
        const qint64 id = templateNamed(classId, text);
        QVERIFY2(id != 0, qPrintable(m_fixture.refusals()));

        // QVERIFY and QCOMPARE return only from this lambda when they fail. The test function
        // would carry on, which is why currentTestFailed() is asked after each call.
        auto compareDetail = [&](const QString &name, const TemplateGroup &sent) {
            QVERIFY(m_fixture.run([&] { templates()->requestGetXmmbInfo(id); }));
            TemplateDetail detail;
            QVERIFY(templates()->templateDetail(detail, id));
            QCOMPARE(detail.name, name);
            QCOMPARE(detail.summaryList.size(), 1);
            QCOMPARE(detail.summaryList.first().name, sent.name);
            QStringList names;
            for (const TemplateItem &each : detail.summaryList.first().itemList)
                names << each.name;
            QStringList sentNames;
            for (const TemplateItem &each : sent.itemList)
                sentNames << each.name;
            QCOMPARE(names, sentNames);
        };
        compareDetail(text, group);
        if (QTest::currentTestFailed())
            return;

        const QString renamed = edited(text, 60);
        group.name = QString::fromUcs4(U"验收🚀");
        // The two tasks were the U+FEFF name and "<b>x</b>". Now "<b>x</b>" comes first and the 60
        // character name second, so the count stays 2 and only the comparison in order shows the
        // change.
        group.itemList.removeFirst();
        item.name = longText(QStringLiteral("交付"), 60);
        group.itemList << item;
        QVERIFY(m_fixture.run([&] { templates()->requestEditXmmb(id, {group}, renamed, classId, true); }));
        compareDetail(renamed, group);
        if (QTest::currentTestFailed())
            return;

        // Moved to another category, it is listed there.
        const qint64 other = newCategory(QStringLiteral("另一类目") + tag);
        QVERIFY(other != 0);
        QVERIFY(m_fixture.run([&] { templates()->requestEditXmmbLm(id, other); }));
        QCOMPARE(templateNamed(other, renamed), id);
        // Together with the line above, this tells a move from a copy: the same id under the new
        // category, nothing under the old one.
        QCOMPARE(templateNamed(classId, renamed), 0);
    }

    void aProjectSavedAsTemplateReadsBackByItsName_data() { addTextRows(QStringLiteral("项目模板"), 60); }
    void aProjectSavedAsTemplateReadsBackByItsName()
    {
        QFETCH(QString, text);
        constexpr qint64 kOwnCategory = 7100003; // the user's "我的常用"
        QVERIFY(m_fixture.run([&] { templates()->requestXmToXmmb(kWarehouseProject, text, kOwnCategory); }));
        QVERIFY2(templateNamed(kOwnCategory, text) != 0, qPrintable(m_fixture.refusals()));
    }
};

ORV_TEST_CLASS(TestWriteBackTemplates, "net");
#include "tst_writebacktemplates.moc"
