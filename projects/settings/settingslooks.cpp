/*
 * Supplies shared parts for the project dialogs: a styled button, a list of company radio buttons
 * and a one-time report on a sent change. CompanyChoices keeps a map from company id to button to
 * recognise repeats, while the layout holds the visible order. tipOutcome listens to the projects
 * manager's success and failure signals and uses a ticket per kind and project, so that equal
 * changes in flight each take one answer.
 */
#include <projects/settings/settingslooks.h>

#include <projects/answerline.h>

#include <core/records/taskbo.h>
#include <data/dataconstants.h>
#include <data/organisation/cteammanager.h>
#include <data/projects/cprojectmanager.h>
#include <widgets/ctools.h>

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace projectsettings {

QPushButton *button(QWidget *parent, const char *name, const QString &text, bool primary)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(90, 34);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(primary
            ? QStringLiteral("QPushButton{background:#409cf2;color:#ffffff;border:0px;border-radius:3px;"
                             "font:14px \"微软雅黑\";}QPushButton:hover{background:#73bbff;}"
                             "QPushButton:disabled{background:#bcbcbc;}")
            : QStringLiteral("QPushButton{background:#ffffff;color:#409cf2;border:1px solid #409cf2;"
                             "border-radius:3px;font:14px \"微软雅黑\";}QPushButton:hover{color:#73bbff;"
                             "border-color:#73bbff;}"));
    return b;
}

CompanyChoices::CompanyChoices(QWidget *parent, QVBoxLayout *layout)
    : m_parent(parent)
    , m_layout(layout)
{
}

void CompanyChoices::addCompanies()
{
    for (const TaskBo &company : CTeamManager::instance()->teamList()) {
        const qint64 id = company.summaryBean.id;
        // Id 0 is skipped because checkedCompany returns 0 for "none checked" and buttons() uses
        // it for "not ours". Known ids are skipped, so a repeated call adds only new companies.
        if (id == 0 || m_buttons.contains(id))
            continue;
        // All buttons get the same parent, which makes Qt treat them as one exclusive group.
        auto *radio = new QRadioButton(company.summaryBean.title, m_parent);
        radio->setObjectName(QStringLiteral("company_%1").arg(id));
        m_buttons.insert(id, radio);
        m_layout->insertWidget(1, radio);
    }
}

qint64 CompanyChoices::checkedCompany() const
{
    for (auto it = m_buttons.constBegin(); it != m_buttons.constEnd(); ++it) {
        if (it.value()->isChecked())
            return it.key();
    }
    return 0;
}

// Walks the layout because the map is sorted by id, not by place. Spacers and other widgets fail
// the cast, and radio buttons added by others are not in the map.
QList<QRadioButton *> CompanyChoices::buttons() const
{
    QList<QRadioButton *> out;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (auto *radio = qobject_cast<QRadioButton *>(m_layout->itemAt(i)->widget())) {
            if (m_buttons.key(radio, 0) != 0)
                out << radio;
        }
    }
    return out;
}

namespace {

    // A failed request's tag is either the plain project id or a map. In a map kTaskIdKey wins
    // over "resourcesId"; with neither present the result is 0.
    qint64 projectOfTag(const QVariant &tag)
    {
        if (tag.type() != QVariant::Map)
            return tag.toLongLong();
        const QVariantMap m = tag.toMap();
        return m.contains(kTaskIdKey) ? m.value(kTaskIdKey).toLongLong()
                                      : m.value(QStringLiteral("resourcesId")).toLongLong();
    }

} // namespace

void tipOutcome(int type, qint64 projectId, const QString &accepted)
{
    CProjectManager *projects = CProjectManager::instance();
    // The dialog that sent the change has closed: the watcher lives with the
    // manager until the answer comes. The same change sent twice waits for
    // two answers, one each.
    const QString key = QStringLiteral("project %1 %2").arg(type).arg(projectId);
    const qint64 ticket = answerline::join(key);
    auto *watcher = new QObject(projects);
    // The watcher is the context of both connections, so deleting it ends both, whichever signal
    // came first. The lambdas copy their values, as the caller has returned by then.
    QObject::connect(projects, &CProjectManager::signal_projectOperationDone, watcher,
        [=](int doneType, qlonglong doneId, bool ok, const QString &message) {
            // takeIfFirst stands last on purpose: it is reached only when kind and project match,
            // so an answer about another change never touches this ticket.
            if (doneType != type || doneId != projectId || !answerline::takeIfFirst(key, ticket))
                return;
            if (!ok)
                CTools::showTip(message.isEmpty() ? QStringLiteral("操作失败") : message);
            else if (!accepted.isEmpty())
                CTools::showTip(accepted);
            // Deferred, because this lambda belongs to a connection that goes away with the
            // watcher.
            watcher->deleteLater();
        });
    QObject::connect(projects, &CProjectManager::signal_request_failed, watcher,
        [=](int failedType, const QVariant &tag, int) {
            if (failedType != type || projectOfTag(tag) != projectId || !answerline::takeIfFirst(key, ticket))
                return;
            CTools::showTip(QStringLiteral("网络异常，请稍后重试"));
            watcher->deleteLater();
        });
}

} // namespace projectsettings
