/*
 * Checks the small widgets that show people and teams: the person row with its badge and delete
 * button, the chip, the tile, the tag and the rows of team names. Each case builds its widget
 * directly, gives it an id and a name, and sends it mouse or hover events. Results are read from
 * the child widgets, found by object name, and from the signals, which carry the person's id. The
 * service fixture is started before every case and the registry is reset after it.
 */
#include "pickerfixture.h"
#include "widgetsfixture.h"

#include <support/testregistry.h>
#include <widgets/datawidgets/avatars/clabel.h>
#include <widgets/datawidgets/avatars/cparticipantitem.h>
#include <widgets/datawidgets/avatars/cpersoninfowidget.h>
#include <widgets/datawidgets/avatars/cpersonitemwidget.h>
#include <widgets/datawidgets/avatars/cteampersonitem.h>
#include <widgets/teams/cteamnamewidget.h>
#include <widgets/teams/cteamzhanshiwidget.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

// The type is part of the search, so a child of the same name but of another class is not found.
template <typename T>
T *child(QWidget *parent, const char *name)
{
    auto *found = parent->findChild<T *>(QLatin1String(name));
    Q_ASSERT(found);
    return found;
}

// The event is delivered before this returns and the real mouse pointer plays no part, so a case
// can check the result on the next line.
void hover(QWidget *widget, bool in)
{
    QEvent event(in ? QEvent::Enter : QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

PersonBean personNamed(qint64 id, const QString &name)
{
    PersonBean person;
    person.id = id;
    person.pname = name;
    return person;
}

} // namespace

class TestPersonWidgets : public QObject
{
    Q_OBJECT
private slots:
    // When this check fails, Qt Test does not run the case itself.
    void init() { QVERIFY(m_service.start()); }
    void cleanup() { widgetstest::resetRegistry(); }

    void personRowNames_data();
    void personRowNames();
    void personRowPressAndDelete();
    void personRowBadge_data();
    void personRowBadge();
    void chipOwnerNeverDeletable();
    void tileAndTagElide();
    void teamNamesRows();

private:
    servicetest::ServiceFixture m_service;
};

void TestPersonWidgets::personRowNames_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<qint64>("avatarId");
    // The row of the logged-in user stands for his own device: the name passed in is not shown,
    // and the avatar gets id 0 instead of his.
    QTest::newRow("logged-in user") << servicetest::kUserId << "我自己"
                                    << "我的设备" << qint64(0);
    QTest::newRow("contact") << qint64(2001) << "王五"
                             << "王五" << qint64(2001);
    // An empty name changes the text only; the id and the avatar stay those of the person.
    QTest::newRow("no name") << qint64(2002) << ""
                             << "无" << qint64(2002);
}

void TestPersonWidgets::personRowNames()
{
    QFETCH(qint64, id);
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QFETCH(qint64, avatarId);
    CPersonItemWidget row;
    row.setPersonInfo(personNamed(id, name));
    QCOMPARE(row.nameText(), shown);
    // The row keeps the real id even where the avatar is given 0.
    QCOMPARE(row.id(), id);
    auto *icon = child<CLabel>(&row, "labelIcon");
    QCOMPARE(icon->userId(), avatarId);
    if (avatarId == 0)
        QVERIFY(!icon->pixmap(Qt::ReturnByValue).isNull()); // the phone picture
}

void TestPersonWidgets::personRowPressAndDelete()
{
    CPersonItemWidget row;
    row.setPersonInfo(personNamed(2001, "王五"));
    row.show();
    QSignalSpy chat(&row, &CPersonItemWidget::signal_chatclicked);
    // The press goes to the inner widget that fills the row, not to the row itself. The signal's
    // second value is the person's id.
    QTest::mousePress(child<QWidget>(&row, "widget"), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(chat.count(), 1);
    QCOMPARE(chat.at(0).at(0).toInt(), 0);
    QCOMPARE(chat.at(0).at(1).toLongLong(), qint64(2001));

    auto *button = child<QPushButton>(&row, "deleteButton");
    hover(&row, true);
    QVERIFY(!button->isVisible()); // not deletable by default
    row.setDeletable(true);
    // The delete button needs both the permission and the pointer over the row. Entering is sent
    // again after the permission changes, so the check does not depend on when the row looks at
    // it.
    hover(&row, true);
    QVERIFY(button->isVisible());
    QSignalSpy deleted(&row, &CPersonItemWidget::signal_delete);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.at(0).at(0).toLongLong(), qint64(2001));
    hover(&row, false);
    QVERIFY(!button->isVisible());

    // The status property holds the look and isSelected() is asked separately: after the second
    // call the row looks normal again and still answers that it is selected.
    row.setSelected(true, false);
    QVERIFY(row.isSelected());
    QCOMPARE(child<QWidget>(&row, "widget")->property("status").toString(), QStringLiteral("selected"));
    row.setSelected(false, true);
    QVERIFY(row.isSelected()); // the flag only drives the look
    QCOMPARE(child<QWidget>(&row, "widget")->property("status").toString(), QStringLiteral("normal"));
}

void TestPersonWidgets::personRowBadge_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("picture");
    QTest::newRow("five") << 5 << "5"
                          << "contacts/icon_number.png";
    // A count too long for the badge is shown as 99+, on a wider picture than the single digit
    // gets.
    QTest::newRow("many") << 150 << "99+"
                          << "contacts/big_icon_number.png";
    QTest::newRow("none") << 0 << ""
                          << "";
}

void TestPersonWidgets::personRowBadge()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QFETCH(QString, picture);
    CPersonItemWidget row;
    row.show();
    row.setUnreadCount(count);
    auto *badge = child<QLabel>(&row, "labelNumber");
    // isVisible() needs a shown parent, which is why the row is shown first. For 0 the badge is
    // hidden, and its text and picture are not looked at.
    QCOMPARE(badge->isVisible(), count != 0);
    if (count) {
        QCOMPARE(badge->text(), text);
        QVERIFY(badge->styleSheet().contains(picture));
    }
}

void TestPersonWidgets::chipOwnerNeverDeletable()
{
    CPersonInfoWidget chip;
    chip.show();
    chip.setInfo({2001, 0, QStringLiteral("王五")});
    chip.setEditable(true);
    auto *button = child<QPushButton>(&chip, "Btn_del");
    hover(&chip, true);
    QVERIFY(button->isVisible());
    QSignalSpy deleted(&chip, &CPersonInfoWidget::signal_delPerson);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(deleted.at(0).at(0).toLongLong(), qint64(2001));
    hover(&chip, false);

    CPersonInfoWidget owner;
    owner.show();
    owner.setInfo({1001, 0, QStringLiteral("我自己")});
    owner.setEditable(true);
    // Marked as owner after being made editable: the mark wins, so hovering shows no delete
    // button, and the label of the owner appears.
    owner.markAsOwner();
    hover(&owner, true);
    QVERIFY(!child<QPushButton>(&owner, "Btn_del")->isVisible());
    QVERIFY(child<QLabel>(&owner, "label")->isVisible());
    QCOMPARE(owner.size(), QSize(72, 80));
}

void TestPersonWidgets::tileAndTagElide()
{
    const QString longName = QStringLiteral("欧阳长长长长的名字");
    CTeamPersonItem tile;
    tile.setInfo({2001, 0, longName});
    auto *name = child<QLabel>(&tile, "labelName");
    // 0x2026 is the ellipsis character. A name too long for its label is cut, and the tooltip
    // keeps it whole.
    QVERIFY(name->text().endsWith(QChar(0x2026)));
    QCOMPARE(name->toolTip(), longName);
    QCOMPARE(child<CLabel>(&tile, "labelHead")->userId(), qint64(2001));
    // The same tile again with a short name: nothing of the cut text may remain.
    tile.setInfo({2001, 0, QStringLiteral("王五")});
    QCOMPARE(name->text(), QStringLiteral("王五"));

    CParticipantItem tag(longName);
    auto *label = child<QLabel>(&tag, "label");
    QVERIFY(label->text().endsWith(QChar(0x2026)));
    QCOMPARE(label->toolTip(), longName);
    // The tag is built from a name alone. The id comes separately, and it is what the delete
    // signal carries.
    tag.setUserId(2003);
    QSignalSpy deleted(&tag, &CParticipantItem::signal_deleteItem);
    tag.show();
    QTest::mouseClick(child<QPushButton>(&tag, "pushButton"), Qt::LeftButton);
    QCOMPARE(deleted.at(0).at(0).toLongLong(), qint64(2003));
    tag.hideDeleteButton();
    QVERIFY(!child<QPushButton>(&tag, "pushButton")->isVisible());
    tag.setGrayStyle();
    QVERIFY(tag.styleSheet().contains(QStringLiteral("border: 1px solid #f8f8f8")));
}

void TestPersonWidgets::teamNamesRows()
{
    CTeamZhanShiWidget names;
    QListWidget *list = names.listWidget();
    names.setTeamNames(QString());
    // Separators with nothing between them give no names and so no rows.
    names.setTeamNames(QStringLiteral(";;"));
    QCOMPARE(list->count(), 0);

    // Short names: as many as fit into 275 px go into one row, newest first.
    names.setTeamNames(QStringLiteral("甲;乙;丙"));
    QCOMPARE(list->count(), 1);
    // Kept for the end of the case: this row must still be there, with more names in it, after the
    // second call.
    auto *row = qobject_cast<CTeamNameWidget *>(list->itemWidget(list->item(0)));
    QCOMPARE(row->names(), (QStringList {"丙", "乙", "甲"}));

    // Keep adding until rows overflow; each row stays within the limit.
    QStringList many;
    for (int i = 0; i < 12; ++i)
        many << QStringLiteral("团队%1号").arg(i);
    names.setTeamNames(many.join(QLatin1Char(';')));
    // The second call adds to the names already there. The 12 new ones do not fit beside the first
    // three, so further rows are opened.
    QVERIFY(list->count() >= 3);
    int total = 0;
    for (int i = 0; i < list->count(); ++i)
        total += qobject_cast<CTeamNameWidget *>(list->itemWidget(list->item(i)))->names().size();
    // 3 names from the first call and 12 from the second: none is lost or shown twice when a row
    // is full.
    QCOMPARE(total, 15);
    // 40 pixels for each row and 5 over.
    QCOMPARE(list->maximumHeight(), list->count() * 40 + 5);
    QVERIFY(row->names().size() > 3); // the second call continued in the last row
}

ORV_TEST_CLASS(TestPersonWidgets, "net");
#include "tst_cpersonitemwidget.moc"
