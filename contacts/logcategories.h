// The log categories of the contacts pages, one per area, so that one area's
// debug lines can be turned on alone (QT_LOGGING_RULES="orv.contacts.debug=true").
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcContacts) // orv.contacts: contacts, notices and task dynamics
