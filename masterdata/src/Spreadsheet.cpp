#include "Spreadsheet.h"

#include <QRegularExpression>

namespace nubra::masterdata {

namespace {

// "Razão social", "razao_social" and "RAZAO SOCIAL" are one column.
QString headerKey(const QString& text)
{
    QString key;
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing) continue;
        if (c.isLetterOrNumber()) key += c.toLower();
    }
    return key;
}

} // namespace

std::optional<Kind> kindOfSpreadsheet(const QByteArray& bytes)
{
    CsvFile file;
    try {
        file = readCsv(bytes);
    } catch (const CsvError&) {
        return std::nullopt;
    }
    if (file.records.empty()) return std::nullopt;
    // Only the header: a kind fits when laying out a file of the header alone finds no problem.
    file.records.resize(1);
    for (Kind kind : allKinds()) {
        std::vector<RowProblem> problems;
        layOut(file, kind, problems);
        if (problems.empty()) return kind;
    }
    return std::nullopt;
}

std::vector<SheetRow> layOut(const CsvFile& file, Kind kind, std::vector<RowProblem>& problems)
{
    const std::vector<Column>& cols = columns(kind);
    if (file.records.empty()) {
        problems.push_back({1, QString(), QStringLiteral("a planilha está vazia (a primeira linha deve ser o cabeçalho com as colunas)")});
        return {};
    }
    const CsvRecord& header = file.records.front();
    std::vector<int> where(cols.size(), -1); // the file's column of each of ours
    bool headerOk = true;
    for (int i = 0; i < header.fields.size(); ++i) {
        const QString key = headerKey(header.fields[i]);
        if (key.isEmpty() && header.fields[i].trimmed().isEmpty()) continue;
        int match = -1;
        for (size_t c = 0; c < cols.size(); ++c)
            if (headerKey(cols[c].name) == key) match = int(c);
        if (match < 0) {
            QStringList names;
            for (const Column& c : cols) names << c.name;
            problems.push_back(
                {header.line, header.fields[i].trimmed(),
                 QStringLiteral("coluna desconhecida na planilha de %1 (as colunas são: %2)").arg(kindName(kind), names.join(u';'))});
            headerOk = false;
        } else if (where[size_t(match)] >= 0) {
            problems.push_back({header.line, cols[size_t(match)].name, QStringLiteral("a coluna aparece duas vezes no cabeçalho")});
            headerOk = false;
        } else {
            where[size_t(match)] = i;
        }
    }
    for (size_t c = 0; c < cols.size(); ++c)
        if (cols[c].required && where[c] < 0) {
            problems.push_back({header.line, cols[c].name, QStringLiteral("falta a coluna obrigatória no cabeçalho")});
            headerOk = false;
        }
    if (!headerOk) return {};

    std::vector<SheetRow> rows;
    for (size_t r = 1; r < file.records.size(); ++r) {
        const CsvRecord& record = file.records[r];
        // Spreadsheet programs leave empty cells at the end of short rows; a
        // row with more filled cells than the header has columns is wrong.
        int filled = int(record.fields.size());
        while (filled > 0 && record.fields[filled - 1].trimmed().isEmpty()) --filled;
        if (filled > header.fields.size()) {
            problems.push_back({record.line, QString(),
                                QStringLiteral("a linha tem %1 campos e o cabeçalho %2 colunas").arg(filled).arg(header.fields.size())});
            continue;
        }
        SheetRow row{record.line, {}, {}};
        for (size_t c = 0; c < cols.size(); ++c) {
            row.values << (where[c] >= 0 ? record.fields.value(where[c]).trimmed() : QString());
            row.given.push_back(where[c] >= 0);
        }
        rows.push_back(row);
    }
    return rows;
}

FieldReader::FieldReader(const SheetRow& row, Kind kind, std::vector<RowProblem>& problems)
    : row_(row), kind_(kind), problems_(problems) { }

void FieldReader::problem(int column, const QString& message)
{
    problems_.push_back({row_.line, columns(kind_)[size_t(column)].name, message});
    ok_ = false;
}

QString FieldReader::text(int column)
{
    const QString value = row_.values[column];
    if (value.isEmpty() && columns(kind_)[size_t(column)].required) problem(column, QStringLiteral("o campo é obrigatório"));
    return value;
}

std::optional<int> FieldReader::code(int column)
{
    const QString value = text(column);
    if (value.isEmpty()) return std::nullopt;
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    const qint64 n = digits.match(value).hasMatch() ? value.toLongLong() : -1;
    if (n < 1 || n > 2147483647) {
        problem(column, QStringLiteral("deve ser um código numérico inteiro maior que zero (veio \"%1\")").arg(value));
        return std::nullopt;
    }
    return int(n);
}

std::optional<bool> FieldReader::flag(int column, bool byDefault)
{
    const QString value = row_.values[column].toUpper();
    if (value.isEmpty()) return byDefault;
    if (value == QLatin1String("S") || value == QLatin1String("SIM") || value == QLatin1String("1")) return true;
    if (value == QLatin1String("N") || value == QStringLiteral("NÃO") || value == QLatin1String("NAO") || value == QLatin1String("0"))
        return false;
    problem(column, QStringLiteral("deve ser S ou N (veio \"%1\")").arg(row_.values[column]));
    return std::nullopt;
}

std::optional<QDate> FieldReader::date(int column)
{
    const QString value = text(column);
    if (value.isEmpty()) return std::nullopt;
    QDate d = QDate::fromString(value, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = QDate::fromString(value, QStringLiteral("d/M/yyyy"));
    if (!d.isValid()) d = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid() || d.year() < 1900) {
        problem(column, QStringLiteral("deve ser uma data dd/mm/aaaa (veio \"%1\")").arg(value));
        return std::nullopt;
    }
    return d;
}

std::optional<QString> FieldReader::cnpj(int column)
{
    const QString value = text(column);
    if (value.isEmpty()) return value;
    static const QRegularExpression form(QStringLiteral("^[0-9]{2}\\.?[0-9]{3}\\.?[0-9]{3}/?[0-9]{4}-?[0-9]{2}$"));
    if (!form.match(value).hasMatch()) {
        problem(column, QStringLiteral("o CNPJ deve ter 14 dígitos, como 12.345.678/0001-90 (veio \"%1\")").arg(value));
        return std::nullopt;
    }
    return value;
}

std::optional<QString> FieldReader::classification(int column)
{
    const QString value = text(column);
    static const QRegularExpression form(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    if (!value.isEmpty() && !form.match(value).hasMatch()) {
        problem(column, QStringLiteral("a classificação deve ter números separados por pontos, como 1.1.01.001 (veio \"%1\")").arg(value));
        return std::nullopt;
    }
    return value;
}

QString flagText(bool value) { return value ? QStringLiteral("S") : QStringLiteral("N"); }

QString dateText(const QDate& date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace nubra::masterdata
