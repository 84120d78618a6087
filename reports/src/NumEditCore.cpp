#include "reports/NumEditCore.h"

#include "reports/Beep.h"
#include "reports/NumberText.h"

#include "platform/toolkit/FormatSettings.h"

namespace nubra::reports {

namespace {

char16_t decimalSeparator() { return toolkit::formatSettings().decimalSeparator.unicode(); }

void setText(NumEditState& s, const QString& text)
{
    s.text = text;
    s.selStart = 0;
    s.selLength = 0;
}

void setSelStart(NumEditState& s, int start)
{
    s.selStart = std::clamp(start, 0, int(s.text.size()));
    s.selLength = 0;
}

} // namespace

double NumEditCore::Value(const NumEditState& state) { return ParseValueText(state.text); }

char16_t NumEditCore::KeyPress(NumEditState& state, char16_t key) const
{
    char16_t k = key;
    if (k != 0) FilterKey(state, k);
    if (k == u'-') ToggleSign(state, k);
    if (k != 0 && k == decimalSeparator()) JumpToDecimalSeparator(state, k);
    if (k != 0) LimitDecimals(state, k);
    return k;
}

char16_t NumEditCore::Type(NumEditState& s, char16_t key) const
{
    const char16_t k = KeyPress(s, key);
    if (k == 0 || k == kCopy || k == kPaste || k == kCut) return k;
    if (k == kBackspace) {
        if (s.selLength > 0) {
            s.text.remove(s.selStart, s.selLength);
        } else if (s.selStart > 0) {
            s.text.remove(s.selStart - 1, 1);
            --s.selStart;
        }
        s.selLength = 0;
        return k;
    }
    s.text.replace(s.selStart, s.selLength, QChar(k));
    setSelStart(s, s.selStart + 1);
    return k;
}

void NumEditCore::FilterKey(const NumEditState& s, char16_t& k) const
{
    if (k == u',' || k == u'.') k = decimalSeparator();
    const bool accepted =
        k == kCopy || k == kBackspace || k == kPaste || k == kCut || k == u',' || k == u'-' || k == u'.' || (k >= u'0' && k <= u'9');
    const bool infrontOfMinus = Value(s) < 0 && s.selStart == 0 && s.selLength == 0 && k != u'-';
    if (!accepted || infrontOfMinus || (k == decimalSeparator() && decimals == 0)) {
        Beep();
        k = 0;
    }
}

void NumEditCore::ToggleSign(NumEditState& s, char16_t& k) const
{
    const int length = int(s.text.size());
    if (s.selLength == length) return; // the minus replaces the selection
    const int start = s.selStart;
    const double value = Value(s);
    QString text = s.text;
    if (value > 0)
        text.prepend(u'-');
    else if (value < 0)
        text.remove(0, 1);
    setText(s, text);
    setSelStart(s, start + int(text.size()) - length);
    k = 0;
}

void NumEditCore::JumpToDecimalSeparator(NumEditState& s, char16_t& k) const
{
    const int length = int(s.text.size());
    const int p = int(s.text.indexOf(QChar(decimalSeparator()))) + 1; // 1-based, 0 when none
    if (p > 0 && s.selLength != length) {
        setSelStart(s, p);
        k = 0;
    } else if (s.selLength != length && s.selStart + decimals < length) {
        const int start = s.selStart;
        setText(s, s.text.left(start + decimals));
        setSelStart(s, start);
    }
}

void NumEditCore::LimitDecimals(NumEditState& s, char16_t& k) const
{
    // Only typed digits: Backspace and the clipboard keys pass untouched, so
    // Backspace inside a full decimal part removes one character, not two.
    if (k < u'0' || k > u'9') return;
    const int length = int(s.text.size());
    const int p = int(s.text.indexOf(QChar(decimalSeparator()))) + 1;
    if (!(p > 0 && s.selStart >= p && length - p >= decimals && s.selLength == 0)) return;
    if (s.selStart < length) {
        const int start = s.selStart;
        setText(s, s.text.left(length - 1));
        setSelStart(s, start);
    } else {
        Beep();
        k = 0;
    }
}

bool ValueInRange(double value, double minValue, double maxValue)
{
    if (maxValue == 0 && minValue == 0) return true;
    return minValue <= value && value <= maxValue;
}

} // namespace nubra::reports
