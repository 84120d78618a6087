#include "platform/lang/Localizer.h"

#include "platform/base/Error.h"
#include "platform/base/FileProblem.h"

#include <QFile>
#include <algorithm>

namespace nubra::lang {

void Localizer::loadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw nubra::Error(QStringLiteral("Não foi possível ler o arquivo de tradução %1: %2").arg(path, fileErrorText(file, false)));
    std::vector<Language> languages;
    int lineNo = 0;
    while (!file.atEnd()) {
        ++lineNo;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            languages.push_back({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0 || languages.empty())
            throw nubra::Error(QStringLiteral("Arquivo de tradução %1 inválido na linha %2").arg(path).arg(lineNo));
        languages.back().texts.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    languages_ = std::move(languages);
    index_ = languages_.empty() ? -1 : 0;
    active_ = false;
}

QString Localizer::languageName(int index) const
{
    return index >= 0 && index < languageCount() ? languages_[size_t(index)].name : QString();
}

void Localizer::setLanguageIndex(int index)
{
    if (languages_.empty())
        index_ = -1;
    else
        index_ = std::clamp(index, 0, languageCount() - 1);
}

QString Localizer::text(const QString& key, const QString& builtin) const
{
    if (!active_ || index_ < 0) return builtin;
    return languages_[size_t(index_)].texts.value(key, builtin);
}

} // namespace nubra::lang
