#pragma once
// A column of a grid's table view: the field it shows (bound by name when the
// query opens, so a column may name a field that only a later statement has),
// its header, width, alignment, visibility and footer summary; a column may
// show its field as a check box (ticked for 1, clear for 0), editable in the
// query's cached rows. A column may lay its value out itself (a date or an
// amount in the format settings, a path's file name) and give a tooltip.

#include <QString>
#include <Qt>
#include <functional>

namespace nubra::data {
class Value;
}

namespace nubra::grid {

enum class SummaryKind { None, Count };

struct FooterSummary {
    SummaryKind kind = SummaryKind::None;
    QString format; // e.g. "Total:,0"
};

struct GridColumn {
    static constexpr int kDefaultWidth = 64;

    QString name;      // the column's own name, for finding it
    QString fieldName; // the query field it shows
    QString caption;   // header text
    int width = kDefaultWidth;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment headerAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
    bool visible = true;
    FooterSummary footer;
    bool checkBox = false; // a centred check box instead of the text
    bool editable = false; // a check box the user ticks; writes 0/1 to the cached row
    int minWidth = 0;      // sizing to content never goes narrower
    // The cell's text and tooltip from the field's value; empty functions
    // show the value's own text and no tooltip. A null value shows empty.
    std::function<QString(const data::Value&)> displayText;
    std::function<QString(const data::Value&)> toolTip;
};

} // namespace nubra::grid
