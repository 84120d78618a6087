#pragma once
// The grid pack's localizer: replaces the grid's built-in texts by those of a
// translation file (docs/traducaodevexpress.ini.exemplo shows the format).

#include <QHash>
#include <QString>
#include <vector>

namespace nubra::lang {

class Localizer {
public:
    // Reads the file; an unreadable or malformed one fails with nubra::Error
    // and leaves the localizer as it was.
    void loadFromFile(const QString& path);
    int languageCount() const { return int(languages_.size()); }
    QString languageName(int index) const;
    // Selects a language by its index in the file (from 0); an index beyond
    // the last falls back to the last, and to -1 when the file has none.
    void setLanguageIndex(int index);
    int languageIndex() const { return index_; }
    void activate() { active_ = index_ >= 0; }
    bool active() const { return active_; }
    // The text of key in the active language, or builtin when inactive or missing.
    QString text(const QString& key, const QString& builtin) const;

private:
    struct Language {
        QString name;
        QHash<QString, QString> texts;
    };
    std::vector<Language> languages_;
    int index_ = -1;
    bool active_ = false;
};

} // namespace nubra::lang
