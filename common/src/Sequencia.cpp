#include "common/Sequencia.h"

#include "common/SqlIdentifiers.h"

#include "platform/data/Errors.h"
#include "platform/data/Query.h"

namespace nubra::common {

namespace {

// Blanks and control characters off both ends, as the helper's callers trim.
QString trimmedName(const QString& text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 0x20) ++b;
    while (e > b && text[e - 1].unicode() <= 0x20) --e;
    return text.mid(b, e - b);
}

QString nextvalStatement(const QString& name) { return QStringLiteral("SELECT ") + name + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL"); }

} // namespace

double proximoSequencial(const QString& alias, const QString& nome)
{
    const QString name = trimmedName(nome);
    try {
        // The name goes into the statement's text: only a qualified identifier may.
        if (!isQualifiedIdentifier(name)) throw data::DataAccessError(QString());
        data::Query q(alias);
        q.setSql(nextvalStatement(name));
        q.open();
        return q.fieldByName(QStringLiteral("SEQUENCIAL")).asFloat();
    } catch (const data::DatabaseError& e) {
        if (e.isServerFailure()) throw;
        sequenciaInexistente(name);
    } catch (const std::exception&) {
        sequenciaInexistente(name);
    }
}

std::vector<std::optional<double>> proximosSequenciais(const QString& alias, const QString& nome, int n)
{
    std::vector<std::optional<double>> valores(size_t(qMax(n, 0)));
    const QString name = trimmedName(nome);
    if (valores.empty() || !isQualifiedIdentifier(name)) return valores;
    std::optional<data::DatabaseError> falha;
    try {
        data::Query q(alias);
        q.setSql(nextvalStatement(name));
        q.openBatch(
            n, [](int) {},
            [&](int k, const std::vector<std::vector<data::Value>>& rows, const data::DataAccessError* e) {
                if (const auto* db = dynamic_cast<const data::DatabaseError*>(e); db && db->isServerFailure()) {
                    falha = *db;
                    return false; // every later draw would wait as long, or fail as well
                }
                if (!e && !rows.empty() && !rows.front().empty()) valores[size_t(k)] = rows.front().front().toFloat();
                return true;
            });
    } catch (const data::DatabaseError& e) {
        if (e.isServerFailure()) throw;
        std::fill(valores.begin(), valores.end(), std::nullopt);
    } catch (const std::exception&) {
        // Preparing failed: no draw took place, every value is missing.
        std::fill(valores.begin(), valores.end(), std::nullopt);
    }
    if (falha) throw *falha;
    return valores;
}

void sequenciaInexistente(const QString& nome)
{
    throw data::DataAccessError(QStringLiteral("Sequence ") + trimmedName(nome) + QStringLiteral(" não existe!"));
}

} // namespace nubra::common
