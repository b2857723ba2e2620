/*
 * Checks the icon lookup helpers in two ways: exact answers for chosen codes, and whether the
 * pictures they name can be loaded. The two comparison tables call the helpers while their rows
 * are built, so the test bodies just compare two strings. The loading table is generated instead:
 * everyHelperPath() sweeps the helpers over ranges of codes, drops the empty results, and what
 * remains becomes one row per call. The last test loads a picture by a fixed path with no helper
 * involved.
 */
#include <core/iconhelpers.h>
#include <support/testregistry.h>

#include <QPixmap>
#include <QRegularExpression>
#include <QtTest>

// Every picture path that the helpers can return, keyed by "helper(key)".
static QMap<QString, QString> everyHelperPath()
{
    // The key spells out the helper and its arguments because a second insert under the same key
    // would replace the first path, and because the key later becomes the name of the test row.
    QMap<QString, QString> paths;
    auto add = [&](const QString &name, const QString &path) {
        // An empty path is the answer for a code without a picture, so it gives nothing to load.
        // Whether a code may be empty is pinned by the exact rows in lookups_data().
        if (!path.isEmpty())
            paths.insert(name, path);
    };
    // The range reaches past both ends of the file type codes: -1 and 17 have no picture, while 16
    // still gives the unknown one. The other helpers stop sooner, for example the side bar after
    // 11, and their surplus codes are dropped by add().
    for (int i = -1; i <= 17; ++i) {
        add(QStringLiteral("fileTypeIcon(%1)").arg(i), fileTypeIcon(i));
        add(QStringLiteral("projectStateIcon(%1)").arg(i), projectStateIcon(i));
        add(QStringLiteral("projectSidebarIcon(%1)").arg(i), projectSidebarIcon(i));
        add(QStringLiteral("projectDetailIcon(%1)").arg(i), projectDetailIcon(i));
    }
    for (const bool flag : {false, true}) {
        // Levels 0 to 2 have pictures; -1 and 3 try the values just outside.
        for (int level = -1; level <= 3; ++level) {
            add(QStringLiteral("projectIcon(%1,%2)").arg(flag).arg(level), projectIcon(flag, level));
            add(QStringLiteral("fileItemIcon(%1,%2)").arg(flag).arg(level), fileItemIcon(flag, level));
        }
        add(QStringLiteral("projectChildIcon(%1)").arg(flag), projectChildIcon(flag));
    }
    // Activity codes lie too far apart to sweep, so the ones to try are listed.
    for (const int action : {5, 10001002, 10001003, 10002001, 10002009, 10002010, 10002015, 10002016})
        add(QStringLiteral("taskActionIcon(%1)").arg(action), taskActionIcon(action));

    // Style sheets name their pictures as url(:path).
    static const QRegularExpression url(QStringLiteral("url\\(:([^)]+)\\)"));
    // The capture leaves out the colon, so ":/style/blue/common/red.png" gives
    // "/style/blue/common/red.png", the same form as the other helpers return. Tag 7 has an empty
    // style; nothing matches, captured(1) is empty and add() skips it.
    for (int tag = -1; tag <= 7; ++tag)
        add(QStringLiteral("colorTagStyle(%1)").arg(tag), url.match(colorTagStyle(tag)).captured(1));
    // The badge picture changes between 9 and 10, so both sides of the step are taken.
    for (const int count : {0, 9, 10, 100})
        add(QStringLiteral("badgeStyle(%1)").arg(count), url.match(badgeStyle(count)).captured(1));
    return paths;
}

class TestIconHelpers : public QObject
{
    Q_OBJECT
private slots:
    void lookups_data();
    void lookups();
    void styles_data();
    void styles();
    void everyNamedPictureLoads_data();
    void everyNamedPictureLoads();
    void managersPictureLoads();
};

void TestIconHelpers::lookups_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    const QString yunpan = QStringLiteral("/style/blue/yunpan/");
    QTest::newRow("folder") << fileTypeIcon(0) << yunpan + "yunpan_icon_folder.png";
    // The file name holds a non-ASCII character in a plain literal, which Qt reads as UTF-8, so
    // this source must stay saved as UTF-8.
    QTest::newRow("unknown has a full-width ?") << fileTypeIcon(1) << yunpan + "yunpan_icon_？_n.png";
    QTest::newRow("code 16 is unknown") << fileTypeIcon(16) << yunpan + "yunpan_icon_？_n.png";
    QTest::newRow("code 12 is video") << fileTypeIcon(12) << yunpan + "yunpan_icon_mp4_n.png";
    QTest::newRow("code 17 has none") << fileTypeIcon(17) << "";
    QTest::newRow("negative code has none") << fileTypeIcon(-1) << "";
    QTest::newRow("state 3") << projectStateIcon(3) << "/style/blue/xiangmu/project_Completed_n.png";
    QTest::newRow("state 2") << projectStateIcon(2) << "/style/blue/xiangmu/project_Finished_n.png";
    QTest::newRow("state 5") << projectStateIcon(5) << "/style/blue/xiangmu/project_stop_n.png";
    QTest::newRow("state 6") << projectStateIcon(6) << "";
    QTest::newRow("side bar first") << projectSidebarIcon(0)
                                    << "/style/blue/xiangmu/project_sidebarall_project_n.png";
    QTest::newRow("side bar last") << projectSidebarIcon(11)
                                   << "/style/blue/xiangmu/project_sidebarteam_a.png";
    QTest::newRow("side bar 12") << projectSidebarIcon(12) << "";
    QTest::newRow("detail 2") << projectDetailIcon(2) << "/style/blue/index/project/project_xq_hzyao.png";
    QTest::newRow("grey project at level 2")
        << projectIcon(false, 2) << "/style/blue/index/project/project_h.png";
    QTest::newRow("project level 1") << projectIcon(true, 1) << "/style/blue/index/project/project_zyao.png";
    QTest::newRow("project level 3") << projectIcon(true, 3) << "";
    QTest::newRow("project level -1") << projectIcon(true, -1) << "";
    // A level used as an array index with a check at one end alone would read far outside the
    // table here.
    QTest::newRow("project huge level") << projectIcon(true, 1 << 30) << "";
    QTest::newRow("tree row clickable") << fileItemIcon(true, 2) << yunpan + "yunpan_icon_item_n.png";
    QTest::newRow("tree row not clickable")
        << fileItemIcon(false, 0) << yunpan + "yunpan_icon_item_Not-clickable.png";
    QTest::newRow("tree row level 3") << fileItemIcon(false, 3) << "";
    QTest::newRow("child not in") << projectChildIcon(false) << "/style/blue/team/project_child_notIn.png";
    QTest::newRow("activity 10002016")
        << taskActionIcon(10002016) << "/style/blue/common/team_task_popupBox_icon_get.png";
    QTest::newRow("activity 10002015")
        << taskActionIcon(10002015) << "/style/blue/common/team_task_popupBox_icon_edit.png";
    QTest::newRow("unknown activity") << taskActionIcon(10002011) << "";
}

void TestIconHelpers::lookups()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // QString compares a null and an empty string as equal, so a helper may return either for a
    // code without a picture.
    QCOMPARE(path, expected);
}

void TestIconHelpers::styles_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("expected");
    // The style sheet is compared character by character, spaces included; just the picture's name
    // differs between small and big badges.
    const QString badge
        = QStringLiteral("QLabel{image:url(:/style/blue/contacts/%1.png);border:0px;"
                         "color:rgb(255,255,255); background-color: rgba(255, 255, 255, 0);font:8pt;}");
    QTest::newRow("badge 9") << badgeStyle(9) << badge.arg("icon_number");
    QTest::newRow("badge 10") << badgeStyle(10) << badge.arg("big_icon_number");
    QTest::newRow("badge negative") << badgeStyle(-3) << badge.arg("icon_number");
    QTest::newRow("tag 0") << colorTagStyle(0)
                           << "QLabel{image: url(:/style/blue/common/gary.png);border:none;}";
    QTest::newRow("tag 2") << colorTagStyle(2)
                           << "QLabel{image: url(:/style/blue/common/bule.png);border:none;}";
    QTest::newRow("tag 6") << colorTagStyle(6)
                           << "QLabel{image: url(:/style/blue/common/red.png);border:none;}";
    QTest::newRow("tag 7") << colorTagStyle(7) << "";
}

void TestIconHelpers::styles()
{
    QFETCH(QString, style);
    QFETCH(QString, expected);
    QCOMPARE(style, expected);
}

void TestIconHelpers::everyNamedPictureLoads_data()
{
    QTest::addColumn<QString>("path");
    const QMap<QString, QString> paths = everyHelperPath();
    // qPrintable() gives bytes that last until the end of the statement, which is enough because
    // newRow() copies the name.
    for (auto it = paths.cbegin(); it != paths.cend(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.value();
}

void TestIconHelpers::everyNamedPictureLoads()
{
    QFETCH(QString, path);
    // Checked before loading because the next step puts the colon in front itself: a path that
    // already had one, or lacked its leading slash, is reported as such.
    QVERIFY2(path.startsWith(QLatin1String("/style/blue/")), qPrintable(path));
    const QPixmap pixmap(QLatin1Char(':') + path);
    QVERIFY2(!pixmap.isNull(), qPrintable(path));
}

void TestIconHelpers::managersPictureLoads()
{
    // Named by the data managers' item maps, not by a helper: it must be in
    // the program without any helper having run.
    const QPixmap team(QStringLiteral(":/style/blue/team/team32x32.png"));
    // A null pixmap has size 0x0, so testing this first tells a picture that failed to load from
    // one of the wrong size.
    QVERIFY(!team.isNull());
    QCOMPARE(team.size(), QSize(32, 32));
    QVERIFY(team.toImage().hasAlphaChannel());
}

ORV_TEST_CLASS(TestIconHelpers);
#include "tst_iconhelpers.moc"
