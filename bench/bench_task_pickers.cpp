// The task pages' people pickers over ORV_BENCH_ROWS candidates (default
// 10,000) against a plain QListView filtered by the same prefix: time to
// load the candidates, and to answer one keystroke (the completer's pop-up
// filtered to a prefix).
#include <widgets/datawidgets/pickers/ccylineedit.h>
#include <widgets/datawidgets/pickers/ctaskparticipant.h>

#include "benchsupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QSortFilterProxyModel>

namespace {

// Initialised before main() runs, so the row count has to be in the environment when the program
// starts.
const int kPeople = orvbench::rows();

// Puts the common prefix before the figure's name and passes the candidate count along, with the
// plain list's time as the baseline.
void report(const QString &what, double picker, double plain)
{
    orvbench::report(qPrintable(QStringLiteral("task people pickers: ") + what), kPeople, picker, plain);
}

// One keystroke: the prefix goes to the completer and its pop-up shows.
// Timed to the microsecond: a keystroke at 10,000 candidates takes about a
// millisecond, so whole milliseconds would make its growth noise.
double keystroke(QCompleter *completer, const QString &prefix, const QString &figure)
{
    QElapsedTimer timer;
    timer.start();
    orvbench::CountedPart counted(figure.toUtf8());
    // Setting the prefix filters the completer's model, complete() opens the pop-up, and
    // processEvents() lets its pending layout and painting happen inside the measured time.
    completer->setCompletionPrefix(prefix);
    completer->complete();
    QCoreApplication::processEvents();
    counted.finish();
    // Read before the pop-up is hidden, so closing it is not counted. Hiding it lets the next
    // keystroke start from a closed pop-up again.
    const double spent = orvbench::elapsedMs(timer);
    completer->popup()->hide();
    return spent;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // Person i gets surname i % 7 followed by i, so 0 and 7 become "王0" and "王7", and a bare
    // surname matches about a seventh of the candidates.
    static const QStringList surnames {QStringLiteral("王"), QStringLiteral("李"), QStringLiteral("张"),
        QStringLiteral("刘"), QStringLiteral("陈"), QStringLiteral("杨"), QStringLiteral("赵")};
    QList<PersonBean> people;
    QStringList names;
    for (int i = 0; i < kPeople; ++i) {
        PersonBean person;
        person.id = 1000000 + i;
        person.pname = QStringLiteral("%1%2").arg(surnames.at(i % surnames.size())).arg(i);
        people << person;
        names << person.pname;
    }

    CTaskParticipant participant;
    participant.resize(467, 42);
    participant.show();
    CCYLineEdit members;
    members.resize(482, 44);
    members.show();
    QListView view;
    view.resize(300, 400);
    view.show();
    // Works off the events from showing the three widgets, so they do not fall into the first
    // load.
    app.processEvents();

    QElapsedTimer timer;
    // One timer runs through all three loads and is read off lap by lap, so a step added between
    // two laps would be charged to the later one.
    timer.start();
    orvbench::CountedPart participantPart("task people pickers: load the candidates (participant)");
    participant.loadCandidates(people);
    participantPart.finish();
    const double participantLoad = orvbench::lapMs(timer);
    orvbench::CountedPart membersPart("task people pickers: load the candidates (member tags)");
    members.loadCandidates(people);
    membersPart.finish();
    const double membersLoad = orvbench::lapMs(timer);
    // The proxy has no filter yet, so this lap covers a view over all the names.
    QStringListModel model(names);
    QSortFilterProxyModel filter;
    filter.setSourceModel(&model);
    view.setModel(&filter);
    app.processEvents();
    const double plainLoad = orvbench::lapMs(timer);
    report(QStringLiteral("load the candidates (participant)"), participantLoad, plainLoad);
    report(QStringLiteral("load the candidates (member tags)"), membersLoad, plainLoad);

    // The prefixes go from many matches to few. With 10,000 people "王" matches 1,429 names, while
    // "赵999" matches only "赵9995", since a name with 赵 needs i % 7 == 6.
    for (const QString &prefix : {QStringLiteral("王"), QStringLiteral("李12"), QStringLiteral("赵999")}) {
        const QString label = QStringLiteral("keystroke \"%1\"").arg(prefix);
        const double one
            = keystroke(participant.completer(), prefix, label + QStringLiteral(" (participant)"));
        const double two = keystroke(members.completer(), prefix, label + QStringLiteral(" (member tags)"));
        timer.restart();
        orvbench::CountedPart counted((label + QStringLiteral(" (QListView)")).toUtf8());
        // A fixed string matches anywhere in a text, but here that equals a prefix match, because
        // a surname occurs only at the start of a name.
        filter.setFilterFixedString(prefix);
        app.processEvents();
        counted.finish();
        const double plain = orvbench::elapsedMs(timer);
        report(label + QStringLiteral(" (participant)"), one, plain);
        report(label + QStringLiteral(" (member tags)"), two, plain);
    }
    return 0;
}
