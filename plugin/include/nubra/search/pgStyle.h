#pragma once
// The style of a call of the pick-one-row search dialogs.

namespace nubra::search {

enum pgStyle {
    pgSingle = 0,     // the rows are only shown; the search panel is hidden
    pgWordSearch = 1, // the search panel is shown and the user can filter
};

} // namespace nubra::search
