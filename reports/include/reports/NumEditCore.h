#pragma once
// The numeric edit's key handling without a widget: given the text, the
// selection and a typed character, what the edit does with them.

#include <QString>

namespace nubra::reports {

struct NumEditState {
    QString text;
    int selStart = 0; // 0-based; the caret when nothing is selected
    int selLength = 0;
};

class NumEditCore {
public:
    static constexpr char16_t kCopy = 3, kBackspace = 8, kPaste = 22, kCut = 24;

    int decimals = 2;

    // The filter, sign, separator and decimal steps for one typed character.
    // May rewrite the state (sign toggled, caret moved, a decimal dropped);
    // returns the character to insert, 0 when it is swallowed. A rejected
    // character beeps.
    char16_t KeyPress(NumEditState& state, char16_t key) const;
    // KeyPress, then what the edit does with the surviving character: it
    // replaces the selection, or Backspace deletes. Clipboard characters are
    // returned for the widget to carry out.
    char16_t Type(NumEditState& state, char16_t key) const;

    static double Value(const NumEditState& state);

private:
    void FilterKey(const NumEditState& s, char16_t& k) const;
    void ToggleSign(NumEditState& s, char16_t& k) const;
    void JumpToDecimalSeparator(NumEditState& s, char16_t& k) const;
    void LimitDecimals(NumEditState& s, char16_t& k) const;
};

// Whether a value passes the range MinValue..MaxValue (both inclusive); a
// range of 0 to 0 means no check.
bool ValueInRange(double value, double minValue, double maxValue);

} // namespace nubra::reports
