// The log category of the document hub. Lines name the failed call; they
// never carry a request's tag, headers or the user's token.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDocumentCenter)
