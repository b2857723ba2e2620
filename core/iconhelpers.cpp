/*
 * Turns small integer codes into picture paths, or into whole QLabel style sheets for tags and
 * badges. Most functions keep a constant hash, built on their first call, and read it through the
 * shared lookup(), so an unlisted key ends as an empty QString. The two that take a flag and a
 * level first fold both into one key with flagLevelKey().
 */
#include <core/iconhelpers.h>
#include <data/syncbehaviour.h>

#include <QHash>

#include <climits>

namespace {

// The key is checked while still 64 bits wide. Narrowed first, a foreign key could become a real
// one: flag false with level INT_MIN gives -4294967296, which would wrap to 0 and find a picture.
QString lookup(const QHash<int, QString> &table, qint64 key)
{
    if (key < INT_MIN || key > INT_MAX)
        return QString();
    return table.value(int(key));
}

// flag + 2 x level, computed wide so that no level overflows.
qint64 flagLevelKey(bool flag, int level)
{
    // Even keys mean flag false and odd keys flag true, so no two pairs collide: level 1 gives 2
    // or 3.
    return (flag ? 1 : 0) + 2 * qint64(level);
}

} // namespace

// Codes 8 and 13 to 16 show the unknown picture and 12 shares the video one. A code outside the
// table, such as 17 or -1, gives an empty text, not the unknown picture.
QString fileTypeIcon(int fileType)
{
    static const QString unknown = QStringLiteral("/style/blue/yunpan/yunpan_icon_？_n.png");
    static const QString video = QStringLiteral("/style/blue/yunpan/yunpan_icon_mp4_n.png");
    static const QHash<int, QString> table = {
        {0, QStringLiteral("/style/blue/yunpan/yunpan_icon_folder.png")},
        {1, unknown},
        {2, QStringLiteral("/style/blue/yunpan/yunpan_icon_doc_n.png")},
        {3, QStringLiteral("/style/blue/yunpan/yunpan_icon_xls_n.png")},
        {4, QStringLiteral("/style/blue/yunpan/yunpan_icon_ppt_n.png")},
        {5, QStringLiteral("/style/blue/yunpan/yunpan_icon_pdf_n.png")},
        {6, QStringLiteral("/style/blue/yunpan/yunpan_icon_txt_n.png")},
        {7, QStringLiteral("/style/blue/yunpan/yunpan_icon_jpg_n.png")},
        {8, unknown},
        {9, video},
        {10, QStringLiteral("/style/blue/yunpan/yunpan_icon_mp3_n.png")},
        {11, QStringLiteral("/style/blue/yunpan/yunpan_icon_zip_n.png")},
        {12, video},
        {13, unknown},
        {14, unknown},
        {15, unknown},
        {16, unknown},
    };
    return lookup(table, fileType);
}

// Unlike the path functions, this result already holds the colon of the resource url.
QString colorTagStyle(int tag)
{
    // "gary" and "bule" are the names of the picture files.
    static const QHash<int, QString> pictures = {
        {0, QStringLiteral("gary")},
        {1, QStringLiteral("purple")},
        {2, QStringLiteral("bule")},
        {3, QStringLiteral("green")},
        {4, QStringLiteral("yellow")},
        {5, QStringLiteral("orange")},
        {6, QStringLiteral("red")},
    };
    const QString picture = lookup(pictures, tag);
    // Without this return an unlisted tag would give a style sheet pointing at "common/.png".
    if (picture.isEmpty())
        return QString();
    return QStringLiteral("QLabel{image: url(:/style/blue/common/%1.png);border:none;}").arg(picture);
}

QString badgeStyle(int count)
{
    // Zero and negative counts take the first picture too; nothing here hides an empty badge.
    const QString picture = count <= 9 ? QStringLiteral("icon_number") : QStringLiteral("big_icon_number");
    return QStringLiteral("QLabel{image:url(:/style/blue/contacts/%1.png);border:0px;color:rgb(255,255,255); "
                          "background-color: rgba(255, 255, 255, 0);font:8pt;}")
        .arg(picture);
}

QString projectStateIcon(int state)
{
    static const QString completed = QStringLiteral("/style/blue/xiangmu/project_Completed_n.png");
    static const QString finished = QStringLiteral("/style/blue/xiangmu/project_Finished_n.png");
    static const QString stop = QStringLiteral("/style/blue/xiangmu/project_stop_n.png");
    static const QHash<int, QString> table = {
        {0, completed},
        {3, completed},
        {1, finished},
        {2, finished},
        {4, stop},
        {5, stop},
    };
    return lookup(table, state);
}

QString projectSidebarIcon(int index)
{
    // The order of the names fixes the indexes: the name at position k takes 2k and 2k + 1, so
    // "stop", at position 3, has 6 and 7. A name inserted earlier would shift those after it.
    static const QHash<int, QString> table = [] {
        const char *items[] = {"all_project", "suspend", "start", "stop", "personal", "team"};
        QHash<int, QString> t;
        int i = 0;
        for (const char *item : items) {
            // arg() fills the lowest-numbered marker, so %2 stays open for the two calls below.
            const QString base
                = QStringLiteral("/style/blue/xiangmu/project_sidebar%1_%2.png").arg(QLatin1String(item));
            t.insert(i++, base.arg(QLatin1String("n")));
            t.insert(i++, base.arg(QLatin1String("a")));
        }
        return t;
    }();
    return lookup(table, index);
}

QString projectDetailIcon(int level)
{
    static const QHash<int, QString> table = {
        {0, QStringLiteral("/style/blue/index/project/project_xq.png")},
        {1, QStringLiteral("/style/blue/index/project/project_xq_zyao.png")},
        {2, QStringLiteral("/style/blue/index/project/project_xq_hzyao.png")},
    };
    return lookup(table, level);
}

// With the flag false, levels 0 to 2 look alike, but level 3 makes key 6, which gives an empty
// text instead of grey.
QString projectIcon(bool flag, int level)
{
    static const QString grey = QStringLiteral("/style/blue/index/project/project_h.png");
    static const QHash<int, QString> table = {
        {0, grey},
        {2, grey},
        {4, grey},
        {1, QStringLiteral("/style/blue/index/project/project.png")},
        {3, QStringLiteral("/style/blue/index/project/project_zyao.png")},
        {5, QStringLiteral("/style/blue/index/project/project_hzyao.png")},
    };
    return lookup(table, flagLevelKey(flag, level));
}

// The level decides only whether there is a picture, not which: true with 2 gives key 5, true with
// 3 gives 7 and an empty text.
QString fileItemIcon(bool flag, int level)
{
    static const QString notClickable
        = QStringLiteral("/style/blue/yunpan/yunpan_icon_item_Not-clickable.png");
    static const QString clickable = QStringLiteral("/style/blue/yunpan/yunpan_icon_item_n.png");
    static const QHash<int, QString> table = {
        {0, notClickable},
        {2, notClickable},
        {4, notClickable},
        {1, clickable},
        {3, clickable},
        {5, clickable},
    };
    return lookup(table, flagLevelKey(flag, level));
}

QString projectChildIcon(bool flag)
{
    return flag ? QStringLiteral("/style/blue/team/project_child.png")
                : QStringLiteral("/style/blue/team/project_child_notIn.png");
}

QString taskActionIcon(int action)
{
    static const QString get = QStringLiteral("/style/blue/common/team_task_popupBox_icon_get.png");
    static const QString edit = QStringLiteral("/style/blue/common/team_task_popupBox_icon_edit.png");
    using namespace syncbehaviour;
    // These constants must differ in value, since QHash keeps only the later of two entries with
    // equal keys.
    static const QHash<int, QString> table = {
        {kClaimPictureKind, get},
        {kTaskEvaluationEdited, edit},
        {kTaskReplied, QStringLiteral("/style/blue/common/team_task_popupBox_icon_reply.png")},
        {kTaskMade, QStringLiteral("/style/blue/common/team_task_popupBox_icon_newOne.png")},
        {kTaskRestarted, QStringLiteral("/style/blue/common/team_task_popupBox_icon_restart.png")},
        {kTaskFinished, QStringLiteral("/style/blue/common/team_task_popupBox_icon_success.png")},
        {kTaskEdited, edit},
        {kTaskClaimed, get},
    };
    return lookup(table, action);
}
