#pragma once
// The search dialogs' auto-accept after a search: exactly one row left is
// the answer (accept runs); several end the search on the first row with the
// silent abort, so the user picks one; none leaves the dialog as it is. Only
// the first two rows are read, however large the result.

#include <functional>

namespace nubra::data {
class Query;
}

namespace nubra::search {

void aceitarLinhaUnica(data::Query& query, const std::function<void()>& accept);

} // namespace nubra::search
