// Virtual rows of the toolkit's lists: controls only near the view, reused
// for rows of their kind, measured heights replacing estimates without
// moving what is in view, selection and content surviving reuse, virtual and
// ordinary rows mixed, and ordinary rows shown only near the view.
#include "uitestfixture.h"

#include <support/testregistry.h>

#include <platform/ui/rowplaces.h>

#include <QPointer>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

using namespace uitest;

namespace {

// Row i is "a" or "b" by parity and 20 + (i % 5) * 10 pixels high; the
// fixture counts what it made and any row filled with the other kind's data.
struct RowSource
{
    int created = 0;
    int wrongKind = 0;
    std::vector<int> filled; // the rows filled, in turn
    std::vector<QString> texts;

    static int heightOf(int i) { return 20 + (i % 5) * 10; }
    static QString kindOf(int i) { return i % 2 ? QStringLiteral("b") : QStringLiteral("a"); }

    ui::VirtualRow row(int i, int estimate = 0)
    {
        ui::VirtualRow row;
        row.kind = kindOf(i);
        row.estimatedHeight = estimate;
        const QString kind = row.kind;
        row.create = [this, kind] {
            ++created;
            auto *element = new ui::ListContainerElement;
            element->SetDataID(kind.toStdU16String());
            element->Add(new ui::Label);
            return element;
        };
        row.fill = [this, i, kind](ui::Control *control) {
            filled.push_back(i);
            auto *element = static_cast<ui::ListContainerElement *>(control);
            if (QString::fromStdU16String(element->GetDataID()) != kind)
                ++wrongKind;
            element->SetFixedHeight(heightOf(i), false);
            element->GetItemAt(0)->SetText(texts.at(i));
        };
        return row;
    }
};

std::unique_ptr<ui::ListBox> makeList(const QSize &size = QSize(300, 400))
{
    auto list = std::make_unique<ui::ListBox>();
    list->resize(size);
    list->SetPos(QRect(QPoint(0, 0), size));
    list->show();
    return list;
}

QString textOf(ui::Control *row)
{
    auto *element = dynamic_cast<ui::ListContainerElement *>(row);
    return element ? QString::fromStdU16String(element->GetItemAt(0)->GetText()) : QString();
}

// The made rows in view show their own texts and tile the view without gap
// or overlap; the list's row i shows the source's row first + i.
void verifyView(ui::ListBox *list, const RowSource &source, int first = 0)
{
    const int top = list->GetScrollPos();
    const int bottom = top + list->height();
    int expectedTop = -1;
    for (int i = 0; i < list->GetCount(); ++i) {
        const QRect content = list->GetRowRect(i);
        if (content.bottom() < top || content.top() >= bottom)
            continue;
        ui::Control *row = list->GetItemIfMade(i);
        QVERIFY2(row, qPrintable(QStringLiteral("row %1 in view is not made").arg(i)));
        QCOMPARE(textOf(row), source.texts.at(size_t(first + i)));
        QCOMPARE(row->geometry().height(), RowSource::heightOf(first + i));
        if (expectedTop >= 0)
            QCOMPARE(row->geometry().top(), expectedTop);
        expectedTop = row->geometry().bottom() + 1;
    }
}

// Every row's place, the content height and the position are what a whole
// layout of the list's rows gives.
void verifyPlacesAreTheWholeLayouts(ui::ListBox *list)
{
    std::vector<QRect> places;
    for (int i = 0; i < list->GetCount(); ++i)
        places.push_back(list->GetRowRect(i));
    const int content = list->GetContentHeight();
    const int position = list->GetScrollPos();
    list->ArrangeChildren();
    QCOMPARE(list->GetContentHeight(), content);
    QCOMPARE(list->GetScrollPos(), position);
    for (int i = 0; i < list->GetCount(); ++i)
        QCOMPARE(list->GetRowRect(i), places[size_t(i)]);
}

} // namespace

class TestUiVirtualList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { startToolkit(); }
    void rowsAreMadeNearTheViewAndReusedByKind();
    void rowsMadeAheadAreTakenBeforeNewOnes();
    void measuredHeightsKeepTheViewInPlace_data();
    void measuredHeightsKeepTheViewInPlace();
    void selectionAndContentSurviveReuse();
    void ordinaryAndVirtualRowsMix();
    void ordinaryRowsShowOnlyNearTheView();
    void farRowsLeaveTheListsChildrenYetStayItsRows();
    void parkedRowsWaitInSmallHoldersUsedAgain();
    void rowsTakenOffAllAtOnceAreNoRowsAndAreDeletedSoon_data();
    void rowsTakenOffAllAtOnceAreNoRowsAndAreDeletedSoon();
    void farRowsArePolishedOnlyAsTheyShow_data();
    void farRowsArePolishedOnlyAsTheyShow();
    void pagesAtTheTopTakeTheWholeLayoutsPlaces_data();
    void pagesAtTheTopTakeTheWholeLayoutsPlaces();
    void aPageAtTheTopKeepsWhatIsSeenAndMakesOnlyRowsNearIt_data();
    void aPageAtTheTopKeepsWhatIsSeenAndMakesOnlyRowsNearIt();
    void rowsTakenOffFromAnIndexGoAtOnce_data();
    void rowsTakenOffFromAnIndexGoAtOnce();
    void aPageOrAStepPlacesItsRowsAtAnyLength_data();
    void aPageOrAStepPlacesItsRowsAtAnyLength();
    void rowPlacesFollowEveryMoveAsAPlainListWould_data();
    void rowPlacesFollowEveryMoveAsAPlainListWould();
    void aRowChangedWhileRefilledLaysTheListOutAgain();
    void aFilledRowIsLaidOutOnceAndAtOnce();
    void aLayoutPlacesOnlyTheRowsNearTheView_data();
    void aLayoutPlacesOnlyTheRowsNearTheView();
};

void TestUiVirtualList::rowsAreMadeNearTheViewAndReusedByKind()
{
    RowSource source;
    auto list = makeList();
    const int count = 2000;
    std::vector<ui::VirtualRow> rows;
    for (int i = 0; i < count; ++i) {
        source.texts.push_back(QStringLiteral("第 %1 行").arg(i));
        rows.push_back(source.row(i));
    }
    QVERIFY(list->AddVirtualRowsAt(std::move(rows), 0));
    QCOMPARE(list->GetCount(), count);
    list->EndDown();
    QVERIFY(list->GetMadeVirtualCount() > 0);
    QVERIFY(list->GetMadeVirtualCount() < 100);
    verifyView(list.get(), source);

    // Every page from the top to the end, and a jump into the middle.
    list->ScrollHome();
    verifyView(list.get(), source);
    int pages = 0;
    while (!list->IsAtEnd()) {
        list->PageDown();
        verifyView(list.get(), source);
        QVERIFY(list->GetMadeVirtualCount() < 100);
        ++pages;
    }
    QVERIFY(pages > 100);
    list->SetScrollPos(list->GetScrollRange() / 2);
    verifyView(list.get(), source);

    // Once all were measured the content is the exact sum of the heights.
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += RowSource::heightOf(i);
    QCOMPARE(list->GetContentHeight(), sum);
    // Controls were made for a few screens, then reused, never across kinds.
    QVERIFY2(source.created < 200, qPrintable(QString::number(source.created)));
    QCOMPARE(source.wrongKind, 0);
}

// Rows made ahead wait hidden in the list, as many as asked and never more
// than the list keeps of a kind; the first rows of their kind shown take
// them (only filled then), other kinds are made as before, and RemoveAll
// lets them go.
void TestUiVirtualList::rowsMadeAheadAreTakenBeforeNewOnes()
{
    RowSource source;
    auto list = makeList();
    const QString a = RowSource::kindOf(0);
    const QString b = RowSource::kindOf(1);
    // A sample that cannot make rows makes none.
    list->PrepareRows(ui::VirtualRow(), 5);
    QCOMPARE(list->GetWaitingRows(QString()), 0);
    list->PrepareRows(source.row(0), 12);
    QCOMPARE(source.created, 12);
    QCOMPARE(list->GetWaitingRows(a), 12);
    QCOMPARE(list->GetWaitingRows(b), 0);
    // Asked again, or for fewer: none more.
    list->PrepareRows(source.row(2), 12);
    list->PrepareRows(source.row(4), 3);
    QCOMPARE(source.created, 12);
    int hiddenChildren = 0;
    for (QObject *child : list->children()) {
        if (auto *row = dynamic_cast<ui::ListContainerElement *>(child))
            hiddenChildren += row->isHidden() ? 1 : 0;
    }
    QCOMPARE(hiddenChildren, 12);
    QCOMPARE(list->GetCount(), 0);

    // 40 px rows of both kinds: a screen and its margins shown; every "a"
    // row made now took a waiting one.
    std::vector<ui::VirtualRow> rows;
    for (int i = 0; i < 40; ++i) {
        source.texts.push_back(QStringLiteral("行 %1").arg(i));
        rows.push_back(source.row(i));
    }
    QVERIFY(list->AddVirtualRowsAt(std::move(rows), 0));
    list->ScrollHome();
    QTRY_VERIFY(list->GetMadeVirtualCount() > 0);
    verifyView(list.get(), source);
    int madeA = 0;
    int madeB = 0;
    for (int i = 0; i < list->GetCount(); ++i) {
        if (list->GetItemIfMade(i))
            (RowSource::kindOf(i) == a ? madeA : madeB) += 1;
    }
    QVERIFY(madeA > 0 && madeA <= 12);
    QCOMPARE(list->GetWaitingRows(a), 12 - madeA);
    QCOMPARE(source.created, 12 + madeB);
    QCOMPARE(source.wrongKind, 0);

    // At most what the list keeps of a kind.
    list->PrepareRows(source.row(1), 1000);
    QCOMPARE(list->GetWaitingRows(b), 64);
    list->RemoveAll();
    QCOMPARE(list->GetWaitingRows(a), 0);
    QCOMPARE(list->GetWaitingRows(b), 0);
}

void TestUiVirtualList::measuredHeightsKeepTheViewInPlace_data()
{
    QTest::addColumn<int>("estimate");
    QTest::newRow("counted too low") << 10;
    QTest::newRow("counted too high") << 90;
}

void TestUiVirtualList::measuredHeightsKeepTheViewInPlace()
{
    QFETCH(int, estimate);
    RowSource source;
    auto list = makeList();
    for (int i = 0; i < 600; ++i) {
        source.texts.push_back(QStringLiteral("消息 %1").arg(i));
        list->AddVirtual(source.row(i, estimate));
    }
    // Straight into the middle: the rows above were never measured.
    list->EnsureRowVisible(300);
    ui::Control *anchor = list->GetItemIfMade(300);
    QVERIFY(anchor);
    verifyView(list.get(), source);
    const int screenTop = anchor->geometry().top();
    // Moving up a little makes rows above of another height than counted;
    // the anchor row moves by the step only.
    list->LineUp();
    anchor = list->GetItemIfMade(300);
    QVERIFY(anchor);
    QCOMPARE(anchor->geometry().top(), screenTop + 30);
    QCOMPARE(textOf(anchor), source.texts.at(300));
    verifyView(list.get(), source);
    // At the end the last row ends at the bottom of the view.
    list->EndDown();
    ui::Control *last = list->GetItemIfMade(599);
    QVERIFY(last);
    QCOMPARE(last->geometry().bottom(), list->height() - 1);
}

void TestUiVirtualList::selectionAndContentSurviveReuse()
{
    RowSource source;
    auto list = makeList();
    for (int i = 0; i < 500; ++i) {
        source.texts.push_back(QStringLiteral("联系人 %1").arg(i));
        list->AddVirtual(source.row(i));
    }
    list->ScrollHome();
    QVERIFY(list->SelectItem(5, false, false));
    auto *selected = dynamic_cast<ui::ListContainerElement *>(list->GetItemIfMade(5));
    QVERIFY(selected && selected->IsSelected());
    list->EndDown();
    QVERIFY(!list->GetItemIfMade(5));
    // The control that showed row 5 now shows another row, unselected.
    for (int i = 0; i < list->GetCount(); ++i) {
        auto *row = dynamic_cast<ui::ListContainerElement *>(list->GetItemIfMade(i));
        if (row)
            QCOMPARE(row->IsSelected(), i == 5);
    }
    list->ScrollHome();
    selected = dynamic_cast<ui::ListContainerElement *>(list->GetItemIfMade(5));
    QVERIFY(selected && selected->IsSelected());
    QCOMPARE(list->GetCurSel(), 5);

    // New content for a made row and for one far away.
    source.texts[2] = QStringLiteral("已改名");
    list->RefillRow(2);
    QCOMPARE(textOf(list->GetItemIfMade(2)), QStringLiteral("已改名"));
    source.texts[450] = QStringLiteral("远处的行");
    list->RefillRow(450);
    QCOMPARE(textOf(list->GetItemAt(450)), QStringLiteral("远处的行"));

    // Removing a row above the selection keeps the same row selected.
    QVERIFY(list->RemoveAt(0));
    QCOMPARE(list->GetCount(), 499);
    QCOMPARE(list->GetCurSel(), 4);
    // A row asked for by index is made, whether near the view or not.
    list->ScrollHome();
    QCOMPARE(textOf(list->GetItemAt(1)), source.texts.at(2));
}

void TestUiVirtualList::ordinaryAndVirtualRowsMix()
{
    RowSource source;
    auto list = makeList();
    for (int i = 0; i < 100; ++i) {
        source.texts.push_back(QStringLiteral("行 %1").arg(i));
        list->AddVirtual(source.row(i));
    }
    auto *header = new ui::ListContainerElement;
    header->SetFixedHeight(50, false);
    header->SetName(u"header");
    QVERIFY(list->AddAt(header, 0));
    QVERIFY(!list->IsVirtualRow(0));
    QVERIFY(list->IsVirtualRow(1));
    list->ScrollHome();
    QCOMPARE(list->FindSubControl(QStringLiteral("header")), static_cast<ui::Control *>(header));
    QCOMPARE(header->geometry(), QRect(0, 0, list->width() - 8, 50));
    ui::Control *first = list->GetItemIfMade(1);
    QVERIFY(first);
    QCOMPARE(first->geometry().top(), 50);
    QCOMPARE(textOf(first), source.texts.at(0));
    // Far down the ordinary row keeps its place in the content.
    list->EndDown();
    QCOMPARE(list->GetRowRect(0), QRect(0, 0, list->width() - 8, 50));
    QCOMPARE(list->GetItemIndex(header), 0);
    list->RemoveAll();
    QCOMPARE(list->GetCount(), 0);
    QCOMPARE(list->GetMadeVirtualCount(), 0);

    // Filled again, the list still lets far rows go as it scrolls.
    for (int i = 0; i < 2000; ++i) {
        source.texts.push_back(QStringLiteral("再 %1").arg(i));
        list->AddVirtual(source.row(100 + i));
    }
    // Ordinary rows between the virtual ones (day lines of a chat) stay the
    // list's rows when the virtual rows around them are let go by a jump.
    std::vector<ui::Control *> dayLines;
    for (int at = 2000; at > 0; at -= 50) {
        auto *line = new ui::ListContainerElement;
        line->SetFixedHeight(24, false);
        QVERIFY(list->AddAt(line, at));
        dayLines.push_back(line);
    }
    list->ScrollHome();
    while (!list->IsAtEnd()) {
        list->PageDown();
        QVERIFY(list->GetMadeVirtualCount() < 100);
    }
    list->ScrollHome();
    QVERIFY(list->GetMadeVirtualCount() < 100);
    list->EndDown();
    QVERIFY(list->GetMadeVirtualCount() < 100);
    for (ui::Control *line : dayLines) {
        const int index = list->GetItemIndex(line);
        QVERIFY(index > 0);
        QVERIFY(!list->IsVirtualRow(index));
        QCOMPARE(list->GetItemIfMade(index), line);
        QCOMPARE(list->GetRowRect(index).height(), 24);
    }
}

// A list of many rows keeps only those near the view among its child widgets
// (each paint of the list goes through all of them); a row away from the
// view is still the list's: its box, its owner, its events bubble to the
// list, it cannot be added twice, and it comes back as it scrolls in.
void TestUiVirtualList::farRowsLeaveTheListsChildrenYetStayItsRows()
{
    auto list = makeList();
    std::vector<ui::ListContainerElement *> rows;
    for (int i = 0; i < 2000; ++i) {
        auto *row = new ui::ListContainerElement;
        row->SetFixedHeight(40, false);
        row->SetName(QStringLiteral("row_%1").arg(i));
        QVERIFY(list->Add(row));
        rows.push_back(row);
    }
    const auto childRows = [&list] {
        int count = 0;
        for (QObject *child : list->children())
            count += dynamic_cast<ui::ListContainerElement *>(child) ? 1 : 0;
        return count;
    };
    QTRY_VERIFY(!rows[0]->isHidden());
    QVERIFY2(childRows() <= 30, qPrintable(QString::number(childRows())));
    ui::ListContainerElement *far = rows[1500];
    QCOMPARE(far->GetParent(), static_cast<ui::Box *>(list.get()));
    QCOMPARE(far->GetOwner(), list.get());
    QCOMPARE(far->GetIndex(), 1500);
    QCOMPARE(list->FindSubControl(QStringLiteral("row_1500")), static_cast<ui::Control *>(far));
    QVERIFY(!list->Add(far));
    EventLog log;
    list->AttachBubbledEvent(ui::kEventVisibleChange, log.Recorder());
    far->SetVisible(false);
    far->SetVisible(true);
    QCOMPARE(log.Count(ui::kEventVisibleChange), 2);
    // Selected from far away, then scrolled to: a row of the list again.
    far->Selected(true, false);
    QCOMPARE(list->GetCurSel(), 1500);
    list->EnsureRowVisible(1500);
    QVERIFY(!far->isHidden());
    QCOMPARE(far->parentWidget(), static_cast<QWidget *>(list.get()));
    QVERIFY(rows[0]->isHidden());
    QVERIFY(childRows() <= 30);
    list->RemoveAt(0);
    QCOMPARE(far->GetIndex(), 1499);
}

// Far rows wait in holders of a bounded number of rows (a row that changes
// parents is searched for among its old parent's children), and the room
// rows leave behind, by scrolling or by being deleted, is taken again: a
// list emptied and filled again makes no new holders.
void TestUiVirtualList::parkedRowsWaitInSmallHoldersUsedAgain()
{
    auto list = makeList();
    const auto fill = [&list](int count) {
        for (int i = 0; i < count; ++i) {
            auto *row = new ui::ListContainerElement;
            row->SetFixedHeight(40, false);
            if (!list->Add(row))
                return false;
        }
        return true;
    };
    // The most children any widget in the list has, and the holders.
    const auto mostChildren = [&list] {
        int most = list->children().size();
        for (QWidget *widget : list->findChildren<QWidget *>())
            most = std::max(most, int(widget->children().size()));
        return most;
    };
    // The toolkit's classes have no meta-object of their own: counted by type.
    const auto countOf = [&list](auto *type) {
        int count = 0;
        for (QWidget *widget : list->findChildren<QWidget *>())
            count += dynamic_cast<decltype(type)>(widget) ? 1 : 0;
        return count;
    };
    const auto holders = [&countOf] { return countOf(static_cast<ui::ParkedRows *>(nullptr)); };
    const auto rows = [&countOf] { return countOf(static_cast<ui::ListContainerElement *>(nullptr)); };
    QVERIFY(fill(3000));
    QTRY_VERIFY(!list->GetItemAt(0)->isHidden());
    QVERIFY2(mostChildren() <= 200, qPrintable(QString::number(mostChildren())));
    const int made = holders();
    QVERIFY(made > 1);
    for (int index : {1500, 2999, 700, 0}) {
        list->EnsureRowVisible(index);
        QVERIFY(!list->GetItemAt(index)->isHidden());
        QCOMPARE(list->GetItemAt(index)->parentWidget(), static_cast<QWidget *>(list.get()));
    }
    QVERIFY2(mostChildren() <= 200, qPrintable(QString::number(mostChildren())));
    QCOMPARE(holders(), made);

    for (int round = 0; round < 2; ++round) {
        list->RemoveAll();
        QTRY_COMPARE(rows(), 0);
        QVERIFY(fill(3000));
        QTRY_VERIFY(!list->GetItemAt(0)->isHidden());
        QCOMPARE(holders(), made);
        QVERIFY2(mostChildren() <= 200, qPrintable(QString::number(mostChildren())));
    }
    // Far rows deleted one by one leave room that new rows take.
    for (int i = 0; i < 500; ++i)
        QVERIFY(list->RemoveAt(list->GetCount() - 1));
    QTRY_COMPARE(rows(), 2500);
    QVERIFY(fill(500));
    QCOMPARE(holders(), made);
    list->EnsureRowVisible(2999);
    QCOMPARE(list->GetItemAt(2999)->parentWidget(), static_cast<QWidget *>(list.get()));
    QCOMPARE(static_cast<ui::ListContainerElement *>(list->GetItemAt(2999))->GetIndex(), 2999);
}

void TestUiVirtualList::rowsTakenOffAllAtOnceAreNoRowsAndAreDeletedSoon_data()
{
    QTest::addColumn<bool>("fromAHandler");
    QTest::newRow("by the program") << false;
    QTest::newRow("from the click handler of a row in view") << true;
}

// Every row taken off at once: rows far from the view may wait a few turns
// of the GUI loop for their deletion, and are no rows of the list then (not
// found by their names or their controls' names, no box, owner or index,
// their events not bubbling to the list); the row whose handler took them
// off lives until its handler is done; a row added again under an old name
// is the one found; and every row taken off is deleted.
void TestUiVirtualList::rowsTakenOffAllAtOnceAreNoRowsAndAreDeletedSoon()
{
    QFETCH(bool, fromAHandler);
    auto list = makeList();
    std::vector<QPointer<ui::ListContainerElement>> rows;
    for (int i = 0; i < 3000; ++i) {
        auto *row = new ui::ListContainerElement;
        row->SetFixedHeight(40, false);
        row->SetName(QStringLiteral("row_%1").arg(i));
        auto *label = new ui::Label;
        label->SetName(QStringLiteral("label_%1").arg(i));
        QVERIFY(row->Add(label));
        QVERIFY(list->Add(row));
        rows.push_back(row);
    }
    QTRY_VERIFY(!rows[1]->isHidden());
    list->SelectItem(2500, false, false);
    EventLog log;
    list->AttachBubbledEvent(ui::kEventVisibleChange, log.Recorder());
    const QPointer<ui::ListContainerElement> far = rows[2500];
    const QPointer<ui::ListContainerElement> near = rows[1];
    if (fromAHandler) {
        bool aliveInHandler = false;
        near->AttachClick([&list, &near, &aliveInHandler](ui::EventArgs *) {
            list->RemoveAll();
            aliveInHandler = !near.isNull();
            return true;
        });
        near->FireEvent(ui::kEventClick);
        QVERIFY(aliveInHandler);
    } else {
        list->RemoveAll();
    }
    QCOMPARE(list->GetCount(), 0);
    QCOMPARE(list->GetCurSel(), -1);
    for (const char *name : {"row_2500", "label_2500", "row_1", "label_1"})
        QCOMPARE(list->FindSubControl(QString::fromLatin1(name)), static_cast<ui::Control *>(nullptr));
    if (far) {
        QCOMPARE(far->GetParent(), static_cast<ui::Box *>(nullptr));
        QCOMPARE(far->GetOwner(), static_cast<ui::ListBox *>(nullptr));
        QCOMPARE(far->GetIndex(), -1);
        far->SetVisible(false);
        QCOMPARE(log.Count(ui::kEventVisibleChange), 0);
    }
    auto *again = new ui::ListContainerElement;
    again->SetFixedHeight(40, false);
    again->SetName(QStringLiteral("row_2500"));
    QVERIFY(list->Add(again));
    QCOMPARE(list->FindSubControl(QStringLiteral("row_2500")), static_cast<ui::Control *>(again));
    QTRY_VERIFY(std::all_of(rows.begin(), rows.end(), [](const auto &row) { return row.isNull(); }));
    // The holder they waited in goes too: the list keeps one holder of parked rows.
    const auto holdersOfAll = [&list] {
        int count = 0;
        for (QObject *child : list->children())
            count += dynamic_cast<ui::ParkedRows *>(child) ? 1 : 0;
        return count;
    };
    QTRY_COMPARE(holdersOfAll(), 1);
    QTRY_VERIFY(!again->isHidden());
    QCOMPARE(again->GetIndex(), 0);
    QCOMPARE(list->FindSubControl(QStringLiteral("row_2500")), static_cast<ui::Control *>(again));
}

void TestUiVirtualList::farRowsArePolishedOnlyAsTheyShow_data()
{
    QTest::addColumn<bool>("shownFirst");
    QTest::newRow("filled once shown") << true;
    QTest::newRow("filled before its first show") << false;
}

// A row made with its label before it joins the list, as callers build
// them: rows far from the view are not polished while they wait (Qt's
// polish of every new widget, of a holder's rows with it, and of every
// widget of a window at its first show), those in view are, and so is a
// control never shown outside a list; a far row scrolled to is polished
// and shown with its label, in the list's font. A parked row still gets
// its other events.
void TestUiVirtualList::farRowsArePolishedOnlyAsTheyShow()
{
    QFETCH(bool, shownFirst);
    ui::VBox loose;
    auto *inLoose = new ui::Label;
    QVERIFY(loose.Add(inLoose));
    auto list = std::make_unique<ui::ListBox>();
    const QSize size(300, 400);
    list->resize(size);
    list->SetPos(QRect(QPoint(0, 0), size));
    QFont font = list->font();
    font.setPixelSize(23);
    list->setFont(font);
    if (shownFirst)
        list->show();
    std::vector<ui::ListContainerElement *> rows;
    for (int i = 0; i < 1000; ++i) {
        auto *row = new ui::ListContainerElement;
        row->SetFixedHeight(40, false);
        auto *label = new ui::Label;
        label->SetText(QStringLiteral("联系人 %1").arg(i));
        QVERIFY(row->Add(label));
        QVERIFY(!label->isHidden());
        QVERIFY(list->Add(row));
        rows.push_back(row);
    }
    if (!shownFirst)
        list->show();
    const auto polished = [](ui::ListContainerElement *row) {
        return row->testAttribute(Qt::WA_WState_Polished)
            && row->GetItemAt(0)->testAttribute(Qt::WA_WState_Polished);
    };
    QTRY_VERIFY(rows[0]->isVisible());
    // Every request to polish asked so far is answered.
    QCoreApplication::sendPostedEvents();
    QVERIFY(polished(rows[0]));
    QVERIFY(rows[0]->GetItemAt(0)->isVisible());
    ui::ListContainerElement *far = rows[700];
    QVERIFY(!far->testAttribute(Qt::WA_WState_Polished));
    QVERIFY(!far->GetItemAt(0)->testAttribute(Qt::WA_WState_Polished));
    QVERIFY(inLoose->testAttribute(Qt::WA_WState_Polished));
    bool called = false;
    QMetaObject::invokeMethod(
        far->GetItemAt(0), [&called] { called = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(called);
    list->EnsureRowVisible(700);
    QVERIFY(far->isVisible());
    QVERIFY(polished(far));
    QCOMPARE(far->window(), list.get());
    QCOMPARE(far->GetItemAt(0)->font().pixelSize(), 23);
    QVERIFY(far->GetItemAt(0)->isVisible());
    QCOMPARE(far->GetItemAt(0)->geometry(), QRect(QPoint(0, 0), far->size()));
}

void TestUiVirtualList::ordinaryRowsShowOnlyNearTheView()
{
    // 400 px of view, 40 px rows: ten in view, a view's worth on each side.
    auto list = makeList();
    const int count = 3000;
    std::vector<ui::ListContainerElement *> rows;
    for (int i = 0; i < count; ++i) {
        auto *row = new ui::ListContainerElement;
        row->SetFixedHeight(40, false);
        QVERIFY(list->Add(row));
        rows.push_back(row);
    }
    // Added again: refused, also once the list is long.
    QVERIFY(!list->Add(rows.at(count / 2)));
    QCOMPARE(list->GetCount(), count);
    const auto shownRows = [&rows] {
        QList<int> shown;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i]->isHidden())
                shown << int(i);
        }
        return shown;
    };
    // Laid out on the event loop; until then no row was shown.
    QVERIFY(shownRows().isEmpty());
    QTRY_COMPARE(shownRows().size(), 20);
    QCOMPARE(shownRows().first(), 0);
    QCOMPARE(rows[0]->geometry(), QRect(0, 0, list->width() - 8, 40));
    for (ui::ListContainerElement *row : rows)
        QVERIFY(row->IsVisible());

    list->SelectItem(2000, false, false);
    list->EnsureRowVisible(2000);
    QVERIFY(!rows[2000]->isHidden());
    QCOMPARE(rows[2000]->geometry().bottom(), list->height() - 1);
    QVERIFY(rows[0]->isHidden());
    const QList<int> shown = shownRows();
    QCOMPARE(shown.first(), 2000 - 19);
    QCOMPARE(shown.last(), 2000 + 10);
    // A hidden row still answers as visible in the list.
    QVERIFY(rows[0]->IsVisible());
    list->ScrollHome();
    QVERIFY(!rows[0]->isHidden());
    QVERIFY(rows[2000]->isHidden());
    QCOMPARE(shownRows().size(), 20);
}

void TestUiVirtualList::pagesAtTheTopTakeTheWholeLayoutsPlaces_data()
{
    QTest::addColumn<int>("estimate");
    QTest::addColumn<bool>("viewAtTop");
    QTest::newRow("counted right, view at the top") << 0 << true;
    QTest::newRow("counted too low, view at the top") << 10 << true;
    QTest::newRow("counted too high, view kept on the rows seen") << 90 << false;
    QTest::newRow("counted too low, view kept on the rows seen") << 10 << false;
}

// Pages of history put in at the top of a laid-out list (as the history
// window does, newest page first, its loading cell standing above while a
// page is asked for) take the places a whole layout of the same rows gives,
// and the made rows in view show their own rows in order.
void TestUiVirtualList::pagesAtTheTopTakeTheWholeLayoutsPlaces()
{
    QFETCH(int, estimate);
    QFETCH(bool, viewAtTop);
    RowSource source;
    const int pages = 12;
    const int perPage = 20;
    source.texts.resize(size_t(pages * perPage));
    for (int i = 0; i < pages * perPage; ++i)
        source.texts[size_t(i)] = QStringLiteral("历史 %1").arg(i);
    auto list = makeList();
    auto placesAreTheWholeLayouts = [&list] { verifyPlacesAreTheWholeLayouts(list.get()); };
    for (int page = pages - 1; page >= 0; --page) {
        if (page < pages - 1) {
            // The loading cell (an ordinary row) stands above while the
            // page is asked for, and goes as it arrives.
            auto *cell = new ui::ListContainerElement;
            cell->SetFixedHeight(30, false);
            QVERIFY(list->AddAt(cell, 0));
            placesAreTheWholeLayouts();
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(list->GetRowRect(0).top(), 0);
            if (list->GetScrollPos() == 0)
                QVERIFY(cell->isVisible());
            QVERIFY(list->RemoveAt(0));
            placesAreTheWholeLayouts();
            if (QTest::currentTestFailed())
                return;
        }
        std::vector<ui::VirtualRow> rows;
        for (int i = page * perPage; i < (page + 1) * perPage; ++i)
            rows.push_back(source.row(i, estimate));
        const int distance = list->GetScrollRange() - list->GetScrollPos();
        QVERIFY(list->AddVirtualRowsAt(std::move(rows), 0));
        if (page == pages - 1) {
            // Laid out again once its rows are measured (the bar they need
            // narrows every row): the pages then go into a list laid out.
            list->EndDown();
            list->ArrangeChildren();
            list->EndDown();
        } else if (!viewAtTop)
            list->SetScrollPos(list->GetScrollRange() - distance);
        verifyView(list.get(), source, page * perPage);
        if (viewAtTop)
            list->ScrollHome();
        placesAreTheWholeLayouts();
        if (QTest::currentTestFailed())
            return;
        verifyView(list.get(), source, page * perPage);
    }
    QCOMPARE(list->GetCount(), pages * perPage);
    QCOMPARE(source.wrongKind, 0);
    // Rows put in between others are laid out with the rest.
    std::vector<ui::VirtualRow> between;
    for (int i = 0; i < 3; ++i)
        between.push_back(source.row(i, estimate));
    QVERIFY(list->AddVirtualRowsAt(std::move(between), 50));
    const int below = list->GetRowRect(53).top();
    list->ArrangeChildren();
    QCOMPARE(list->GetRowRect(53).top(), below);
    QCOMPARE(list->GetRowRect(50).top(), list->GetRowRect(49).bottom() + 1);
    // An ordinary row taken off between others: the rows below close up.
    auto *cell = new ui::ListContainerElement;
    cell->SetFixedHeight(30, false);
    QVERIFY(list->AddAt(cell, 60));
    list->ArrangeChildren();
    const int under = list->GetRowRect(61).top();
    QVERIFY(list->RemoveAt(60));
    QCOMPARE(list->GetRowRect(60).top(), under - 30);
    placesAreTheWholeLayouts();
}

void TestUiVirtualList::aPageAtTheTopKeepsWhatIsSeenAndMakesOnlyRowsNearIt_data()
{
    QTest::addColumn<int>("screensDown"); // where the view is, in screens from the top
    QTest::addColumn<int>("estimate"); // the new rows' counted height (0: their kind's)
    // A screen (400 px) above the view holds ten rows of their kind's
    // height (40 px on average), all twenty counted at 10 px, none when
    // the view is a screen down or more.
    QTest::addColumn<int>("madeAtMost");
    QTest::newRow("view at the top (a page asked for), counted as their kind") << 0 << 0 << 11;
    QTest::newRow("view at the top, counted too low") << 0 << 10 << 20;
    QTest::newRow("view a screen down") << 1 << 0 << 0;
    QTest::newRow("view three screens down, counted too high") << 3 << 90 << 0;
}

// A page of history put in above the rows of a laid-out list: the row seen
// at the top of the view stays there, the position moves with it (and says
// so), and only the new rows within a screen above the view are made.
void TestUiVirtualList::aPageAtTheTopKeepsWhatIsSeenAndMakesOnlyRowsNearIt()
{
    QFETCH(int, screensDown);
    QFETCH(int, estimate);
    QFETCH(int, madeAtMost);
    RowSource source;
    const int perPage = 20;
    const int shownFirst = 3 * perPage;
    for (int i = 0; i < shownFirst + 5 * perPage; ++i)
        source.texts.push_back(QStringLiteral("第 %1 条 🙂").arg(i));
    auto list = makeList();
    std::vector<ui::VirtualRow> shown;
    // Counted as they are: where the view lands does not move the others.
    for (int i = shownFirst; i < int(source.texts.size()); ++i)
        shown.push_back(source.row(i, RowSource::heightOf(i)));
    QVERIFY(list->AddVirtualRowsAt(std::move(shown), 0));
    list->EndDown();
    list->ArrangeChildren();
    list->SetScrollPos(screensDown * list->height() + 7);
    verifyView(list.get(), source, shownFirst);
    // The row at the top of the view and where it is on the screen.
    int seen = 0;
    while (list->GetRowRect(seen).bottom() < list->GetScrollPos())
        ++seen;
    ui::Control *seenRow = list->GetItemIfMade(seen);
    QVERIFY(seenRow);
    const QString seenText = textOf(seenRow);
    const int seenTop = seenRow->geometry().top();

    EventLog log;
    list->AttachEvent(ui::kEventScrollChange, log.Recorder());
    std::vector<ui::VirtualRow> page;
    for (int i = shownFirst - perPage; i < shownFirst; ++i)
        page.push_back(source.row(i, estimate));
    source.filled.clear();
    QVERIFY(list->AddVirtualRowsAt(std::move(page), 0));

    seenRow = list->GetItemIfMade(seen + perPage);
    QVERIFY(seenRow);
    QCOMPARE(textOf(seenRow), seenText);
    QCOMPARE(seenRow->geometry().top(), seenTop);
    QCOMPARE(list->GetRowRect(seen + perPage).top() - list->GetScrollPos(), seenTop);
    verifyView(list.get(), source, shownFirst - perPage);
    QCOMPARE(log.entries.size(), size_t(1));
    QCOMPARE(int(log.entries[0].wParam), list->GetScrollPos());
    // Made: the new rows within a screen above the view (as counted), each
    // filled once; the others are left until the view comes near them.
    int made = 0;
    for (int i = 0; i < perPage; ++i) {
        if (list->GetItemIfMade(i))
            ++made;
        else
            QVERIFY2(list->GetRowRect(i).bottom() < list->GetScrollPos() - list->height(),
                qPrintable(QStringLiteral("row %1 near the view is not made").arg(i)));
    }
    const auto newFills = std::count_if(
        source.filled.begin(), source.filled.end(), [shownFirst](int i) { return i < shownFirst; });
    QCOMPARE(int(newFills), made);
    QVERIFY2(made <= madeAtMost, qPrintable(QString::number(made)));
    QCOMPARE(made > 0, screensDown == 0);
    verifyPlacesAreTheWholeLayouts(list.get());
    QCOMPARE(source.wrongKind, 0);
}

void TestUiVirtualList::rowsTakenOffFromAnIndexGoAtOnce_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<bool>("viewAtEnd");
    QTest::newRow("half of them, view at the end, the selected row among them") << 500 << 900 << -1 << true;
    QTest::newRow("half of them, view at the top, the selection kept") << 500 << 3 << 3 << false;
    QTest::newRow("from the selected row on") << 500 << 500 << -1 << true;
    QTest::newRow("from the row after the selected one") << 501 << 500 << 500 << true;
    QTest::newRow("all but the first, view at the end") << 1 << 0 << 0 << true;
    QTest::newRow("every row") << 0 << 10 << -1 << true;
    QTest::newRow("none (from the end)") << 1003 << 1002 << 1002 << true;
    QTest::newRow("out of range: nothing taken off") << 1004 << 7 << 7 << false;
    QTest::newRow("below zero: nothing taken off") << -1 << 7 << 7 << false;
}

// Rows taken off from an index to the end (a filter keeping fewer rows):
// the list is as if it held only the rows before, made rows wait in their
// pools to be filled again, ordinary rows among them are deleted, and the
// selection goes only when its row went.
void TestUiVirtualList::rowsTakenOffFromAnIndexGoAtOnce()
{
    QFETCH(int, from);
    QFETCH(int, selected);
    QFETCH(int, selectedAfter);
    QFETCH(bool, viewAtEnd);
    RowSource source;
    auto list = makeList();
    // 1000 virtual rows and three ordinary ones among the last.
    for (int i = 0; i < 1000; ++i) {
        source.texts.push_back(QStringLiteral("成员 %1 <b>x</b>").arg(i));
        list->AddVirtual(source.row(i, RowSource::heightOf(i)));
    }
    QList<QPointer<ui::ListContainerElement>> ordinary;
    for (const int at : {600, 990, 1001}) {
        auto *cell = new ui::ListContainerElement;
        cell->SetFixedHeight(30, false);
        QVERIFY(list->AddAt(cell, at));
        ordinary.append(cell);
    }
    QCOMPARE(list->GetCount(), 1003);
    if (viewAtEnd)
        list->EndDown();
    else
        list->ScrollHome();
    QVERIFY(list->SelectItem(selected, false, false));
    const int made = list->GetMadeVirtualCount();
    QVERIFY(made > 0);
    const bool inRange = from >= 0 && from <= 1003;
    QCOMPARE(list->RemoveRowsFrom(from), inRange);
    const int left = inRange ? from : 1003;
    QCOMPARE(list->GetCount(), left);
    QCOMPARE(list->GetCurSel(), selectedAfter);
    // The ordinary rows taken off are deleted, the others stay rows.
    const QList<int> ordinaryAt {600, 990, 1001};
    for (int k = 0; k < ordinary.size(); ++k) {
        if (ordinaryAt[k] >= left)
            QTRY_VERIFY(ordinary[k].isNull());
        else
            QCOMPARE(list->GetItemIndex(ordinary[k]), ordinaryAt[k]);
    }
    // Laid out as the rows left would be, at either end.
    verifyPlacesAreTheWholeLayouts(list.get());
    if (QTest::currentTestFailed())
        return;
    int expectedHeight = 0;
    for (int i = 0; i < left; ++i)
        expectedHeight += list->GetRowRect(i).height();
    QCOMPARE(list->GetContentHeight(), expectedHeight);
    const int createdBefore = source.created;
    for (const bool atEnd : {true, false}) {
        if (atEnd)
            list->EndDown();
        else
            list->ScrollHome();
        if (left == 0)
            continue;
        for (int i = 0; i < left; ++i) {
            const QRect place = list->GetRowRect(i);
            if (place.bottom() < list->GetScrollPos() || place.top() >= list->GetScrollPos() + list->height())
                continue;
            ui::Control *row = list->GetItemIfMade(i);
            QVERIFY2(row, qPrintable(QStringLiteral("row %1 in view is not made").arg(i)));
            if (list->IsVirtualRow(i))
                QCOMPARE(textOf(row),
                    source.texts.at(
                        size_t(i - std::count_if(ordinaryAt.begin(), ordinaryAt.end(), [i](int at) {
                            return at < i;
                        }))));
        }
    }
    QCOMPARE(list->GetScrollPos(), 0);
    // The rows that were made went back to their pools: coming back into
    // view they are filled again, not made anew.
    QCOMPARE(source.created, createdBefore);
    QCOMPARE(source.wrongKind, 0);
    // Rows put in after it take the places after the rows left.
    source.texts.push_back(QStringLiteral("新成员"));
    QVERIFY(list->AddVirtual(source.row(int(source.texts.size()) - 1)));
    list->EndDown();
    QCOMPARE(list->GetCount(), left + 1);
    QCOMPARE(textOf(list->GetItemIfMade(left)), QStringLiteral("新成员"));
    verifyPlacesAreTheWholeLayouts(list.get());
}

void TestUiVirtualList::aPageOrAStepPlacesItsRowsAtAnyLength_data()
{
    QTest::addColumn<bool>("atTop");
    QTest::addColumn<bool>("viewAtTop");
    QTest::newRow("history pages at the top, view at the top") << true << true;
    QTest::newRow("history pages at the top, view kept on the rows seen") << true << false;
    QTest::newRow("a chat's pages at the end, view at the end") << false << false;
}

// Pages of rows counted too low (each made row grows and moves the rows
// after it) put in at one end of a laid-out list write as many places when
// the list holds 2,000 rows as when it holds 200, and so does a page down
// through the list; the places are still those of a whole layout, and rows
// far from the view are let go wherever the view went.
void TestUiVirtualList::aPageOrAStepPlacesItsRowsAtAnyLength()
{
    QFETCH(bool, atTop);
    QFETCH(bool, viewAtTop);
    RowSource source;
    const int perPage = 20;
    const int pages = 100;
    source.texts.resize(size_t(pages * perPage));
    for (int i = 0; i < pages * perPage; ++i)
        source.texts[size_t(i)] = QStringLiteral("第 %1 条").arg(i);
    auto list = makeList();
    // The most places one page wrote while the list held up to 400 rows,
    // and from 1,800 rows on.
    qint64 fewRows = 0;
    qint64 manyRows = 0;
    for (int page = 0; page < pages; ++page) {
        // At the top the pages go newest first: the list shows rows first..
        const int first = atTop ? (pages - 1 - page) * perPage : page * perPage;
        std::vector<ui::VirtualRow> rows;
        for (int i = first; i < first + perPage; ++i)
            rows.push_back(source.row(i, 10));
        const int distance = list->GetScrollRange() - list->GetScrollPos();
        const qint64 before = list->GetPlacesWritten();
        QVERIFY(list->AddVirtualRowsAt(std::move(rows), atTop ? 0 : list->GetCount()));
        if (page == 0) {
            // Laid out once its rows are measured; the others go into a list
            // laid out.
            list->EndDown();
            list->ArrangeChildren();
            list->EndDown();
            continue;
        }
        if (!atTop)
            list->EndDown(false);
        else if (viewAtTop)
            list->ScrollHome();
        else
            list->SetScrollPos(list->GetScrollRange() - distance);
        const qint64 written = list->GetPlacesWritten() - before;
        if (list->GetCount() <= 400)
            fewRows = std::max(fewRows, written);
        else if (list->GetCount() >= 1800)
            manyRows = std::max(manyRows, written);
        QVERIFY(list->GetMadeVirtualCount() < 100);
    }
    verifyView(list.get(), source, 0);
    QVERIFY(fewRows > 0);
    QVERIFY2(manyRows <= fewRows + perPage,
        qPrintable(
            QStringLiteral("a page wrote %1 places at 200 rows, %2 at 2,000").arg(fewRows).arg(manyRows)));
    verifyPlacesAreTheWholeLayouts(list.get());
    if (QTest::currentTestFailed())
        return;

    // A page down from the top to the end: over rows measured before, each
    // step places the rows it brings into view, wherever it is (rows never
    // made, met in the middle, move the shorter side of the list).
    const bool measured = viewAtTop || !atTop;
    list->ScrollHome();
    qint64 worstStep = 0;
    while (!list->IsAtEnd()) {
        const qint64 before = list->GetPlacesWritten();
        list->PageDown();
        worstStep = std::max(worstStep, list->GetPlacesWritten() - before);
        QVERIFY(list->GetMadeVirtualCount() < 100);
    }
    verifyView(list.get(), source, 0);
    if (measured)
        QVERIFY2(worstStep <= fewRows + perPage, qPrintable(QString::number(worstStep)));
    else
        // Rows made in the middle move the others by block, not one by
        // one: about the square root of the count.
        QVERIFY2(worstStep <= fewRows + perPage + 2 * int(std::sqrt(double(list->GetCount()))),
            qPrintable(QString::number(worstStep)));
    // A jump back to the top lets the rows at the end go.
    list->ScrollHome();
    QVERIFY(list->GetMadeVirtualCount() < 100);
    QVERIFY(!list->GetItemIfMade(list->GetCount() - 1));
    verifyView(list.get(), source, 0);
    verifyPlacesAreTheWholeLayouts(list.get());
}

// A chat refills the row that takes the read mark (its mark shown, so its
// size changes inside the fill) just before it removes the newest message:
// the list must lay out again at once, not only at the next scroll.
void TestUiVirtualList::aRowChangedWhileRefilledLaysTheListOutAgain()
{
    std::vector<int> heights(50, 30);
    auto list = makeList();
    for (int i = 0; i < 50; ++i) {
        ui::VirtualRow row;
        row.kind = QStringLiteral("a");
        row.create = [] { return new ui::ListContainerElement; };
        // The fill changes the row's height and asks for a layout, as a
        // row's own controls do when they change.
        row.fill = [&heights, i](ui::Control *control) { control->SetFixedHeight(heights[i], true); };
        list->AddVirtual(row);
    }
    list->EndDown();
    QCoreApplication::processEvents();
    QVERIFY(list->IsAtEnd());
    heights[48] = 60;
    list->RefillRow(48);
    QVERIFY(list->RemoveAt(49));
    // The newest row now is 48, at its new height, on the list's foot.
    QVERIFY(QTest::qWaitFor(
        [&list] {
            ui::Control *newest = list->GetItemIfMade(list->GetCount() - 1);
            return list->GetCount() == 49 && newest && newest->geometry().height() == 60
                && newest->geometry().bottom() == list->rect().bottom();
        },
        2000));
}

namespace {

// A row that counts its layouts: a line of two labels whose widths the fill
// sets (each change asks for a layout of the row and every box above it).
struct CountingRow : ui::ListContainerElement
{
    int layouts = 0;
    ui::Label *first = new ui::Label;
    ui::Label *second = new ui::Label;

    CountingRow()
    {
        auto *line = new ui::HBox;
        line->SetFixedHeight(30, false);
        line->Add(first);
        line->Add(second);
        Add(line);
    }
    void ArrangeChildren() override
    {
        ++layouts;
        ui::ListContainerElement::ArrangeChildren();
    }
};

} // namespace

// The changes a fill makes inside a row lay it out once, not once each;
// a row filled again in view is laid out at once, before the list's next
// layout.
void TestUiVirtualList::aFilledRowIsLaidOutOnceAndAtOnce()
{
    auto list = makeList();
    std::vector<int> widths(200);
    for (int i = 0; i < 200; ++i) {
        widths[size_t(i)] = 40 + i % 50;
        ui::VirtualRow row;
        row.kind = QStringLiteral("counting");
        row.create = [] { return new CountingRow; };
        row.fill = [&widths, i](ui::Control *control) {
            auto *counting = static_cast<CountingRow *>(control);
            counting->first->SetFixedWidth(widths[size_t(i)]);
            counting->first->SetFixedHeight(20);
            counting->first->SetText(QStringLiteral("第 %1 行").arg(i).toStdU16String());
            counting->second->SetFixedWidth(60);
            counting->second->SetFixedHeight(20);
            counting->second->SetText(QStringLiteral("右 %1").arg(i).toStdU16String());
            counting->SetFixedHeight(30, true);
        };
        QVERIFY(list->AddVirtual(std::move(row)));
    }
    list->EndDown();
    list->ScrollHome();
    auto *row = dynamic_cast<CountingRow *>(list->GetItemIfMade(1));
    QVERIFY(row);
    QCOMPARE(row->second->geometry().left(), widths[1]);
    // Paged down, each row made (most of them filled again) is laid out
    // once for the four changes of its fill, then as it is placed (made
    // rows moving with the page: once).
    for (int page = 0; page < 5; ++page) {
        for (int i = 0; i < list->GetCount(); ++i) {
            if (auto *made = dynamic_cast<CountingRow *>(list->GetItemIfMade(i)))
                made->layouts = 0;
        }
        list->PageDown();
        for (int i = 0; i < list->GetCount(); ++i) {
            auto *made = dynamic_cast<CountingRow *>(list->GetItemIfMade(i));
            if (!made)
                continue;
            QVERIFY2(made->layouts <= 3, qPrintable(QStringLiteral("row %1: %2").arg(i).arg(made->layouts)));
            QCOMPARE(made->second->geometry().left(), widths[size_t(i)]);
        }
    }
    // Filled again where it is: its line follows the new width at once.
    const int index = list->GetScrollPos() / 30 + 2;
    auto *shown = dynamic_cast<CountingRow *>(list->GetItemIfMade(index));
    QVERIFY(shown);
    widths[size_t(index)] = 120;
    list->RefillRow(index);
    QCOMPARE(shown->second->geometry().left(), 120);
    verifyPlacesAreTheWholeLayouts(list.get());
}

namespace {

// An ordinary row that counts how often its list placed it.
struct PlacedRow : ui::ListContainerElement
{
    int places = 0;
    void SetPos(const QRect &rect) override
    {
        ++places;
        ui::ListContainerElement::SetPos(rect);
    }
};

} // namespace

void TestUiVirtualList::aLayoutPlacesOnlyTheRowsNearTheView_data()
{
    QTest::addColumn<bool>("shownFirst");
    QTest::newRow("filled once shown, then made wider") << true;
    QTest::newRow("filled before its first show at another width") << false;
}

// A row is sized as it joins the list, then placed again only as it comes
// near the view: a layout of the list, also at a new width (a window first
// shown at its own size once its list was filled, a window made wider),
// moves and sizes the rows near the view, not all of them. A far row
// scrolled to takes the list's width, its label with it.
void TestUiVirtualList::aLayoutPlacesOnlyTheRowsNearTheView()
{
    QFETCH(bool, shownFirst);
    auto list = std::make_unique<ui::ListBox>();
    list->resize(300, 400);
    list->SetPos(QRect(0, 0, 300, 400));
    if (shownFirst)
        list->show();
    std::vector<PlacedRow *> rows;
    for (int i = 0; i < 1000; ++i) {
        auto *row = new PlacedRow;
        row->SetFixedHeight(40, false);
        auto *label = new ui::Label;
        label->SetText(QStringLiteral("联系人 %1").arg(i));
        QVERIFY(row->Add(label));
        QVERIFY(list->Add(row));
        QCOMPARE(row->places, 1);
        rows.push_back(row);
    }
    if (shownFirst) {
        QTRY_VERIFY(rows[0]->isVisible());
        QCOMPARE(rows[0]->width(), 300 - 8);
    }
    list->resize(500, 400);
    list->SetPos(QRect(0, 0, 500, 400));
    list->show();
    QTRY_VERIFY(rows[0]->isVisible());
    QCOMPARE(rows[0]->geometry(), QRect(0, 0, 500 - 8, 40));
    QCOMPARE(rows[0]->GetItemAt(0)->width(), 500 - 8);
    // 400 px of view, 40 px rows: rows from the 30th on are beyond the
    // view and the band kept near it.
    QList<int> placedFar;
    for (int i = 30; i < 1000; ++i) {
        if (rows[size_t(i)]->places != 1)
            placedFar << i;
    }
    QCOMPARE(placedFar, QList<int>());
    list->EnsureRowVisible(700);
    ui::ListContainerElement *far = rows[700];
    QVERIFY(far->isVisible());
    QCOMPARE(far->geometry(), QRect(0, 400 - 40, 500 - 8, 40));
    QCOMPARE(far->GetItemAt(0)->geometry(), QRect(QPoint(0, 0), far->size()));
    QVERIFY(far->GetItemAt(0)->isVisible());
}

void TestUiVirtualList::rowPlacesFollowEveryMoveAsAPlainListWould_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("atTop"); // in 100: rows put in or taken off at the top, not the end
    QTest::addColumn<int>("batch"); // the most rows put in at the top at once
    QTest::addColumn<int>("reach"); // the count the list must pass on the way
    QTest::newRow("a few rows, moves only") << 10 << 400 << 0 << 1 << 0;
    QTest::newRow("a block and a bit, history pages at the top") << 70 << 2000 << 70 << 70 << 0;
    QTest::newRow("many blocks, both ends") << 3000 << 1500 << 50 << 70 << 0;
    // From 100 rows to past 16 times the square of its first blocks (64
    // rows): the blocks are made again, larger.
    QTest::newRow("grown far past its blocks") << 100 << 1000 << 100 << 600 << 16 * 64 * 64;
}

// Places set, moved from an index on, moved all, put in and taken off at
// either end read back as a plain list of rectangles moved one by one.
void TestUiVirtualList::rowPlacesFollowEveryMoveAsAPlainListWould()
{
    QFETCH(int, rows);
    QFETCH(int, steps);
    QFETCH(int, atTop);
    QFETCH(int, batch);
    QFETCH(int, reach);
    std::mt19937 random(20261220u + unsigned(rows));
    const auto below = [&random](size_t n) { return size_t(random() % std::max<size_t>(1, n)); };
    ui::RowPlaces places;
    std::deque<QRect> plain;
    places.Reset(size_t(rows));
    plain.assign(size_t(rows), QRect());
    for (size_t i = 0; i < plain.size(); ++i) {
        plain[i] = QRect(3, int(i) * 10, 50, 8);
        places.Set(i, plain[i]);
    }
    size_t most = plain.size();
    for (int step = 0; step < steps; ++step) {
        const int kind = int(random() % 6);
        const bool top = int(random() % 100) < atTop;
        if (kind == 0 && !plain.empty()) {
            const size_t at = below(plain.size());
            const int dy = int(random() % 41) - 20;
            places.ShiftFrom(at, dy);
            for (auto place = plain.begin() + long(at); place != plain.end(); ++place)
                place->translate(0, dy);
        } else if (kind == 1) {
            const int dy = int(random() % 21) - 10;
            places.MoveAll(dy);
            for (QRect &place : plain)
                place.translate(0, dy);
        } else if (kind == 2 && !plain.empty()) {
            const size_t at = below(plain.size());
            plain[at] = QRect(int(random() % 7), int(random() % 100000), 40, int(random() % 30));
            places.Set(at, plain[at]);
        } else if (int(random() % 100) < 80 || plain.empty()) {
            const size_t count = top ? 1 + below(size_t(batch)) : 1;
            std::vector<QRect> added(count);
            for (size_t i = 0; i < count; ++i)
                added[i] = QRect(1, int(random() % 100000), 30, int(i));
            if (top) {
                places.AddFront(count);
                plain.insert(plain.begin(), added.begin(), added.end());
                for (size_t i = 0; i < count; ++i)
                    places.Set(i, added[i]);
            } else {
                places.AddBack();
                plain.push_back(added[0]);
                places.Set(plain.size() - 1, added[0]);
            }
        } else if (top) {
            places.RemoveFront();
            plain.pop_front();
        } else {
            // Taken off at the end: a list lays out again, so the places
            // are made anew from what it had.
            plain.pop_back();
            places.Reset(plain.size());
            for (size_t i = 0; i < plain.size(); ++i)
                places.Set(i, plain[i]);
        }
        most = std::max(most, plain.size());
        if (places.Size() != plain.size())
            QFAIL(qPrintable(QStringLiteral("step %1: %2 rows").arg(step).arg(places.Size())));
        if (step % 97 == 0 || step == steps - 1) {
            for (size_t i = 0; i < plain.size(); ++i) {
                if (places.At(i) != plain[i] || places.Height(i) != plain[i].height())
                    QFAIL(qPrintable(
                        QStringLiteral("step %1, row %2 of %3").arg(step).arg(i).arg(plain.size())));
            }
        }
    }
    QVERIFY2(most > size_t(reach), qPrintable(QString::number(most)));
}

ORV_TEST_CLASS(TestUiVirtualList);
#include "tst_uivirtuallist.moc"
