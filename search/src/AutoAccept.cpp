#include "AutoAccept.h"

#include "platform/data/Query.h"
#include "platform/toolkit/SilentAbort.h"

namespace nubra::search {

void aceitarLinhaUnica(data::Query& query, const std::function<void()>& accept)
{
    if (query.isEmpty()) return;
    query.first();
    query.next();
    if (query.eof()) {
        accept();
        return;
    }
    query.first();
    throw toolkit::SilentAbort();
}

} // namespace nubra::search
