#pragma once
// The items a band holds. Positions are millimetres from the band's top-left
// corner (the left margin of the page).

#include "platform/report/ReportFont.h"

#include <QString>
#include <variant>

namespace nubra::report {

struct Box {
    double left = 0, top = 0, width = 0, height = 0;
};

// Fixed text.
struct Label {
    Box box;
    QString text;
    ReportFont font;
    HAlign align = HAlign::Left;
};

// A straight rule, horizontal unless vertical is set.
struct Line {
    double left = 0, top = 0, length = 0;
    double weightPt = 0.75;
    bool vertical = false;
};

// One field of the current row, on one line.
struct DataText {
    Box box;
    QString field;
    ReportFont font;
    HAlign align = HAlign::Left;
};

// One field of the current row, wrapped at word boundaries inside the box's
// width; the band grows to hold every line, empty lines included.
struct Memo {
    Box box;
    QString field;
    ReportFont font;
    HAlign align = HAlign::Left;
};

enum class SystemVariableKind { PrintDateTime, PageNumber, PageCount, PageNumberOfCount, PrintDate };

// A value the engine supplies: the time of printing or the page numbers.
struct SystemVariable {
    Box box;
    SystemVariableKind kind = SystemVariableKind::PageNumberOfCount;
    ReportFont font;
    HAlign align = HAlign::Left;
};

using Item = std::variant<Label, Line, DataText, Memo, SystemVariable>;

} // namespace nubra::report
