// Recording a problem of the import, with a constraint error translated into
// the cause the server stores for it.

#include "rubi_import/core/ImportacaoLancamentoContabilRubi.h"

#include "ImportStatements.h"

#include "platform/data/Query.h"

namespace nubra::rubi {

void ImportacaoLancamentoContabilRubi::inserir_inconsistencia(int linha, const QString& campo, const QString& mensagem)
{
    QString texto = mensagem;
    const qsizetype p = mensagem.indexOf(QLatin1String("(NUBRA"));
    if (p >= 0) {
        // The 12 characters after "(NUBRA_FIS.": the constraint's name. Near
        // the end of the text fewer remain, and the lookup normally finds nothing.
        data::Query q(alias_);
        q.setSql(QString::fromUtf8(sql::kCausaConstraint));
        q.paramByName(QStringLiteral("NOME")).setAsString(mensagem.mid(p + 11, 12));
        q.open();
        if (!q.eof()) texto = q.fieldByName(QStringLiteral("CAUSA")).asString();
    }
    // A message longer than the list's 2000 characters is kept whole: the list
    // never reaches the server, and the report wraps any length.
    //
    // Rows are listed in the order recorded (file order, then the writing's
    // failures in statement order), which is how the user reads the file.
    inconsistencias_.push_back({linha, campo, texto});
}

} // namespace nubra::rubi
