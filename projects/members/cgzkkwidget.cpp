/*
 * Shows a member's task figures: a total, an unfinished count and a round percentage. The
 * constructor lays everything out with zeros and listens to the project manager; setMember stores
 * the member and project ids, fills in the person and sends the query. The answer comes back
 * through onResponseCxGzgk, which compares it with the stored ids before it touches the labels, so
 * the ids must be set before the query goes out.
 */
#include <projects/members/cgzkkwidget.h>

#include <projects/looks/dialoglooks.h>
#include <projects/members/croundprogressbar.h>
#include <projects/members/memberdialoglooks.h>

#include <core/records/organisationrecords.h>
#include <data/projects/cprojectmanager.h>
#include <projects/currentproject.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Builds a caption and its number side by side in one colour. The row is returned, while the
// number's label is handed out through value so that the caller can update it later; parent owns
// the row, and the row owns both labels. value must not be null, as it is written without a test.
QWidget *countRow(
    QWidget *parent, const char *name, const QString &caption, const QString &color, QLabel **value)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QLatin1String(name));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    const QString style = QStringLiteral("color:%1;font:14px \"微软雅黑\";").arg(color);
    auto *label = new QLabel(caption, row);
    label->setStyleSheet(style);
    layout->addWidget(label);
    *value = new QLabel(QStringLiteral("0"), row);
    (*value)->setStyleSheet(style);
    layout->addWidget(*value);
    layout->addStretch();
    return row;
}

} // namespace

// Ends with a dialog that reads 0 tasks, 0 unfinished and 0 percent, which is what stays on screen
// until an answer is accepted.
CGzkkWidget::CGzkkWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CGzkkWidget"));
    resize(408, 350);
    setStyleSheet(QStringLiteral("QDialog#CGzkkWidget{background:#ffffff;}"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(dialoglooks::titleBar(this, QString()));

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_3"));
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(20, 0, 20, 50);
    bodyLayout->setSpacing(20);
    layout->addWidget(body, 1);

    auto *head = new QWidget(body);
    head->setObjectName(QStringLiteral("widget_2"));
    auto *headLayout = new QVBoxLayout(head);
    headLayout->setSpacing(20);
    m_avatar = new CLabel(head);
    m_avatar->setObjectName(QStringLiteral("labelHeader"));
    m_avatar->setFixedSize(86, 86);
    headLayout->addWidget(m_avatar, 0, Qt::AlignHCenter);
    auto *nameRow = new QWidget(head);
    nameRow->setObjectName(QStringLiteral("widget_5"));
    auto *nameLayout = new QHBoxLayout(nameRow);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->setSpacing(10);
    nameLayout->addStretch();
    m_name = new QLabel(nameRow);
    m_name->setObjectName(QStringLiteral("labelName"));
    m_name->setStyleSheet(QStringLiteral("color:#333333;font:16px \"微软雅黑\";"));
    nameLayout->addWidget(m_name);
    m_sex = new QLabel(nameRow);
    m_sex->setObjectName(QStringLiteral("labelSex"));
    m_sex->setFixedSize(14, 14);
    nameLayout->addWidget(m_sex);
    nameLayout->addStretch();
    headLayout->addWidget(nameRow);
    bodyLayout->addWidget(head);

    auto *line = new QFrame(body);
    line->setObjectName(QStringLiteral("line"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("border: 1px solid #dbdbdb;"));
    bodyLayout->addWidget(line);

    auto *figures = new QWidget(body);
    figures->setObjectName(QStringLiteral("widget_4"));
    auto *figuresLayout = new QHBoxLayout(figures);
    figuresLayout->setSpacing(30);
    figuresLayout->addStretch();
    m_progress = new CRoundProgressBar(figures);
    m_progress->setObjectName(QStringLiteral("jdwidget"));
    m_progress->setFixedSize(64, 64);
    m_progress->setStyleSheet(QStringLiteral("font: 14pt \"微软雅黑\";"));
    figuresLayout->addWidget(m_progress);
    auto *counts = new QWidget(figures);
    counts->setObjectName(QStringLiteral("widget_8"));
    counts->setMinimumWidth(60);
    auto *countsLayout = new QVBoxLayout(counts);
    countsLayout->setContentsMargins(0, 0, 0, 0);
    countsLayout->addWidget(
        countRow(counts, "widget_6", QStringLiteral("总任务："), QStringLiteral("#666666"), &m_total));
    countsLayout->addWidget(
        countRow(counts, "widget_9", QStringLiteral("未完成："), QStringLiteral("#999999"), &m_unfinished));
    // Possible only now: both labels are created inside the countRow calls above, which set these
    // pointers.
    m_total->setObjectName(QStringLiteral("zrwlabel"));
    m_unfinished->setObjectName(QStringLiteral("wwclabel"));
    figuresLayout->addWidget(counts);
    figuresLayout->addStretch();
    bodyLayout->addWidget(figures);
    bodyLayout->addStretch();

    setWindowModality(Qt::ApplicationModal);
    // Comes before the first show, because changing the flags of a visible window hides it.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setModal(true);
    m_progress->setTextDecimals(0);
    m_progress->setStartAngle(90);
    // The range is set before any value, so that the bar takes its values as percentages from 0 to
    // 100.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    connect(CProjectManager::instance(), &CProjectManager::signal_personalStatistics, this,
        &CGzkkWidget::onResponseCxGzgk);
}

// Both ids are stored before the query, since the answer is matched against them. The project is
// read once, here; if the current project changes later, the dialog still waits for the one it
// asked about.
void CGzkkWidget::setMember(qint64 memberId)
{
    m_memberId = memberId;
    m_projectId = currentProjectId();
    PersonBean person;
    if (!memberdialog::personOf(memberId, person))
        return;
    memberdialog::fillPerson(person, m_avatar, m_name, m_sex);
    CProjectManager::instance()->GetPersonalItemStatistics(m_projectId, memberId);
}

void CGzkkWidget::onResponseCxGzgk(
    qlonglong personId, bool ok, int total, int done, qlonglong answeredPersonId, qlonglong answeredProjectId)
{
    // The manager's signal also brings answers meant for other members or projects. The asked
    // person comes as a bare id here, where the evaluation dialog gets a map, so it is wrapped in
    // a QVariant for the same check.
    if (!ok
        || !memberdialog::answerIsAbout(
            QVariant(personId), answeredPersonId, answeredProjectId, m_memberId, m_projectId))
        return;
    m_total->setText(QString::number(total));
    // More finished than tasks (the service counted a task twice): nothing
    // is left to do, never a negative count.
    m_unfinished->setText(QString::number(std::max(0, total - done)));
    // Guards the division: a member without tasks keeps the figure as it was, 0 on a new dialog.
    // With 8 tasks and 3 done, 5 are unfinished and the value is 37.5. The casts keep the division
    // from being done in integers, which would give 0.
    if (total != 0)
        m_progress->setValue(double(done) / double(total) * 100.0);
}

QString CGzkkWidget::totalText() const
{
    return m_total->text();
}

QString CGzkkWidget::unfinishedText() const
{
    return m_unfinished->text();
}

// Reads the tool tip of the name label and not its text, so the result is empty until filling in
// the person has set a tip.
QString CGzkkWidget::nameText() const
{
    return m_name->toolTip();
}
