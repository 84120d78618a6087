// The run of "&Processar": input checks, the private copy of the file, the
// line count and the hand-over to validation and writing.

#include "ImportacaoLancamentoContabilRubi.h"

#include "ImportStatements.h"
#include "Mensagens.h"
#include "RubiFile.h"

#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/toolkit/SilentAbort.h"
#include "platform/toolkit/TempFolder.h"

#include <QFile>
#include <QFileInfo>

namespace nubra::rubi {

namespace {

const QString kSemEmpresa = QStringLiteral("Empresa não Informada!");
const QString kSemArquivo = QStringLiteral("Informe o arquivo a ser importado!");
const QString kArquivoInexistente = QStringLiteral("Arquivo Inexistente !");
const QString kArquivoVazio = QStringLiteral("O arquivo importado não possui dados, Verifique!");

// The file-name part after the last path separator, as typed.
QString fileNamePart(const QString& typed)
{
    const qsizetype slash = qMax(typed.lastIndexOf(u'/'), typed.lastIndexOf(u'\\'));
    return typed.mid(slash + 1);
}

} // namespace

ImportacaoLancamentoContabilRubi::ImportacaoLancamentoContabilRubi(ImportView& view, const QString& databaseAlias)
    : view_(view), alias_(databaseAlias)
{
}

ImportacaoLancamentoContabilRubi::~ImportacaoLancamentoContabilRubi() = default;

void ImportacaoLancamentoContabilRubi::setFilialQuery(data::Query* qFilial) { qFilial_ = qFilial; }

data::Query& ImportacaoLancamentoContabilRubi::filialQuery()
{
    if (qFilial_) return *qFilial_;
    if (!ownFilial_) {
        ownFilial_ = std::make_unique<data::Query>(alias_);
        ownFilial_->setSql(QString::fromUtf8(sql::kFiliais));
    }
    return *ownFilial_;
}

void ImportacaoLancamentoContabilRubi::prepare(const ImportRequest& request, std::vector<QString> lines)
{
    request_ = request;
    lines_ = std::move(lines);
    inconsistencias_.clear();
    lancamentos_.clear();
    itens_.clear();
    gravados_ = itensGravados_ = 0;
}

// Copies the chosen file into the private temporary folder. The copy that an
// earlier run left is removed first; a copy that fails ends the run, so a
// stale copy is never read in place of the chosen file.
void ImportacaoLancamentoContabilRubi::copiaParaTemporario(const QString& arquivo, QString& copia)
{
    const QString folder = toolkit::privateTempFolder();
    copia = folder + fileNamePart(arquivo);
    QFile::remove(copia);
    QFile source(arquivo);
    if (!source.copy(copia))
        throw data::DataAccessError(QStringLiteral("Não foi possível copiar o arquivo %1 para %2: %3").arg(arquivo, copia, source.errorString()));
}

ImportResult ImportacaoLancamentoContabilRubi::processar(const ImportRequest& request)
{
    // Step 2: the probe on the connection the writing will use, and empty lists.
    {
        data::Query probe(alias_);
        probe.setSql(QString::fromUtf8(sql::kProbe));
        probe.open();
    }
    prepare(request, {});

    // Steps 3 to 5: the inputs.
    if (request.codigoEmpresa.isNull() || request.codigoEmpresa.toText().isEmpty()) {
        view_.showMessage(kSemEmpresa, MessageIcon::Error);
        view_.focusControl(ImportControl::Empresa);
        throw toolkit::SilentAbort();
    }
    if (request.arquivo.trimmed().isEmpty()) {
        view_.showMessage(kSemArquivo, MessageIcon::Error);
        view_.focusControl(ImportControl::Arquivo);
        throw toolkit::SilentAbort();
    }
    if (!QFileInfo(request.arquivo).isFile()) {
        view_.showMessage(kArquivoInexistente, MessageIcon::Error);
        view_.focusControl(ImportControl::Arquivo);
        throw toolkit::SilentAbort();
    }

    // Steps 6 and 7: the private copy, read as lines.
    QString copia;
    copiaParaTemporario(request.arquivo, copia);
    {
        QFile f(copia);
        if (!f.open(QIODevice::ReadOnly))
            throw data::DataAccessError(QStringLiteral("Não foi possível abrir %1: %2").arg(copia, f.errorString()));
        lines_ = splitRubiLines(f.readAll());
    }

    // Steps 8 and 9: the line count.
    view_.setProgressMaximum(int(lines_.size()));
    if (lines_.empty()) {
        view_.showMessage(kArquivoVazio, MessageIcon::Warning);
        view_.selectFileText();
        view_.setStatus(QString());
        view_.setProgress(0);
        throw toolkit::SilentAbort();
    }

    // Step 10: structure, then content (which writes when all is clean).
    valida_estrutura();
    valida_lancamento_contabil();  // closes F (the lines) itself

    // Step 11: the closing message, whatever it says, with the warning icon.
    view_.showMessage(mensagem_, MessageIcon::Warning);
    view_.selectFileText();
    view_.setStatus(QString());
    view_.setProgress(0);

    ImportResult result;
    result.mensagem = mensagem_;
    result.inconsistencias = inconsistencias_;
    result.lancamentos = gravados_;
    result.itens = itensGravados_;
    result.success = mensagem_ == kSucesso;
    return result;
}

} // namespace nubra::rubi
