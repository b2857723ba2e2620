/*
 * Starts the live service before it listens for network errors, then gives each client call an
 * empty refusal list and waits for it to settle.
 */
#include "writebackfixture.h"

#include <core/cwebservice.h>

namespace writeback {

bool Fixture::start()
{
    if (!m_live.start())
        return false;
    connect(CWebService::instance(), &CWebService::signal_network_errormsg, this,
        [this](const QVariant &, const QString &text) { m_refusals.append(text); });
    return true;
}

bool Fixture::run(const std::function<void()> &call)
{
    m_refusals.clear();
    call();
    return m_live.settle();
}

} // namespace writeback
