// What the member dialogs (work overview, evaluation) share: the member's
// header (avatar, elided name, gender
// icon) filled from the local contact, and the check that a reply answers the
// member and project the dialog shows.
//
// GUI thread only.
#pragma once

#include <QString>
#include <QVariantMap>

class CLabel;
class QLabel;
class QPushButton;
class QWidget;
struct PersonBean;

namespace memberdialog {

// The avatar gets the person, the name label the display name ("无" when
// empty) as tool tip and as text elided to 150 px, the gender label its icon.
void fillPerson(const PersonBean &person, CLabel *avatar, QLabel *name, QLabel *sex);

// The person's record for an id, the logged-in user included; false when
// the users manager does not know them.
bool personOf(qint64 personId, PersonBean &out);

// Whether a request's tag asks about the member (and project, when both
// name one): the evaluation query tags {taskId, personEdId}, the other
// member queries the bare member id.
bool tagAsks(const QVariant &tag, qint64 memberId, qint64 projectId);

// Whether an answer of a member query answers the dialog's own question:
// the request's tag names the member, and the person and project the answer
// names (0 where it names none) agree. A late answer for a member shown
// before must not fill this one.
bool answerIsAbout(const QVariant &asked, qint64 answeredPersonId, qint64 answeredProjectId, qint64 memberId,
    qint64 projectId);

// The service's own words for a refused request, a general text when it
// gave none.
QString serviceMessage(const QString &message);

} // namespace memberdialog
