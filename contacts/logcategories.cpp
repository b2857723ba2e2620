#include <contacts/logcategories.h>

Q_LOGGING_CATEGORY(lcContacts, "orv.contacts")
