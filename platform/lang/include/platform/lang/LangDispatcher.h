#pragma once
// The interface-language dispatcher: numbered languages (from 1) and the
// active one, for the windows that register translations with it.

#include <QString>
#include <QStringList>

namespace nubra::lang {

class LangDispatcher {
public:
    explicit LangDispatcher(QStringList languageNames) : names_(std::move(languageNames)) { }

    int languageCount() const { return int(names_.size()); }
    int activeLanguage() const { return active_; }
    // A number outside 1..count is refused with std::out_of_range.
    void setActiveLanguage(int language);
    QString languageName() const { return names_.value(active_ - 1); }

private:
    QStringList names_;
    int active_ = 1;
};

} // namespace nubra::lang
