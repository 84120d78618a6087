#pragma once
// Texts held once each: a journal entry keeps the index of its complement
// and document, not a string of its own. Texts live as UTF-8 in one block;
// equal texts share one index.

#include <QString>
#include <string>
#include <vector>

namespace nubra::rubi {

class TextPool {
public:
    TextPool();
    // The index of the text, added when it is new.
    quint32 add(const QString& text);
    QString text(quint32 index) const;
    qsizetype size() const { return qsizetype(offsets_.size()) - 1; }
    void clear();

private:
    std::string_view view(quint32 index) const;
    void grow();

    std::string bytes_;              // every text, one after the other
    std::vector<quint32> offsets_;   // where text i starts; one more at the end
    std::vector<quint32> slots_;     // open addressing: index + 1, 0 when free
};

} // namespace nubra::rubi
