// What the project operation dialogs share: the owner codes, the day text
// the service reads, the owner list of company buttons under the personal
// choice, the frame of the small dialogs and the tip that reports how the
// service answered a change.
//
// GUI thread only.
#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

class QDialog;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace projectsettings {

constexpr int kPersonOwner = 10000003;
constexpr int kCompanyOwner = 40010001;

// A 90 x 34 button: filled "#409cf2" (primary) or white with a blue border.
QPushButton *button(QWidget *parent, const char *name, const QString &text, bool primary);

// The company buttons of an owner list: one per company of the companies
// manager, each inserted right under the first row of the layout (so they
// stand in reverse list order), never two for one company however often the
// list arrives.
class CompanyChoices
{
public:
    CompanyChoices(QWidget *parent, QVBoxLayout *layout);

    void addCompanies();
    // The company of the first checked button; 0 when none is checked.
    qint64 checkedCompany() const;
    QRadioButton *button(qint64 companyId) const { return m_buttons.value(companyId); }
    // From the top of the list.
    QList<QRadioButton *> buttons() const;

private:
    QWidget *m_parent;
    QVBoxLayout *m_layout;
    QMap<qint64, QRadioButton *> m_buttons;
};

// Tips the outcome of a change the projects manager sends (its request
// kind and project): `accepted` when the service accepted it (nothing when
// empty), the service's own message when it refused it, a network notice
// when no answer came. Once, for the next answer about that project.
void tipOutcome(int type, qint64 projectId, const QString &accepted);

} // namespace projectsettings
