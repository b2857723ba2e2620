/*
 * Prepares the state that form tests against the live local service begin with, and performs the
 * input steps a person would. Loading goes through the manager singletons: a request is sent, then
 * the event loop runs until a signal or a filled cache shows the answer. loadWorkbench has to
 * succeed before a page reads those caches. Rows from putCustomer go straight into the DevStore
 * instead.
 */
#include "entryfixture.h"

#include <data/business/ccrmmanager.h>
#include <data/business/cxsglmanager.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <devservice/server/devstore.h>
#include <support/live/formsteps.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/cwarnwidget.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace entrytest {

// The emoji lies outside the Basic Multilingual Plane and takes two UTF-16 units, so these 7
// characters have a size() of 8.
QString chineseAndEmoji()
{
    return QStringLiteral("苏州恒通😀机电");
}

QString markup()
{
    return QStringLiteral("<b>x</b>");
}

QString withByteOrderMark(const QString &text)
{
    return QChar(0xFEFF) + text;
}

// Repeats an eight-character pattern and cuts it to length: for 20 the text grows to 8, 16, 24 and
// is then cut to 20. No character of the pattern is a surrogate pair, so the cut can't split one.
QString longText(int length)
{
    QString text;
    const QString pattern = QStringLiteral("星河智造客户留言");
    while (text.size() < length)
        text += pattern;
    return text.left(length);
}

namespace {

    QString firstDifference(const Shown &before, const Shown &after)
    {
        for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
            // A field missing from after reads as an empty string. The three-argument arg() fills
            // the places in one pass, so a "%1" inside a shown text stays as it is.
            if (after.value(it.key()) != it.value())
                return QStringLiteral("%1: \"%2\" came back as \"%3\"")
                    .arg(it.key(), it.value(), after.value(it.key()));
        }
        return QString();
    }

} // namespace

void compareShown(const Shown &before, const Shown &after)
{
    const QString difference = firstDifference(before, after);
    // QVERIFY2 returns from this function only; the calling test is marked failed but runs on.
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

bool loadCompanyDetail(qint64 companyId)
{
    QSignalSpy detail(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
    CTeamManager::instance()->GetGsDetail(companyId);
    // A page's own question about another company may be answered first.
    return QTest::qWaitFor([&detail, companyId] {
        for (const QList<QVariant> &emitted : qAsConst(detail)) {
            if (emitted.value(0).toLongLong() == companyId)
                return true;
        }
        return false;
    });
}

bool loadWorkbench()
{
    CTeamManager *teams = CTeamManager::instance();
    QSignalSpy companies(teams, &CTeamManager::signal_response_getprojects);
    teams->GetProjects(0, 999);
    // The company list is awaited before the detail is asked for; the requests further down go out
    // together and are awaited as one.
    if (!companies.wait())
        return false;
    if (!loadCompanyDetail(kCompany))
        return false;
    CXsglManager *sales = CXsglManager::instance();
    CCrmManager *crm = CCrmManager::instance();
    QSignalSpy labels(sales, &CXsglManager::signal_listCustomerLabel);
    sales->requestListCustomerLabel();
    crm->requestGetAllCitys();
    crm->requestGetCountriesList();
    crm->requestFindIndustryOutLine(kCompany);
    for (const char *type : {"T00001", "T00002", "T00010"})
        crm->requestFindDictionaryListByType(QString::fromLatin1(type));
    CDepartmentManager::instance()->FindTaskMemberByTaskId(kCompany, QString());
    // The labels are known by their signal, the rest by a filled cache, so a cache left from an
    // earlier load counts at once.
    return QTest::qWaitFor([&] {
        return !labels.isEmpty() && !crm->provinceCities().isEmpty() && !crm->countryList().isEmpty()
            && !crm->industryList(kCompany).isEmpty()
            && !crm->dictionaryByType(QStringLiteral("T00001")).isEmpty()
            && !crm->dictionaryByType(QStringLiteral("T00002")).isEmpty()
            && !crm->dictionaryByType(QStringLiteral("T00010")).isEmpty()
            && !CDepartmentManager::instance()->taskMembers(kCompany).isEmpty();
    });
}

void typeLines(QWidget *field, const QString &text)
{
    // split() gives at least one part even for an empty text, so first() is valid.
    const QStringList lines = text.split(QLatin1Char('\n'));
    formsteps::typeInto(field, lines.first());
    for (int i = 1; i < lines.size(); ++i) {
        QTest::keyClick(field, Qt::Key_Return);
        formsteps::typeText(field, lines.at(i));
    }
}

void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

bool choose(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    // Without this check, index -1 would clear the box's selection.
    if (index < 0)
        return false;
    box->setCurrentIndex(index);
    return true;
}

CWarnWidget *confirmation()
{
    return qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
}

// Waits for the popup, where confirmation() only looks. True means the button was clicked, not
// that the action behind it has finished.
bool confirm()
{
    CWarnWidget *warn = formsteps::waitForPopup<CWarnWidget>();
    if (!warn)
        return false;
    auto *ok = warn->findChild<QPushButton *>(QStringLiteral("btnOk"));
    if (!ok || !ok->isVisible())
        return false;
    click(ok);
    return true;
}

qint64 putCustomer(DevStore &store, const QVariantMap &fields)
{
    const qint64 id = store.newId();
    const QString now = QString::number(QDateTime::currentMSecsSinceEpoch());
    QVariantMap row {{QStringLiteral("id"), id}, {QStringLiteral("taskId"), kCompany},
        {QStringLiteral("name"), QStringLiteral("常州新航精密机械有限公司")},
        {QStringLiteral("phone"), QStringLiteral("13700000001")},
        {QStringLiteral("channel"), QStringLiteral("展会")},
        {QStringLiteral("provinceName"), QStringLiteral("江苏省")}, {QStringLiteral("state"), 1},
        {QStringLiteral("responsibilityId"), 1000019}, {QStringLiteral("memeberId"), 6000019},
        {QStringLiteral("departmentId"), 8100001},
        {QStringLiteral("departmentName"), QStringLiteral("销售一部")}, {QStringLiteral("createDate"), now},
        {QStringLiteral("updateDate"), now}, {QStringLiteral("distributionDate"), now},
        {QStringLiteral("creatorId"), 1000001}};
    // insert() replaces a default of the same key, so a key has to be spelled as above, memeberId
    // included, to override it. Leave id out of fields: the id returned is the one drawn here.
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        row.insert(it.key(), it.value());
    return store.putRow(QStringLiteral("saleCustomer"), row) ? id : 0;
}

} // namespace entrytest
